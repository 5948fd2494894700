#pragma once
#include "scene/Entity3D.h"

// Static over the whole view: a screen quad of its own, drawn with the
// "Noise" shader through a fixed orthographic projection, without depth, so
// it hides what was drawn before it and what comes after draws over it. In
// the picking pass it clears the buffer to its own colour, answering for
// every pixel nothing after it covers. Its seed follows the noise screen's
// rule, every noiseSpeed seconds, the first after 1 s whatever the speed.
// Owns its quad.
class NoiseSky : public Entity3D {
public:
    NoiseSky();
    ~NoiseSky() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The sky draws its own quad: a model given by a scene is refused.
    void SetModel(ModelData* newModel) override;

    void BuildQuad();

    float noiseScale = 3.0f;
    // Seconds between seeds (the scene key's name).
    float noiseSpeed = 1.0f;
    float seed = 0.0f;
    float seedTimer = 1.0f;

private:
    bool badPeriodReported = false;
};
