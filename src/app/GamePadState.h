#pragma once
#include <map>

// One game controller as the events have left it. The SDL handle is not
// kept here: this is copied by value, and a handle has exactly one owner
// (the input state).
class GamePadState {
public:
    explicit GamePadState(int instanceId = -1);
    virtual ~GamePadState() = default;
    GamePadState(const GamePadState&) = default;
    GamePadState& operator=(const GamePadState&) = default;

    // Empties both button maps.
    void Reset();

    // True when the SDL button is down in buttonsNow; a button never seen
    // is up.
    bool IsDown(int sdlButton) const;
    bool WasDown(int sdlButton) const;

    int instanceId;  // SDL joystick instance id, -1 with no controller open
    bool connected = false;
    // Left x, left y, right x, right y, left trigger, right trigger (SDL's
    // axis order), each past the dead zone and scaled to -1..1 (0..1 for the
    // triggers).
    float axes[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    std::map<int, bool> buttonsNow;
    std::map<int, bool> buttonsBefore;  // buttonsNow at the last snapshot
};
