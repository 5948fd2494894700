#pragma once
#include <string>

#include "ui/DialogNotification.h"

// The quit question: muffles the mix while it is up, leaves with a fade to
// black on OK, and at once (filter off, no fade) on cancel or MENU_BACK.
class ConfirmQuitState : public DialogNotification {
public:
    explicit ConfirmQuitState(const std::string& message);

    void Update(float dt) override;
    void Cancel() override;
};
