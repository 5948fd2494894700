#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class MainMenuState : public PlaceholderState {
public:
    explicit MainMenuState(int flag);
private:
    bool flag;
};
