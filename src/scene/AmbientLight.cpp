/*
 * Sets up an ambient light without a visible debug cube and leaves the per-frame work to Light.
 */
#include "scene/AmbientLight.h"

AmbientLight::AmbientLight(int lightId) : Light(lightId) {
    typeName = "AMBIENT LIGHT";
    lightType = 0;
    if (debugCube) debugCube->visible = false;
}

AmbientLight::~AmbientLight() = default;

void AmbientLight::Update(float dt) { Light::Update(dt); }

void AmbientLight::Set(float newIntensity, const Color& newColor) {
    intensity = newIntensity;
    color = newColor;
}
