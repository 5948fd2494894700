#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "effects/PerturbedModel.h"

// A perturbed model seen only through what it does to the picture behind
// it: the scene's displacement pass draws it, bending the copied frame by a
// displacement texture that scrolls over its (bent) surface, with the
// breathing wave when it breathes. The colour pass draws nothing of it.
class PerturbDisplaceEntity : public PerturbedModel {
public:
    PerturbDisplaceEntity(float speed, float globalRadius, int forceCount, float globalStrength, float globalOffset,
                          float displaceMagnitude, float uvScale, const std::string& displaceTexture,
                          float scrollSpeedX, float scrollSpeedY);
    ~PerturbDisplaceEntity() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // The offsets grow by the speeds; the copy's coordinates become the
    // loaded ones divided by uvScale and shifted by the offsets, uploaded
    // while the mesh keeps the loaded ones.
    void ScrollUVs(float dt);
    void SetWavelength(float x, float y, float z) { wavelength = glm::vec3(x, y, z); }
    void SetWaveAmplitude(float x, float y, float z) { waveamplitude = glm::vec3(x, y, z); }

    // Texture coordinates are divided by it; 0 (or no number) leaves them
    // undivided.
    float uvScale;
    float uvOffsetX = 0.0f;
    float uvOffsetY = 0.0f;
    float scrollSpeedX;
    float scrollSpeedY;
    std::string displaceTextureName;
    glm::vec3 wavelength{1.0f};
    glm::vec3 waveamplitude{1.0f};
    // Multiplies the breathing wave's offset every frame.
    float waveSpeed = 1.0f;
    std::vector<float> scrolledUVs;
};
