#pragma once
#include <glm/vec2.hpp>

#include "scene/Entity3D.h"

// Light rippling on a basin floor: the "caustic" texture bent by
// "causticDisplace" on a plane, its texture offset drifting with time.
class CausticPlane : public Entity3D {
public:
    CausticPlane();
    ~CausticPlane() override;

    void Update(float dt) override;
    void SetShaderUniforms(Shader* shader) override;

    // Texture units per second, along both axes.
    static constexpr float kDrift = 0.0125f;

    glm::vec2 textureOffset{0.0f};
};
