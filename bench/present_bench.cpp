// The present stage alone, on the renderer chosen with --pebble-renderer
// (software, the canvas, by default): one frame drawn, then presented again
// and again on a window of each size, so the figure is what showing the
// 1200 x 600 frame at that size costs: a plain copy at 1200 x 600, a whole
// multiple at 2400 x 1200 (2x), sharp scaling at 1920 x 1080 (1.6),
// 2560 x 1440 (2.13) and 3840 x 2160 (3.2). Google Benchmark's CPU column
// is the whole process's (every thread, a driver's included);
// game_thread_cpu_us is this thread's alone, where the layer does its part.
//
// The window is the benchmarks' headless one, or, with SDL_VIDEODRIVER=x11
// in the environment (under Xvfb with a screen large enough), a real X
// window: an offscreen OpenGL drawable keeps the size it was made with, so
// OpenGL is measured there, and the X server's share of the canvas (taking
// the pixels) too.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <cstring>
#include <string>

#include "bench_support.h"
#include "present.h"
#include "raylib.h"
#include "testing.h"
#include "window.h"

namespace {

long long ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

bool OpenWindow(std::string *why) {
    if (IsWindowReady()) return std::strcmp(TestRendererName(), BenchRenderer()) == 0;
    const char *video = SDL_getenv("SDL_VIDEODRIVER");
    if (video && std::strcmp(video, "x11") == 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, BenchRenderer());
    } else if (!TestUseHeadless(BenchRenderer())) {
        *why = std::string("renderer '") + BenchRenderer() + "' is not available here";
        return false;
    }
    SetConfigFlags(FLAG_WINDOW_UNDECORATED);
    InitWindow(1200, 600, "Pebbleheart present benchmark");
    if (!IsWindowReady()) *why = "no window";
    return IsWindowReady();
}

// A frame with detail everywhere: stripes, a checker and colours.
void DrawTestFrame() {
    BeginDrawing();
    ClearBackground(Color{20, 24, 40, 255});
    for (int x = 0; x < 1200; x += 2) DrawRectangle(x, 0, 1, 300, Color{(unsigned char)(x / 5), 200, 90, 255});
    for (int y = 300; y < 600; y += 2) DrawRectangle(0, y, 1200, 1, Color{230, (unsigned char)(y / 3), 55, 255});
}

void BM_PresentFrame(benchmark::State &state) {
    std::string why;
    if (!OpenWindow(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int w = (int)state.range(0), h = (int)state.range(1);
    SDL_SetWindowSize(plat::win.window, w, h);
    SDL_PumpEvents();
    DrawTestFrame();
    long long threadNs = 0;
    long frames = 0;
    for (auto _ : state) {
        const long long t0 = ThreadCpuNs();
        plat::PresentFrame();
        threadNs += ThreadCpuNs() - t0;
        frames++;
        // The next frame draws into the frame's texture again, where the
        // drawable is not its size.
        state.PauseTiming();
        plat::BeginFrame();
        state.ResumeTiming();
    }
    int shownW = 0, shownH = 0;
    TestWindowSize(&shownW, &shownH);
    state.counters["window_w"] = shownW;
    state.counters["window_h"] = shownH;
    state.counters["game_thread_cpu_us"] = frames ? (double)threadNs / 1e3 / (double)frames : 0.0;
    EndDrawing();
    SDL_SetWindowSize(plat::win.window, 1200, 600);
}
BENCHMARK(BM_PresentFrame)
    ->Args({1200, 600})
    ->Args({2400, 1200})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
