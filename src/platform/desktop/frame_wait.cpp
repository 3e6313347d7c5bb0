// The desktop's frame waits. EndDrawing waits before it presents: the frame
// is shown when the wait ends, so frames reach the window at the timer's
// even beat however long each took to draw, and the input polled right
// after goes into the next frame at once. While minimised the game waits
// for the window to come back (or to be closed) instead of drawing frames
// nobody sees.
#include <SDL.h>

#include <thread>

#include "frame_pacing.h"
#include "input.h"
#include "window.h"

namespace plat {

void SetFrameWaitHints() {}

void SleepUntil(FrameClock::time_point deadline) { std::this_thread::sleep_until(deadline); }

void YieldLateFrame() {}

void WaitBeforePresent() { WaitFrameTime(); }

void WaitAfterFrame() {}

void WaitWhileMinimised() {
    if (win.window && !closeRequested) {
        DisplayCall call;
        while ((SDL_GetWindowFlags(win.window) & SDL_WINDOW_MINIMIZED) && !closeRequested) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) break;
            HandleEvent(e);
        }
    }
}

}  // namespace plat
