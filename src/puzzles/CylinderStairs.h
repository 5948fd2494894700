#pragma once
#include "scene/Entity3D.h"

class ExteriorHost;

// The spiral stairs that rise out of the cylinder factory's exterior once
// the factory is finished. The factory view builds them once and calls Rise
// for every outro; they own their two parts (the stairs and the central
// pole), which simply follow their transform.
class CylinderStairs : public Entity3D {
public:
    explicit CylinderStairs(ExteriorHost* ownerState);
    ~CylinderStairs() override;

    void Update(float dt) override;
    // From the bottom again, whatever the last rise had reached: up and five
    // full turns round over the rise's length.
    void Rise();

    ExteriorHost* GetOwner() const { return ownerState; }

    static constexpr float kLowest = -220.0f;
    static constexpr float kHighest = 250.0f;
    static constexpr float kTurns = 31.415926f;  // five full turns
    static constexpr float kRiseSeconds = 30.0f;

    Entity3D* stairsPart = nullptr;  // a child
    Entity3D* polePart = nullptr;    // a child

private:
    ExteriorHost* ownerState;  // stored only
};
