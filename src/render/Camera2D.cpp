/*
 * Builds the projection and view matrices of a 2D camera and moves its position and rotation
 * towards their targets. The follow steps change position and rotation, and UpdateView turns them
 * into a matrix, so it has to run after them to show the same frame's movement. Both springs keep
 * their velocity between calls but use up their acceleration in one step.
 */
#include "render/Camera2D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "render/FiniteMatrix.h"

void Camera2D::Set(float newRotation, float newZoom, float x, float y) {
    position = targetPosition = glm::vec2(x, y);
    rotation = targetRotation = newRotation;
    zoom = newZoom;
    farPlane = 10.0f;
    centre = glm::vec2(WindowWidth * 0.5f, WindowHeight * 0.5f);
}

void Camera2D::UpdateProjection() {
    // A minimised window may report a size of 0; a one-pixel extent keeps the
    // matrix finite so the frames after it are not poisoned.
    const float width = static_cast<float>(std::max(WindowWidth, 1));
    const float height = static_cast<float>(std::max(WindowHeight, 1));
    const glm::mat4 projection = glm::ortho(0.0f, width, height, 0.0f, -1.0f, farPlane);
    // A far plane of -1 gives no depth range; keep the last usable matrix.
    if (IsFiniteMatrix(projection)) projectionMatrix = projection;
}

void Camera2D::UpdateView() {
    glm::mat4 view(1.0f);
    // A point is rotated first, then scaled, then moved by centre and position. With centre (400,
    // 300), position (10, 0), zoom 2 and no rotation, the point (5, 0) lands at (420, 300).
    view = glm::translate(view, glm::vec3(position, 0.0f));
    view = glm::translate(view, glm::vec3(centre, 0.0f));
    view = glm::scale(view, glm::vec3(zoom, zoom, 1.0f));
    view = glm::rotate(view, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    viewMatrix = view;
}

void Camera2D::UpdatePositionFollow(float dt) {
    if (positionFollowing) {
        const glm::vec2 offset = position - targetPosition;
        const float d = glm::length(offset);
        if (!positionSpring) {
            position = targetPosition;
        } else {
            if (d != 0.0f) acceleration += (offset / d) * (-stiffness * d);
            previousVelocity = velocity;
            velocity += acceleration * dt;
            // The step uses the mean of old and new velocity. From rest, with stiffness 1,
            // distance 100 and dt 0.1, the speed becomes 10 and the step 0.5.
            const glm::vec2 step = (velocity + previousVelocity) * dt * 0.5f;
            if (!lockX) position.x += step.x;
            if (!lockY) position.y += step.y;
            acceleration = glm::vec2(0.0f);
            // Raising the factor to dt makes the damping independent of frame rate: 0.25 leaves
            // half the velocity after 0.5 s.
            if (dragX != 1.0f) velocity.x *= std::pow(dragX, dt);
            if (dragY != 1.0f) velocity.y *= std::pow(dragY, dt);
        }
    }
    if (snapToPixels) {
        position.x = std::floor(position.x);
        position.y = std::floor(position.y);
    }
}

void Camera2D::UpdateRotationFollow(float dt) {
    // The angles are compared without wrapping, so going from 0 to 6 radians turns through all 6.
    const float d = std::fabs(targetRotation - rotation);
    if (!rotationSpring) {
        rotation = targetRotation;
        return;
    }
    if (d != 0.0f) {
        const float side = rotation < targetRotation ? -1.0f : 1.0f;
        rotationAcceleration += (-rotationStiffness * d) * side;
    }
    previousRotationVelocity = rotationVelocity;
    rotationVelocity += rotationAcceleration * dt;
    rotationAcceleration = 0.0f;
    rotation += (rotationVelocity + previousRotationVelocity) * dt * 0.5f;
    if (rotationDrag != 1.0f) rotationVelocity *= std::pow(rotationDrag, dt);
}
