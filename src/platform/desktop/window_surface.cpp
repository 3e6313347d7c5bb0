// The desktop's window surface goes to the screen through SDL.
#include "window_surface.h"

#include <cstring>

namespace plat {

void SendWindowSurface(SDL_Window *window, const SDL_Rect *rect) {
    if (rect) SDL_UpdateWindowSurfaceRects(window, rect, 1);
    else SDL_UpdateWindowSurface(window);
}

// SDL's X11 video sends the surface as a shared memory image the X server
// copies from. On Windows the system copies it on the game's own thread.
bool WindowSurfaceReadElsewhere() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace plat
