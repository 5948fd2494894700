#pragma once
#include <vector>

#include "world/Port.h"

// A port with a roll-up shutter in place of the hinged hatch. Its shutter
// keeps whatever pose its last tween left: nothing holds it shut.
class RollPort : public Port {
public:
    RollPort();

    void Update(float dt) override;
    void Enter(ExteriorHost* state) override;
    void SetOpened(bool value) override;
    void PlayExit() override;
    void BuildModels() override;
    void UpdateRollTexture();
    // The coordinates last uploaded.
    const std::vector<float>& RolledTexCoords() const { return rolledTexCoords; }

private:
    std::vector<float> rolledTexCoords;  // reused every frame
};
