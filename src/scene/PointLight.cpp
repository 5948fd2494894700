#include "scene/PointLight.h"

#include <cmath>

#include "app/Tween.h"
#include "scene/SceneManager.h"

PointLight::PointLight(int lightId) : Light(lightId) {
    typeName = "POINT LIGHT";
    lightType = 2;
}

PointLight::~PointLight() { Tween::RemoveTweensOf(&radius); }

void PointLight::InvalidateSceneLightCaches() {
    if (scene) scene->InvalidateLightCaches();
}

void PointLight::Update(float dt) {
    Light::Update(dt);
    if (std::fabs(intensity - lastIntensity) > 0.001f) {
        lastIntensity = intensity;
        InvalidateSceneLightCaches();
    }
    if (intensity <= 0.0f) return;
    if (std::fabs(radius - lastRadius) > 0.001f) {
        // A radius of 0 keeps the last inverse, and keeps asking for new
        // light choices until it is valid again.
        if (radius > 0.0f) {
            lastRadius = radius;
            invRadius = 1.0f / radius;
        }
        InvalidateSceneLightCaches();
    }
    // The objects' caches hold the offset they uploaded.
    if (std::fabs(distanceOffset - lastDistanceOffset) > 0.001f) {
        lastDistanceOffset = distanceOffset;
        InvalidateSceneLightCaches();
    }
    if (std::fabs(position.x - lastPosition.x) > 0.001f || std::fabs(position.y - lastPosition.y) > 0.001f ||
        std::fabs(position.z - lastPosition.z) > 0.001f) {
        lastPosition = position;
        InvalidateSceneLightCaches();
    }
}

void PointLight::Set(float newIntensity, float newRadius, const Color& newColor, const glm::vec3& newPosition) {
    intensity = newIntensity;
    radius = newRadius;
    // A zero radius would give an infinite inverse; the last one stays.
    if (newRadius > 0.0f) invRadius = 1.0f / newRadius;
    color = newColor;
    position = newPosition;
    lastPosition = glm::vec3(0.0f);
    lastIntensity = 0.0f;
    lastRadius = 0.0f;
    lastDistanceOffset = 0.0f;
}
