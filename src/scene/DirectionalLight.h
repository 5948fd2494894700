#pragma once
#include <glm/vec3.hpp>

#include "scene/Light.h"

// Light from one direction, everywhere alike.
class DirectionalLight : public Light {
public:
    explicit DirectionalLight(int lightId = -1);
    ~DirectionalLight() override;

    // Normalises the direction once it changed (while the light is on).
    void Update(float dt) override;
    void Set(float newIntensity, const Color& newColor, const glm::vec3& newDirection);

    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 lastDirection{0.0f};
};
