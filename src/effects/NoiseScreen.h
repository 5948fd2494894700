#pragma once
#include "scene/Entity3D.h"
#include "scene/TweenableParameter.h"

// A model showing television static: drawn unlit with the "Noise" shader,
// whose seed is drawn afresh every seedTime seconds. The model is a shared
// one (the factory's "model", or the one a machine that carries a screen
// names); the screen loads none itself. Its animated value is the noise
// scale.
class NoiseScreen : public Entity3D, public TweenableParameter {
public:
    NoiseScreen(float noiseScale, float seedTime);
    ~NoiseScreen() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void SetShaderUniforms(Shader* shader) override;
    float* GetTweenableParameter() override { return &noiseScale; }

    float noiseScale;
    float seed = 0.0f;
    float seedTimer;
    // Seconds between seeds; meant to be above 0 (see NoiseSeedClock).
    float seedTime;

private:
    bool badPeriodReported = false;
};
