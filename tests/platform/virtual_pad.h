// A gamepad a test plugs in, drives and pulls out inside the process: one of
// SDL's virtual joysticks. Made as a game controller it has every button and
// axis of SDL's game controller, numbered as SDL numbers them, and SDL maps
// it onto them one for one; made as a plain joystick it is no game
// controller until a mapping names it. The game controller subsystem must
// be running (InitWindow starts it). States set here reach the layer at its
// next poll (or at once through TestSampleGamepads).
#ifndef PEBBLEHEART_TESTS_PLATFORM_VIRTUAL_PAD_H
#define PEBBLEHEART_TESTS_PLATFORM_VIRTUAL_PAD_H

#include <SDL.h>

#include <string>

class VirtualPad {
public:
    // A game controller with every button and axis.
    explicit VirtualPad(const char *name) : VirtualPad(name, SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                       SDL_CONTROLLER_BUTTON_MAX) {}
    // A plain joystick with the given axes and buttons.
    static VirtualPad PlainJoystick(const char *name, int axes, int buttons) {
        return VirtualPad(name, SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons);
    }
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;
    ~VirtualPad() { Unplug(); }

    bool Plugged() const { return joystick_ != nullptr; }
    // SDL's GUID of the device as mapping lines name it: without the
    // checksum of the name that SDL keeps in bytes 2 and 3 of the device's
    // own.
    std::string Guid() const {
        char text[64] = "";
        if (!joystick_) return text;
        SDL_JoystickGUID guid = SDL_JoystickGetGUID(joystick_);
        guid.data[2] = guid.data[3] = 0;
        SDL_JoystickGetGUIDString(guid, text, sizeof text);
        return text;
    }
    // A button by its index: SDL_GameControllerButton for a game controller.
    void SetButton(int button, bool down) {
        if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // An axis by its index (SDL_GameControllerAxis for a game controller),
    // -32768..32767. A game controller's triggers rest at -32768, which SDL
    // reads as 0, and are fully pressed at 32767.
    void SetAxis(int axis, Sint16 value) {
        if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    // Every button up, sticks centred, triggers at rest.
    void Rest() {
        if (!joystick_) return;
        for (int b = 0; b < SDL_JoystickNumButtons(joystick_); b++) SetButton(b, false);
        for (int a = 0; a < SDL_JoystickNumAxes(joystick_); a++) SetAxis(a, IsTrigger(a) ? SDL_JOYSTICK_AXIS_MIN : 0);
    }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        id_ = -1;
    }

private:
    VirtualPad(const char *name, SDL_JoystickType type, int axes, int buttons) : type_(type) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = (Uint16)type;
        desc.naxes = (Uint16)axes;
        desc.nbuttons = (Uint16)buttons;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
    }
    bool IsTrigger(int axis) const {
        return type_ == SDL_JOYSTICK_TYPE_GAMECONTROLLER &&
               (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    }

    SDL_JoystickType type_ = SDL_JOYSTICK_TYPE_UNKNOWN;
    SDL_JoystickID id_ = -1;
    SDL_Joystick *joystick_ = nullptr;
};

#endif
