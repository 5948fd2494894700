#pragma once
#include <SDL2/SDL.h>

// SDL's virtual game controller, attached for the life of the object. It
// exists only in this process, so tests that drive it run the game's frame
// loop in-process.
//
// Meanwhile mouse events are ignored: other tests on the same X display move
// the pointer over this window, and any mouse event would take the game back
// to mouse mode mid-test. Their windows also take the focus, and SDL drops
// pad events of an unfocused window unless told otherwise.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Ok() const { return pad != nullptr; }
    // SDL_JoystickSetVirtualButton / Axis take it.
    SDL_Joystick* Pad() const { return pad; }
    int Index() const { return index; }

private:
    bool initialised = false;
    int index = -1;
    SDL_Joystick* pad = nullptr;
};
