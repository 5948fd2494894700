#pragma once
#include "ui/DialogNotification.h"

class UILabel;

// Keep-this-display-mode question with a countdown: unless OK is pressed
// within 15.5 s, the cancel callback (the revert) runs once and the dialog
// closes. OK stores the window size in the settings at once.
class ResolutionConfirmDialog : public DialogNotification {
public:
    ResolutionConfirmDialog();

    void Update(float dt) override;
    void Confirm() override;

    void UpdateCountdown(float dt);
    void RevertOnTimeout();

    UILabel* GetCountdownLabel() const { return countdownLabel; }
    UILabel* GetNumberLabel() const { return numberLabel; }
    float GetRemaining() const { return remaining; }

private:
    UILabel* countdownLabel = nullptr;
    UILabel* numberLabel = nullptr;
    float remaining;
    float duration = 15.5f;
};
