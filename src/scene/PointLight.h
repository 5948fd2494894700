#pragma once
#include <glm/vec3.hpp>

#include "scene/Light.h"

// Light from the entity's position, fading out over the radius. A point at
// distance d is lit by clamp(1 - |d - distanceOffset| / radius, 0, 1), so an
// offset moves the brightest place out to a shell round the light (a glowing
// body's surface, not its centre). A change of intensity, radius, offset or
// position beyond 0.001 makes the scene choose the lights of its objects
// again.
class PointLight : public Light {
public:
    explicit PointLight(int lightId = -1);
    ~PointLight() override;

    void Update(float dt) override;
    void Set(float newIntensity, float newRadius, const Color& newColor, const glm::vec3& newPosition);

    float radius = 32.0f;
    float invRadius = 1.0f / 32.0f;
    float distanceOffset = 0.0f;
    glm::vec3 lastPosition{0.0f};
    float lastIntensity = 0.0f;
    float lastRadius = 0.0f;
    float lastDistanceOffset = 0.0f;

protected:
    void InvalidateSceneLightCaches();
};
