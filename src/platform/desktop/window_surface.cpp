// The desktop's window surface goes to the screen through SDL, or under
// X11 as an image of the layer's own, sent without waiting for the X
// server's copy (x11_surface.cpp).
#include "window_surface.h"

#include <cstring>

#include "window.h"
#include "x11_surface.h"

namespace plat {

SDL_Surface *WindowSurface(SDL_Window *window) {
    if (SDL_Surface *own = x11::OwnSurface(window)) return own;
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

// A call to the display, like every other: a lost one ends the process
// (window.h).
void WaitWindowSurfaceSent() {
    DisplayCall call;
    x11::WaitSent();
}

void DropWindowSurface() { x11::Drop(); }

void SendWindowSurface(SDL_Window *window, const SDL_Rect *rect) {
    DisplayCall call;
    if (x11::Send(window, rect)) return;
    if (rect) SDL_UpdateWindowSurfaceRects(window, rect, 1);
    else SDL_UpdateWindowSurface(window);
}

// Under X11 the surface is a shared memory image the X server copies
// from (SDL's or the layer's own). On Windows the system copies it on the
// game's own thread.
bool WindowSurfaceReadElsewhere() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace plat
