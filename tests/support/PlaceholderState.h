#pragma once
#include <string>

#include "ui/State.h"

// A plain screen for the tests' state stacks: it logs its creation as every
// state does, runs, and clears the window to its colour.
class PlaceholderState : public State {
public:
    PlaceholderState(const std::string& stateName, float r, float g, float b);
    void Update(float dt) override;
    void Draw() override;

private:
    float red, green, blue;
};
