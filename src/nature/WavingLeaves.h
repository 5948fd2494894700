#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A cluster of leaves (any model the scene file names) drawn with the
// breathing shader that sways it and tints the leaf texture with the
// material colour. Other breathing entities follow the scene's breathing
// clock; the leaves keep their own slow, fixed wave. Scene files make it
// with "WAVING_LEAVES".
class WavingLeaves : public Entity3D {
public:
    WavingLeaves();
    ~WavingLeaves() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    // Its model, its discard limit, its colour when not white, its place.
    void WriteJSON(JsonWriter& writer) override;
    // The tint: the material colour as "diffuseValue".
    void SetShaderUniforms(Shader* shader) override;

    glm::vec3 leafWaveAmplitude{0.0f};
    glm::vec3 leafWaveLength{0.0f};
    // Grows by 0.25 a second in each component, for the life of the leaves.
    glm::vec3 leafWaveOffset{0.0f};
};
