#pragma once
#include <cstdint>
#include <vector>

#include "scene/Entity3D.h"

// A flat strip of quads under the "rainbow" texture, rippling in a
// travelling wave: every quad but the last is segmentWidth long and shows
// the texture's left half, the last is a head one unit long showing its
// right half. Owns its mesh; the rest shape stays in the mesh's position
// list and the rippled one is uploaded over it every frame.
class RainbowRibbon : public Entity3D {
public:
    // More quads than this are held at it (logged): the strip is rewritten
    // every frame.
    static constexpr int32_t kMaxSegments = 4096;

    explicit RainbowRibbon(int32_t segments);
    ~RainbowRibbon() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // The ribbon draws the strip it builds: a model given by a scene is
    // refused.
    void SetModel(ModelData* newModel) override;

    void BuildMesh();
    void Animate(float dt);
    // The positions uploaded by the last Animate, three floats a vertex.
    const std::vector<float>& GetRippledPositions() const { return rippled; }

    float waveTime = 0.0f;
    float speed = 5.0f;
    float waveLength = 0.25f;
    float segmentWidth = 0.15f;
    int32_t segments;

private:
    std::vector<float> rippled;
};
