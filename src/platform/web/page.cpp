// The layer and the web page around the game.
// The layer tells the page each presented frame, so the page can drop its
// loading screen at the first one and a benchmark can time them. The page
// hands the layer its touch controls: a control held is a key held, queued
// with the keyboard's own key events, so the next poll reads both alike.
#include "web/page.h"

#include <SDL.h>
#include <emscripten.h>

#include "raylib.h"
#include "sound.h"
#include "window.h"

// The page may set Module.onGameFrame(workMs); nothing happens without it.
EM_JS(void, pebble_notify_frame, (double workMs), {
    if (Module["onGameFrame"]) Module["onGameFrame"](workMs);
});

// An audio context made while no touch had yet ended (a touch press alone
// does not let a page start sound) stays suspended; it may start now.
EM_JS(void, pebble_wake_audio, (), {
    if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx.state === "suspended")
        AL.currentCtx.audioCtx.resume();
});

namespace plat {
namespace web {

void FrameDone(double workMs) { pebble_notify_frame(workMs); }

}  // namespace web
}  // namespace plat

namespace {

// The keys the page's touch controls stand for; any other key is refused.
SDL_Keycode TouchKey(int key) {
    switch (key) {
    case KEY_UP: return SDLK_UP;
    case KEY_DOWN: return SDLK_DOWN;
    case KEY_LEFT: return SDLK_LEFT;
    case KEY_RIGHT: return SDLK_RIGHT;
    case KEY_Z: return SDLK_z;
    case KEY_X: return SDLK_x;
    default: return SDLK_UNKNOWN;
    }
}

}  // namespace

extern "C" {

// A touch control of the page pressed (down 1) or released (down 0), as the
// raylib key it stands for. Queued as the keyboard's key event would be, so
// the press also opens the sound device as a key press does. Returns 1 when
// queued, 0 for a key no control stands for or before the window is open.
EMSCRIPTEN_KEEPALIVE int pebble_touch_key(int key, int down) {
    const SDL_Keycode sym = TouchKey(key);
    if (sym == SDLK_UNKNOWN || !SDL_WasInit(SDL_INIT_EVENTS) || !plat::win.window) return 0;
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = SDL_GetWindowID(plat::win.window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

// Called by the page at the end of a touch, the moment a browser lets a page
// start sound: opens the sound device if it still waits, or wakes it if it
// was opened by a touch press that had not yet ended.
EMSCRIPTEN_KEEPALIVE void pebble_page_touched() {
    plat::StartDeferredAudio();
    pebble_wake_audio();
}

}  // extern "C"
