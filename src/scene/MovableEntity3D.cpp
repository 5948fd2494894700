/*
 * Advances position and rotation by the average of the old and new velocities, then applies drag
 * and empties the accumulators.
 */
#include "scene/MovableEntity3D.h"

#include <cmath>

MovableEntity3D::MovableEntity3D() = default;
MovableEntity3D::~MovableEntity3D() = default;

void MovableEntity3D::Integrate(float dt) {
    if (!frozen) {
        accelerationAccumulator += acceleration * dt;
        if (!linearFrozen) {
            previousVelocity = velocity;
            velocity += accelerationAccumulator * dt;
            position += (previousVelocity + velocity) * 0.5f * dt;
            // Drag 0.25 over half a second keeps 0.25^0.5 = 0.5 of the velocity, and two
            // quarter-second steps keep the same.
            for (int i = 0; i < 3; ++i) velocity[i] *= std::pow(drag[i], dt);
        }
        if (!angularFrozen) {
            previousAngularVelocity = angularVelocity;
            angularVelocity += angularAccumulator * dt;
            rotation += (previousAngularVelocity + angularVelocity) * 0.5f * dt;
            angularVelocity *= std::pow(angularDrag, dt);
        }
    }
    accelerationAccumulator = glm::vec3(0.0f);
    angularAccumulator = glm::vec3(0.0f);
}
