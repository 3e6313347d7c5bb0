// Frame pacing (frame_pacing.cpp): the frame timer, SetTargetFPS's wait and
// the end of every frame. Where the waits fall differs between the desktop
// and the browser: that part is the back end's (desktop/frame_wait.cpp,
// web/frame_wait.cpp).
#ifndef PEBBLEHEART_PLATFORM_FRAME_PACING_H
#define PEBBLEHEART_PLATFORM_FRAME_PACING_H

#include <chrono>

namespace plat {

using FrameClock = std::chrono::steady_clock;

// Starts the timers when a window opens: GetTime counts from here, and the
// first frame starts here.
void StartFrameClock();
// The wait for the rest of the frame time.
void WaitFrameTime();
// The end of a frame after presenting: poll, the test hook, then
// WaitAfterFrame.
void FinishFrame();

// --- The back end's part ----------------------------------------------------
// SDL hints for how the frame's yield works (InitWindow sets them first).
void SetFrameWaitHints();
// Sleeps until deadline. In a browser this is also the frame's one yield:
// the page shows the canvas and delivers input only while the game waits.
void SleepUntil(FrameClock::time_point deadline);
// A frame with no time left to wait still yields to the browser once.
void YieldLateFrame();
// EndDrawing's step before presenting, and FinishFrame's last.
void WaitBeforePresent();
void WaitAfterFrame();
// WindowShouldClose's wait while the window is minimised.
void WaitWhileMinimised();

}  // namespace plat

#endif
