// The browser's window surface on the page. SDL's own update copies the
// whole surface into an image of its own, sets every pixel's alpha byte
// there in a JavaScript loop and puts that image on the page's 2D context,
// about a millisecond a frame besides the put itself. Here the context is
// given an image that views the surface's pixels where they lie in
// WebAssembly memory, and takes only the rectangle sent.
//
// SDL's surface on the web keeps its bytes as red, green, blue and one it
// leaves unused: the page's RGBA order, and the canvas keeps 255 in that
// fourth byte (canvas.h), so the pixels go as they are. The context is made
// opaque, which spares the browser weighing the colours by alpha, and a
// canvas it has just cleared (a resize) is black, as the bars are.
#include <emscripten.h>

#include "window_surface.h"

// Puts rectangle (x, y, w, h) of the width x height RGBA pixels at `pixels`
// on the page's canvas at the same place; 0 when the canvas has no 2D
// context to give or the memory cannot back an image.
EM_JS(int, pebble_put_surface, (const void *pixels, int width, int height, int x, int y, int w, int h), {
    var canvas = Module["canvas"];
    var put = Module["pebbleSurfacePut"];
    if (!put || put.canvas !== canvas) {
        var ctx = canvas && canvas.getContext("2d", {alpha : false});
        if (!ctx) return 0;
        // The same context SDL's own update makes and keeps on Module.
        if (Module["createContext"]) Module["createContext"](canvas, false, true);
        put = Module["pebbleSurfacePut"] = {canvas : canvas, ctx : ctx, image : null, pixels : 0};
    }
    // Memory that grows is a new buffer: the image views the old one.
    var image = put.image;
    if (!image || put.pixels !== pixels || image.width !== width || image.height !== height ||
        image.data.buffer !== HEAPU8.buffer) {
        try {
            image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        } catch (e) {
            // Memory shared between threads cannot back an image.
            put.image = null;
            return 0;
        }
        put.image = image;
        put.pixels = pixels;
    }
    put.ctx.putImageData(image, 0, 0, x, y, w, h);
    return 1;
});

namespace plat {

SDL_Surface *WindowSurface(SDL_Window *window) { return window ? SDL_GetWindowSurface(window) : nullptr; }

// The page takes the pixels while the game sends them.
void WaitWindowSurfaceSent() {}

void DropWindowSurface() {}

void SendWindowSurface(SDL_Window *window, const SDL_Rect *rect) {
    SDL_Surface *screen = SDL_GetWindowSurface(window);
    if (screen && screen->format->format == SDL_PIXELFORMAT_BGR888 && screen->pitch == screen->w * 4 &&
        !SDL_MUSTLOCK(screen)) {
        const SDL_Rect whole = {0, 0, screen->w, screen->h};
        SDL_Rect r = whole;
        if (rect && !SDL_IntersectRect(rect, &whole, &r)) return;
        if (pebble_put_surface(screen->pixels, screen->w, screen->h, r.x, r.y, r.w, r.h)) return;
    }
    if (rect) SDL_UpdateWindowSurfaceRects(window, rect, 1);
    else SDL_UpdateWindowSurface(window);
}

// The page copies the pixels on the game's own thread.
bool WindowSurfaceReadElsewhere() { return false; }

}  // namespace plat
