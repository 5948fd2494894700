#pragma once
#include <glm/vec3.hpp>

#include "scene/PointLight.h"

// A point light limited to a cone, optionally spinning about z.
class SpotLight : public PointLight {
public:
    explicit SpotLight(int lightId = -1);
    ~SpotLight() override;

    // A direction change does not make the scene choose lights again.
    void Update(float dt) override;
    void Set(float newIntensity, float newRadius, const Color& newColor, const glm::vec3& newPosition,
             const glm::vec3& newDirection, float newInnerCutoff, float newOuterCutoff);
    // Spins about z from the current direction's angle in the x-y plane.
    void StartRotation(float speed);

    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 lastDirection{0.0f};
    float innerCutoff = 0.25f;  // radians
    float outerCutoff = 0.3f;
    bool spinning = false;
    float spinSpeed = 0.0f;
    float spinStartAngle = 0.0f;
    float spinAngle = 0.0f;
};
