/*
 * Maps the mouse's x along a rail to a value and places the knob from it. A press inside the hit
 * band starts a drag, which goes on outside the band until the button is up. Owners must read
 * changed and released between two updates, since each Update clears them first.
 */
#include "ui/UISlider.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/InputState.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"

UISlider::UISlider(float length) : length(length) {
    ResourceManager* resources = ResourceManager::GetInstance();
    railSprite = new Entity2D();
    railSprite->material.diffuseTexture = resources->GetTexture("slider_rail", true);
    railSprite->scale = glm::vec2(length, 1.0f);
    railSprite->SetOrigin(0.0f, 1.0f);
    AddChild(railSprite);
    barSprite = new Entity2D();
    Texture2D* bar = resources->GetTexture("slider_bar", true);
    barSprite->material.diffuseTexture = bar;
    if (bar) barSprite->SetOrigin((bar->width - 2) / 2.0f, (bar->height - 4) / 2.0f);
    AddChild(barSprite);
}

UISlider::~UISlider() = default;

void UISlider::Update(float dt) {
    Entity2D::Update(dt);
    changed = false;
    released = false;
    InputState* input = InputState::GetInstance();
    const glm::vec2 mouse = input->mousePosition;
    const float cx = WindowWidth / 2.0f + position.x;
    const float cy = WindowHeight / 2.0f + position.y;
    // The band reaches 8 past each end and 16 above and below: with cx 400 and length 200, x must
    // lie between 392 and 608, both excluded.
    if (cx - 8.0f < mouse.x && mouse.x < cx + length + 8.0f && cy - 16.0f < mouse.y && mouse.y < cy + 16.0f) {
        CursorRequest = CURSOR_HAND;
        if (input->IsMouseLeftPressed()) dragging = true;
    }
    if (!input->leftNow) {
        if (dragging) released = true;
        dragging = false;
    }
    if (dragging) {
        // With cx 400 and length 200, a mouse at 450 gives 0.25, and one at 390 is held at 0.
        CursorRequest = CURSOR_HAND;
        // A rail of no length has nowhere to put the knob but its start.
        const float v = length > 0.0f ? std::min(1.0f, std::max(0.0f, (mouse.x - cx) / length)) : 0.0f;
        if (v != value) {
            value = v;
            changed = true;
        }
    }
    // Done outside the drag as well, so a value written by the owner moves the knob without
    // setting changed.
    barSprite->SetPosition(value * length, 0.0f);
}
