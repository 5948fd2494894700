#pragma once
#include <string>

#include "scene/Entity3D.h"

// A screen of moving noise. Until its shader comes with the other
// decorative effects it keeps its two noise values and draws its model
// plainly, so the machines that carry one already show their screens.
class NoiseScreen : public Entity3D {
public:
    NoiseScreen(float noiseScale, float noiseTime);
    ~NoiseScreen() override;

    float noiseScale;
    // The seed time of the noise; the tweak bars keep it above 0.
    float noiseTime;
};
