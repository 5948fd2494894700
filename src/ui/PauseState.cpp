/*
 * Keeps the given screen copy until the state is destroyed; null is allowed.
 */
#include "ui/PauseState.h"

#include "render/Framebuffer.h"

PauseState::PauseState(Framebuffer* screenCopy)
    : PlaceholderState("PauseState", 0.05f, 0.05f, 0.05f), screenCopy(screenCopy) {}

PauseState::~PauseState() { delete screenCopy; }
