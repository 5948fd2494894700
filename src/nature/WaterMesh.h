#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A model that bends the picture behind it like moving water: it takes part
// in the screen-displacement pass with a displacement texture and scrolls
// its texture coordinates every frame. The model comes from the record's
// "model" key; the entity draws from a private copy of its mesh, since it
// rewrites the coordinates every frame.
class WaterMesh : public Entity3D {
public:
    WaterMesh(const std::string& displaceTexture, float scrollSpeedX, float scrollSpeedY, float displaceMagnitude,
              float uvScale);

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // A private copy of the model's mesh.
    void SetModel(ModelData* newModel) override;

    void SetWavelength(float x, float y, float z) { wavelength = glm::vec3(x, y, z); }
    void SetWaveAmplitude(float x, float y, float z) { waveamplitude = glm::vec3(x, y, z); }
    const std::vector<float>& GetScrolledCoordinates() const { return scrolledCoordinates; }

    std::string displaceTexture;
    float uvScale;
    float scrollSpeedX;
    float scrollSpeedY;
    glm::vec2 scrollOffset{0.0f};
    glm::vec3 wavelength{1.0f};
    glm::vec3 waveamplitude{1.0f};
    float waveSpeed = 1.0f;

protected:
    // The stored coordinates divided by uvScale, plus the accumulated
    // scroll, uploaded whole.
    void ScrollTextureCoordinates(float dt);
    // The keys every kind writes after "name", to "waveamplitude".
    void WriteWaterKeys(JsonWriter& writer, bool withDisplaceTexture);
    // "breathing" and its multiplier, when the material breathes.
    void WriteBreathing(JsonWriter& writer);
    // The whole record of a column or a fall, under the entity's type name.
    void WriteFallingWaterJSON(JsonWriter& writer);

    std::vector<float> scrolledCoordinates;
    // A column writes its own coordinates every frame after the base's
    // update: the base's scroll would be computed and uploaded for nothing.
    bool scrollsInBase = true;
};
