// The window: opening it with its renderer (InitWindow), the close
// requests and the minimised wait (WindowShouldClose), taking it down
// (CloseWindow), and the display-loss guard of every call that releases it.
#include "window.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "camera.h"
#include "canvas.h"
#include "frame_pacing.h"
#include "gamepad.h"
#include "input.h"
#include "log.h"
#include "platform_os.h"
#include "present.h"
#include "raylib.h"
#include "renderer_choice.h"
#include "screen.h"
#include "test_hooks.h"
#include "texture_table.h"

namespace plat {

Window win;
bool videoStarted = false;

namespace {

unsigned int configFlags = 0;
// The size the last InitWindow asked for, which GetScreenWidth and
// GetScreenHeight answer as raylib 3.5's do: also when the window could not
// be opened, and after it is closed.
int screenWidth = 0, screenHeight = 0;

// Takes down the canvas, the window and SDL's video, in that order.
void DestroyWindowAndVideo() {
    StopGamepads();
    canvas::Destroy();
    if (win.window) {
        SDL_DestroyWindow(win.window);
        win.window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
    }
    win.width = win.height = 0;
}

// As in raylib 3.5, a window that cannot be opened is reported and
// InitWindow returns with IsWindowReady false: the program decides what to
// do. What was made on the way is taken down again.
void FailWindow(const char *what) {
    Warn("DISPLAY: cannot open the window: %s: %s", what, SDL_GetError());
    DestroyWindowAndVideo();
}

// Tries one render driver by name; nullptr when SDL has none by that name
// or it cannot be made.
SDL_Renderer *TryRenderer(SDL_Window *window, const char *name) {
    int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0)
            return SDL_CreateRenderer(window, i, 0);
    }
    return nullptr;
}

// Whether the video driver SDL chose is one the environment asked for by
// name (SDL_VIDEODRIVER, a comma-separated list).
bool VideoDriverNamed(const char *driver) {
    const char *named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!named || !driver) return false;
    const size_t length = SDL_strlen(driver);
    for (const char *p = named; *p;) {
        const char *end = SDL_strchr(p, ',');
        const size_t n = end ? (size_t)(end - p) : SDL_strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

// The offscreen and dummy drivers show nothing. SDL falls back to them
// where there is no display (no DISPLAY, or no X server behind it); a
// window there would run unseen for ever, so unless they were asked for,
// there is no window to be had.
bool InvisibleVideoDriver(const char *driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// The hints every window is made with.
void SetWindowHints() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL turns command batching off when a render driver is named; the
    // layer never touches the renderer behind SDL's back, so keep it on.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SetFrameWaitHints();
    SetScreenHints();
}

// Starts SDL's video and events; false, reported and taken down again,
// when they cannot start or SDL found only a driver that shows nothing.
bool StartVideo() {
    // On X11, SDL opens Xlib's input method under the desktop's locale, and
    // for a UTF-8 one that reads its whole compose table (about 10 ms of
    // start-up here). The game reads keys as keys and never text, so the
    // video starts under the C locale (LC_ALL, which SDL's own setlocale
    // reads first), put back as it was right after.
    const char *had = std::getenv("LC_ALL");
    const bool wasSet = had != nullptr;
    const std::string locale = wasSet ? had : "";
    os::SetEnvironment("LC_ALL", "C");
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    os::SetEnvironment("LC_ALL", wasSet ? locale.c_str() : nullptr);
    if (started != 0) {
        FailWindow("SDL video");
        return false;
    }
    videoStarted = true;
    const char *videoDriver = SDL_GetCurrentVideoDriver();
    if (InvisibleVideoDriver(videoDriver) && !VideoDriverNamed(videoDriver)) {
        Warn("DISPLAY: cannot open the window: no display (SDL found only its %s video driver, which shows "
             "nothing; SDL_VIDEODRIVER=%s asks for it)",
             videoDriver, videoDriver);
        DestroyWindowAndVideo();
        return false;
    }
    return true;
}

// SDL's window flags for the SetConfigFlags flags.
Uint32 WindowFlags() {
    Uint32 flags = 0;
    if (configFlags & FLAG_WINDOW_UNDECORATED) flags |= SDL_WINDOW_BORDERLESS;
    if (configFlags & FLAG_WINDOW_HIDDEN) flags |= SDL_WINDOW_HIDDEN;
    if (configFlags & FLAG_WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (configFlags & FLAG_WINDOW_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (configFlags & FLAG_FULLSCREEN_MODE) flags |= SDL_WINDOW_FULLSCREEN;
    return flags | ScreenWindowFlags();
}

// Makes the window's renderer; false when none can be made. *gl gets the
// renderer string of the machine's OpenGL where it was asked.
bool MakeRenderer(std::string *gl) {
    // The canvas presents through the window surface. With framebuffer
    // acceleration SDL would back that surface with a texture of its own
    // OpenGL renderer and upload it every frame, which on a CPU rasteriser
    // costs about as much as drawing with OpenGL. Set before any window
    // surface exists; the environment variable still overrides it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A render driver named by SDL_HINT_RENDER_DRIVER (or SDL_RENDER_DRIVER)
    // wins. Otherwise OpenGL on a GPU, and where the machine's OpenGL is a
    // CPU rasteriser, or there is none, the software renderer on a canvas
    // the layer owns and writes to directly.
    const char *hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool holdsGl = false;
    switch (ChooseWindowRenderer(hint, gl, &holdsGl)) {
    case RendererChoice::Named:
        win.renderer = SDL_CreateRenderer(win.window, -1, 0);
        break;
    case RendererChoice::OpenGl:
        win.renderer = TryRenderer(win.window, "opengl");
        if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
        break;
    case RendererChoice::Canvas:
        canvas::Create();
        break;
    }
    if (!win.renderer) canvas::Create();
    if (!win.renderer) win.renderer = TryRenderer(win.window, "software");
    if (holdsGl) SDL_GL_UnloadLibrary();
    return win.renderer != nullptr;
}

// Offscreen OpenGL's calls for pacing the driver (see Window::glFinish).
void FindGlPacingCalls(const char *videoDriver, const char *rendererName) {
    if (!videoDriver || SDL_strcmp(videoDriver, "offscreen") != 0 || SDL_strncmp(rendererName, "opengl", 6) != 0)
        return;
    win.glFinish = reinterpret_cast<void (*)(void)>(SDL_GL_GetProcAddress("glFinish"));
    win.glFenceSync = reinterpret_cast<void *(*)(unsigned int, unsigned int)>(SDL_GL_GetProcAddress("glFenceSync"));
    win.glClientWaitSync = reinterpret_cast<unsigned int (*)(void *, unsigned int, unsigned long long)>(
        SDL_GL_GetProcAddress("glClientWaitSync"));
    win.glDeleteSync = reinterpret_cast<void (*)(void *)>(SDL_GL_GetProcAddress("glDeleteSync"));
}

}  // namespace

void EndIfDisplayLost() {
    if (win.displayCalls == 0) return;
    fflush(stdout);
    fflush(stderr);
    std::_Exit(1);
}

}  // namespace plat

using namespace plat;

extern "C" {

void SetConfigFlags(unsigned int flags) { configFlags = flags; }

void InitWindow(int width, int height, const char *title) {
    if (win.window) return;
    screenWidth = width;
    screenHeight = height;
    srand((unsigned int)time(NULL));
    SetWindowHints();
    if (!StartVideo()) return;
    // The frame is always width x height; the window may be larger on a
    // screen that asks for it (the present stage shows the frame at its
    // size).
    std::string scaledBy;
    const WindowSize opening = OpeningWindowSize(width, height, &scaledBy);
    win.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  opening.width, opening.height, WindowFlags());
    if (!win.window) return FailWindow("window");
    win.width = width;
    win.height = height;
    StartPresenting();
    std::string gl;
    if (!MakeRenderer(&gl)) return FailWindow("renderer");

    SDL_RendererInfo info;
    SDL_GetRendererInfo(win.renderer, &info);
    SDL_strlcpy(win.rendererName, info.name, sizeof win.rendererName);
    FindGlPacingCalls(SDL_GetCurrentVideoDriver(), info.name);
    SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
    if (!gl.empty() && IsCpuRasteriser(gl.c_str()) && canvas::Active())
        Info("DISPLAY: window %dx%d, renderer %s (OpenGL here is %s, a CPU rasteriser)", width, height,
             win.rendererName, gl.c_str());
    else
        Info("DISPLAY: window %dx%d, renderer %s", width, height, win.rendererName);
    if (opening.width != width || opening.height != height)
        Info("DISPLAY: shown at %dx%d%s%s", opening.width, opening.height, scaledBy.empty() ? "" : ", scaled by ",
             scaledBy.c_str());

    ResetInput();
    StartGamepads();
    StartFrameClock();
}

// True once for each close request (the exit key's press or the window
// system's close), then false again until the next, as in raylib 3.5; and
// always true while no window is open.
bool WindowShouldClose(void) {
    if (!IsWindowReady()) return true;
    WaitWhileMinimised();
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

void CloseWindow(void) {
    EndIfDisplayLost();
    hooks.closeWindowCalls++;
    // The fence belongs to the renderer's GL context: free it while that is
    // still current.
    if (win.frameFence && win.glDeleteSync) win.glDeleteSync(win.frameFence);
    win.frameFence = nullptr;
    if (win.renderer) {
        StopPresenting();
        DropRendererTextures();
        SDL_DestroyRenderer(win.renderer);
        win.renderer = nullptr;
    }
    DestroyWindowAndVideo();
    win.rendererName[0] = '\0';
    win.glFinish = nullptr;
    win.glFenceSync = nullptr;
    win.glClientWaitSync = nullptr;
    win.glDeleteSync = nullptr;
    cameraActive = false;
}

bool IsWindowReady(void) { return win.renderer != nullptr; }

void HideCursor(void) {
    DisplayCall call;
    if (videoStarted) SDL_ShowCursor(SDL_DISABLE);
}

void ShowCursor(void) {
    DisplayCall call;
    if (videoStarted) SDL_ShowCursor(SDL_ENABLE);
}

int GetScreenWidth(void) { return screenWidth; }
int GetScreenHeight(void) { return screenHeight; }

}  // extern "C"
