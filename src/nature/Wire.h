#pragma once
#include "scene/Entity3D.h"
#include "scene/PowerLink.h"

// A power wire from a source entity to a target. Power switched on at the
// source flows along an animated wire and reaches the target once the flow
// has crossed it; switching off reaches the target at once (see
// Entity::SetPowered). Its rope body comes with the nature objects.
class Wire : public Entity3D, public PowerLink {
public:
    Wire();
    ~Wire() override;

    // Advances or drains the flow; delivers the delayed "on".
    void Update(float dt) override;

    // Enters this wire in the source's outgoing wires.
    void AttachTo(Entity* newSource);
    void Connect(Entity* newTarget);

    // The flow and both ends are the PowerLink's, which entities hold.
    // The room children the room's wiring links the wire to; -1: none.
    int sourceIndex = -1;
    int destinationIndex = -1;
    float progress = 0.0f;     // 0 to 1 along the wire
    float rate = 1.0f;
};
