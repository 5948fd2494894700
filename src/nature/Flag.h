#pragma once
#include <vector>

#include "nature/Cloth.h"

// A cloth that hangs from its left edge, pinned at its two left corners (or
// at all four), and is drawn from both sides. Scene files make it with
// "FLAG"; its picture is the material's texture.
class Flag : public Cloth {
public:
    Flag();

    // Stores the values and builds a new grid and its mesh through the
    // virtual table, in place of any grid before; sides as the cloth's.
    void SetParameters(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                       float newGravityMagnitude, bool newAnchorAllCorners);
    // The cloth's grid, pinned at the left corners, and with all four also
    // at the right ones.
    virtual void CreateParticles(bool allCorners);
    using Cloth::CreateParticles;
    // The cloth's mesh with every triangle a second time, turned round.
    void BuildMesh() override;

    // The cloth's triangles, each followed by its reverse.
    static std::vector<unsigned int> TwoSidedIndices(unsigned w, unsigned h);

    bool anchorAllCorners = false;
};
