// The window's own shared-memory image on X11 (x11_surface.cpp), which the
// desktop's window surface (window_surface.cpp) uses in place of SDL's where
// it can.
#ifndef PEBBLEHEART_PLATFORM_DESKTOP_X11_SURFACE_H
#define PEBBLEHEART_PLATFORM_DESKTOP_X11_SURFACE_H

#include <SDL.h>

namespace plat {
namespace x11 {

// A surface of the window's size in memory the X server reads the frame
// from, made again when the window's size changes; nullptr where there is
// none to be had (another video driver, a display that cannot share memory
// with the game, a pixel format the canvas does not write): SDL's window
// surface is the one then, for as long as the window lasts.
SDL_Surface *OwnSurface(SDL_Window *window);
// Sends rectangle `rect` of the own surface (nullptr: all of it) to the
// window without waiting for the server to copy it; false when the window
// has no own surface.
bool Send(SDL_Window *window, const SDL_Rect *rect);
// Waits until the server has copied what was sent last, so that the
// surface may be written again.
void WaitSent();
// Releases the own surface (before the window goes).
void Drop();

}  // namespace x11
}  // namespace plat

#endif
