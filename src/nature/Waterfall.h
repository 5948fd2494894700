#pragma once
#include <string>

#include "nature/WaterMesh.h"

class AudioLooper;

// A fall of water that can be switched on and off, with its looped sound.
// Two cut-off heights hide the water between them: switched on, the water
// comes into view from the top down; switched off, it vanishes from the top
// down. The sound's volume follows the cut-offs and its pan the camera.
//
// Owns its looper through the sound service; the room view halts the loop
// when the player leaves the fall's room, and the next update starts it
// again.
class Waterfall : public WaterMesh {
public:
    Waterfall(const std::string& displaceTexture, float scrollSpeedX, float scrollSpeedY, float displaceMagnitude,
              float uvScale);
    ~Waterfall() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // Placing the fall shows it whole.
    void SetPosition(float x, float y, float z) override;
    // The cut-off heights go to the shader with the rest.
    void BindUniforms(Shader* shader) override;

    void SetFlowing(bool on);
    // The limits from the current position and scale.
    void UpdateLimits();
    // The loop halted at once; the next update starts it again.
    void StopSound();
    AudioLooper* GetLooper() const { return looper; }
    // The looper's volume for this moment of the transition.
    float TransitionVolume() const;

    bool flowing = true;
    float upperLimit = 0.0f;
    float lowerLimit = 0.0f;
    float topCutoff = 0.0f;
    float bottomCutoff = 0.0f;
    float transitionSpeed = 40.0f;

    static constexpr float kAboveOrigin = 17.56f;
    static constexpr float kBelowOrigin = 23.15f;
    static constexpr float kCutoffSpread = 3.0f;

private:
    AudioLooper* looper = nullptr;
};
