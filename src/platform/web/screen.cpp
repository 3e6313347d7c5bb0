// The browser's canvas on its page. The page lays itself out (dist/web/)
// and says how many device pixels the canvas covers
// (Module.canvasPixelSize); before each frame the canvas's backing store
// takes that size, so the frame reaches the screen's real pixels through
// the present stage's rule and the browser never resamples it. Fullscreen
// is the page's (its button, the browser's own keys).
#include <emscripten.h>

#include "screen.h"
#include "window.h"

// The size the page asks for, in device pixels; 0 when it says none.
EM_JS(int, pebble_page_canvas_size, (int *width, int *height), {
    var size = Module["canvasPixelSize"];
    if (!size || !(size.width >= 1) || !(size.height >= 1)) return 0;
    HEAP32[width >> 2] = Math.floor(size.width);
    HEAP32[height >> 2] = Math.floor(size.height);
    return 1;
});

namespace plat {

namespace {

// WebGL's and the browsers' limit on a canvas side, with room to spare.
constexpr int LARGEST_SIDE = 8192;

}  // namespace

void SetScreenHints() {}

Uint32 ScreenWindowFlags() { return 0; }

WindowSize OpeningWindowSize(int frameW, int frameH, std::string *from) {
    from->clear();
    return {frameW, frameH};
}

bool HandleScreenKey(const SDL_Event &) { return false; }

void HandleScreenEvent(const SDL_Event &) {}

void FollowScreen() {
    int width = 0, height = 0;
    if (!win.window || !pebble_page_canvas_size(&width, &height)) return;
    width = SDL_min(width, LARGEST_SIDE);
    height = SDL_min(height, LARGEST_SIDE);
    int w = 0, h = 0;
    SDL_GetWindowSize(win.window, &w, &h);
    if (w != width || h != height) SDL_SetWindowSize(win.window, width, height);
}

}  // namespace plat
