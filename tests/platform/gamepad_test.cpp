// The gamepad calls, driven by SDL's virtual joysticks: every button and
// axis under raylib's names, values at rest and at the extremes, the
// pressed and released edges across polls, pads plugged in and pulled out
// during the run, several pads at once, and the mappings that make a plain
// joystick a pad (SetGamepadMappings and SDL_GAMECONTROLLERCONFIG).
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform_test_util.h"
#include "virtual_pad.h"

namespace {

constexpr int FIRST_BUTTON = GAMEPAD_BUTTON_LEFT_FACE_UP;
constexpr int LAST_BUTTON = GAMEPAD_BUTTON_RIGHT_THUMB;

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override {
        if (IsWindowReady()) CloseWindow();
    }
    static void Open() {
        ASSERT_TRUE(TestUseHeadless("software"));
        InitWindow(320, 200, "gamepad test");
        ASSERT_TRUE(IsWindowReady());
        TestSetUncapped(true);
    }
    // One frame: its end polls the keys and the pads.
    static void Poll() {
        BeginDrawing();
        EndDrawing();
    }
    // The buttons of a pad that are down, as a readable list.
    static std::string DownButtons(int pad) {
        std::string down;
        for (int b = GAMEPAD_BUTTON_UNKNOWN; b <= LAST_BUTTON + 1; b++)
            if (IsGamepadButtonDown(pad, b)) down += std::to_string(b) + " ";
        return down;
    }
};

// raylib's buttons by SDL's: the D-pad is the left face, the action buttons
// the right face as they sit on an Xbox-style pad (Y up, B right, A down,
// X left), shoulders trigger 1, the middle row back, guide and start.
struct ButtonCase {
    int sdl;
    int raylib;
};
const ButtonCase BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_BUTTON_LEFT_FACE_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_BUTTON_LEFT_FACE_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_BUTTON_LEFT_FACE_LEFT},
    {SDL_CONTROLLER_BUTTON_Y, GAMEPAD_BUTTON_RIGHT_FACE_UP},
    {SDL_CONTROLLER_BUTTON_B, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
    {SDL_CONTROLLER_BUTTON_X, GAMEPAD_BUTTON_RIGHT_FACE_LEFT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GAMEPAD_BUTTON_LEFT_TRIGGER_1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GAMEPAD_BUTTON_RIGHT_TRIGGER_1},
    {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BUTTON_MIDDLE_LEFT},
    {SDL_CONTROLLER_BUTTON_GUIDE, GAMEPAD_BUTTON_MIDDLE},
    {SDL_CONTROLLER_BUTTON_START, GAMEPAD_BUTTON_MIDDLE_RIGHT},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GAMEPAD_BUTTON_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GAMEPAD_BUTTON_RIGHT_THUMB},
};

TEST_F(Gamepad, APadAtRestHoldsNothing) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    Poll();
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Test Pad");
    EXPECT_TRUE(IsGamepadName(GAMEPAD_PLAYER1, "Test Pad"));
    EXPECT_FALSE(IsGamepadName(GAMEPAD_PLAYER1, "Another Pad"));
    EXPECT_FALSE(IsGamepadName(GAMEPAD_PLAYER1, nullptr));
    EXPECT_EQ(GetGamepadAxisCount(GAMEPAD_PLAYER1), 6);
    for (int b = FIRST_BUTTON; b <= LAST_BUTTON; b++) {
        EXPECT_TRUE(IsGamepadButtonUp(GAMEPAD_PLAYER1, b)) << b;
        EXPECT_FALSE(IsGamepadButtonDown(GAMEPAD_PLAYER1, b)) << b;
        EXPECT_FALSE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, b)) << b;
        EXPECT_FALSE(IsGamepadButtonReleased(GAMEPAD_PLAYER1, b)) << b;
    }
    EXPECT_EQ(GetGamepadButtonPressed(), -1);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_X), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_RIGHT_Y), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_TRIGGER), -1.0f);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_RIGHT_TRIGGER), -1.0f);

    // Outside the pads, buttons and axes there is nothing.
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER2));
    EXPECT_EQ(GetGamepadName(GAMEPAD_PLAYER2), nullptr);
    EXPECT_FALSE(IsGamepadAvailable(-1));
    EXPECT_FALSE(IsGamepadAvailable(4));
    EXPECT_FALSE(IsGamepadButtonUp(GAMEPAD_PLAYER2, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_FALSE(IsGamepadButtonUp(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_UNKNOWN));
    EXPECT_FALSE(IsGamepadButtonUp(GAMEPAD_PLAYER1, LAST_BUTTON + 1));
    EXPECT_FALSE(IsGamepadButtonDown(GAMEPAD_PLAYER1, -1));
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, 6), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, -1), 0.0f);
    EXPECT_EQ(GetGamepadAxisCount(GAMEPAD_PLAYER2), 0);
}

TEST_F(Gamepad, EveryButtonUnderItsNameWithItsEdgesAcrossPolls) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    Poll();
    for (const ButtonCase &c : BUTTONS) {
        SCOPED_TRACE("raylib button " + std::to_string(c.raylib));
        pad.SetButton(c.sdl, true);
        Poll();  // the press
        EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), std::to_string(c.raylib) + " ");
        EXPECT_TRUE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_FALSE(IsGamepadButtonReleased(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_FALSE(IsGamepadButtonUp(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_EQ(GetGamepadButtonPressed(), c.raylib);
        Poll();  // still held: a level, no new edge
        EXPECT_TRUE(IsGamepadButtonDown(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_FALSE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, c.raylib));
        pad.SetButton(c.sdl, false);
        Poll();  // the release
        EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), "");
        EXPECT_TRUE(IsGamepadButtonReleased(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_TRUE(IsGamepadButtonUp(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_FALSE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, c.raylib));
        EXPECT_EQ(GetGamepadButtonPressed(), -1);
        Poll();
        EXPECT_FALSE(IsGamepadButtonReleased(GAMEPAD_PLAYER1, c.raylib));
    }

    // A press and release between two polls is never seen, as with keys.
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    Poll();
    EXPECT_FALSE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));

    // Two at once: the highest-numbered one is the last pressed.
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    Poll();
    EXPECT_EQ(GetGamepadButtonPressed(), GAMEPAD_BUTTON_MIDDLE_RIGHT);
}

TEST_F(Gamepad, EveryAxisAtRestAndAtItsExtremes) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    struct AxisCase {
        int sdl;
        int raylib;
        Sint16 value;
        float movement;
    };
    const AxisCase cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, GAMEPAD_AXIS_LEFT_X, SDL_JOYSTICK_AXIS_MIN, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, GAMEPAD_AXIS_LEFT_X, SDL_JOYSTICK_AXIS_MAX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, GAMEPAD_AXIS_LEFT_Y, SDL_JOYSTICK_AXIS_MIN, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, GAMEPAD_AXIS_LEFT_Y, SDL_JOYSTICK_AXIS_MAX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, GAMEPAD_AXIS_LEFT_Y, 16384, 16384 / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, GAMEPAD_AXIS_RIGHT_X, SDL_JOYSTICK_AXIS_MIN, -1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, GAMEPAD_AXIS_RIGHT_X, SDL_JOYSTICK_AXIS_MAX, 1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, GAMEPAD_AXIS_RIGHT_Y, SDL_JOYSTICK_AXIS_MIN, -1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, GAMEPAD_AXIS_RIGHT_Y, SDL_JOYSTICK_AXIS_MAX, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GAMEPAD_AXIS_LEFT_TRIGGER, SDL_JOYSTICK_AXIS_MAX, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MAX, 1.0f},
    };
    for (const AxisCase &c : cases) {
        SCOPED_TRACE("raylib axis " + std::to_string(c.raylib) + " at " + std::to_string(c.value));
        pad.Rest();
        pad.SetAxis(c.sdl, c.value);
        Poll();
        for (int a = GAMEPAD_AXIS_LEFT_X; a <= GAMEPAD_AXIS_RIGHT_TRIGGER; a++) {
            float rest = a >= GAMEPAD_AXIS_LEFT_TRIGGER ? -1.0f : 0.0f;
            EXPECT_FLOAT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, a), a == c.raylib ? c.movement : rest) << a;
        }
    }

    // A trigger is its button once pressed past half way; a stick moves no
    // button.
    struct TriggerCase {
        int sdl;
        Sint16 value;
        const char *down;
    };
    const TriggerCase triggers[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, "10 "},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -16384, ""},  // a quarter of the way
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, ""},       // a hair short of half way
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000, "12 "},  // four fifths of the way
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN, ""},
        {SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX, ""},
    };
    for (const TriggerCase &c : triggers) {
        pad.Rest();
        pad.SetAxis(c.sdl, c.value);
        Poll();
        EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), c.down) << "axis " << c.sdl << " at " << c.value;
    }
}

TEST_F(Gamepad, APadPluggedInIsThereFromTheNextFrameAndPulledOutReadsAsNothingHeld) {
    Poll();
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    {
        VirtualPad pad("Test Pad");
        ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
        pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
        EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1)) << "before the next poll";
        Poll();
        ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
        // Held as it came: pressed in its first frame.
        EXPECT_TRUE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
        Poll();
        EXPECT_TRUE(IsGamepadButtonDown(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
        EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_X), 1.0f);
    }  // pulled out with the button held and the stick pushed
    Poll();
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_FALSE(IsGamepadButtonDown(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_X), 0.0f);
    EXPECT_EQ(GetGamepadButtonPressed(), -1);
    EXPECT_EQ(GetGamepadName(GAMEPAD_PLAYER1), nullptr);

    // Plugged in again, it is a fresh pad with nothing held.
    VirtualPad again("Test Pad");
    Poll();
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), "");
}

TEST_F(Gamepad, SeveralPadsKeepTheirSlots) {
    VirtualPad first("First Pad"), second("Second Pad");
    Poll();
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER2));
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER3));
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "First Pad");
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER2), "Second Pad");

    // Each pad's buttons and axes are its own.
    second.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    second.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    Poll();
    EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), "");
    EXPECT_EQ(DownButtons(GAMEPAD_PLAYER2), std::to_string(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT) + " ");
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_Y), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER2, GAMEPAD_AXIS_LEFT_Y), -1.0f);

    // The first pulled out: the second stays in its slot, and the next pad
    // plugged in takes the free one.
    first.Unplug();
    Poll();
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER2), "Second Pad");
    EXPECT_TRUE(IsGamepadButtonDown(GAMEPAD_PLAYER2, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    VirtualPad third("Third Pad");
    Poll();
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Third Pad");

    // Four slots: a fifth pad waits until one is free.
    VirtualPad fourth("Fourth Pad"), fifth("Fifth Pad");
    Poll();
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER3), "Fourth Pad");
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER4), "Fifth Pad");
    VirtualPad sixth("Sixth Pad");
    Poll();
    for (int p = GAMEPAD_PLAYER1; p <= GAMEPAD_PLAYER4; p++) EXPECT_FALSE(IsGamepadName(p, "Sixth Pad")) << p;
    third.Unplug();
    Poll();
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Sixth Pad");
}

TEST_F(Gamepad, MappingsMakeAPlainJoystickAPad) {
    VirtualPad stick = VirtualPad::PlainJoystick("Plain Stick", 2, 4);
    ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
    Poll();
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1)) << "no mapping names it";

    const std::string guid = stick.Guid();
    const std::string mappings = "# a comment line, then an empty one\n\n" + guid +
                                 ",Mapped Stick,a:b2,b:b3,leftx:a0,lefty:a1,platform:" + SDL_GetPlatform() +
                                 ",\r\n" + guid + ",Stick Elsewhere,a:b0,platform:Nowhere OS,\n";
    EXPECT_EQ(SetGamepadMappings(mappings.c_str()), 1);
    Poll();
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Mapped Stick") << "the other platform's line is skipped";
    EXPECT_EQ(GetGamepadAxisCount(GAMEPAD_PLAYER1), 2);
    stick.SetButton(2, true);
    stick.SetAxis(0, SDL_JOYSTICK_AXIS_MIN);
    Poll();
    EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), std::to_string(GAMEPAD_BUTTON_RIGHT_FACE_DOWN) + " ");
    EXPECT_EQ(GetGamepadAxisMovement(GAMEPAD_PLAYER1, GAMEPAD_AXIS_LEFT_X), -1.0f);

    // A new mapping for an open pad applies at once.
    EXPECT_EQ(SetGamepadMappings((guid + ",Remapped Stick,b:b2,leftx:a0,").c_str()), 1);
    Poll();
    EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Remapped Stick");
    EXPECT_EQ(DownButtons(GAMEPAD_PLAYER1), std::to_string(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT) + " ");

    // A line that is no mapping is refused (the others still count).
    EXPECT_EQ(SetGamepadMappings("no mapping here\n"), 0);
    EXPECT_EQ(SetGamepadMappings(nullptr), 0);
    EXPECT_EQ(SetGamepadMappings(""), 1);
}

TEST(GamepadConfig, TheEnvironmentsMappingsCountFromTheStart) {
    // The GUID of a plain virtual joystick is known before any window: it
    // comes from the device's name and kind.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    std::string guid;
    {
        VirtualPad stick = VirtualPad::PlainJoystick("Configured Stick", 2, 2);
        guid = stick.Guid();
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ASSERT_FALSE(guid.empty());

    setenv("SDL_GAMECONTROLLERCONFIG", (guid + ",Stick From The Environment,a:b1,leftx:a0,").c_str(), 1);
    ASSERT_TRUE(TestUseHeadless("software"));
    InitWindow(320, 200, "gamepad test");
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    TestSetUncapped(true);
    {
        VirtualPad stick = VirtualPad::PlainJoystick("Configured Stick", 2, 2);
        stick.SetButton(1, true);
        BeginDrawing();
        EndDrawing();
        EXPECT_STREQ(GetGamepadName(GAMEPAD_PLAYER1), "Stick From The Environment");
        EXPECT_TRUE(IsGamepadButtonDown(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    }
    CloseWindow();
}

TEST(GamepadWithoutWindow, NothingIsThereAndMappingsWaitForTheWindow) {
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    EXPECT_EQ(GetGamepadButtonPressed(), -1);
    EXPECT_EQ(SetGamepadMappings("030000005e0400008e02000000000000,Some Pad,a:b0,"), 0);
}

TEST_F(Gamepad, TestSamplingReadsAPadSetSinceThePollWithEdgesAgainstThePollBefore) {
    VirtualPad pad("Test Pad");
    Poll();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(IsGamepadButtonDown(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    TestSampleGamepads();
    EXPECT_TRUE(IsGamepadButtonDown(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_TRUE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    TestSampleGamepads();  // the same poll read again: still its press
    EXPECT_TRUE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    Poll();
    EXPECT_FALSE(IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    pad.Unplug();
    TestSampleGamepads();
    EXPECT_FALSE(IsGamepadAvailable(GAMEPAD_PLAYER1));
}

}  // namespace
