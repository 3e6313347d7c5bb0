// Frame pacing: the frame timer behind GetTime, GetFrameTime and GetFPS,
// the wait SetTargetFPS asks for, and the end of every frame (the poll and
// the test hook). Where the waits fall is the back end's (frame_pacing.h).
#include "frame_pacing.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "input.h"
#include "raylib.h"
#include "test_hooks.h"

namespace plat {

namespace {

using Clock = FrameClock;
// GetTime counts from the moment the window opened, as raylib 3.5's timer
// starts with its window; without a window it answers 0.
Clock::time_point windowOpenedAt = Clock::now();
double targetFrameSeconds = 0.0;
Clock::time_point frameStart = Clock::now();
double lastFrameSeconds = 0.0;

}  // namespace

void StartFrameClock() { frameStart = windowOpenedAt = Clock::now(); }

void WaitFrameTime() {
    if (!hooks.uncapped && targetFrameSeconds > 0.0) {
        auto deadline = frameStart + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(targetFrameSeconds));
        auto now = Clock::now();
        if (now < deadline) {
            SleepUntil(deadline);
        } else {
            YieldLateFrame();
            if (now - deadline > std::chrono::duration<double>(targetFrameSeconds))
                deadline = now;  // far behind: start over instead of racing to catch up
        }
        auto end = std::max(deadline, Clock::now());
        lastFrameSeconds = std::chrono::duration<double>(end - frameStart).count();
        frameStart = deadline;
    } else {
        YieldLateFrame();
        auto now = Clock::now();
        lastFrameSeconds = std::chrono::duration<double>(now - frameStart).count();
        frameStart = now;
    }
}

void FinishFrame() {
    PollInput();
    if (hooks.scriptedInput) wheelMove = 0.0f;
    hooks.frameCount++;
    if (hooks.frameHook) {
        // Moved out while it runs (no copy, no allocation), so the hook may
        // replace or remove itself; put back unless it did.
        std::function<void(long)> hook = std::move(hooks.frameHook);
        hooks.frameHook = nullptr;
        hooks.frameHookSet = false;
        hook(hooks.frameCount);
        if (!hooks.frameHookSet) hooks.frameHook = std::move(hook);
    }
    WaitAfterFrame();
}

}  // namespace plat

using namespace plat;

extern "C" {

void SetTargetFPS(int fps) { targetFrameSeconds = fps > 0 ? 1.0 / fps : 0.0; }

int GetFPS(void) { return lastFrameSeconds > 0.0 ? (int)(1.0 / lastFrameSeconds + 0.5) : 0; }

float GetFrameTime(void) { return (float)lastFrameSeconds; }

double GetTime(void) {
    if (!IsWindowReady()) return 0.0;
    return std::chrono::duration<double>(Clock::now() - windowOpenedAt).count();
}

}  // extern "C"
