// The controls from keys and pads (see controls.h). Only raylib 3.5's own
// gamepad calls are used, so the game reads pads the same way on the
// platform layer and on a real raylib.
#include "game/controls.h"

#include "raylib.h"

namespace {

// A stick counts in a direction once pushed more than half way.
constexpr float STICK_DEAD_ZONE = 0.5f;
constexpr int PADS[] = {GAMEPAD_PLAYER1, GAMEPAD_PLAYER2, GAMEPAD_PLAYER3, GAMEPAD_PLAYER4};

template <typename F>
bool AnyPad(F input) {
    for (int pad : PADS)
        if (IsGamepadAvailable(pad) && input(pad)) return true;
    return false;
}

bool PadButtonDown(int button) {
    return AnyPad([button](int pad) { return IsGamepadButtonDown(pad, button); });
}

bool PadButtonPressed(int button) {
    return AnyPad([button](int pad) { return IsGamepadButtonPressed(pad, button); });
}

// The D-pad's button, or the left stick's axis past the dead zone on the
// side of sign (+1 right or down, -1 left or up).
bool PadDirection(int dpadButton, int stickAxis, float sign) {
    return AnyPad([=](int pad) {
        return IsGamepadButtonDown(pad, dpadButton) || GetGamepadAxisMovement(pad, stickAxis) * sign > STICK_DEAD_ZONE;
    });
}

bool RightHeld() { return IsKeyDown(KEY_RIGHT) || PadDirection(GAMEPAD_BUTTON_LEFT_FACE_RIGHT, GAMEPAD_AXIS_LEFT_X, 1); }
bool LeftHeld() { return IsKeyDown(KEY_LEFT) || PadDirection(GAMEPAD_BUTTON_LEFT_FACE_LEFT, GAMEPAD_AXIS_LEFT_X, -1); }
bool UpHeld() { return IsKeyDown(KEY_UP) || PadDirection(GAMEPAD_BUTTON_LEFT_FACE_UP, GAMEPAD_AXIS_LEFT_Y, -1); }
bool DownHeld() { return IsKeyDown(KEY_DOWN) || PadDirection(GAMEPAD_BUTTON_LEFT_FACE_DOWN, GAMEPAD_AXIS_LEFT_Y, 1); }

}  // namespace

bool WalkRightHeld(void) { return RightHeld(); }
bool WalkLeftHeld(void) { return LeftHeld(); }
bool WalkUpHeld(void) { return UpHeld(); }
bool WalkDownHeld(void) { return DownHeld(); }

bool ConfirmHeld(void) { return IsKeyDown(KEY_Z) || PadButtonDown(GAMEPAD_BUTTON_RIGHT_FACE_DOWN); }
bool CancelHeld(void) { return IsKeyDown(KEY_X) || PadButtonDown(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT); }

bool HighlightUpHeld(void) { return UpHeld(); }
bool HighlightDownHeld(void) { return DownHeld(); }

bool ZoomInRequested(void) {
    return (int)GetMouseWheelMove() > 0 || PadButtonPressed(GAMEPAD_BUTTON_RIGHT_TRIGGER_1);
}

bool ZoomOutRequested(void) {
    return (int)GetMouseWheelMove() < 0 || PadButtonPressed(GAMEPAD_BUTTON_LEFT_TRIGGER_1);
}
