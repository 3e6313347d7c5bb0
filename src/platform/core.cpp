// Window, frame pacing, keyboard and wheel input (and the pads' turn in the
// poll), the random generator and the log. The window and renderer live here; drawing code reads them.
#include <SDL.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/internal.h"
#include "platform/platform_os.h"

namespace plat {

Window win;
bool keyDown[KEY_TABLE_SIZE];
float wheelMove = 0.0f;
bool closeRequested = false;

namespace {

// The wheel as raylib 3.5 reads it: each scroll event of a poll replaces
// the last one (they are not added up), and GetMouseWheelMove reports a
// poll's value only after the next poll.
float wheelLastEvent = 0.0f;
// The scripted exit key's level at the last poll: a scripted press, like a
// real one, requests the close once.
bool scriptedExitKeyWasDown = false;
unsigned int configFlags = 0;
int exitKey = KEY_ESCAPE;
int traceLevel = LOG_INFO;
int traceExitLevel = LOG_ERROR;
bool videoStarted = false;

using Clock = std::chrono::steady_clock;
// GetTime counts from the moment the window opened, as raylib 3.5's timer
// starts with its window; without a window it answers 0.
Clock::time_point windowOpenedAt = Clock::now();
double targetFrameSeconds = 0.0;
Clock::time_point frameStart = Clock::now();
double lastFrameSeconds = 0.0;
#ifdef __EMSCRIPTEN__
Clock::time_point wokeAt = Clock::now();  // back from the last yield to the browser
#endif

// SDL key code -> raylib key code; 0 for keys the game has no name for.
int RaylibKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KEY_A + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return KEY_ZERO + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return KEY_F1 + (k - SDLK_F1);
    switch (k) {
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_QUOTE: return KEY_APOSTROPHE;
    case SDLK_COMMA: return KEY_COMMA;
    case SDLK_MINUS: return KEY_MINUS;
    case SDLK_PERIOD: return KEY_PERIOD;
    case SDLK_SLASH: return KEY_SLASH;
    case SDLK_SEMICOLON: return KEY_SEMICOLON;
    case SDLK_EQUALS: return KEY_EQUAL;
    case SDLK_LEFTBRACKET: return KEY_LEFT_BRACKET;
    case SDLK_BACKSLASH: return KEY_BACKSLASH;
    case SDLK_RIGHTBRACKET: return KEY_RIGHT_BRACKET;
    case SDLK_BACKQUOTE: return KEY_GRAVE;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_RETURN: return KEY_ENTER;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_INSERT: return KEY_INSERT;
    case SDLK_DELETE: return KEY_DELETE;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_UP: return KEY_UP;
    case SDLK_PAGEUP: return KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_END: return KEY_END;
    case SDLK_CAPSLOCK: return KEY_CAPS_LOCK;
    case SDLK_SCROLLLOCK: return KEY_SCROLL_LOCK;
    case SDLK_NUMLOCKCLEAR: return KEY_NUM_LOCK;
    case SDLK_PRINTSCREEN: return KEY_PRINT_SCREEN;
    case SDLK_PAUSE: return KEY_PAUSE;
    case SDLK_LSHIFT: return KEY_LEFT_SHIFT;
    case SDLK_LCTRL: return KEY_LEFT_CONTROL;
    case SDLK_LALT: return KEY_LEFT_ALT;
    case SDLK_LGUI: return KEY_LEFT_SUPER;
    case SDLK_RSHIFT: return KEY_RIGHT_SHIFT;
    case SDLK_RCTRL: return KEY_RIGHT_CONTROL;
    case SDLK_RALT: return KEY_RIGHT_ALT;
    case SDLK_RGUI: return KEY_RIGHT_SUPER;
    case SDLK_MENU: return KEY_KB_MENU;
    default: return 0;
    }
}

void HandleEvent(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
#ifdef __EMSCRIPTEN__
        // The browser lets a page start sound only after the player has
        // touched it; the first key press is that moment.
        if (e.type == SDL_KEYDOWN) StartDeferredAudio();
#endif
        if (hooks.scriptedInput) break;
        int key = RaylibKey(e.key.keysym.sym);
        if (key > 0 && key < KEY_TABLE_SIZE) keyDown[key] = (e.type == SDL_KEYDOWN);
        // The exit key acts on its press, not on its level at the end of the
        // poll: a tap released before the poll ends still closes the game.
        // A held key's repeats are no new presses.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && key > 0 && key == exitKey) closeRequested = true;
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (hooks.scriptedInput) break;
        float y = (float)e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        wheelLastEvent = y;
        break;
    }
    default:
        break;
    }
}

// Prints one log line. A message below the log level is dropped before
// anything else, so it never ends the process; one at or above the exit
// level ends it with status 1 once printed, as raylib 3.5 does.
void VLog(int level, const char *fmt, va_list args) {
    if (level == LOG_WARNING) hooks.warnings++;
    if (level < traceLevel) return;
    const char *tag = "INFO";
    switch (level) {
    case LOG_TRACE: tag = "TRACE"; break;
    case LOG_DEBUG: tag = "DEBUG"; break;
    case LOG_WARNING: tag = "WARNING"; break;
    case LOG_ERROR: tag = "ERROR"; break;
    case LOG_FATAL: tag = "FATAL"; break;
    default: break;
    }
    // Printed straight from the format, so a long file name in a message is
    // never cut short; the lock keeps the line whole.
    os::LockStream(stdout);
    printf("%s: ", tag);
    vprintf(fmt, args);
    putchar('\n');
    fflush(stdout);
    os::UnlockStream(stdout);
    if (level >= traceExitLevel) exit(1);
}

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

}  // namespace

void Info(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    VLog(LOG_INFO, fmt, args);
    va_end(args);
}

void Warn(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    VLog(LOG_WARNING, fmt, args);
    va_end(args);
}

// Polls every pending event into the key, wheel and close state, then the
// pads. Without a window there is nothing to poll.
void PollInput() {
    wheelMove = wheelLastEvent;
    wheelLastEvent = 0.0f;
    if (videoStarted) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
    }
    PollGamepads();
    // Scripted input sets levels without events: the exit key going down
    // between two polls is its press.
    const bool exitDown = exitKey > 0 && exitKey < KEY_TABLE_SIZE && keyDown[exitKey];
    if (hooks.scriptedInput && exitDown && !scriptedExitKeyWasDown) closeRequested = true;
    scriptedExitKeyWasDown = hooks.scriptedInput && exitDown;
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

// Sleeps until deadline. In a browser this is also the frame's one yield:
// the page shows the canvas and delivers input only while the game waits.
void SleepUntil(Clock::time_point deadline) {
#ifdef __EMSCRIPTEN__
    const double ms = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
    emscripten_sleep(ms > 0.0 ? (unsigned int)(ms + 0.5) : 0u);
#else
    std::this_thread::sleep_until(deadline);
#endif
}

// A frame with no time left to wait still yields to the browser once.
void YieldLateFrame() {
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);
#endif
}

// The wait for the rest of the frame time.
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
#ifdef __EMSCRIPTEN__
    wokeAt = Clock::now();
#endif
}

// On the desktop EndDrawing waits before it presents: the frame is shown
// when the wait ends, so frames reach the window at the timer's even beat
// however long each took to draw, and the input polled right after goes
// into the next frame at once. In a browser the wait is the yield during
// which the page shows the canvas, so there it stays the frame's last step.
void WaitBeforePresent() {
#ifndef __EMSCRIPTEN__
    WaitFrameTime();
#endif
}

// The end of a frame after presenting: poll, the test hook (and in a
// browser the wait).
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
#ifdef __EMSCRIPTEN__
    web::FrameDone(std::chrono::duration<double, std::milli>(Clock::now() - wokeAt).count());
    WaitFrameTime();
#endif
}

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
    srand((unsigned int)time(NULL));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL turns command batching off when a render driver is named; the
    // layer never touches the renderer behind SDL's back, so keep it on.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef __EMSCRIPTEN__
    // EndDrawing yields to the browser once a frame; SDL would yield again
    // inside SDL_RenderPresent.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return FailWindow("SDL video");
    videoStarted = true;
    const char *videoDriver = SDL_GetCurrentVideoDriver();
    if (InvisibleVideoDriver(videoDriver) && !VideoDriverNamed(videoDriver)) {
        Warn("DISPLAY: cannot open the window: no display (SDL found only its %s video driver, which shows "
             "nothing; SDL_VIDEODRIVER=%s asks for it)",
             videoDriver, videoDriver);
        return DestroyWindowAndVideo();
    }

    Uint32 flags = 0;
    if (configFlags & FLAG_WINDOW_UNDECORATED) flags |= SDL_WINDOW_BORDERLESS;
    if (configFlags & FLAG_WINDOW_HIDDEN) flags |= SDL_WINDOW_HIDDEN;
    if (configFlags & FLAG_WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (configFlags & FLAG_WINDOW_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (configFlags & FLAG_FULLSCREEN_MODE) flags |= SDL_WINDOW_FULLSCREEN;
    win.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!win.window) return FailWindow("window");

    // A render driver named by SDL_HINT_RENDER_DRIVER (or SDL_RENDER_DRIVER)
    // wins. Otherwise OpenGL on a GPU, and where the machine's OpenGL is a
    // CPU rasteriser, or there is none, the software renderer on a canvas
    // the layer owns and writes to directly.
    win.width = width;
    win.height = height;
    // The canvas presents through the window surface. With framebuffer
    // acceleration SDL would back that surface with a texture of its own
    // OpenGL renderer and upload it every frame, which on a CPU rasteriser
    // costs about as much as drawing with OpenGL. Set before any window
    // surface exists; the environment variable still overrides it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char *hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string gl;
    bool holdsGl = false;
#ifdef __EMSCRIPTEN__
    // In a browser WebGL is the browser's to run, on a GPU or not, and
    // asking it would cost a context: OpenGL wherever there is WebGL.
    const RendererChoice choice = hint && *hint ? ChooseRenderer(hint, "") : RendererChoice::OpenGl;
#else
    if (!(hint && *hint)) gl = MachineGlRenderer(&holdsGl);
    const RendererChoice choice = ChooseRenderer(hint, gl.c_str());
#endif
    switch (choice) {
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
    if (!win.renderer) return FailWindow("renderer");

    SDL_RendererInfo info;
    SDL_GetRendererInfo(win.renderer, &info);
    SDL_strlcpy(win.rendererName, info.name, sizeof win.rendererName);
    if (videoDriver && SDL_strcmp(videoDriver, "offscreen") == 0 && SDL_strncmp(info.name, "opengl", 6) == 0) {
        win.glFinish = reinterpret_cast<void (*)(void)>(SDL_GL_GetProcAddress("glFinish"));
        win.glFenceSync = reinterpret_cast<void *(*)(unsigned int, unsigned int)>(SDL_GL_GetProcAddress("glFenceSync"));
        win.glClientWaitSync = reinterpret_cast<unsigned int (*)(void *, unsigned int, unsigned long long)>(
            SDL_GL_GetProcAddress("glClientWaitSync"));
        win.glDeleteSync = reinterpret_cast<void (*)(void *)>(SDL_GL_GetProcAddress("glDeleteSync"));
    }
    SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
    if (!gl.empty() && IsCpuRasteriser(gl.c_str()) && canvas::Active())
        Info("DISPLAY: window %dx%d, renderer %s (OpenGL here is %s, a CPU rasteriser)", width, height,
             win.rendererName, gl.c_str());
    else
        Info("DISPLAY: window %dx%d, renderer %s", width, height, win.rendererName);

    for (bool &k : keyDown) k = false;
    closeRequested = false;
    StartGamepads();
    wheelMove = wheelLastEvent = 0.0f;
    frameStart = windowOpenedAt = Clock::now();
}

// True once for each close request (the exit key's press or the window
// system's close), then false again until the next, as in raylib 3.5; and
// always true while no window is open.
bool WindowShouldClose(void) {
    if (!IsWindowReady()) return true;
    // While minimised the game waits for the window to come back (or to be
    // closed) instead of drawing frames nobody sees. A browser tab is never
    // minimised (a hidden one is slowed down by the browser itself), and a
    // wait here would not yield to it.
#ifndef __EMSCRIPTEN__
    if (win.window && !closeRequested) {
        DisplayCall call;
        while ((SDL_GetWindowFlags(win.window) & SDL_WINDOW_MINIMIZED) && !closeRequested) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) break;
            HandleEvent(e);
        }
    }
#endif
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

void SetTargetFPS(int fps) { targetFrameSeconds = fps > 0 ? 1.0 / fps : 0.0; }

int GetFPS(void) { return lastFrameSeconds > 0.0 ? (int)(1.0 / lastFrameSeconds + 0.5) : 0; }

float GetFrameTime(void) { return (float)lastFrameSeconds; }

double GetTime(void) {
    if (!IsWindowReady()) return 0.0;
    return std::chrono::duration<double>(Clock::now() - windowOpenedAt).count();
}

void HideCursor(void) {
    DisplayCall call;
    if (videoStarted) SDL_ShowCursor(SDL_DISABLE);
}

void ShowCursor(void) {
    DisplayCall call;
    if (videoStarted) SDL_ShowCursor(SDL_ENABLE);
}

int GetScreenWidth(void) { return win.width; }
int GetScreenHeight(void) { return win.height; }

void SetExitKey(int key) { exitKey = key; }

bool IsKeyDown(int key) { return key > 0 && key < KEY_TABLE_SIZE && keyDown[key]; }
bool IsKeyUp(int key) { return !IsKeyDown(key); }

float GetMouseWheelMove(void) { return wheelMove; }

int GetRandomValue(int min, int max) {
    hooks.randomCalls++;
    if (min > max) {
        int t = min;
        min = max;
        max = t;
    }
    if (hooks.randomSource) return hooks.randomSource(min, max);
    long long range = (long long)max - (long long)min + 1;
    return (int)((long long)rand() % range + min);
}

void TraceLog(int logType, const char *text, ...) {
    va_list args;
    va_start(args, text);
    VLog(logType, text, args);
    va_end(args);
}

void SetTraceLogLevel(int logType) { traceLevel = logType; }

void SetTraceLogExit(int logType) { traceExitLevel = logType; }

}  // extern "C"
