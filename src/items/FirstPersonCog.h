#pragma once
#include "items/FirstPersonItem.h"

// The small cog of the first-person area, carried to its cog pegs. Placed,
// it leaves a small gear on the peg that meshes with the area's cogs.
class FirstPersonCog : public FirstPersonItem {
public:
    explicit FirstPersonCog(int id);
    ~FirstPersonCog() override;

    // While carried it is drawn small and over everything else.
    void Update(float dt) override;
    void OnPlaced() override;
};
