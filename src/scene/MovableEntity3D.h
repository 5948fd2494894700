#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A world object that moves by its velocity and angular velocity. The scene
// never integrates it: subclasses call Integrate from their own update.
class MovableEntity3D : public Entity3D {
public:
    MovableEntity3D();
    ~MovableEntity3D() override;

    // The constant acceleration enters the accumulator already multiplied by
    // dt, so it changes the velocity by acceleration x dt squared; what other
    // code accumulated during the frame changes it by accumulated x dt. Drag
    // is exponential in time. Both accumulators are emptied, frozen or not.
    virtual void Integrate(float dt);

    bool frozen = false;
    bool linearFrozen = false;
    bool angularFrozen = false;
    glm::vec3 acceleration{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 accelerationAccumulator{0.0f};
    glm::vec3 drag{1.0f};  // per axis, the factor the velocity keeps per second
    glm::vec3 previousVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 angularAccumulator{0.0f};
    float angularDrag = 1.0f;
    glm::vec3 previousAngularVelocity{0.0f};
};
