// Start-up and memory, each measured in a fresh process: this program runs
// itself again as a child (see bench_main.cpp).
//   StartUpToFirstFrame: from just before the child is spawned until it has
//     presented its first frame (StartUp, then the first title frame).
//   StartUpSteps: the same start-up step by step, timed inside the child.
//   WholeGamePeakMemory: a scripted game from start-up to the end screen and
//     back, then the process's peak resident set (getrusage ru_maxrss).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "game/assets.h"
#include "game/flow.h"
#include "game/state.h"
#include "testing.h"
#include "world/entities.h"
#include "world/island.h"

namespace {

[[noreturn]] void Report(int fd, const std::string &line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) < 0) _exit(3);
    _exit(0);
}

[[noreturn]] void NoRenderer(int fd) { Report(fd, "error=no-renderer"); }

}  // namespace

void ChildStartUp(int fd, const char *renderer) {
    if (!TestUseHeadless(renderer)) NoRenderer(fd);
    // The first frame is presented before EndDrawing would wait out the rest
    // of the 1/60 s, so the wait is left out.
    TestSetUncapped(true);
    TestScriptInput(true);
    TestSetFrameHook([fd](long frame) {
        if (frame == 1) Report(fd, "frame=1");
    });
    StartUp();
    RunOneGame();
    Report(fd, "error=no-frame");
}

void ChildStartUpSteps(int fd, const char *renderer) {
    if (!TestUseHeadless(renderer)) NoRenderer(fd);
    TestSetUncapped(true);
    TestScriptInput(true);
    std::string line;
    double t = NowNs();
    auto lap = [&](const char *name) {
        const double now = NowNs();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%s=%.3f", line.empty() ? "" : " ", name, (now - t) / 1e6);
        line += buf;
        t = now;
    };
    std::string why;
    Image islandMap = LoadImage(ISLAND_IMAGE_PATH);
    CheckIslandPixels(islandMap, ISLAND_IMAGE_PATH, why);
    lap("CheckIslandImage");
    SetConfigFlags(FLAG_WINDOW_UNDECORATED);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "VX-417 - Pebbleheart");
    lap("InitWindow");
    InitAudioDevice();
    lap("InitAudioDevice");
    SetTargetFPS(60);
    HideCursor();
    LoadTextures();
    lap("LoadTextures");
    LoadIslandMapFromImage(islandMap);
    UnloadImage(islandMap);
    lap("LoadIslandMap");
    BuildIslandTexture();
    lap("BuildIslandTexture");
    LoadFonts();
    lap("LoadFonts");
    LoadSounds();
    TuneSounds();
    lap("LoadSounds");
    InitAnimations();
    ResetGame();
    lap("ResetGame");
    FrameTick();
    lap("FirstFrameTick");
    Report(fd, line);
}

void ChildWholeGame(int fd, const char *renderer) {
    if (!TestUseHeadless(renderer)) NoRenderer(fd);
    TestSetUncapped(true);
    TestScriptInput(true);
    // Z taps through the title, the instructions and the end screen; in play:
    // R, then a walk in a square (harvesting whatever lies in the way), the
    // status screen, a shake, X to leave any crafting screen a bump opens,
    // and G after a minute of play.
    long menu = 0, play = 0, frames = 0;
    // The offscreen OpenGL driver queues uncapped frames without bound unless
    // something waits for it; a read-back every 30 frames drains it, as the
    // presented window's buffer swaps do in the real game.
    const bool drain = std::strcmp(renderer, "opengl") == 0;
    TestSetFrameHook([&](long) {
        ++frames;
        if (drain && frames % 30 == 0) {
            Image back = TestReadBackBuffer();
            UnloadImage(back);
        }
        TestReleaseAllKeys();
        if (gamePhase < PHASE_PLAY || gameOver) {
            TestSetKeyDown(KEY_Z, (++menu % 6) < 3);
            return;
        }
        ++play;
        if (craftingOpen) {
            TestSetKeyDown(KEY_X, (play % 6) < 3);
            return;
        }
        static const int legs[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
        if (play < 6) TestSetKeyDown(KEY_R, true);
        else if (play >= 1300 && play < 1306) TestSetKeyDown(KEY_X, true);
        else if (play >= 1400 && play < 1406) TestSetKeyDown(KEY_X, true);
        else if (play >= 2000 && play < 2003) TestSetKeyDown(KEY_Q, true);
        else if (play >= 3600) TestSetKeyDown(KEY_G, true);
        else if (play > 10) TestSetKeyDown(legs[(play / 240) % 4], true);
    });
    StartUp();
    RunOneGame();
    TestSetFrameHook(nullptr);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    char buf[160];
    std::snprintf(buf, sizeof buf, "maxrss_kb=%ld frames=%ld play_frames=%ld harvested=%d", usage.ru_maxrss, frames,
                  play, resourcesHarvested);
    Report(fd, buf);
}

namespace {

void BM_StartUpToFirstFrame(benchmark::State &state, const char *renderer) {
    for (auto _ : state) {
        double ns = 0;
        const std::string line = RunChild("startup", renderer, &ns);
        if (line != "frame=1") {
            state.SkipWithError(("child reported '" + line + "'").c_str());
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, software, "software")
    ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, opengl, "opengl")
    ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartUpSteps(benchmark::State &state, const char *renderer) {
    static const char *const steps[] = {"CheckIslandImage", "InitWindow",  "InitAudioDevice", "LoadTextures",
                                        "LoadIslandMap",    "BuildIslandTexture", "LoadFonts", "LoadSounds",
                                        "ResetGame",        "FirstFrameTick"};
    double sums[10] = {};
    int runs = 0;
    for (auto _ : state) {
        double ns = 0;
        const std::string line = RunChild("steps", renderer, &ns);
        if (line.empty() || line.rfind("error=", 0) == 0) {
            state.SkipWithError(("child reported '" + line + "'").c_str());
            break;
        }
        double total = 0;
        for (int i = 0; i < 10; ++i) {
            const double v = ReportValue(line, steps[i]);
            sums[i] += std::isnan(v) ? 0 : v;
            total += std::isnan(v) ? 0 : v;
        }
        ++runs;
        state.SetIterationTime(total / 1e3);
    }
    for (int i = 0; i < 10 && runs > 0; ++i)
        state.counters[std::string(steps[i]) + "_ms"] = benchmark::Counter(sums[i] / runs);
}
BENCHMARK_CAPTURE(BM_StartUpSteps, software, "software")
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpSteps, opengl, "opengl")
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_WholeGamePeakMemory(benchmark::State &state, const char *renderer) {
    double peak = 0, frames = 0;
    for (auto _ : state) {
        double ns = 0;
        const std::string line = RunChild("game", renderer, &ns);
        const double kb = ReportValue(line, "maxrss_kb");
        if (std::isnan(kb)) {
            state.SkipWithError(("child reported '" + line + "'").c_str());
            break;
        }
        peak = kb / 1024.0;
        frames = ReportValue(line, "frames");
        state.SetIterationTime(ns / 1e9);
    }
    state.counters["peak_rss_MiB"] = benchmark::Counter(peak);
    state.counters["frames"] = benchmark::Counter(frames);
}
BENCHMARK_CAPTURE(BM_WholeGamePeakMemory, software, "software")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeGamePeakMemory, opengl, "opengl")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
