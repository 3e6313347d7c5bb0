// The state behind the test support (testing.h, testing.cpp), read by the
// layer where a test changes what it does or counts what it did.
#ifndef PEBBLEHEART_PLATFORM_TEST_HOOKS_H
#define PEBBLEHEART_PLATFORM_TEST_HOOKS_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raylib.h"
#include "testing.h"

namespace plat {

struct TestHooks {
    bool scriptedInput = false;
    bool uncapped = false;
    bool captureFrames = false;
    std::function<void(long)> frameHook;
    bool frameHookSet = false;  // TestSetFrameHook was called (while a hook runs)
    std::function<int(int, int)> randomSource;
    bool renderTextureFill = false;  // new render textures start in renderTextureColour
    Color renderTextureColour = {0, 0, 0, 0};
    bool glRendererFaked = false;  // InitWindow takes fakeGlRenderer as the machine's OpenGL
    std::string fakeGlRenderer;
    long frameCount = 0;
    long randomCalls = 0;
    std::atomic<int> warnings{0};  // warnings may come from any thread
    int closeWindowCalls = 0;
    long long driverWaitNs = 0;  // EndDrawing waiting for the OpenGL driver
    bool audioFailureAsError = false;  // InitAudioDevice reports a failed device at LOG_ERROR
    int pixelFramesEvery = 1;  // software canvas writes pixels every n-th frame
    long long coveredPixels = 0;  // canvas pixels the draws before a big opaque copy skip
    int streamStores = -1;  // canvas streams its bands to the frame: -1 as the window system asks, 0 never, 1 always
    long long gridFlushes = 0;  // canvas queues drawn a pixel for each 2 x 2 block (all their draws land on them)
    // Handed every draw that reaches the canvas (TestRecordCanvasDraws).
    std::function<void(const TestCanvasDraw &)> canvasRecorder;
    std::vector<uint8_t> lastFrame;  // RGBA, lastFrameW x lastFrameH
    int lastFrameW = 0;
    int lastFrameH = 0;
};
extern TestHooks hooks;

// Hands a draw to the canvas recorder, when one is set.
inline void RecordCanvasDraw(const TestCanvasDraw &draw) {
    if (hooks.canvasRecorder) hooks.canvasRecorder(draw);
}

// Reads the whole back buffer as RGBA (alpha forced to 255); false when
// there is no renderer.
bool ReadBackBuffer(std::vector<uint8_t> &out, int &w, int &h);

}  // namespace plat

#endif
