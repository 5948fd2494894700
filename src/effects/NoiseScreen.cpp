#include "effects/NoiseScreen.h"

NoiseScreen::NoiseScreen(float scale, float time) : noiseScale(scale), noiseTime(time) { typeName = "NOISE_SCREEN"; }

NoiseScreen::~NoiseScreen() = default;
