#pragma once
#include "scene/Entity3D.h"

class ExteriorHost;

// The stairs that rise out of the cylinder factory at its end. So far only
// the rise of their height; the steps come with the puzzle mechanisms.
class CylinderStairs : public Entity3D {
public:
    explicit CylinderStairs(ExteriorHost* ownerState);

    void Update(float dt) override;
    // Restarts the rise from the lowest height.
    void Rise();

    float GetHeight() const { return height; }
    int GetRiseCount() const { return rises; }

    static constexpr float kLowest = -400.0f;

private:
    ExteriorHost* ownerState;
    float height = kLowest;
    int rises = 0;
};
