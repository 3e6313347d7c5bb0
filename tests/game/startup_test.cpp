// Start-up with good and bad island images, and the close request from every
// loop of the program. Each runs in a child process (death tests), so the
// window StartUp opens and the exits do not touch the other tests.
#include <SDL.h>
#include <sched.h>
#include <string.h>
#include <unistd.h>

#include "game_support.h"

using namespace gametest;

namespace {

class StartUpDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A scratch working directory with the given island image (or none).
std::string IslandDir(const std::string &name, const std::function<bool(const std::string &)> &write) {
    std::string dir = worldtest::ScratchDir("startup_" + name);
    std::string path = dir + "/gfx/map.png";
    unlink(path.c_str());
    if (write) {
        EXPECT_TRUE(write(path));
    }
    return dir;
}

TEST_F(StartUpDeathTest, RefusesABadIslandImageBeforeTheWindowOpens) {
    struct Case {
        const char *name;
        std::function<bool(const std::string &)> write;
        const char *message;
    };
    // Without the file the message also says where to start the game from;
    // a damaged file is not a wrong folder, so it does not.
    const char *wrongFolder =
        "^gfx/map\\.png: cannot be read as a PNG image \\(missing or damaged\\); start the game from the "
        "folder that holds gfx/ and sfx/, or through the installed launcher pebbleheart\n$";
    const Case cases[] = {
        {"missing", nullptr, wrongFolder},
        {"no gfx folder",
         [](const std::string &p) { return rmdir(p.substr(0, p.rfind('/')).c_str()) == 0; }, wrongFolder},
        {"unreadable", [](const std::string &p) { return worldtest::WriteBytes(p, "not a png at all"); },
         "^gfx/map\\.png: cannot be read as a PNG image \\(missing or damaged\\)\n$"},
        {"size", [](const std::string &p) { return worldtest::WriteImage(p, 255, 256, worldtest::C_GRASS1); },
         "^gfx/map\\.png: is 255 x 256 pixels[^\n]*\n$"},
        {"wood", [](const std::string &p) { return worldtest::WritePlayableMap(p, 10); },
         "^gfx/map\\.png: only 10 cells[^\n]*WOOD[^\n]*\n$"},
    };
    for (const Case &c : cases) {
        std::string dir = IslandDir(c.name, c.write);
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0) _exit(3);
                TestUseHeadless("software");
                StartUp();
                _exit(4);  // should not get here
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.name;
    }
}

TEST_F(StartUpDeathTest, StartsOnAGoodImageAndClosesWithStatusZero) {
    std::string dir = IslandDir("good", [](const std::string &p) { return worldtest::WritePlayableMap(p); });
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) _exit(3);
            TestUseHeadless("software");
            StartUp();
            // The island picture exists and the walk animation is filled in.
            if (texIsland.id == 0 || texIsland.width != 4096 || texIsland.height != 4096) _exit(5);
            if (animTable[ANIM_WALK].frameCount != 6) _exit(6);
            if (!IsWindowReady()) _exit(7);
            TestRequestClose();
            FrameTick();
            _exit(8);
        },
        ::testing::ExitedWithCode(0), "");
}

// The pictures' log lines come out in the order of the loads, whether the
// pictures were decoded on helper threads while the window opened or one by
// one on the game's thread (a process held to one core has no helper): a
// missing or damaged file is reported where it is loaded, between the
// lines the game's own thread prints for its neighbours (a size the game
// checks). Only these lines are kept (the sound device's line comes from a
// thread of its own, at any time).
TEST_F(StartUpDeathTest, PicturesAreReportedInTheOrderOfTheirLoads) {
    std::string dir = IslandDir("picture_order", [](const std::string &p) { return worldtest::WritePlayableMap(p); });
    const std::string gfx = dir + "/gfx/";
    ASSERT_TRUE(worldtest::WriteBytes(gfx + "title_02.png", "not a png at all"));
    ASSERT_TRUE(worldtest::WriteImage(gfx + "elements.png", 352, 16, worldtest::C_GRASS1));
    ASSERT_TRUE(worldtest::WriteImage(gfx + "ui_orbs.png", 8, 8, worldtest::C_GRASS1));
    ASSERT_TRUE(worldtest::WriteImage(gfx + "trim8.png", 4, 4, worldtest::C_GRASS1));
    std::string expected = "^";
    for (const char *name : {"map_32", "map_128", "cells", "wave_01", "wave_02", "tiles", "arrow_4x", "title_01",
                             "title_02", "shadow", "lurve_tex", "ui_orbs", "ui_stats", "ui_craft", "ui_border",
                             "ui_patterns", "tiles", "trim", "trim2", "trim8", "trim5", "trim20"}) {
        if (strcmp(name, "ui_orbs") == 0)
            expected += "WARNING: ASSETS: gfx/ui_orbs\\.png is 8 x 8 pixels, expected at least 56 x 7\n";
        else if (strcmp(name, "trim8") == 0)
            expected += "WARNING: ASSETS: gfx/trim8\\.png is 4 x 4 pixels, expected at least 160 x 64\n";
        else
            expected += std::string("WARNING: IMAGE: failed to load gfx/") + name + "\\.png\n";
    }
    expected += "$";
    const std::string log = dir + "/log.txt";
    for (bool oneCore : {false, true}) {
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0) _exit(3);
                if (oneCore) {
                    cpu_set_t set;
                    CPU_ZERO(&set);
                    CPU_SET(sched_getcpu(), &set);
                    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(4);
                }
                fflush(stdout);
                if (!freopen(log.c_str(), "w", stdout)) _exit(5);
                TestUseHeadless("software");
                StartUp();
                fflush(stdout);
                FILE *f = fopen(log.c_str(), "r");
                if (!f) _exit(6);
                char line[512];
                while (fgets(line, sizeof line, f))
                    if (strncmp(line, "WARNING: IMAGE:", 15) == 0 || strncmp(line, "WARNING: ASSETS:", 16) == 0)
                        fputs(line, stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), expected)
            << (oneCore ? "one core" : "all cores");
    }
}

// --- No sound device, no window -----------------------------------------------

// The real start-up on the committed art, headless, with an audio back end
// that cannot open any device and that reports it at LOG_ERROR, as raylib
// 3.5's does: the game runs silent to its first frame and ends with status
// 0 on a close request.
TEST_F(StartUpDeathTest, RunsSilentToItsFirstFrameWithoutASoundDevice) {
    EXPECT_EXIT(
        {
            TestUseHeadless("software");
            setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
            TestReportAudioFailureAsError(true);
            TestScriptInput(true);
            StartUp();
            if (IsAudioDeviceReady()) _exit(3);
            const long first = TestFrameCount();
            TestSetFrameHook([first](long frame) {
                fprintf(stderr, "frame %ld\n", frame - first);
                TestRequestClose();
            });
            for (;;) FrameTick();
        },
        ::testing::ExitedWithCode(0), "^frame 1\n$");
}

// From the sound device on, only a fatal message ends the run: an error is
// printed and the game goes on. Before that raylib's own exit level holds.
TEST_F(StartUpDeathTest, OnlyAFatalMessageEndsTheRunOnceStarted) {
    struct Case {
        const char *name;
        int level;
        int status;
        const char *output;
    };
    const Case cases[] = {
        {"error", LOG_ERROR, 0, "ERROR: a test error\nran on\n$"},
        {"fatal", LOG_FATAL, 1, "FATAL: a test error\n$"},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                TestUseHeadless("software");
                StartUp();
                fflush(stdout);
                dup2(2, 1);  // the log goes to standard output: show it with standard error
                TraceLog(c.level, "a test error");
                fprintf(stderr, "ran on\n");
                _exit(0);
            },
            ::testing::ExitedWithCode(c.status), c.output)
            << c.name;
    }
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(2, 1);
            TraceLog(LOG_ERROR, "an error before start-up");
            _exit(0);
        },
        ::testing::ExitedWithCode(1), "^ERROR: an error before start-up\n$");
}

// No video driver, or no display at all (where SDL would fall back to an
// offscreen driver and the game would run unseen for ever): the game says
// so and ends with status 1 before its first frame.
TEST_F(StartUpDeathTest, AWindowThatCannotOpenEndsItWithStatusOne) {
    const char *const videoDrivers[] = {"no-such-video-driver", nullptr};
    for (const char *videoDriver : videoDrivers) {
        EXPECT_EXIT(
            {
                TestUseHeadless("software");
                for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) unsetenv(name);
                SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, videoDriver, SDL_HINT_OVERRIDE);
                StartUp();
                _exit(3);
            },
            ::testing::ExitedWithCode(1), "Pebbleheart: cannot open the window\n$")
            << (videoDriver ? videoDriver : "no display");
    }
}

// --- Close requests ---------------------------------------------------------------

class CloseDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Registered before StartUp registers the game's exit handler, so it runs
// after it: it reports what the handler did.
void ReportShutDown() {
    fprintf(stderr, "exit handler: CloseWindow ran %d time(s), %d texture(s) left\n", TestCloseWindowCount(),
            TestLiveTextureCount());
}

// The real start-up on the committed art, then the given loop; the window
// system's close request comes after the loop's third frame. The process
// must end from inside the loop with status 0, with the exit handler run
// once: the window closed once and every texture released.
TEST_F(CloseDeathTest, EveryLoopEndsTheProcessWithStatusZeroThroughTheExitHandler) {
    struct Case {
        const char *name;
        void (*prepare)();
        void (*loop)();
    };
    const Case cases[] = {
        {"frame after frame", [] {}, [] {
             for (;;) FrameTick();
         }},
        {"title", [] {}, RunTitlePhase},
        {"title fade", [] {}, RunTitleFade},
        {"instructions", [] { gamePhase = PHASE_INSTRUCTIONS; }, RunInstructionsPhase},
        {"instructions pause", [] { gamePhase = PHASE_INSTRUCTIONS; }, RunInstructionsPause},
        {"play", [] { gamePhase = PHASE_PLAY; }, RunPlayLoop},
        {"status", [] { gamePhase = PHASE_PLAY; statusScreenOpen = 1; }, RunStatusScreen},
        {"crafting", [] { gamePhase = PHASE_PLAY; craftingOpen = 1; }, RunCrafting},
        {"courtship",
         [] {
             gamePhase = PHASE_PLAY;
             moaiStyle = 3;
             courtshipPending = 1;
         },
         RunCourtship},
        {"end", [] { gamePhase = PHASE_PLAY; gameOver = 1; }, RunEndScreen},
        {"game", [] {}, RunOneGame},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                atexit(ReportShutDown);
                TestUseHeadless("software");
                TestScriptInput(true);
                TestSetUncapped(true);
                StartUp();
                ResetGame();
                c.prepare();
                const long first = TestFrameCount();
                TestSetFrameHook([first](long frame) {
                    if (frame - first == 3) TestRequestClose();
                    if (frame - first > 4) _exit(4);  // the loop ran on after the request
                });
                c.loop();
                _exit(3);  // the loop returned instead of ending the process
            },
            ::testing::ExitedWithCode(0),
            "^exit handler: CloseWindow ran 1 time\\(s\\), 0 texture\\(s\\) left\n$")
            << c.name;
    }
}

TEST_F(CloseDeathTest, EscapeDuringTheStatusScreenEndsItAtOnce) {
    // Escape goes down after the 3rd frame of the status screen: the 4th
    // frame still runs (its poll sees the key), the 5th never starts.
    EXPECT_EXIT(
        {
            FreshGame();
            gamePhase = PHASE_PLAY;
            statusScreenOpen = 1;
            Script s(
                [](long n) { return n >= 3 ? std::set<int>{KEY_ESCAPE} : std::set<int>{KEY_X}; }, 100,
                [](long n) { fprintf(stderr, "[%ld]", n); });
            RunStatusScreen();
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "^\\[1\\]\\[2\\]\\[3\\]\\[4\\]$");
}

}  // namespace
