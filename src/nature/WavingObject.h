#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class Shader;

// A model that sways in its vertex shader: the "Wave" shaders bend it along
// the wave direction, more the further a vertex lies along the falloff axis,
// with a sideways shift between two heights. The entity only keeps the
// values and runs the phase. Scene files make it with "WAVING_OBJECT".
//
// With grabbing on, a drag that starts on the plant bends it toward the
// mouse, and letting go springs it back to its base magnitude. Subclasses
// (and whatever else stands on this one, such as a head that sways) reuse
// UpdateGrab and the draw.
class WavingObject : public Entity3D {
public:
    explicit WavingObject(bool randomStart);
    ~WavingObject() override;

    void Update(float dt) override;
    // The colour pass bends the plant; the picking pass draws it unbent.
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The mouse let go of a grabbed plant.
    virtual void OnRelease();

    // The mouse grab; Update calls it.
    void UpdateGrab();
    // Moves the phase on by waveSpeed x dt and folds it into [0, 2 pi); a
    // phase that is no number starts again at 0.
    void AdvancePhase(float dt);
    // The wave values the Wave shaders take, to the current program.
    void SetWaveUniforms(Shader* shader) const;

    // The bend that a drag of this many pixels gives: 10 at 256, 20 at 1024.
    static float DragMagnitude(float pixels);

    float waveSpeed = 0.5f;
    float baseMagnitude = 1.25f;
    float waveMagnitude = 1.25f;
    float perpendicularOffsetBaseLevel = 0.0f;
    float perpendicularOffsetTopLevel = 0.0f;
    float perpendicularOffsetMagnitude = 0.0f;
    glm::vec3 perpendicularOffsetDirection{0.0f};
    glm::vec3 waveDirection{0.0f};
    glm::vec3 baseWaveDirection{0.0f};
    glm::vec3 waveFalloffAxis{0.0f};
    float waveFalloffBase = 0.15f;
    float waveFalloffTop = 1.887f;
    float phase = 0.0f;  // the shader's "sine"
    float offset = -0.25f;
    bool randomStart = false;
    bool waving = true;
    bool grabEnabled = false;
    bool grabbed = false;
    glm::vec2 grabStart{0.0f};

protected:
    // The record's wave keys, shared by the kinds that write them.
    void WriteWaveJSON(JsonWriter& writer);
    // The open record of a plant that writes its look: tag, model and the
    // entity switches that differ from a new entity's.
    void WriteHeadJSON(JsonWriter& writer, const char* tag);
    // The burst of leaves a released grass or tree throws off, toward the
    // way it was bent; nothing when the plant is in no scene.
    void ThrowBurst();
};
