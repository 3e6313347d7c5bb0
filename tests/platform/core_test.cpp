// Window, input, frames and the random generator: keys and the wheel
// through real SDL events, the exit key, scripted input, frame hooks,
// pacing, a window that cannot be opened and the log's exit level.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "platform/internal.h"
#include "platform_test_util.h"

using namespace pt;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestUseHeadless("software"));
        SetConfigFlags(FLAG_WINDOW_UNDECORATED);
        InitWindow(WIN_W, WIN_H, "VX-417 - Pebbleheart");
        TestSetUncapped(true);
        TestScriptInput(false);
        TestClearCloseRequest();
        SetExitKey(KEY_ESCAPE);
    }
    void TearDown() override {
        TestScriptInput(false);
        TestSetFrameHook(nullptr);
        TestClearCloseRequest();
        CloseWindow();
    }
    static void Frame() {
        BeginDrawing();
        EndDrawing();
    }
    static void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void PushWheel(int y, bool flipped = false) {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

TEST_F(Window, OpensBorderlessAtTheAskedSize) {
    EXPECT_TRUE(IsWindowReady());
    EXPECT_EQ(GetScreenWidth(), WIN_W);
    EXPECT_EQ(GetScreenHeight(), WIN_H);
    Uint32 flags = SDL_GetWindowFlags(plat::win.window);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_STREQ(SDL_GetWindowTitle(plat::win.window), "VX-417 - Pebbleheart");
    HideCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(Window, KeysAreLevelsFromTheLastPoll) {
    const std::pair<SDL_Keycode, int> keys[] = {
        {SDLK_RIGHT, KEY_RIGHT}, {SDLK_LEFT, KEY_LEFT}, {SDLK_UP, KEY_UP}, {SDLK_DOWN, KEY_DOWN},
        {SDLK_z, KEY_Z},         {SDLK_x, KEY_X},       {SDLK_q, KEY_Q},   {SDLK_g, KEY_G},
        {SDLK_r, KEY_R},         {SDLK_5, KEY_FIVE},    {SDLK_SPACE, KEY_SPACE}, {SDLK_RETURN, KEY_ENTER},
    };
    for (auto [sdl, key] : keys) {
        SCOPED_TRACE(key);
        PushKey(sdl, true);
        EXPECT_FALSE(IsKeyDown(key));  // not polled yet
        Frame();
        EXPECT_TRUE(IsKeyDown(key));
        for (auto [otherSdl, other] : keys) {
            if (other != key) {
                EXPECT_FALSE(IsKeyDown(other)) << other;
            }
        }
        Frame();
        EXPECT_TRUE(IsKeyDown(key));  // held: stays down
        PushKey(sdl, false);
        Frame();
        EXPECT_FALSE(IsKeyDown(key));
        EXPECT_TRUE(IsKeyUp(key));
    }
    // A press and release between two polls is not seen.
    PushKey(SDLK_z, true);
    PushKey(SDLK_z, false);
    Frame();
    EXPECT_FALSE(IsKeyDown(KEY_Z));
    EXPECT_FALSE(WindowShouldClose());
}

TEST_F(Window, WheelMovesPerPoll) {
    struct {
        std::vector<std::pair<int, bool>> events;
        float want;
    } cases[] = {
        {{{1, false}}, 1.0f},
        {{{1, false}, {1, false}}, 2.0f},
        {{{-1, false}}, -1.0f},
        {{{1, true}}, -1.0f},  // "natural" scrolling reports flipped
        {{}, 0.0f},
    };
    for (auto &c : cases) {
        for (auto [y, flipped] : c.events) PushWheel(y, flipped);
        Frame();
        EXPECT_FLOAT_EQ(GetMouseWheelMove(), c.want);
    }
    PushWheel(1);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0.0f);  // one poll later it is gone
}

TEST_F(Window, EscapeAndWindowCloseRequestTheEnd) {
    EXPECT_FALSE(WindowShouldClose());
    PushKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(WindowShouldClose());
    PushKey(SDLK_ESCAPE, false);
    Frame();
    EXPECT_TRUE(WindowShouldClose());  // from then on
    TestClearCloseRequest();

    SetExitKey(0);  // no exit key: Escape is an ordinary key
    PushKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyDown(KEY_ESCAPE));
    PushKey(SDLK_ESCAPE, false);
    SetExitKey(KEY_ESCAPE);
    Frame();

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(WindowShouldClose());
    TestClearCloseRequest();

    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(plat::win.window);
    SDL_PushEvent(&close);
    Frame();
    EXPECT_TRUE(WindowShouldClose());
}

// The exit key acts on its press: a tap whose press and release both fall
// between two polls still closes, for whichever key is the exit key; any
// other key tapped that way is not seen, and a release alone does nothing.
TEST_F(Window, ExitKeyTapBetweenTwoPollsStillCloses) {
    struct {
        const char *what;
        int exitKey;
        SDL_Keycode tapped;
        int tappedKey;  // its raylib code
        bool press, release;
        bool closes;
    } cases[] = {
        {"Escape tapped", KEY_ESCAPE, SDLK_ESCAPE, KEY_ESCAPE, true, true, true},
        {"Escape pressed and held", KEY_ESCAPE, SDLK_ESCAPE, KEY_ESCAPE, true, false, true},
        {"Escape released only", KEY_ESCAPE, SDLK_ESCAPE, KEY_ESCAPE, false, true, false},
        {"Z tapped, Escape is the exit key", KEY_ESCAPE, SDLK_z, KEY_Z, true, true, false},
        {"Q tapped, Q is the exit key", KEY_Q, SDLK_q, KEY_Q, true, true, true},
        {"Escape tapped, Q is the exit key", KEY_Q, SDLK_ESCAPE, KEY_ESCAPE, true, true, false},
        {"Escape tapped, no exit key", 0, SDLK_ESCAPE, KEY_ESCAPE, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetExitKey(c.exitKey);
        TestClearCloseRequest();
        if (c.press) PushKey(c.tapped, true);
        if (c.release) PushKey(c.tapped, false);
        Frame();
        EXPECT_EQ(WindowShouldClose(), c.closes);
        Frame();
        EXPECT_EQ(WindowShouldClose(), c.closes);  // latched: still true a frame later
        if (!c.release) {
            PushKey(c.tapped, false);
            Frame();
        }
        EXPECT_FALSE(IsKeyDown(c.tappedKey));  // the level is as released
    }
}

TEST_F(Window, ScriptedInputIgnoresRealKeysAndClearsTheWheel) {
    TestScriptInput(true);
    PushKey(SDLK_RIGHT, true);
    PushWheel(1);
    Frame();
    EXPECT_FALSE(IsKeyDown(KEY_RIGHT));
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0.0f);

    TestSetKeyDown(KEY_LEFT, true);
    TestSetWheel(-2.0f);
    EXPECT_TRUE(IsKeyDown(KEY_LEFT));
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), -2.0f);
    Frame();
    EXPECT_TRUE(IsKeyDown(KEY_LEFT));            // keys stay until changed
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0.0f);  // the wheel is per poll
    TestReleaseAllKeys();
    EXPECT_FALSE(IsKeyDown(KEY_LEFT));

    TestSetKeyDown(KEY_ESCAPE, true);
    EXPECT_FALSE(WindowShouldClose());
    Frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(Window, FrameHookRunsAfterThePollWithTheFrameNumber) {
    TestScriptInput(true);
    std::vector<long> seen;
    long first = TestFrameCount() + 1;
    TestSetFrameHook([&](long frame) {
        seen.push_back(frame);
        TestSetKeyDown(KEY_Z, frame % 2 == 0);  // for the next frame
        TestSetWheel(1.0f);
    });
    std::vector<bool> zDown;
    std::vector<float> wheel;
    for (int i = 0; i < 4; i++) {
        Frame();
        zDown.push_back(IsKeyDown(KEY_Z));
        wheel.push_back(GetMouseWheelMove());
    }
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(seen[i], first + i);
        EXPECT_EQ(zDown[i], (first + i) % 2 == 0);
        EXPECT_FLOAT_EQ(wheel[i], 1.0f);  // set by the hook after the poll
    }
    EXPECT_EQ(TestFrameCount(), first + 3);
}

TEST_F(Window, FrameHookMayRemoveOrReplaceItself) {
    int first = 0, second = 0;
    TestSetFrameHook([&](long) {
        if (++first == 2) TestSetFrameHook([&](long) {
            if (++second == 2) TestSetFrameHook(nullptr);
        });
    });
    for (int i = 0; i < 6; i++) Frame();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
}

TEST_F(Window, CapturedFrameIsTheFinishedPicture) {
    TestSetCaptureFrames(true);
    BeginDrawing();
    ClearBackground(DARKBLUE);
    DrawRectangle(10, 10, 5, 5, GOLD);
    EndDrawing();
    TestSetCaptureFrames(false);
    Image last = TestLastFrame();
    ASSERT_EQ(last.width, WIN_W);
    ASSERT_EQ(last.height, WIN_H);
    EXPECT_TRUE(Near(GetImageColor(last, 0, 0), DARKBLUE, 0));
    EXPECT_TRUE(Near(GetImageColor(last, 12, 12), GOLD, 0));
    UnloadImage(last);
    std::string path = ScratchPath("last_frame.png");
    ASSERT_TRUE(TestSaveLastFramePNG(path.c_str()));
    Image back = LoadImage(path.c_str());
    EXPECT_TRUE(Near(GetImageColor(back, 12, 12), GOLD, 0));
    UnloadImage(back);
}

TEST_F(Window, TargetRateSleepsOutTheFrameUnlessUncapped) {
    TestSetUncapped(false);
    SetTargetFPS(50);
    Frame();  // starts the clock
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; i++) Frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Frames keep a steady schedule: a late frame is made up by the next one,
    // by at most one frame time, so five frames never take less than four.
    EXPECT_GE(seconds, 4 * 0.020);
    SetTargetFPS(0);
}

TEST(WindowFailure, IsReportedAndLeavesNothingHalfMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As in raylib 3.5, InitWindow reports the failure and returns; the
    // program asks IsWindowReady. A working driver opens a window after it.
    EXPECT_EXIT(
        {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-video-driver", SDL_HINT_OVERRIDE);
            const int warnings = TestWarningCount();
            ::testing::internal::CaptureStdout();
            InitWindow(1200, 600, "VX-417 - Pebbleheart");
            const std::string out = ::testing::internal::GetCapturedStdout();
            fprintf(stderr, "ready %d, %dx%d, %d warning(s), says why: %d\n", IsWindowReady(), GetScreenWidth(),
                    GetScreenHeight(), TestWarningCount() - warnings,
                    out.find("WARNING: DISPLAY: cannot open the window: SDL video: ") == 0);
            if (!TestUseHeadless("software")) _exit(3);
            InitWindow(320, 200, "second try");
            fprintf(stderr, "then ready %d, %dx%d\n", IsWindowReady(), GetScreenWidth(), GetScreenHeight());
            CloseWindow();
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^ready 0, 0x0, 1 warning\\(s\\), says why: 1\nthen ready 1, 320x200\n$");
}

// TraceLog ends the process with status 1, once the line is printed, for a
// message at or above the exit level (LOG_ERROR unless SetTraceLogExit
// moves it); a message below the log level is dropped and never ends it.
TEST(TraceLogExit, EndsTheProcessAtOrAboveTheExitLevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int DEFAULT = -1;
    struct Case {
        int logLevel, exitLevel, message;
        int status;
        const char *output;
    };
    const Case cases[] = {
        {DEFAULT, DEFAULT, LOG_INFO, 0, "^INFO: note 7\nran on\n$"},
        {DEFAULT, DEFAULT, LOG_WARNING, 0, "^WARNING: note 7\nran on\n$"},
        {DEFAULT, DEFAULT, LOG_ERROR, 1, "^ERROR: note 7\n$"},
        {DEFAULT, DEFAULT, LOG_FATAL, 1, "^FATAL: note 7\n$"},
        {DEFAULT, LOG_FATAL, LOG_ERROR, 0, "^ERROR: note 7\nran on\n$"},
        {DEFAULT, LOG_FATAL, LOG_FATAL, 1, "^FATAL: note 7\n$"},
        {DEFAULT, LOG_WARNING, LOG_WARNING, 1, "^WARNING: note 7\n$"},
        {DEFAULT, LOG_NONE, LOG_FATAL, 0, "^FATAL: note 7\nran on\n$"},
        {LOG_NONE, DEFAULT, LOG_FATAL, 0, "^ran on\n$"},
        {LOG_WARNING, DEFAULT, LOG_INFO, 0, "^ran on\n$"},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                fflush(stdout);
                dup2(2, 1);  // the log goes to standard output: show it with standard error
                if (c.logLevel != DEFAULT) SetTraceLogLevel(c.logLevel);
                if (c.exitLevel != DEFAULT) SetTraceLogExit(c.exitLevel);
                TraceLog(c.message, "note %d", 7);
                fprintf(stderr, "ran on\n");
                exit(0);
            },
            ::testing::ExitedWithCode(c.status), c.output)
            << "log level " << c.logLevel << ", exit level " << c.exitLevel << ", message " << c.message;
    }
}

TEST(AudioAtExit, ProcessEndWithTheDeviceOpenIsQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The game leaves through exit(0) with its sounds unloaded but the
    // device open; nothing may be printed on standard error then.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            InitAudioDevice();
            Sound s = LoadSound("sfx/no-such-sound.wav");
            UnloadSound(s);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST(Random, StaysWithinInclusiveBoundsEitherWayRound) {
    TestSetRandomSource(nullptr);
    struct {
        int a, b;
    } cases[] = {{1, 6}, {6, 1}, {0, 0}, {-3, 2}, {5, -5}, {0, 1}, {-100, -90}};
    for (auto c : cases) {
        int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        std::map<int, int> hits;
        for (int i = 0; i < 4000; i++) {
            int v = GetRandomValue(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            hits[v]++;
        }
        EXPECT_EQ((int)hits.size(), hi - lo + 1) << "every value turns up for " << c.a << ".." << c.b;
    }
}

TEST(Random, MatchesTheCLibraryFormula) {
    TestSetRandomSource(nullptr);
    srand(1234);
    std::vector<int> got;
    for (int i = 0; i < 20; i++) got.push_back(GetRandomValue(9, -4));
    srand(1234);
    for (int i = 0; i < 20; i++) EXPECT_EQ(got[i], rand() % 14 + -4);
}

TEST(Random, ScriptedSourceGetsOrderedBoundsAndCallsAreCounted) {
    std::vector<std::pair<int, int>> asked;
    TestSetRandomSource([&](int lo, int hi) {
        asked.push_back({lo, hi});
        return hi;
    });
    long calls = TestRandomCallCount();
    EXPECT_EQ(GetRandomValue(3, 8), 8);
    EXPECT_EQ(GetRandomValue(8, 3), 8);
    EXPECT_EQ(TestRandomCallCount(), calls + 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::make_pair(3, 8));
    TestSetRandomSource(nullptr);
}

TEST(NoWindowFrames, EndDrawingCountsRunsTheHookAndKeepsScriptedKeys) {
    ASSERT_FALSE(IsWindowReady());
    TestSetUncapped(true);
    TestScriptInput(true);
    long frames = TestFrameCount();
    int calls = 0;
    TestSetFrameHook([&](long) {
        calls++;
        TestSetKeyDown(KEY_X, true);
    });
    BeginDrawing();
    EndDrawing();
    BeginDrawing();
    EndDrawing();
    EXPECT_EQ(TestFrameCount(), frames + 2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(IsKeyDown(KEY_X));
    EXPECT_FALSE(WindowShouldClose());
    TestRequestClose();
    EXPECT_TRUE(WindowShouldClose());
    TestClearCloseRequest();
    TestSetFrameHook(nullptr);
    TestScriptInput(false);
}

}  // namespace
