#pragma once
#include "items/FirstPersonItem.h"

// The gem of the first-person area, carried to its gem locks. Placed, it
// leaves a gem of its own colour in the lock.
class FirstPersonGem : public FirstPersonItem {
public:
    explicit FirstPersonGem(int id);
    ~FirstPersonGem() override;

    // While carried it is drawn over everything else.
    void Update(float dt) override;
    void OnPlaced() override;
};
