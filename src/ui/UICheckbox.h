#pragma once
#include "ui/UIButton.h"

// A ring that toggles a dot when pressed. It runs no press callback: owners
// poll WasPressed after the update. Its sprites are children.
class UICheckbox : public UIButton {
public:
    UICheckbox();
    ~UICheckbox() override;

    void Update(float dt) override;
    // A checkbox never shrinks.
    void Collapse() override {}
    void BuildSprites() override;
    void OnPress() override;

    // For owners that set the value from outside: the dot follows.
    void SetChecked(bool on);

    bool checked = false;
    Entity2D* circleSprite = nullptr;  // child
    Entity2D* dotSprite = nullptr;     // child
};
