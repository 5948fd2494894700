#pragma once
#include "scene/Entity3D.h"

// The ceiling magnet of a room, so far only the state that room switches
// read and write: whether it is lowered, where its head is bound, and
// whether it got there. The head does not travel yet: it arrives at once.
class ElectroMagnet : public Entity3D {
public:
    // The head hangs the rope's length lower when lowered than when raised.
    explicit ElectroMagnet(float ropeLength = 30.0f);

    void Update(float dt) override;
    // Marks it lowered and sends the head down, unless it is lowered already.
    void Lower();
    // Lowered with the head at the full drop at once, as a room starts it.
    void SetLowered();

    float ropeLength;
    bool startLowered = false;
    bool lowered = false;
    float raisedHeight = -25.0f;
    float loweredHeight;
    float targetHeight = -25.0f;
    float height = -25.0f;
    float travelTimer = 0.0f;
    bool arrived = true;
};
