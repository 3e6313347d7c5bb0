// The window on its screen, the back end's part (desktop/screen.cpp,
// web/screen.cpp): how large it opens, fullscreen and back, following a
// move to a display of another scale or the web page's size. The frame the
// game draws stays its own size whatever the window's (the present stage,
// present.cpp, shows it at the window's).
#ifndef PEBBLEHEART_PLATFORM_SCREEN_H
#define PEBBLEHEART_PLATFORM_SCREEN_H

#include <SDL.h>

#include <string>

#include "screen_scale.h"

namespace plat {

// Hints for the video system, set before it starts.
void SetScreenHints();
// Flags the window is made with besides the game's.
Uint32 ScreenWindowFlags();
// The size the window opens at for a frame of frameW x frameH; *from says
// what the scale came from, "" for the frame's own size.
WindowSize OpeningWindowSize(int frameW, int frameH, std::string *from);
// A key event that is the screen's, not the game's (F11 and Alt+Enter
// toggle fullscreen): acted on, and true, so the game never sees it.
bool HandleScreenKey(const SDL_Event &e);
// A window event the screen follows (the window moved to another display).
void HandleScreenEvent(const SDL_Event &e);
// Before a frame: the window takes the size its screen gives it now.
void FollowScreen();

}  // namespace plat

#endif
