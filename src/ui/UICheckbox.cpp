/*
 * Builds a ring and a dot as children, then flips the dot's visibility when the button's press
 * hook fires; SetChecked is the one path by which both a press and an owner change the value.
 */
#include "ui/UICheckbox.h"

#include "render/ResourceManager.h"

namespace {

Entity2D* MakeSprite(const char* textureName) {
    auto* sprite = new Entity2D();
    sprite->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(textureName, true);
    sprite->SetOrigin(18.0f, 18.0f);
    return sprite;
}

}  // namespace

UICheckbox::UICheckbox() {
    hitRadius = 24.0f;
    UICheckbox::BuildSprites();
}

UICheckbox::~UICheckbox() = default;

void UICheckbox::Update(float dt) { UIButton::Update(dt); }

void UICheckbox::BuildSprites() {
    dotSprite = MakeSprite("toggle_dot");
    AddChild(dotSprite);
    circleSprite = MakeSprite("toggle_circle");
    AddChild(circleSprite);
    dotSprite->SetVisible(checked);
}

// Replaces the base hook, so a callback given to SetOnPress does not run from here.
void UICheckbox::OnPress() {
    pressedThisFrame = true;
    SetChecked(!checked);
}

void UICheckbox::SetChecked(bool on) {
    checked = on;
    if (dotSprite) dotSprite->SetVisible(checked);
}
