/*
 * Keeps a light's direction at unit length, comparing it at each update with the last one
 * normalised so that an unchanged direction is not normalised again.
 */
#include "scene/DirectionalLight.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace {
// Each axis is compared by itself: a step from (0, 0, 1) to (0.0005, 0, 1) does not count as a
// move.
bool Moved(const glm::vec3& a, const glm::vec3& b) {
    return std::fabs(a.x - b.x) > 0.001f || std::fabs(a.y - b.y) > 0.001f || std::fabs(a.z - b.z) > 0.001f;
}
}  // namespace

DirectionalLight::DirectionalLight(int lightId) : Light(lightId) {
    typeName = "DIRECTIONAL LIGHT";
    lightType = 1;
    if (debugCube) debugCube->visible = false;
}

DirectionalLight::~DirectionalLight() = default;

void DirectionalLight::Update(float dt) {
    Light::Update(dt);
    // A zero direction has no normal form; it stays as it is.
    if (intensity > 0.0f && Moved(direction, lastDirection) && glm::length(direction) > 0.0f) {
        direction = glm::normalize(direction);
        lastDirection = direction;
    }
}

void DirectionalLight::Set(float newIntensity, const Color& newColor, const glm::vec3& newDirection) {
    intensity = newIntensity;
    color = newColor;
    direction = newDirection;
    // Forgetting the last direction makes the next lit Update normalise the new one: (0, 3, 4)
    // becomes (0, 0.6, 0.8).
    lastDirection = glm::vec3(0.0f);
}
