/*
 * Computes brightness multipliers: one from random draws that ignore the time passed in, one from
 * a sine moved from -1..1 to 0..1.
 */
#include "scene/LightIntensityFunc.h"

#include <cmath>

#include "app/Random.h"

void LightIntensityFunc_Flicker::Update(float) {
    if (speed > RandomFloat(0.0f, 1.0f)) value = 1.0f;
    if (speed > RandomFloat(0.0f, 1.0f)) value = 0.75f;
    if (speed > RandomFloat(0.0f, 1.0f)) value = 0.5f;
}

void LightIntensityFunc_PulseSlow::Update(float time) {
    const float angle = speed * time;
    value = static_cast<float>((std::sin(static_cast<double>(angle)) + 1.0) * 0.5);
}
