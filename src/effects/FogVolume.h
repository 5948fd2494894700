#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A box of slowly drifting fog: the "fog" texture on a centred cube, drawn
// last with the "GroundFog" shader. Its owner may change its colour and how
// fast the texture drifts.
class FogVolume : public Entity3D {
public:
    // density: how thick the fog looks, 0 clear .. 1 opaque (outside that,
    // or not finite, it is clamped, logged when not finite). dimension: the
    // box's size, its scale.
    FogVolume(float density, const glm::vec3& dimension);

    void Update(float dt) override;
    void SetShaderUniforms(Shader* shader) override;

    // Units of texture per second at a driftSpeed of 1.
    static constexpr float kBaseDriftX = 0.02f;
    static constexpr float kBaseDriftY = 0.01f;

    float density = 1.0f;
    glm::vec3 dimension{1.0f};
    float driftSpeed = 1.0f;  // multiplies the drift of the texture offset
    glm::vec2 textureOffset{0.0f};
};
