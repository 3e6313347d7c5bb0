// Gamepads over SDL's game controller interface: SDL's mapping database
// (plus SDL_GAMECONTROLLERCONFIG, which SDL reads itself) names the buttons
// by their place on the pad, the same on every pad, so raylib's buttons map
// onto SDL's one for one. Up to four pads; each poll of the core reads every
// button and axis as a level, and opens pads plugged in since and closes
// those pulled out.
#include <SDL.h>

#include <cstring>
#include <string>

#include "gamepad.h"
#include "log.h"
#include "raylib.h"

// raylib 3.5's numbers for the pads, buttons and axes, which a program may
// store or send: the tables below are indexed by them.
static_assert(GAMEPAD_PLAYER1 == 0 && GAMEPAD_PLAYER2 == 1 && GAMEPAD_PLAYER3 == 2 && GAMEPAD_PLAYER4 == 3,
              "raylib 3.5 numbers the pads from 0");
static_assert(GAMEPAD_BUTTON_UNKNOWN == 0 && GAMEPAD_BUTTON_LEFT_FACE_UP == 1 && GAMEPAD_BUTTON_LEFT_FACE_RIGHT == 2 &&
                  GAMEPAD_BUTTON_LEFT_FACE_DOWN == 3 && GAMEPAD_BUTTON_LEFT_FACE_LEFT == 4 &&
                  GAMEPAD_BUTTON_RIGHT_FACE_UP == 5 && GAMEPAD_BUTTON_RIGHT_FACE_RIGHT == 6 &&
                  GAMEPAD_BUTTON_RIGHT_FACE_DOWN == 7 && GAMEPAD_BUTTON_RIGHT_FACE_LEFT == 8 &&
                  GAMEPAD_BUTTON_LEFT_TRIGGER_1 == 9 && GAMEPAD_BUTTON_LEFT_TRIGGER_2 == 10 &&
                  GAMEPAD_BUTTON_RIGHT_TRIGGER_1 == 11 && GAMEPAD_BUTTON_RIGHT_TRIGGER_2 == 12 &&
                  GAMEPAD_BUTTON_MIDDLE_LEFT == 13 && GAMEPAD_BUTTON_MIDDLE == 14 &&
                  GAMEPAD_BUTTON_MIDDLE_RIGHT == 15 && GAMEPAD_BUTTON_LEFT_THUMB == 16 &&
                  GAMEPAD_BUTTON_RIGHT_THUMB == 17,
              "raylib 3.5's button numbers");
static_assert(GAMEPAD_AXIS_LEFT_X == 0 && GAMEPAD_AXIS_LEFT_Y == 1 && GAMEPAD_AXIS_RIGHT_X == 2 &&
                  GAMEPAD_AXIS_RIGHT_Y == 3 && GAMEPAD_AXIS_LEFT_TRIGGER == 4 && GAMEPAD_AXIS_RIGHT_TRIGGER == 5,
              "raylib 3.5's axis numbers");

namespace plat {

namespace {

constexpr int MAX_GAMEPADS = 4;
constexpr int BUTTON_COUNT = GAMEPAD_BUTTON_RIGHT_THUMB + 1;
constexpr int AXIS_COUNT = GAMEPAD_AXIS_RIGHT_TRIGGER + 1;

// raylib's button -> SDL's; the triggers' buttons come from their axes.
const SDL_GameControllerButton SDL_BUTTON_OF[BUTTON_COUNT] = {
    SDL_CONTROLLER_BUTTON_INVALID,       // UNKNOWN
    SDL_CONTROLLER_BUTTON_DPAD_UP,       // LEFT_FACE_UP
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    // LEFT_FACE_RIGHT
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,     // LEFT_FACE_DOWN
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,     // LEFT_FACE_LEFT
    SDL_CONTROLLER_BUTTON_Y,             // RIGHT_FACE_UP
    SDL_CONTROLLER_BUTTON_B,             // RIGHT_FACE_RIGHT
    SDL_CONTROLLER_BUTTON_A,             // RIGHT_FACE_DOWN
    SDL_CONTROLLER_BUTTON_X,             // RIGHT_FACE_LEFT
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  // LEFT_TRIGGER_1
    SDL_CONTROLLER_BUTTON_INVALID,       // LEFT_TRIGGER_2
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, // RIGHT_TRIGGER_1
    SDL_CONTROLLER_BUTTON_INVALID,       // RIGHT_TRIGGER_2
    SDL_CONTROLLER_BUTTON_BACK,          // MIDDLE_LEFT
    SDL_CONTROLLER_BUTTON_GUIDE,         // MIDDLE
    SDL_CONTROLLER_BUTTON_START,         // MIDDLE_RIGHT
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     // LEFT_THUMB
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    // RIGHT_THUMB
};

const SDL_GameControllerAxis SDL_AXIS_OF[AXIS_COUNT] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,        SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

struct Pad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
    char name[128] = "";
    int axisCount = 0;
    bool down[BUTTON_COUNT] = {};
    bool before[BUTTON_COUNT] = {};  // at the poll before the last
    float axis[AXIS_COUNT] = {};
};

Pad pads[MAX_GAMEPADS];
bool started = false;
// Joystick instance ids only grow: devices up to this one have been looked
// at. Looking again at all of them is needed when a slot frees up or the
// mappings change (a joystick may have become a game controller).
SDL_JoystickID lastExamined = -1;
bool examineAll = false;

bool IsTrigger(int axis) { return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER; }

// SDL's sticks run from -32768 to 32767, its triggers from 0 to 32767.
float Movement(int axis, Sint16 value) {
    float v = value / 32767.0f;
    if (IsTrigger(axis)) return 2.0f * v - 1.0f;
    return v < -1.0f ? -1.0f : v;
}

Pad *PadAt(int gamepad) {
    if (gamepad < 0 || gamepad >= MAX_GAMEPADS || !pads[gamepad].controller) return nullptr;
    return &pads[gamepad];
}

bool ValidButton(int button) { return button > GAMEPAD_BUTTON_UNKNOWN && button < BUTTON_COUNT; }

// The name and the axes come from the mapping, so they are read again when
// the mappings change.
void Describe(Pad &p) {
    const char *name = SDL_GameControllerName(p.controller);
    SDL_strlcpy(p.name, name ? name : "", sizeof p.name);
    p.axisCount = 0;
    for (SDL_GameControllerAxis a : SDL_AXIS_OF)
        if (SDL_GameControllerHasAxis(p.controller, a)) p.axisCount++;
}

void Sample(Pad &p) {
    for (int a = 0; a < AXIS_COUNT; a++)
        p.axis[a] = Movement(a, SDL_GameControllerGetAxis(p.controller, SDL_AXIS_OF[a]));
    for (int b = GAMEPAD_BUTTON_UNKNOWN + 1; b < BUTTON_COUNT; b++)
        if (SDL_BUTTON_OF[b] != SDL_CONTROLLER_BUTTON_INVALID)
            p.down[b] = SDL_GameControllerGetButton(p.controller, SDL_BUTTON_OF[b]) != 0;
    // A trigger counts as a button once pressed past half way.
    p.down[GAMEPAD_BUTTON_LEFT_TRIGGER_2] = p.axis[GAMEPAD_AXIS_LEFT_TRIGGER] > 0.0f;
    p.down[GAMEPAD_BUTTON_RIGHT_TRIGGER_2] = p.axis[GAMEPAD_AXIS_RIGHT_TRIGGER] > 0.0f;
}

void ClosePad(int slot) {
    Pad &p = pads[slot];
    Info("GAMEPAD: pad %d disconnected: %s", slot, p.name);
    SDL_GameControllerClose(p.controller);
    p = Pad{};
    examineAll = true;
}

bool IsOpen(SDL_JoystickID id) {
    for (const Pad &p : pads)
        if (p.controller && p.id == id) return true;
    return false;
}

int FreeSlot() {
    for (int i = 0; i < MAX_GAMEPADS; i++)
        if (!pads[i].controller) return i;
    return -1;
}

// Opens the game controllers not opened yet, each into the first free slot.
// A pad just opened has nothing held before, so a button already down
// reads as pressed in its first frame.
void OpenNewPads() {
    const bool all = examineAll;
    examineAll = false;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || (!all && id <= lastExamined)) continue;
        if (id > lastExamined) lastExamined = id;
        if (IsOpen(id) || !SDL_IsGameController(i)) continue;
        int slot = FreeSlot();
        if (slot < 0) {
            examineAll = true;  // again once a slot is free
            continue;
        }
        SDL_GameController *controller = SDL_GameControllerOpen(i);
        if (!controller) {
            Warn("GAMEPAD: cannot open pad %d: %s", i, SDL_GetError());
            continue;
        }
        Pad &p = pads[slot];
        p = Pad{};
        p.controller = controller;
        p.id = id;
        Describe(p);
        Info("GAMEPAD: pad %d connected: %s", slot, p.name);
    }
}

// Reads every pad. With newPoll the last states become the ones before;
// without, the last poll's states are read again (edges stay against the
// poll before).
void SamplePads(bool newPoll) {
    for (int i = 0; i < MAX_GAMEPADS; i++)
        if (pads[i].controller && !SDL_GameControllerGetAttached(pads[i].controller)) ClosePad(i);
    OpenNewPads();
    for (Pad &p : pads) {
        if (!p.controller) continue;
        if (newPoll) std::memcpy(p.before, p.down, sizeof p.before);
        Sample(p);
    }
}

// A mapping line without a platform field is for every platform; one with
// it (as SDL's own database has them) only for the one it names.
bool ForThisPlatform(const std::string &line, const char *platform) {
    const char *FIELD = "platform:";
    size_t at = line.find(FIELD);
    if (at == std::string::npos) return true;
    at += std::strlen(FIELD);
    size_t end = line.find(',', at);
    std::string named = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return SDL_strcasecmp(named.c_str(), platform) == 0;
}

}  // namespace

void StartGamepads() {
    if (started) return;
    // raylib reads pads whether or not its window has the keyboard focus;
    // SDL by default would drop presses while it has not. The environment
    // may still say otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Info("GAMEPAD: no gamepads: %s", SDL_GetError());
        return;
    }
    started = true;
    lastExamined = -1;
    examineAll = false;
    // Pads already plugged in are there from the first frame.
    SamplePads(false);
}

// The pads' part of the core's poll: SDL has already updated the
// controllers while it delivered the events.
void PollGamepads() {
    if (started) SamplePads(true);
}

void ResampleGamepads() {
    if (!started) return;
    SDL_GameControllerUpdate();
    SamplePads(false);
}

void StopGamepads() {
    if (!started) return;
    for (Pad &p : pads) {
        if (p.controller) SDL_GameControllerClose(p.controller);
        p = Pad{};
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

}  // namespace plat

using namespace plat;

extern "C" {

bool IsGamepadAvailable(int gamepad) { return PadAt(gamepad) != nullptr; }

bool IsGamepadName(int gamepad, const char *name) {
    const Pad *p = PadAt(gamepad);
    return p && name && std::strcmp(p->name, name) == 0;
}

const char *GetGamepadName(int gamepad) {
    const Pad *p = PadAt(gamepad);
    return p ? p->name : nullptr;
}

bool IsGamepadButtonPressed(int gamepad, int button) {
    const Pad *p = PadAt(gamepad);
    return p && ValidButton(button) && p->down[button] && !p->before[button];
}

bool IsGamepadButtonDown(int gamepad, int button) {
    const Pad *p = PadAt(gamepad);
    return p && ValidButton(button) && p->down[button];
}

bool IsGamepadButtonReleased(int gamepad, int button) {
    const Pad *p = PadAt(gamepad);
    return p && ValidButton(button) && !p->down[button] && p->before[button];
}

bool IsGamepadButtonUp(int gamepad, int button) {
    const Pad *p = PadAt(gamepad);
    return p && ValidButton(button) && !p->down[button];
}

int GetGamepadButtonPressed(void) {
    int last = -1;
    for (const Pad &p : pads) {
        if (!p.controller) continue;
        for (int b = GAMEPAD_BUTTON_UNKNOWN + 1; b < BUTTON_COUNT; b++)
            if (p.down[b] && b > last) last = b;
    }
    return last;
}

int GetGamepadAxisCount(int gamepad) {
    const Pad *p = PadAt(gamepad);
    return p ? p->axisCount : 0;
}

float GetGamepadAxisMovement(int gamepad, int axis) {
    const Pad *p = PadAt(gamepad);
    return (p && axis >= 0 && axis < AXIS_COUNT) ? p->axis[axis] : 0.0f;
}

int SetGamepadMappings(const char *mappings) {
    if (!started || !mappings) return 0;
    const char *platform = SDL_GetPlatform();
    bool allTaken = true;
    const char *at = mappings;
    while (*at) {
        const char *end = std::strchr(at, '\n');
        if (!end) end = at + std::strlen(at);
        std::string line(at, end);
        at = *end ? end + 1 : end;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        if (!ForThisPlatform(line, platform)) continue;
        if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
            Warn("GAMEPAD: mapping not taken: %s", SDL_GetError());
            allTaken = false;
        }
    }
    for (Pad &p : pads)
        if (p.controller) Describe(p);
    examineAll = true;
    return allTaken ? 1 : 0;
}

}  // extern "C"
