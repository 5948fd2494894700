#pragma once
#include "ui/DialogNotification.h"

class Entity2D;
class UILabel;

// The notice that the revisit mode is open: two texts, an icon and OK,
// leaving with a fade to black.
class NotifyRevisitState : public DialogNotification {
public:
    NotifyRevisitState();

    void Update(float dt) override;

    UILabel* GetSecondLabel() const { return secondLabel; }
    Entity2D* GetIcon() const { return icon; }

private:
    UILabel* secondLabel = nullptr;
    Entity2D* icon = nullptr;
};
