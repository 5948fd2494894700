#pragma once
#include <string>

#include "ui/State.h"

// Stands in for a screen whose subsystem is not built yet: it logs its
// creation as every state does, runs, and clears the window to its colour.
class PlaceholderState : public State {
public:
    PlaceholderState(const std::string& stateName, float r, float g, float b);
    void Update(float dt) override;
    void Draw() override;

private:
    float red, green, blue;
};
