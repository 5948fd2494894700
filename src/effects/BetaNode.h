#pragma once
#include <cstdint>
#include <vector>

#include "scene/Entity3D.h"

class BetaConnection;
class Callback;

// A sphere of a beta web. A click on the web swells it (1.5, springing back
// to 1 over two seconds); a quarter of a second later its rods thicken and
// the spheres at their far ends swell in turn, each pulse known by an id so
// that it passes a sphere once among the sphere's last 20.
class BetaNode : public Entity3D {
public:
    static constexpr size_t kSeenIds = 20;
    static constexpr float kPassOnDelay = 0.25f;

    BetaNode(float radius, float baseScale);
    ~BetaNode() override;

    void Update(float dt) override;

    // from: the rod the pulse came along (null for a click); a negative id
    // asks for a new one.
    void Pulse(BetaConnection* from, int32_t id);
    void PropagatePulse(BetaConnection* from, int32_t id);

    // Not owned; a rod from the sphere to itself stands here twice.
    std::vector<BetaConnection*> connections;
    float baseScale;
    float radius;
    float pulseFactor = 1.0f;
    // Owned through the entity's tween owner; null when none waits.
    Callback* pendingPropagation = nullptr;
    std::vector<int32_t> seenPulseIds;  // oldest first
};
