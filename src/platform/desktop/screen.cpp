// The desktop window on its screen. It opens at the frame's size times the
// scale the system asks for, where that fits the usable area of its
// display (else as large as fits): on Windows the monitor's DPI (the
// program declares itself aware of each monitor's DPI, so Windows does not
// stretch its window as a blurred bitmap), on X the X resources' Xft.dpi or
// GDK_SCALE, as GTK and Qt read them; under Wayland SDL keeps the window in
// the system's units and gives it a drawable of real pixels. F11 and
// Alt+Enter switch to borderless fullscreen on the window's display (the
// desktop's own mode, never a video mode change) and back to the window
// where it was (through the window manager; on X without one, the window
// covers its display by itself). A window moved to a display of another
// scale takes the size for that scale.
#include "screen.h"

#include <cstring>

#include "log.h"
#include "platform_os.h"
#include "window.h"

namespace plat {

namespace {

int frameWidth = 0, frameHeight = 0;

// The scale the system asks for on display, and what said so.
double DisplayScale(int display, std::string *from) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        const double gdk = ScaleFromGdkScale(SDL_getenv("GDK_SCALE"));
        if (gdk > 0.0) {
            *from = "GDK_SCALE";
            return gdk;
        }
        const double xft = ScaleFromXResources(os::XResources().c_str());
        if (xft > 0.0) {
            *from = "Xft.dpi";
            return xft;
        }
    } else if (driver && std::strcmp(driver, "windows") == 0) {
        float diagonal = 0.0f, horizontal = 0.0f, vertical = 0.0f;
        const double dpi = SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0 ? ScaleFromDpi(horizontal) : 0.0;
        if (dpi > 0.0) {
            *from = "the display's DPI";
            return dpi;
        }
    }
    from->clear();
    return 1.0;
}

// SDL's drivers that show nothing (offscreen, dummy: tests, benchmarks)
// make up a display of their own size; the window is the frame's there.
bool ShowsNothing() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

WindowSize SizeOn(int display, std::string *from) {
    if (ShowsNothing()) {
        from->clear();
        return {frameWidth, frameHeight};
    }
    const double scale = DisplayScale(display, from);
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable.w = usable.h = 0;
    return WindowSizeFor(frameWidth, frameHeight, scale, usable.w, usable.h);
}

// Fullscreen by hand: on X without a window manager nobody acts on SDL's
// request (it asks the window manager), so the window, which has no frame,
// covers its display itself, and goes back to where it was.
bool byHand = false;
SDL_Rect windowed = {0, 0, 0, 0};

bool Fullscreen() { return byHand || (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN) != 0; }

bool CoverDisplayByHand() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || os::XWindowManagerRunning()) return false;
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(win.window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    SDL_GetWindowPosition(win.window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(win.window, &windowed.w, &windowed.h);
    SDL_SetWindowPosition(win.window, bounds.x, bounds.y);
    SDL_SetWindowSize(win.window, bounds.w, bounds.h);
    SDL_RaiseWindow(win.window);
    return true;
}

void ToggleFullscreen() {
    DisplayCall call;
    if (byHand) {
        SDL_SetWindowSize(win.window, windowed.w, windowed.h);
        SDL_SetWindowPosition(win.window, windowed.x, windowed.y);
        byHand = false;
        return;
    }
    const bool leaving = Fullscreen();
    if (!leaving && CoverDisplayByHand()) {
        byHand = true;
        return;
    }
    if (SDL_SetWindowFullscreen(win.window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Warn("DISPLAY: cannot switch fullscreen %s: %s", leaving ? "off" : "on", SDL_GetError());
}

bool IsFullscreenKey(const SDL_Keysym &key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

void SetScreenHints() { SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); }

Uint32 ScreenWindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }

WindowSize OpeningWindowSize(int frameW, int frameH, std::string *from) {
    frameWidth = frameW;
    frameHeight = frameH;
    return SizeOn(0, from);
}

bool HandleScreenKey(const SDL_Event &e) {
    if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || !IsFullscreenKey(e.key.keysym)) return false;
    if (e.type == SDL_KEYDOWN && !e.key.repeat && win.window) ToggleFullscreen();
    return true;
}

void HandleScreenEvent(const SDL_Event &e) {
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_DISPLAY_CHANGED || !win.window || Fullscreen())
        return;
    const int display = e.window.data1;
    std::string from;
    const WindowSize size = SizeOn(display, &from);
    int w = 0, h = 0;
    SDL_GetWindowSize(win.window, &w, &h);
    if (size.width == w && size.height == h) return;
    DisplayCall call;
    SDL_SetWindowSize(win.window, size.width, size.height);
    // Kept inside the usable area of the display it moved to.
    SDL_Rect usable;
    int x = 0, y = 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        SDL_GetWindowPosition(win.window, &x, &y);
        x = SDL_max(usable.x, SDL_min(x, usable.x + usable.w - size.width));
        y = SDL_max(usable.y, SDL_min(y, usable.y + usable.h - size.height));
        SDL_SetWindowPosition(win.window, x, y);
    }
    Info("DISPLAY: window %dx%d on display %d%s%s", size.width, size.height, display, from.empty() ? "" : ", scaled by ",
         from.c_str());
}

void FollowScreen() {}

}  // namespace plat
