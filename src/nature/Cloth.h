#pragma once
#include <vector>

#include "nature/Rope.h"

// A rope whose particles form a grid, row by row from the top left, 0.25
// apart and hanging from its four pinned corners: relaxed as a net of
// springs between left, right, upper and lower neighbours, and drawn as one
// vertex per particle whose positions and normals follow the net every
// frame. Scene files make it with "CLOTH"; flags, webs and windsocks build on
// it.
class Cloth : public Rope {
public:
    // Each side of a grid is kept within these.
    static constexpr unsigned kMinSide = 2;
    static constexpr unsigned kMaxSide = 256;
    static constexpr float kRestLength = 0.25f;

    Cloth();
    ~Cloth() override;

    void CreateParticles() override;
    // Three sweeps in particle order; each particle's distances to its
    // neighbours are measured before any of them moves, and its corrections
    // and its neighbours' are applied before the next particle.
    void RelaxConstraints(float dt) override;
    // Re-specifies positions and normals; the mesh's copies keep what the
    // build gave them.
    void UpdateMesh(float dt) override;
    void BuildMesh() override;
    // Not a rope's record: the cloth keeps the entity's own write-back.
    void WriteJSON(JsonWriter& writer) override { Entity3D::WriteJSON(writer); }

    // Stores the values and builds a new grid and its mesh through the
    // virtual table, in place of any grid before. A side outside 2 .. 256
    // is brought within, logged.
    void SetParameters(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                       float newGravityMagnitude);

    // The mesh's streams, apart from their upload. Per particle: (col /
    // (width - 1), 1 - row / (height - 1)).
    static std::vector<float> GridTexCoords(unsigned w, unsigned h);
    // Each cell split along its top-right to bottom-left diagonal.
    static std::vector<unsigned int> GridIndices(unsigned w, unsigned h);
    void GridPositions(std::vector<float>& out) const;
    // Not normalised: minus the mean of the cross products of the triangles
    // round each particle, (0, 0, 0.0625) on a flat net at rest.
    void GridNormals(std::vector<float>& out) const;

    unsigned width = 0;
    unsigned height = 0;

protected:
    // The grid's mesh with these texture coordinates and triangles; its
    // positions and normals wait for the first update.
    void BuildMeshWith(std::vector<float> texCoords, std::vector<unsigned int> indices);
    // Adds width x height particles at rest, row by row from the top left;
    // the index of the first, or -1 when none could be made.
    long AddGrid();
    // Stores the values, the sides brought within bounds (logged), and
    // drops any grid before.
    void SetSides(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                  float newGravityMagnitude);

private:
    bool HasWholeGrid() const;

    std::vector<unsigned> neighbours;  // scratch, refilled per particle
    std::vector<float> framePositions;
    std::vector<float> frameNormals;
};
