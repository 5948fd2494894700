/*
 * Runs a round button as a small state machine: Update turns the mouse into states, and
 * SetButtonState fires the hooks on each change.
 */
#include "ui/UIButton.h"

#include <glm/geometric.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputState.h"
#include "app/Tween.h"

UIButton::UIButton() { drawable = false; }

UIButton::~UIButton() {
    delete onPress;
    onPress = nullptr;
}

void UIButton::SetButtonState(int newState) {
    // Repeating a state fires nothing, so a resting mouse hovers once.
    if (newState == buttonState) return;
    if (buttonState == HOVERED) OnUnhover();
    buttonState = newState;
    if (newState == HOVERED)
        OnHover();
    else if (newState == PRESSED)
        OnPress();
}

// Takes ownership; passing the current callback again must not delete it, and null clears it.
void UIButton::SetOnPress(Callback* callback) {
    if (callback == onPress) return;
    delete onPress;
    onPress = callback;
}

void UIButton::Collapse() {
    Tween::To({{&scale.x, 0.0f}, {&scale.y, 0.0f}}, 10, 1, 0.0f, nullptr, Tweener::GetInstance(), 0.25f,
              &tweenOwner);
}

bool UIButton::IsMouseOver() {
    // Positions count from the window's centre: (0, 0) in a 1280 by 720 window tests around (640,
    // 360).
    const glm::vec2 centre(position.x + WindowWidth / 2.0f, position.y + WindowHeight / 2.0f);
    const float d = glm::distance(centre, InputState::GetInstance()->mousePosition);
    return hitRadius * hitScale >= d;
}

void UIButton::OnPress() {
    if (onPress) onPress->Run();
}

void UIButton::Update(float dt) {
    Entity2D::Update(dt);
    pressedThisFrame = false;
    InputState* input = InputState::GetInstance();
    // With a controller the owning state moves the selection and drives the
    // hooks; the mouse must not fight it.
    if (!enabled || input->inputMode != 0) return;
    if (IsMouseOver()) {
        CursorRequest = CURSOR_HAND;
        SetButtonState(HOVERED);
        // A click on an idle button runs OnHover, OnUnhover and OnPress within one update.
        if (input->IsMouseLeftPressed()) SetButtonState(PRESSED);
    } else {
        SetButtonState(IDLE);
    }
}
