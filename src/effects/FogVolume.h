#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class RoomHost;

// A box of ground fog: an open-topped box of its own (30 vertices, the top
// left out) scaled to the fog's size, drawn translucent with "GroundFog"
// and the "fog" texture, whose texture coordinates drift sideways at a rate
// that swings slowly between 0.125 and 0.25 texture widths a second. Its
// owner may change its colour and how fast the texture drifts.
class FogVolume : public Entity3D {
public:
    // density is kept for the scene file only; the box is dimension x by
    // dimension y by dimension z.
    FogVolume(float density, float dimensionX, float dimensionY, float dimensionZ);
    ~FogVolume() override;

    void Update(float dt) override;
    // The scene file's "dimension" is the current scale; no "scale" key.
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;
    // The box is its own mesh: a model named by a scene file is refused.
    void SetModel(ModelData* newModel) override;

    // The bottom's texture height when the "fog" texture is missing.
    static constexpr float kMissingTextureRowHeight = 1.0f / 64.0f;

    float density;
    glm::vec3 dimension;
    glm::vec2 textureOffset{0.0f};
    float clock = 0.0f;
    float driftSpeed = 1.0f;  // multiplies the drift of the texture offset
    // The room state that shows the fog's room; not owned, set on entering
    // the room.
    RoomHost* host = nullptr;

private:
    void BuildMesh();
    bool badTimeReported = false;
};
