#pragma once

// Placeholder until the widgets land: the menu items of a State. Pressing
// (state 3) runs the press callback; the two hover hooks are empty here.
class UIButton {
public:
    virtual ~UIButton() = default;
    virtual void SetButtonState(int state);
    virtual void OnHoverEnter() {}
    virtual void OnHoverLeave() {}
    int buttonState = 0;
};
