// Gamepads (gamepad.cpp): started by InitWindow once the window is open,
// read at the end of every poll (after SDL has delivered the events, which
// updates the controllers too) and stopped when the window goes.
#ifndef PEBBLEHEART_PLATFORM_GAMEPAD_H
#define PEBBLEHEART_PLATFORM_GAMEPAD_H

namespace plat {

void StartGamepads();
void PollGamepads();
// Updates the controllers and reads them again as if the last poll had
// seen their present state (for the tests' virtual pads).
void ResampleGamepads();
void StopGamepads();

}  // namespace plat

#endif
