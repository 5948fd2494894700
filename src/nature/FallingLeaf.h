#pragma once
#include <glm/vec3.hpp>

#include "scene/MovableEntity3D.h"

class LeafVolume;

// One leaf drifting down: it falls under its own weight, swings from side
// to side along its heading while the swing lifts it, spins slowly, and in
// a volume wraps from the bottom of the box back to its top. It is never
// drawn by itself: its volume draws all its leaves in one call from the
// shared corner quad.
class FallingLeaf : public MovableEntity3D {
public:
    explicit FallingLeaf(bool followsCamera);
    ~FallingLeaf() override;

    void Update(float dt) override;
    // Built afresh on every call: a leaf that follows the camera moves with
    // it even when its own transform stands still.
    void UpdateMatrix() override;

    void Sway(float dt);
    // Positions are local to the volume's box, centred on its origin.
    void WrapInVolume();

    LeafVolume* volume = nullptr;  // not owned
    glm::vec3 followOffset{0.0f};
    bool followsCamera = false;
    float phase = 0.0f;      // radians, [0, 2 pi)
    float swayMagnitude = -7.0f;
    float liftFactor = -1.15f;
    float heading = 0.0f;    // radians, in the x-z plane
};
