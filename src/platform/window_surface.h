// The window surface sent to the screen, the back end's part
// (desktop/window_surface.cpp, web/window_surface.cpp): the canvas's
// present step (canvas_present.cpp) writes the surface and sends it here.
#ifndef PEBBLEHEART_PLATFORM_WINDOW_SURFACE_H
#define PEBBLEHEART_PLATFORM_WINDOW_SURFACE_H

#include <SDL.h>

namespace plat {

// The window's surface, which the canvas draws the frame on or copies it
// into: SDL's (SDL_GetWindowSurface), or under X11 one the layer keeps in
// memory shared with the X server (desktop/x11_surface.cpp); nullptr when
// the window has none. Its pixels are written only after
// WaitWindowSurfaceSent.
SDL_Surface *WindowSurface(SDL_Window *window);
// Waits until what was sent last has been taken from the window surface,
// so that it may be written again.
void WaitWindowSurfaceSent();
// The window's surface of the layer's own goes (before the window does).
void DropWindowSurface();
// Shows rectangle `rect` of the window's surface (WindowSurface), inside
// it, on the screen; nullptr: all of it. The rest of what the
// screen shows stays as it was sent last. Where the canvas draws on the
// surface, every pixel sent has 255 in its top byte, alpha or unused
// (canvas.h): the web sends that byte as alpha.
void SendWindowSurface(SDL_Window *window, const SDL_Rect *rect);
// Whether another process reads the window surface's pixels when they are
// sent: the X server, from memory it shares with the game. The canvas then
// draws each band of the frame in rows of its own and streams them there
// past the processor's caches (canvas.cpp): drawn there directly, each of
// its cache lines would first be fetched back from the core the server
// read it on.
bool WindowSurfaceReadElsewhere();

}  // namespace plat

#endif
