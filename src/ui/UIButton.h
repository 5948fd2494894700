#pragma once
#include "scene/Entity2D.h"

class Callback;

// The base of every clickable widget. It draws nothing itself (its sprites
// are children); in keyboard-and-mouse mode it tests the mouse on its own,
// in controller mode the owning State drives it through the hooks. Owns its
// press callback.
class UIButton : public Entity2D {
public:
    enum ButtonState : int { DISABLED = 0, IDLE = 1, HOVERED = 2, PRESSED = 3 };

    UIButton();
    ~UIButton() override;

    void Update(float dt) override;

    // The one place where state changes call the hover, unhover and press
    // hooks: leaving HOVERED unhovers, entering HOVERED hovers, entering
    // PRESSED presses.
    virtual void SetButtonState(int newState);
    // Takes ownership; a callback set earlier is deleted.
    virtual void SetOnPress(Callback* callback);
    // Shrinks to scale 0 over 0.25 s; the button stays and stays enabled.
    virtual void Collapse();
    virtual bool WasPressed() const { return pressedThisFrame; }
    // The state is left as it is: only the mouse test is switched.
    virtual void SetEnabled(bool on) { enabled = on; }
    // Against the button's own position as if it were a root, rim included.
    virtual bool IsMouseOver();
    virtual void BuildSprites() {}
    virtual void PlayIntro() {}
    virtual void OnPress();
    virtual void OnHover() {}
    virtual void OnUnhover() {}

    int GetButtonState() const { return buttonState; }
    bool IsEnabled() const { return enabled; }
    Callback* GetOnPress() const { return onPress; }

    int buttonState = IDLE;
    bool pressedThisFrame = false;
    bool enabled = true;
    float hitRadius = 32.0f;
    float hitScale = 1.0f;

protected:
    Callback* onPress = nullptr;  // owned
};
