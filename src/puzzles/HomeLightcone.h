#pragma once
#include "scene/Entity3D.h"

// The visible cone of light in the home room, drawn unlit through the
// squeezing shader. Only the tweak bar changes how far it is squeezed.
class HomeLightcone : public Entity3D {
public:
    // How far the squeeze reaches along the cone, the same for every cone.
    static constexpr float kSqueezeDistance = 15.477f;

    HomeLightcone();
    ~HomeLightcone() override;

    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void SetShaderUniforms(Shader* shader) override;

    float squeeze = 0.0f;
};
