/*
 * Keeps a cone light's direction at unit length and can turn it about z. Set and StartRotation
 * store values that the next Update works from.
 */
#include "scene/SpotLight.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "app/Tween.h"

SpotLight::SpotLight(int lightId) : PointLight(lightId) {
    typeName = "SPOT LIGHT";
    lightType = 3;
}

SpotLight::~SpotLight() {
    // Tweens can hold pointers to these two floats, so they are removed before the memory goes.
    Tween::RemoveTweensOf(&innerCutoff);
    Tween::RemoveTweensOf(&outerCutoff);
}

void SpotLight::Update(float dt) {
    PointLight::Update(dt);
    // An unlit light skips this; lastDirection stays stale, so the change is still noticed once
    // intensity rises.
    if (intensity > 0.0f &&
        (std::fabs(direction.x - lastDirection.x) > 0.001f || std::fabs(direction.y - lastDirection.y) > 0.001f ||
         std::fabs(direction.z - lastDirection.z) > 0.001f) &&
        glm::length(direction) > 0.0f) {
        direction = glm::normalize(direction);
        lastDirection = direction;
    }
    if (spinning) {
        spinAngle += spinSpeed * dt;
        direction.x = std::cos(spinStartAngle + spinAngle);
        direction.y = std::sin(spinStartAngle + spinAngle);
    }
}

void SpotLight::Set(float newIntensity, float newRadius, const Color& newColor, const glm::vec3& newPosition,
                    const glm::vec3& newDirection, float newInnerCutoff, float newOuterCutoff) {
    PointLight::Set(newIntensity, newRadius, newColor, newPosition);
    direction = newDirection;
    innerCutoff = newInnerCutoff;
    outerCutoff = newOuterCutoff;
    // Zero differs from any usable direction, so the next lit Update normalises the new one.
    lastDirection = glm::vec3(0.0f);
}

void SpotLight::StartRotation(float speed) {
    spinSpeed = speed;
    spinning = true;
    spinAngle = 0.0f;
    spinStartAngle = std::atan2(direction.y, direction.x);
}
