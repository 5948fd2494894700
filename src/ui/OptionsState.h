#pragma once
#include "app/State.h"

// Stand-in for the options menu until its own screen is built: an overlay
// that shows nothing and closes on MENU_BACK, so the menus that open it can.
class OptionsState : public State {
public:
    OptionsState();
    void Update(float dt) override;
    void Draw() override {}
};
