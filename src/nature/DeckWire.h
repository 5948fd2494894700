#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "nature/Rope.h"

// A short flat cable drawn as a ribbon 2 wide and 0.25 thick: the cassette
// deck's wire and the headset's. A rope anchored at both ends under gravity
// 1 without sway; its first particle can bob up and down. Built in code,
// never from scene files.
class DeckWire : public Rope {
public:
    // From (length, 0, 0) to its origin, or with startAtOrigin from its
    // origin to (length, 0, 0); one particle per connection length. A length
    // or connection length that is not above 0 makes a wire without
    // particles, which draws nothing.
    DeckWire(float length, float connectionLength, bool startAtOrigin);
    ~DeckWire() override;

    // The rope's step, its relaxation and mesh refresh; then the entity's
    // update, the lit material, the ribbon, and the bob of particle 0 (0.25
    // sin of the time since it was made) for the next frame.
    void Update(float dt) override;
    void CreateParticles() override;
    void BuildMesh() override;
    // The ribbon is rebuilt by Update, not as a tube.
    void UpdateMesh(float) override {}
    void WriteJSON(JsonWriter& writer) override { Entity3D::WriteJSON(writer); }

    // One ring of the cross-section at every particle but the last, turned
    // across the segment to the next one; four sides per segment, six
    // vertices each, normals away from their ring's centre.
    void RebuildRibbon();

    // The ribbon's streams as the last rebuild made them.
    const std::vector<float>& RibbonPositions() const { return ribbonPositions; }
    const std::vector<float>& RibbonNormals() const { return ribbonNormals; }
    const std::vector<float>& RibbonTexCoords() const { return ribbonTexCoords; }

    // A wire of this many particles or more is cut to it, logged.
    static constexpr int kMostParticles = 1024;

    float bobClock = 0.0f;
    bool bobEnabled = true;
    // The centres of the ribbon's rings at the last rebuild.
    std::vector<glm::vec3> ringCentres;

private:
    std::vector<float> ribbonPositions;
    std::vector<float> ribbonNormals;
    std::vector<float> ribbonTexCoords;
};
