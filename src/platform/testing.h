// Test support for the platform layer: scripted input and random draws, an
// uncapped frame rate, read-back of the last drawn frame and counts of played
// sounds. Only tests, benchmarks and tools include this header; the game
// never does.
#ifndef PEBBLEHEART_PLATFORM_TESTING_H
#define PEBBLEHEART_PLATFORM_TESTING_H

#include <functional>

#include "raylib.h"

// Before InitWindow: run without a display. renderDriver is "software" or
// "opengl" (SDL's offscreen video driver with EGL), or "auto": the offscreen
// video driver with no render driver named (also not by the environment),
// so InitWindow chooses as it does for the game. The audio device is opened
// on OpenAL Soft's null backend. Returns false when that renderer cannot be
// had on this machine (the caller may skip).
bool TestUseHeadless(const char *renderDriver);

// Before InitWindow: the renderer string InitWindow takes for the machine's
// OpenGL instead of asking the driver ("" for a machine without OpenGL);
// nullptr asks the driver again. Only matters when no render driver is
// named.
void TestSetGlRenderer(const char *glRenderer);

// Name of the SDL render driver in use since InitWindow ("software",
// "opengl", ...), or "" when no window is open.
const char *TestRendererName(void);
// The window's size in its system's units (the frame stays the size
// InitWindow was given: it may be shown larger); 0 x 0 without a window.
void TestWindowSize(int *width, int *height);

// --- Scripted input -------------------------------------------------------
// In scripted mode the keyboard and wheel come only from the calls below;
// real SDL key and wheel events are ignored (window events still count).
void TestScriptInput(bool on);
// Sets a key's level now; it stays until changed. The exit key going down
// is a press: after the next EndDrawing, WindowShouldClose answers true
// once, as for the real key.
void TestSetKeyDown(int key, bool down);
void TestReleaseAllKeys(void);
// Sets the wheel movement GetMouseWheelMove answers now. Each EndDrawing in
// scripted mode clears it to 0 (wheel movement is per poll) before the frame
// hook runs.
void TestSetWheel(float move);
// Called at the end of every EndDrawing (after the poll) with the number of
// frames presented so far, 1 for the first. Set keys and wheel for the next
// frame from here. Pass nullptr to remove.
void TestSetFrameHook(std::function<void(long frame)> hook);
// Frames presented since the process started.
long TestFrameCount(void);
// Gamepads are read in scripted mode too (a test drives them through SDL's
// virtual joysticks). A pad's state set from a frame hook would reach the
// game only at the poll after next; this reads the pads again now, as if the
// last poll had seen their present state, so a pad set from the hook acts
// in the next frame as a key set there does. Pads plugged in or pulled out
// since the poll count too; the pressed and released edges stay measured
// against the poll before.
void TestSampleGamepads(void);
// A close request, as from the window system: the next WindowShouldClose
// answers true (and clears it); TestClearCloseRequest withdraws it.
void TestRequestClose(void);
void TestClearCloseRequest(void);

// --- Scripted random source ------------------------------------------------
// With a source set, GetRandomValue(min, max) swaps its bounds when
// min > max and returns source(min, max) instead of drawing from rand().
// Pass nullptr to go back to the C library generator.
void TestSetRandomSource(std::function<int(int min, int max)> source);
// Number of GetRandomValue calls since the process started.
long TestRandomCallCount(void);

// --- Frame pacing -----------------------------------------------------------
// Uncapped: EndDrawing never sleeps, whatever SetTargetFPS said.
void TestSetUncapped(bool uncapped);

// Software renderer only: write pixels only in every n-th frame (n >= 1; 1,
// the default, is every frame). In the other frames every draw call is still
// clipped and cut into runs as usual, but nothing is written. Long
// sanitizer runs use it to spend their time on the game rather than on pixel
// loops.
void TestSetPixelFramesEvery(int n);

// Pixels the software canvas has left out of the draws before a big opaque
// copy since the process started, because that copy stores its own over
// them (every pixel looks the same either way).
long long TestCanvasCoveredPixels(void);

// Software canvas: whether each band of the frame is drawn in rows of its
// own and then streamed to the frame past the cache: -1 (the default)
// where another process reads the window surface the frame is drawn on, 0
// never, 1 always. The pixels are
// the same either way.
void TestCanvasStreamStores(int mode);
// Queues the software canvas has drawn, in bands of their own, a pixel for
// each block of 2 x 2 since the process started, because (nearly) every
// draw in them landed on whole blocks.
long long TestCanvasGridFlushes(void);

// Time EndDrawing has spent waiting for the offscreen OpenGL driver to
// finish the frame before, in nanoseconds since the process started (0 on
// the software renderer).
long long TestDriverWaitNanoseconds(void);

// --- Frame read-back ----------------------------------------------------------
// While capture is on, every EndDrawing copies the finished frame before it is
// presented. TestLastFrame returns a copy of it as an R8G8B8A8 image (the
// caller unloads it); an empty image when nothing was captured yet.
void TestSetCaptureFrames(bool on);
Image TestLastFrame(void);
bool TestSaveLastFramePNG(const char *fileName);
// Reads the current back buffer now (between BeginDrawing and EndDrawing, or
// after draws made outside a frame). The caller unloads it.
Image TestReadBackBuffer(void);

// --- Canvas draws ------------------------------------------------------------
// One draw as it reaches the software canvas, in window pixels, after the
// camera, tiling and text have been worked out: what a program on SDL's own
// renderer would hand to it. Textures are named by id (texels from
// TestTextureTexels).
struct TestCanvasDraw {
    enum Kind { CLEAR, FILL, COPY, COPY_TURNED, FILL_TURNED } kind;
    unsigned int texture;  // COPY, COPY_TURNED
    // COPY: source window (texels; a negative size mirrors) and destination
    // rectangle. COPY_TURNED: the same source, the pivot (x, y) and the
    // unturned size (w, h) in dst, the pivot's place in that rectangle in
    // origin, the turn in degrees (clockwise).
    double src[4], dst[4], origin[2], degrees;
    int rect[4];           // FILL: pixels [x0, x1) x [y0, y1)
    double corners[4][2];  // FILL_TURNED, in order around the quad
    Color colour;          // CLEAR and FILL colour, the tint, FILL_TURNED's top colour
    Color bottom;          // FILL_TURNED's bottom colour
};
// While a recorder is set, every draw that reaches the canvas is handed to
// it first (software renderer only). Pass nullptr to stop.
void TestRecordCanvasDraws(std::function<void(const TestCanvasDraw &draw)> recorder);
// Draws a recorded draw on the canvas again, as it was drawn first. The
// canvas keeps draws until a frame is finished; TestFinishCanvasDraws
// draws those kept, as the end of a frame does.
void TestReplayCanvasDraw(const TestCanvasDraw &draw);
void TestFinishCanvasDraws(void);
// A copy of a texture's texels as kept in CPU memory (R8G8B8A8); an empty
// image when it has none. The caller unloads it.
Image TestTextureTexels(Texture2D texture);

// --- Sound device -------------------------------------------------------------
// On: InitAudioDevice reports an output device it cannot open or start at
// LOG_ERROR, as raylib 3.5's audio back end does, so that (unless
// SetTraceLogExit has raised the exit level) the process ends there. Off,
// the default: it says so at LOG_INFO and the program runs silent.
void TestReportAudioFailureAsError(bool on);

// --- Sound counts -----------------------------------------------------------
// How often PlaySound was called for this sound (also for a silent sound
// whose file failed to load) since the last reset.
int TestSoundPlayCount(Sound sound);
void TestResetSoundCounts(void);
// The gain and pitch last set for this sound (1.0 each until set), also for
// a silent sound; 0 for a handle that is not a loaded sound.
float TestSoundVolume(Sound sound);
float TestSoundPitch(Sound sound);

// --- Render textures ---------------------------------------------------------
// While on, LoadRenderTexture fills every new render texture with colour,
// as a stand-in for the undefined first contents a real raylib's render
// texture has (this layer's start transparent).
void TestFillNewRenderTextures(bool on, Color colour);

// --- Shut-down ---------------------------------------------------------------
// How often CloseWindow has run since the process started.
int TestCloseWindowCount(void);
// Textures loaded (from files, images or fonts) and not yet unloaded. The
// default font's texture counts once it has been made.
int TestLiveTextureCount(void);

// --- Pixels -------------------------------------------------------------------
// The colour of pixel (x, y) of an image in any uncompressed format;
// transparent black outside the image or for an image that holds nothing.
Color GetImageColor(Image image, int x, int y);

// --- Warnings ---------------------------------------------------------------
// Number of warning lines the layer has printed (load failures and the like).
// Warnings are counted also while SetTraceLogLevel keeps them off the output.
int TestWarningCount(void);

#endif
