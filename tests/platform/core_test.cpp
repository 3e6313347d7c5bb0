// Window, input, frames and the random generator: keys and the wheel
// through real SDL events, the exit key, scripted input, frame hooks,
// pacing, a window that cannot be opened and the log's exit level.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "window.h"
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

// As in raylib 3.5, a poll keeps the last scroll event it reads (not the
// sum of them) and GetMouseWheelMove answers it after the next poll.
TEST_F(Window, WheelReportsThePollsLastEventOneFrameLater) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, bool>> events;  // notches, flipped
        float want;
    };
    const Case cases[] = {
        {"one notch up", {{1, false}}, 1.0f},
        {"two notches up in one poll: the last, not their sum", {{1, false}, {1, false}}, 1.0f},
        {"up, then down in one poll", {{1, false}, {-1, false}}, -1.0f},
        {"one event of three notches", {{3, false}}, 3.0f},
        {"one notch down", {{-1, false}}, -1.0f},
        {"natural scrolling reports flipped", {{1, true}}, -1.0f},
        {"no event", {}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [y, flipped] : c.events) PushWheel(y, flipped);
        Frame();
        EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0.0f);  // read by this poll, reported by the next
        Frame();
        EXPECT_FLOAT_EQ(GetMouseWheelMove(), c.want);
        Frame();
        EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0.0f);  // a poll later it is gone
    }
    // A notch in each of two polls is reported in turn.
    PushWheel(1);
    Frame();
    PushWheel(-2);
    Frame();
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), -2.0f);
}

// A close request is answered once, as raylib 3.5 answers it: true at the
// next WindowShouldClose, then false until the next request. Holding the
// exit key is not a new request, its key repeats neither.
TEST_F(Window, EachCloseRequestIsAnsweredOnce) {
    EXPECT_FALSE(WindowShouldClose());
    PushKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_FALSE(WindowShouldClose());
    SDL_Event repeat = {};
    repeat.type = SDL_KEYDOWN;
    repeat.key.state = SDL_PRESSED;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_ESCAPE;
    repeat.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    Frame();
    EXPECT_TRUE(IsKeyDown(KEY_ESCAPE));
    EXPECT_FALSE(WindowShouldClose());  // still held
    PushKey(SDLK_ESCAPE, false);
    Frame();
    EXPECT_FALSE(WindowShouldClose());
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    Frame();
    EXPECT_TRUE(WindowShouldClose());  // the next press is the next request
    EXPECT_FALSE(WindowShouldClose());

    SetExitKey(0);  // no exit key: Escape is an ordinary key
    PushKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyDown(KEY_ESCAPE));
    PushKey(SDLK_ESCAPE, false);
    SetExitKey(KEY_ESCAPE);
    Frame();

    // The window system's requests: quitting, and the window's close.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(plat::win.window);
    for (SDL_Event e : {quit, close}) {
        SDL_PushEvent(&e);
        Frame();
        EXPECT_TRUE(WindowShouldClose());
        EXPECT_FALSE(WindowShouldClose());
        Frame();
        EXPECT_FALSE(WindowShouldClose());
    }
    TestRequestClose();
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_FALSE(WindowShouldClose());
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
        Frame();
        EXPECT_EQ(WindowShouldClose(), c.closes);  // kept until asked, however many frames later
        EXPECT_FALSE(WindowShouldClose());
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

    // A scripted press of the exit key is one close request, like a real one.
    TestSetKeyDown(KEY_ESCAPE, true);
    EXPECT_FALSE(WindowShouldClose());
    Frame();
    EXPECT_TRUE(WindowShouldClose());
    Frame();
    EXPECT_FALSE(WindowShouldClose());  // held: no new request
    TestSetKeyDown(KEY_ESCAPE, false);
    Frame();
    TestSetKeyDown(KEY_ESCAPE, true);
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
    // Frames of 100 ms: longer than any one frame's present and poll takes
    // on a loaded machine (under the thread sanitizer too), which fall
    // between the first frame's wait and the clock started after it.
    SetTargetFPS(10);
    Frame();  // starts the clock
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; i++) Frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Frames keep a steady schedule: a late frame is made up by the next one,
    // by at most one frame time, so five frames never take less than four.
    EXPECT_GE(seconds, 4 * 0.100);
    SetTargetFPS(0);
}

TEST(WindowFailure, IsReportedAndLeavesNothingHalfMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As in raylib 3.5, InitWindow reports the failure and returns; the
    // program asks IsWindowReady, and the screen's size is the one asked
    // for. A working driver opens a window after it; closed, the size stays.
    EXPECT_EXIT(
        {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-video-driver", SDL_HINT_OVERRIDE);
            const int warnings = TestWarningCount();
            ::testing::internal::CaptureStdout();
            InitWindow(320, 200, "VX-417 - Pebbleheart");
            const std::string out = ::testing::internal::GetCapturedStdout();
            fprintf(stderr, "ready %d, %dx%d, %d warning(s), says why: %d\n", IsWindowReady(), GetScreenWidth(),
                    GetScreenHeight(), TestWarningCount() - warnings,
                    out.find("WARNING: DISPLAY: cannot open the window: SDL video: ") == 0);
            if (!TestUseHeadless("software")) _exit(3);
            InitWindow(640, 360, "second try");
            fprintf(stderr, "then ready %d, %dx%d\n", IsWindowReady(), GetScreenWidth(), GetScreenHeight());
            CloseWindow();
            fprintf(stderr, "closed %dx%d\n", GetScreenWidth(), GetScreenHeight());
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^ready 0, 320x200, 1 warning\\(s\\), says why: 1\nthen ready 1, 640x360\nclosed 640x360\n$");
}

// Where there is no display (no DISPLAY, or one naming no X server) SDL
// falls back to its offscreen video driver, which shows nothing. That is no
// window, unless SDL_VIDEODRIVER names that driver (or the dummy one): a
// raylib 3.5 loop then runs no frame.
TEST(WindowFailure, NoDisplayIsNoWindowUnlessAnInvisibleDriverIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        const char *display;      // nullptr: unset
        const char *videoDriver;  // nullptr: none named
        bool opens;
    };
    const Case cases[] = {
        {"no DISPLAY", nullptr, nullptr, false},
        {"DISPLAY names no X server", ":59417", nullptr, false},
        {"an empty SDL_VIDEODRIVER names nothing", nullptr, "", false},
        {"offscreen named", nullptr, "offscreen", true},
        {"offscreen named in capitals", nullptr, "OFFSCREEN", true},
        {"offscreen named after x11 in a list", ":59417", "x11,offscreen", true},
        {"dummy named", nullptr, "dummy", true},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) unsetenv(name);
                if (c.display) setenv("DISPLAY", c.display, 1);
                SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, c.videoDriver, SDL_HINT_OVERRIDE);
                SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
                ::testing::internal::CaptureStdout();
                InitWindow(1200, 600, "VX-417 - Pebbleheart");
                const std::string out = ::testing::internal::GetCapturedStdout();
                fprintf(stderr, "ready %d, should close %d, says no display %d\n", IsWindowReady(),
                        WindowShouldClose(), out.find("WARNING: DISPLAY: cannot open the window: no display") == 0);
                exit(0);
            },
            ::testing::ExitedWithCode(0),
            c.opens ? "ready 1, should close 0, says no display 0\n$" : "ready 0, should close 1, says no display 1\n$")
            << c.what;
    }
}

// GetTime counts from the window's opening, as raylib 3.5's clock starts
// with its window; without one it is 0.
TEST(WindowClock, CountsFromTheWindowsOpeningAndIsZeroWithoutOne) {
    ASSERT_FALSE(IsWindowReady());
    EXPECT_EQ(GetTime(), 0.0);
    ASSERT_TRUE(TestUseHeadless("software"));
    InitWindow(320, 200, "clock");
    const double opened = GetTime();
    EXPECT_GE(opened, 0.0);
    usleep(30000);
    const double later = GetTime();
    EXPECT_GE(later - opened, 0.025);
    CloseWindow();
    EXPECT_EQ(GetTime(), 0.0);
    EXPECT_TRUE(WindowShouldClose());
    InitWindow(320, 200, "clock again");
    EXPECT_LT(GetTime(), later);  // started again
    CloseWindow();
}

// The video starts under the C locale (SDL's input method would read the
// desktop's whole compose table); the environment's own setting is put
// back, set or not, for whatever the program runs or loads later.
TEST(WindowLocale, InitWindowLeavesTheLocaleSettingAsItFoundIt) {
    const char *before = getenv("LC_ALL");
    const std::string kept = before ? before : "";
    for (const char *setting : {(const char *)nullptr, "C.UTF-8", "de_DE.UTF-8"}) {
        if (setting)
            setenv("LC_ALL", setting, 1);
        else
            unsetenv("LC_ALL");
        ASSERT_TRUE(TestUseHeadless("software"));
        InitWindow(320, 200, "locale");
        EXPECT_TRUE(IsWindowReady());
        const char *after = getenv("LC_ALL");
        if (setting) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, setting);
        } else {
            EXPECT_EQ(after, nullptr) << after;
        }
        CloseWindow();
    }
    if (before)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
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
    // Without a window a raylib 3.5 loop runs no frame, and there is no
    // clock.
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_EQ(GetTime(), 0.0);
    TestSetFrameHook(nullptr);
    TestScriptInput(false);
}

}  // namespace
