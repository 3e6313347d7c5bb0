// Keyboard, wheel and close requests (input.cpp): the levels of the last
// poll, indexed by raylib key code, and the poll that sets them.
#ifndef PEBBLEHEART_PLATFORM_INPUT_H
#define PEBBLEHEART_PLATFORM_INPUT_H

#include <SDL.h>

namespace plat {

constexpr int KEY_TABLE_SIZE = 512;
extern bool keyDown[KEY_TABLE_SIZE];
extern float wheelMove;
extern bool closeRequested;

// One SDL event into the key, wheel and close state.
void HandleEvent(const SDL_Event &e);
// Polls every pending event into the key, wheel and close state, then the
// pads. Without a window there is nothing to poll.
void PollInput();
// A new window starts with no key down, no wheel movement and no close
// request.
void ResetInput();

}  // namespace plat

#endif
