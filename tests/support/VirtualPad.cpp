/*
 * Attaches a virtual controller and opens it, with mouse events off from before it appears until
 * after it is gone. Each stage leaves its mark in initialised, index or pad, and the destructor
 * undoes just the stages that succeeded.
 */
#include "support/VirtualPad.h"

#include "game/Frame.h"
#include "app/InputState.h"

namespace {

const Uint32 kMouseEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL};

}  // namespace

VirtualPad::VirtualPad() {
    for (Uint32 type : kMouseEvents) SDL_EventState(type, SDL_IGNORE);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // index is still -1 and pad null here, so Ok() is false and the destructor skips closing,
    // detaching and quitting.
    if (!initialised) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

VirtualPad::~VirtualPad() {
    if (pad) SDL_JoystickClose(pad);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    // The game hears the removal and lets go of its handle before the
    // subsystem goes.
    for (int i = 0; i < 3; ++i) PumpEvents();
    InputState::GetInstance()->Update();
    if (initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    for (Uint32 type : kMouseEvents) SDL_EventState(type, SDL_ENABLE);
}
