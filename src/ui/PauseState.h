#pragma once
#include "states/PlaceholderState.h"

class Framebuffer;

// Placeholder for the pause menu: it owns the screen copy it is given.
class PauseState : public PlaceholderState {
public:
    explicit PauseState(Framebuffer* screenCopy);
    ~PauseState() override;
    Framebuffer* GetScreenCopy() const { return screenCopy; }

private:
    Framebuffer* screenCopy;
};
