/*
 * Gives a state stack a screen that shows nothing but one colour.
 */
#include "support/PlaceholderState.h"

#include "app/Log.h"
#include "render/GL.h"

PlaceholderState::PlaceholderState(const std::string& stateName, float r, float g, float b)
    : red(r), green(g), blue(b) {
    name = stateName;
    Log::Write(stateName + " created.");
}

void PlaceholderState::Update(float dt) { State::Update(dt); }

void PlaceholderState::Draw() {
    // Clearing acts on the bound framebuffer, so the window's own must be bound first in case
    // another was left bound.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ClearColor(red, green, blue, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
