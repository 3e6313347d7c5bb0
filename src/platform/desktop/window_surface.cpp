// The desktop's window surface goes to the screen through SDL.
#include "window_surface.h"

namespace plat {

void SendWindowSurface(SDL_Window *window, const SDL_Rect *rect) {
    if (rect) SDL_UpdateWindowSurfaceRects(window, rect, 1);
    else SDL_UpdateWindowSurface(window);
}

}  // namespace plat
