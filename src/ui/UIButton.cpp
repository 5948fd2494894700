#include "ui/UIButton.h"

void UIButton::SetButtonState(int state) {
    if (state == buttonState) return;
    if (buttonState == 2) OnHoverLeave();
    buttonState = state;
    if (state == 2) OnHoverEnter();
}
