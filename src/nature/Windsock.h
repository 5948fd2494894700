#pragma once
#include <vector>

#include "nature/Cloth.h"

// A textured cloth tube that hangs from a fixed ring and waves in a random
// breeze: a grid whose first column is pinned on a circle, whose rows wrap
// round into a tube, and whose links shorten toward the tail so that the
// sock tapers. Scene files make it with "WINDSOCK"; it has no keys of its
// own.
//
// Columns run along the sock, rows round it.
class Windsock : public Cloth {
public:
    static constexpr unsigned kColumns = 14;
    static constexpr unsigned kRows = 9;

    Windsock();
    ~Windsock() override;

    // The fixed size and breeze, then the grid and the mesh through the
    // virtual table.
    void Configure();

    void WriteJSON(JsonWriter& writer) override;
    // The flat grid, then the first particle of every row moved onto the
    // mouth ring and pinned; nothing else is pinned.
    void CreateParticles() override;
    // Three sweeps; links push as well as pull, rows wrap round, and the
    // rest length falls from 0.25 at the mouth toward 0.10 at the tail.
    void RelaxConstraints(float dt) override;
    // Positions and normals re-specified from the particles.
    void UpdateMesh(float dt) override;
    void BuildMesh() override;

    // The radius of a ring of rows points 0.25 apart.
    static double MouthRadius(unsigned rows);
    // The rest length of the links of a particle in the column.
    static float RestLength(unsigned column, unsigned columns);
    // The tube's triangles: the grid, the strip that closes it, and the two
    // quads at each end of every row again, turned round, so the open ends
    // show their inside.
    static std::vector<unsigned int> TubeIndices(unsigned columns, unsigned rows);
    // Per particle: (column / (columns - 1), row / (rows - 1)).
    static std::vector<float> TubeTexCoords(unsigned columns, unsigned rows);
    // Minus the mean of the cross products of the triangles round each
    // particle, rows wrapping; not normalised.
    void TubeNormals(std::vector<float>& out) const;

private:
    bool HasWholeTube() const;
    // The particle's neighbours along and round the tube: left, right, up,
    // down, where they exist.
    void Neighbours(unsigned i, std::vector<unsigned>& out) const;

    std::vector<unsigned> around;  // scratch, refilled per particle
    // The frame's streams; the mesh's copies keep what the build gave them.
    std::vector<float> framePositions;
    std::vector<float> frameNormals;
};
