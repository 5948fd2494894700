#pragma once

// A multiplier between 0 and 1 for a light's brightness, recomputed once per
// frame from the light's own clock. Owned by its light.
class LightIntensityFunc {
public:
    virtual ~LightIntensityFunc() = default;
    virtual void Update(float time) = 0;

    float speed = 1.0f;
    float value = 1.0f;
};

// "FLICKER": three draws per update, each passing below the speed; a later
// pass overrides an earlier one, and without a pass the value holds.
class LightIntensityFunc_Flicker : public LightIntensityFunc {
public:
    void Update(float time) override;
};

// "PULSE_SLOW": a sine of the light's clock, 0.5 at time 0.
class LightIntensityFunc_PulseSlow : public LightIntensityFunc {
public:
    void Update(float time) override;
};
