/*
 * Adds to Light a setter that changes intensity and colour together.
 */
#pragma once
#include "scene/Light.h"

// A constant colour added everywhere.
class AmbientLight : public Light {
public:
    explicit AmbientLight(int lightId = -1);
    ~AmbientLight() override;

    void Update(float dt) override;
    void Set(float newIntensity, const Color& newColor);
};
