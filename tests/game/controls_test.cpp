// The game's controls from keys and pads: each control's key, D-pad button,
// stick direction (past half way only) or face button, on any pad; zoom
// steps once per shoulder press; a pad pulled out lets go of everything.
#include <functional>
#include <string>
#include <vector>

#include "game/controls.h"
#include "game_support.h"
#include "platform/virtual_pad.h"

using namespace gametest;

namespace {

// Keys and the wheel are set through global test hooks, so they outlive a test; the fixture clears
// them both before and after each one. Pads are locals of the tests. Every check follows the same
// order: change the inputs, call Poll, then ask the controls.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindow();
        // A hook left installed would run on the frames Poll draws and, like the one Script
        // installs, could overwrite the keys a test has set.
        TestSetFrameHook(nullptr);
        SetKeys({});
        TestSetWheel(0.0f);
    }
    void TearDown() override {
        SetKeys({});
        TestSetWheel(0.0f);
    }
    // A new poll, with the pads read as they are now.
    static void Poll() {
        BeginDrawing();
        EndDrawing();
        TestSampleGamepads();
    }
};

struct Control {
    const char *name;
    bool (*held)(void);
};
// The order matters: HeldControls joins names in this order, so expected strings must follow it,
// as in "walk up, highlight up".
const Control CONTROLS[] = {
    {"walk right", WalkRightHeld}, {"walk left", WalkLeftHeld},       {"walk up", WalkUpHeld},
    {"walk down", WalkDownHeld},   {"confirm", ConfirmHeld},          {"cancel", CancelHeld},
    {"highlight up", HighlightUpHeld}, {"highlight down", HighlightDownHeld},
};

// Returns the names of the held controls joined by ", ", or an empty string if none is held.
// Comparing the whole string catches a control held by mistake as well as one that is missing.
std::string HeldControls() {
    std::string held;
    for (const Control &c : CONTROLS)
        if (c.held()) held += std::string(held.empty() ? "" : ", ") + c.name;
    return held;
}

// One input on the keyboard or a pad, and the controls it holds.
struct InputCase {
    const char *what;
    // Takes the pad even for keyboard cases, which ignore it, so that one table can mix both kinds
    // of input.
    std::function<void(VirtualPad &)> apply;
    const char *held;
};

TEST_F(Controls, EachInputHoldsItsControls) {
    VirtualPad pad("Controls Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // These three build the table's actions. They capture by value because the returned lambda
    // runs long after the helper's own parameter is gone.
    auto key = [](int k) { return [k](VirtualPad &) { TestSetKeyDown(k, true); }; };
    auto button = [](int b) { return [b](VirtualPad &p) { p.SetButton(b, true); }; };
    auto axis = [](int a, Sint16 v) { return [a, v](VirtualPad &p) { p.SetAxis(a, v); }; };
    // The two values around half pin the threshold: 16384 of 32767 is just over 0.5 and counts,
    // 16383 is just under and does not.
    const InputCase cases[] = {
        {"nothing", [](VirtualPad &) {}, ""},
        {"right arrow", key(KEY_RIGHT), "walk right"},
        {"left arrow", key(KEY_LEFT), "walk left"},
        {"up arrow", key(KEY_UP), "walk up, highlight up"},
        {"down arrow", key(KEY_DOWN), "walk down, highlight down"},
        {"Z", key(KEY_Z), "confirm"},
        {"X", key(KEY_X), "cancel"},
        {"R (keyboard only)", key(KEY_R), ""},
        {"D-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "walk right"},
        {"D-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "walk left"},
        {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), "walk up, highlight up"},
        {"D-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "walk down, highlight down"},
        {"south face button", button(SDL_CONTROLLER_BUTTON_A), "confirm"},
        {"east face button", button(SDL_CONTROLLER_BUTTON_B), "cancel"},
        {"west face button", button(SDL_CONTROLLER_BUTTON_X), ""},
        {"north face button", button(SDL_CONTROLLER_BUTTON_Y), ""},
        {"start", button(SDL_CONTROLLER_BUTTON_START), ""},
        {"stick fully right", axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX), "walk right"},
        {"stick fully left", axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN), "walk left"},
        {"stick fully up", axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN), "walk up, highlight up"},
        {"stick fully down", axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX), "walk down, highlight down"},
        {"stick just past half right", axis(SDL_CONTROLLER_AXIS_LEFTX, 16384), "walk right"},
        {"stick just short of half right", axis(SDL_CONTROLLER_AXIS_LEFTX, 16383), ""},
        {"stick just short of half up", axis(SDL_CONTROLLER_AXIS_LEFTY, -16383), ""},
        {"right stick (not read)", axis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX), ""},
        {"a trigger (not read)", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX), ""},
    };
    for (const InputCase &c : cases) {
        // Keys and pad both go back to rest first, so a case sees its own input and nothing from
        // the row before.
        SetKeys({});
        pad.Rest();
        c.apply(pad);
        Poll();
        EXPECT_EQ(HeldControls(), c.held) << c.what;
    }
    // Keys and pads at once add up.
    SetKeys({KEY_Z});
    // The last row left a trigger pulled, so the pad is rested again before the east button is
    // pressed.
    pad.Rest();
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Poll();
    EXPECT_EQ(HeldControls(), "confirm, cancel");
}

TEST_F(Controls, AnyPadCountsAndAPadPulledOutLetsGo) {
    VirtualPad first("First Pad"), second("Second Pad");
    Poll();
    // Both pads must have a slot, or the press below would not show that a pad beyond the first is
    // read.
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER2));
    second.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Poll();
    EXPECT_EQ(HeldControls(), "walk right") << "the second pad";
    // Unplugged with the D-pad button still down: no release is sent, so the control has to drop
    // because the pad is gone.
    second.Unplug();
    Poll();
    EXPECT_EQ(HeldControls(), "") << "pulled out while held";

    // A pad that is not the first of the slots still counts once it is alone.
    first.Unplug();
    // The third pad is there to take a slot ahead of the fourth; pulling it out leaves the fourth
    // alone with an empty slot before it.
    VirtualPad third("Third Pad"), fourth("Fourth Pad");
    Poll();
    third.Unplug();
    fourth.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
    Poll();
    // Confirms the first slot really is empty, without which the next check would prove nothing
    // about later slots.
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_EQ(HeldControls(), "walk down, highlight down");
}

TEST_F(Controls, ZoomStepsOncePerShoulderPressOrWheelNotch) {
    VirtualPad pad("Zoom Pad");
    // Gives the shoulders a polled, unpressed state before the first row.
    Poll();
    struct Frame {
        const char *what;
        Sint16 left, right;  // shoulders held (1) or not (0)
        float wheel;
        bool in, out;
    };
    // The rows are consecutive frames of one sequence, so their order matters: a shoulder zooms on
    // the row where it goes down and not on the next, where it is still held. For the wheel, -2.0
    // asks for zoom out and 0.5 for nothing.
    const Frame frames[] = {
        {"nothing", 0, 0, 0.0f, false, false},
        {"right shoulder pressed", 0, 1, 0.0f, true, false},
        {"right shoulder still held", 0, 1, 0.0f, false, false},
        {"right shoulder let go", 0, 0, 0.0f, false, false},
        {"left shoulder pressed", 1, 0, 0.0f, false, true},
        {"left shoulder still held", 1, 0, 0.0f, false, false},
        {"both let go", 0, 0, 0.0f, false, false},
        {"a wheel notch up", 0, 0, 1.0f, true, false},
        {"two notches down", 0, 0, -2.0f, false, true},
        {"less than a notch", 0, 0, 0.5f, false, false},
    };
    for (const Frame &f : frames) {
        pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, f.left);
        pad.SetButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, f.right);
        Poll();
        // Set on every row, zero included, so a notch cannot carry over into the next one.
        TestSetWheel(f.wheel);
        EXPECT_EQ(ZoomInRequested(), f.in) << f.what;
        EXPECT_EQ(ZoomOutRequested(), f.out) << f.what;
    }
}

}  // namespace
