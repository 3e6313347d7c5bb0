// The real game with a stopwatch: the same start-up and game loop as
// pebbleheart, plus a frame hook that notes, for every presented frame, the
// time, the CPU time of the whole process (every thread) and the game phase.
// Input is the real keyboard of the window, so bench/real_window.sh drives it
// with xdotool like a player. When the process ends (Escape) it writes one
// report line to the file named by --report:
//
//   first_frame_ms    launch (--t0, CLOCK_REALTIME nanoseconds taken by the
//                     launcher just before it started this program) to the
//                     end of the first presented frame
//   play_frames       frames presented during play (see below)
//   p50_ms p95_ms max_ms   frame intervals during play
//   cpu_ms_per_frame  CPU time of the process per frame during play
//   main_cpu_ms_per_frame  the same of the game's own thread alone (where
//                     the frame is drawn and presented; without the threads
//                     of a driver, of the sound mixer, ...)
//   cpu_share         that CPU time over the wall time, 1.0 = one core
//   window            the window's size at the end (the frame is 1200 x 600)
//   peak_rss_mib      peak resident memory of the whole run
//   renderer          the SDL render driver the layer chose
//
// "During play" is from the 30th frame of the play phase (walking has
// begun, the first harvests are under way) to the last frame before the
// process ends. --quit-after=N ends the process after frame N instead
// (start-up rounds). Only this benchmark builds this file; the game itself
// has no timing code.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/state.h"
#include "testing.h"
#include "process_stats.h"

namespace {

constexpr long kMaxFrames = 1 << 17;  // about 36 minutes at 60 per second
constexpr long kSettleFrames = 30;

struct FrameNote {
    long long wallNs;  // CLOCK_MONOTONIC
    long long cpuNs;   // user + system time of every thread so far
    long long mainCpuNs;  // of the game's own thread
    int phase;
};
FrameNote notes[kMaxFrames];
long noteCount = 0;
long long firstFrameRealNs = 0;
char rendererName[32] = "";
int windowW = 0, windowH = 0;

std::string reportPath;
long long launchRealNs = 0;
long quitAfter = 0;

long long ClockNs(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void NoteFrame(long frame) {
    if (frame == 1) {
        firstFrameRealNs = ClockNs(CLOCK_REALTIME);
        std::snprintf(rendererName, sizeof rendererName, "%s", TestRendererName());
    }
    TestWindowSize(&windowW, &windowH);
    if (noteCount < kMaxFrames) notes[noteCount++] = {ClockNs(CLOCK_MONOTONIC), ProcessCpuNs(), ThreadCpuNs(), gamePhase};
    // A close request, as Escape makes: the game's next frame ends the
    // process as usual. (An exit from inside the hook would be an exit from
    // inside the layer's call to the display, which the layer takes for a
    // lost display: status 1 at once, no exit handlers, no report.)
    if (quitAfter > 0 && frame >= quitAfter) TestRequestClose();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5));
    return v[i];
}

void WriteReport() {
    const double peakMiB = PeakResidentMiB();
    long begin = -1;
    for (long i = 0, inPlay = 0; i < noteCount; i++)
        if (notes[i].phase == PHASE_PLAY && ++inPlay == kSettleFrames) {
            begin = i;
            break;
        }
    std::vector<double> intervals;
    double cpuPerFrame = 0.0, mainCpuPerFrame = 0.0, share = 0.0;
    if (begin >= 0 && noteCount - begin >= 2) {
        for (long i = begin + 1; i < noteCount; i++)
            intervals.push_back((double)(notes[i].wallNs - notes[i - 1].wallNs) / 1e6);
        const FrameNote &a = notes[begin], &b = notes[noteCount - 1];
        cpuPerFrame = (double)(b.cpuNs - a.cpuNs) / 1e6 / (double)intervals.size();
        mainCpuPerFrame = (double)(b.mainCpuNs - a.mainCpuNs) / 1e6 / (double)intervals.size();
        share = (double)(b.cpuNs - a.cpuNs) / (double)(b.wallNs - a.wallNs);
    }
    const double firstMs = launchRealNs > 0 && firstFrameRealNs > 0 ? (double)(firstFrameRealNs - launchRealNs) / 1e6
                                                                    : -1.0;
    FILE *f = std::fopen(reportPath.c_str(), "w");
    if (!f) return;
    std::fprintf(f,
                 "first_frame_ms=%.1f frames=%ld play_frames=%zu p50_ms=%.2f p95_ms=%.2f max_ms=%.2f "
                 "cpu_ms_per_frame=%.3f main_cpu_ms_per_frame=%.3f cpu_share=%.3f peak_rss_mib=%.1f renderer=%s "
                 "window=%dx%d\n",
                 firstMs, noteCount, intervals.size(), Percentile(intervals, 0.50), Percentile(intervals, 0.95),
                 intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()), cpuPerFrame,
                 mainCpuPerFrame, share, peakMiB, rendererName[0] ? rendererName : "none", windowW, windowH);
    std::fclose(f);
}

bool TakeOption(const char *arg, const char *name, std::string *value) {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *value = arg + n + 1;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        std::string value;
        if (TakeOption(argv[i], "--report", &value)) reportPath = value;
        else if (TakeOption(argv[i], "--t0", &value)) launchRealNs = std::atoll(value.c_str());
        else if (TakeOption(argv[i], "--quit-after", &value)) quitAfter = std::atol(value.c_str());
        else {
            std::fprintf(stderr, "usage: %s --report=FILE [--t0=REALTIME_NS] [--quit-after=FRAMES]\n", argv[0]);
            return 2;
        }
    }
    if (reportPath.empty()) {
        std::fprintf(stderr, "%s: --report=FILE is required\n", argv[0]);
        return 2;
    }
    // Registered before StartUp registers the game's exit handler, so it
    // runs after that one: the peak memory covers the whole run.
    atexit(WriteReport);
    TestSetFrameHook(NoteFrame);
    StartUp();
    for (;;) RunOneGame();
}
