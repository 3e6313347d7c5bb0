// Keyboard and wheel input and close requests: SDL's events of each poll
// into the levels raylib 3.5's calls answer, then the pads' turn.
#include "input.h"

#include "gamepad.h"
#include "raylib.h"
#include "screen.h"
#include "sound.h"
#include "test_hooks.h"
#include "window.h"

namespace plat {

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
int exitKey = KEY_ESCAPE;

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

}  // namespace

void HandleEvent(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
        HandleScreenEvent(e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Fullscreen's keys are the window's, never the game's.
        if (HandleScreenKey(e)) break;
        // The browser lets a page start sound only after the player has
        // touched it; the first key press is that moment (on the desktop
        // the device is open already).
        if (e.type == SDL_KEYDOWN) StartDeferredAudio();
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

void ResetInput() {
    for (bool &k : keyDown) k = false;
    closeRequested = false;
    wheelMove = wheelLastEvent = 0.0f;
}

}  // namespace plat

using namespace plat;

extern "C" {

void SetExitKey(int key) { exitKey = key; }

bool IsKeyDown(int key) { return key > 0 && key < KEY_TABLE_SIZE && keyDown[key]; }
bool IsKeyUp(int key) { return !IsKeyDown(key); }

float GetMouseWheelMove(void) { return wheelMove; }

}  // extern "C"
