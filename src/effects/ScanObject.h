#pragma once
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "scene/Entity3D.h"

// A model drawn with the "Scan" shader: a band of colour travels over it.
// The object only keeps the band's parameters and moves the band along;
// the band's shape is the shader's. It loads no model of its own: the
// factory sets the one a scene names, and code that builds one (the noise
// tube, the spiral tower's greebles) sets its own and its fields.
class ScanObject : public Entity3D {
public:
    ScanObject();
    ~ScanObject() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void SetShaderUniforms(Shader* shader) override;

    void SetScanColor(const Color& colour);
    void SetDirection(float x, float y, float z);

    // Band position units per second; the position only grows (for a
    // positive speed) and is never wrapped.
    float speed = 0.0f;
    float scanPosition = 0.0f;
    float repeat = 0.0f;
    float spread = 0.0f;
    float falloff = 0.0f;
    // Kept and written back; nothing draws with it.
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float sineSpeed = 0.05f;
    float sineMagnitude = 10.0f;
    Color scanColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // The scan keys from "speed" to "direction", shared by the writers of
    // the kinds built on this one.
    void WriteScanJSON(JsonWriter& writer);
};
