// Test support: headless set-up, scripted input and random draws, uncapped
// frames, frame read-back, sound and warning counts.
#include "testing.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "canvas.h"
#include "gamepad.h"
#include "input.h"
#include "platform_os.h"
#include "present.h"
#include "sound.h"
#include "test_hooks.h"
#include "texture_table.h"
#include "window.h"

namespace plat {

// Lets a test steer the platform layer and see what it did. Setters mostly store a value in the
// shared hooks object, or in the input and window state such as keyDown and closeRequested, and
// getters read counters back from there or from the sound bookkeeping. Pixels leave as Images that
// own a copy of their bytes, built by one helper from captured frames, the back buffer or a
// texture's texels. Headless set-up works through environment and SDL hints, so it has to come
// before InitWindow. Recorded draws go back to the canvas directly.
TestHooks hooks;

// On failure w, h and out may already have been changed, so a caller must go by the return value
// alone.
bool ReadBackBuffer(std::vector<uint8_t> &out, int &w, int &h) {
    if (!win.renderer) return false;
    if (canvas::Active()) {
        // The frame wherever the canvas draws it (the window surface or its
        // own).
        w = win.width, h = win.height;
        if (!canvas::ReadFrame(out)) return false;
    } else {
        // The frame, also where the window shows it scaled (then it is drawn
        // into a texture of its own size).
        if (FrameTexture()) w = win.width, h = win.height;
        else if (SDL_GetRendererOutputSize(win.renderer, &w, &h) != 0) return false;
        if (w <= 0 || h <= 0) return false;
        out.resize((size_t)w * h * 4);
        // RGBA32 names the byte order whatever the machine's endianness, and a pitch of w * 4
        // packs the rows without gaps. Alpha is therefore at offsets 3, 7, 11 and so on, which the
        // loop below relies on.
        if (SDL_RenderReadPixels(win.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) return false;
    }
    // The window is opaque whatever alpha the back buffer kept.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return true;
}

namespace {

// Copies the bytes to the C heap for the returned image to own. Empty bytes, a size of zero or
// less, or a failed allocation give null data and 0 x 0, because the size is set only after the
// copy; callers test data.
Image ImageFromBytes(const std::vector<uint8_t> &bytes, int w, int h) {
    Image img = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (bytes.empty() || w <= 0 || h <= 0) return img;
    img.data = malloc(bytes.size());
    if (!img.data) return img;
    memcpy(img.data, bytes.data(), bytes.size());
    img.width = w;
    img.height = h;
    return img;
}

// Opens a tiny hidden window with the chosen drivers and checks that SDL
// gives the renderer asked for.
bool ProbeRenderer(const char *renderDriver) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool ok = false;
    SDL_Window *w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (w) {
        SDL_Renderer *r = SDL_CreateRenderer(w, -1, 0);
        if (r) {
            SDL_RendererInfo info;
            // SDL treats the render driver hint as a preference and may fall back to another
            // driver, so a renderer that was created proves nothing until its name is compared.
            ok = SDL_GetRendererInfo(r, &info) == 0 && strcmp(info.name, renderDriver) == 0;
            SDL_DestroyRenderer(r);
        }
        SDL_DestroyWindow(w);
    }
    // SDL counts these initialisations. Giving this one back lets the next probe start the
    // subsystem again with a different video driver hint, provided nothing else holds it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace
}  // namespace plat

using namespace plat;

bool TestUseHeadless(const char *renderDriver) {
    if (!renderDriver) return false;
    std::string driver = renderDriver;
    if (driver != "software" && driver != "opengl" && driver != "auto") return false;
    os::SetEnvironment("ALSOFT_DRIVERS", "null");
    if (driver == "auto") {
        // No driver named, whatever the environment says: InitWindow
        // chooses as it does for the game.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, nullptr, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (win.window) return true;
        // Starting and stopping video shows only that the offscreen driver works; the renderer is
        // left for InitWindow to choose.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return true;
    }
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    // Hints come too late for a window that is already open, so the answer is whether its renderer
    // happens to be the one asked for.
    if (win.window) return strcmp(win.rendererName, renderDriver) == 0;

    // The software renderer runs on the dummy video driver (the offscreen
    // one presents about 25 times slower); OpenGL needs the offscreen
    // driver, which reaches Mesa through EGL.
    const char *videoDrivers[2] = {"offscreen", nullptr};
    if (driver == "software") videoDrivers[0] = "dummy", videoDrivers[1] = "offscreen";
    for (const char *video : videoDrivers) {
        if (!video) break;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, video, SDL_HINT_OVERRIDE);
        // Returning here leaves the hints of the working pair in force for InitWindow. "software"
        // tries dummy, then offscreen; "opengl" tries offscreen and stops at the null entry.
        if (ProbeRenderer(renderDriver)) return true;
    }
    return false;
}

const char *TestRendererName(void) { return win.rendererName; }

void TestWindowSize(int *width, int *height) {
    *width = *height = 0;
    if (win.window) SDL_GetWindowSize(win.window, width, height);
}

void TestFillNewRenderTextures(bool on, Color colour) {
    hooks.renderTextureFill = on;
    hooks.renderTextureColour = colour;
}

void TestSetGlRenderer(const char *glRenderer) {
    // The flag keeps nullptr (ask the driver) apart from "" (a machine without OpenGL), which the
    // string alone could not do.
    hooks.glRendererFaked = glRenderer != nullptr;
    hooks.fakeGlRenderer = glRenderer ? glRenderer : "";
}

void TestScriptInput(bool on) {
    hooks.scriptedInput = on;
    if (on) {
        // Keys and wheel movement left from real input would otherwise carry over into the script.
        // Turning the mode off clears nothing.
        for (bool &k : keyDown) k = false;
        wheelMove = 0.0f;
    }
}

void TestSetKeyDown(int key, bool down) {
    // Key 0 and keys outside the table are ignored.
    if (key > 0 && key < KEY_TABLE_SIZE) keyDown[key] = down;
}

void TestReleaseAllKeys(void) {
    for (bool &k : keyDown) k = false;
}

void TestSetWheel(float move) { wheelMove = move; }

void TestSetFrameHook(std::function<void(long frame)> hook) {
    hooks.frameHook = std::move(hook);
    // Set for nullptr too, so removing a hook from inside itself also counts as a change.
    hooks.frameHookSet = true;
}

long TestFrameCount(void) { return hooks.frameCount; }

void TestSampleGamepads(void) { ResampleGamepads(); }

void TestRequestClose(void) { closeRequested = true; }

void TestClearCloseRequest(void) { closeRequested = false; }

void TestSetRandomSource(std::function<int(int min, int max)> source) { hooks.randomSource = std::move(source); }

long TestRandomCallCount(void) { return hooks.randomCalls; }

long long TestCanvasCoveredPixels(void) { return hooks.coveredPixels; }

// Reduced to three values: -5 becomes -1, 0 stays 0 and 7 becomes 1.
void TestCanvasStreamStores(int mode) { hooks.streamStores = mode < 0 ? -1 : mode > 0; }

long long TestCanvasGridFlushes(void) { return hooks.gridFlushes; }

void TestSetUncapped(bool uncapped) { hooks.uncapped = uncapped; }

void TestSetCaptureFrames(bool on) { hooks.captureFrames = on; }

Image TestLastFrame(void) { return ImageFromBytes(hooks.lastFrame, hooks.lastFrameW, hooks.lastFrameH); }

bool TestSaveLastFramePNG(const char *fileName) {
    Image img = TestLastFrame();
    if (!img.data) return false;
    bool ok = ExportImage(img, fileName);
    UnloadImage(img);
    return ok;
}

Image TestReadBackBuffer(void) {
    std::vector<uint8_t> bytes;
    int w = 0, h = 0;
    // The size may be set even though the read failed, so an explicit empty image is returned.
    if (!ReadBackBuffer(bytes, w, h)) return ImageFromBytes({}, 0, 0);
    return ImageFromBytes(bytes, w, h);
}

int TestSoundPlayCount(Sound sound) {
    // Looked up with find, since indexing would add an entry for a handle that was never loaded or
    // is already unloaded.
    auto it = playCounts.find(sound.stream.buffer);
    return it == playCounts.end() ? 0 : it->second;
}

void TestResetSoundCounts(void) {
    for (auto &entry : playCounts) entry.second = 0;
}

float TestSoundVolume(Sound sound) { return SoundVolumeOf(sound); }

float TestSoundPitch(Sound sound) { return SoundPitchOf(sound); }

int TestWarningCount(void) { return hooks.warnings; }

void TestSetPixelFramesEvery(int n) { hooks.pixelFramesEvery = n < 1 ? 1 : n; }

long long TestDriverWaitNanoseconds(void) { return hooks.driverWaitNs; }

int TestCloseWindowCount(void) { return hooks.closeWindowCalls; }

int TestLiveTextureCount(void) { return plat::LiveTextureCount(); }

void TestReportAudioFailureAsError(bool on) { hooks.audioFailureAsError = on; }

void TestRecordCanvasDraws(std::function<void(const TestCanvasDraw &draw)> recorder) {
    hooks.canvasRecorder = std::move(recorder);
}

void TestReplayCanvasDraw(const TestCanvasDraw &d) {
    if (!canvas::Active()) return;
    switch (d.kind) {
    case TestCanvasDraw::CLEAR: canvas::Clear(d.colour); break;
    case TestCanvasDraw::FILL: canvas::FillRect(d.rect[0], d.rect[1], d.rect[2], d.rect[3], d.colour); break;
    case TestCanvasDraw::FILL_TURNED: canvas::FillTurned(d.corners, d.colour, d.bottom); break;
    case TestCanvasDraw::COPY:
        // The texture is looked up by id at replay, so the draw uses the texels held now, not a
        // copy from when it was recorded.
        canvas::Copy(TexelStoreFor(d.texture), d.src[0], d.src[1], d.src[2], d.src[3], d.dst[0], d.dst[1], d.dst[2],
                     d.dst[3], d.colour);
        break;
    case TestCanvasDraw::COPY_TURNED:
        canvas::CopyTurned(TexelStoreFor(d.texture), d.src[0], d.src[1], d.src[2], d.src[3], d.dst[0], d.dst[1],
                           d.origin[0], d.origin[1], d.dst[2], d.dst[3], d.degrees, d.colour);
        break;
    }
}

void TestFinishCanvasDraws(void) {
    if (canvas::Active()) canvas::Flush();
}

Image TestTextureTexels(Texture2D texture) {
    const TexelStore *texels = TexelStoreFor(texture.id);
    if (!texels) return ImageFromBytes({}, 0, 0);
    std::vector<uint8_t> rgba((size_t)texels->Width() * texels->Height() * 4);
    texels->CopyOut(rgba.data());
    return ImageFromBytes(rgba, texels->Width(), texels->Height());
}
