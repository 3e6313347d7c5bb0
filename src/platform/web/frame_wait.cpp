// The browser's frame waits. The page shows the canvas and delivers input
// only while the game yields to it, so the wait for the rest of the frame
// time is that yield (emscripten_sleep) and stays the frame's last step,
// after the poll; a frame with no time left still yields once. A browser
// tab is never minimised (a hidden one is slowed down by the browser
// itself), and a wait for that would not yield.
#include <SDL.h>
#include <emscripten.h>

#include "frame_pacing.h"
#include "web/page.h"

namespace plat {

namespace {

FrameClock::time_point wokeAt = FrameClock::now();  // back from the last yield to the browser

}  // namespace

void SetFrameWaitHints() {
    // EndDrawing yields to the browser once a frame; SDL would yield again
    // inside SDL_RenderPresent.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

void SleepUntil(FrameClock::time_point deadline) {
    const double ms = std::chrono::duration<double, std::milli>(deadline - FrameClock::now()).count();
    emscripten_sleep(ms > 0.0 ? (unsigned int)(ms + 0.5) : 0u);
}

void YieldLateFrame() { emscripten_sleep(0); }

void WaitBeforePresent() {}

void WaitAfterFrame() {
    web::FrameDone(std::chrono::duration<double, std::milli>(FrameClock::now() - wokeAt).count());
    WaitFrameTime();
    wokeAt = FrameClock::now();
}

void WaitWhileMinimised() {}

}  // namespace plat
