/*
 * Builds a pinned cloth grid and gives its mesh a second, reversed set of triangles. SetParameters
 * drives the order: sides first, then the particles that depend on them, then the mesh.
 */
#include "nature/Flag.h"

#include "render/MeshData.h"
#include "render/ModelData.h"

Flag::Flag() {
    ownsModelCopy = true;
    material.SetVertexLit(true);
}

void Flag::SetParameters(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                         float newGravityMagnitude, bool newAnchorAllCorners) {
    anchorAllCorners = newAnchorAllCorners;
    // The cloth keeps the sides within its bounds and drops any earlier
    // grid; its own corners are then replaced by the flag's.
    Cloth::SetSides(newSwayMagnitude, newWidth, newHeight, newSwayTurnSpeed, newGravityMagnitude);
    CreateParticles(anchorAllCorners);
    BuildMesh();
}

void Flag::CreateParticles(bool allCorners) {
    // The new grid may not begin at index 0, so the corners are counted from its start. For 4 by 3
    // they are 0 and 8 on the left, 3 and 11 on the right.
    const long start = AddGrid();
    if (start < 0) return;
    const size_t first = static_cast<size_t>(start);
    const unsigned count = width * height;
    particles[first]->PinAll();
    particles[first + width * (height - 1)]->PinAll();
    if (!allCorners) return;
    particles[first + width - 1]->PinAll();
    particles[first + count - 1]->PinAll();
}

std::vector<unsigned int> Flag::TwoSidedIndices(unsigned w, unsigned h) {
    std::vector<unsigned int> out;
    // Without this, h = 0 would wrap the unsigned loop bound and w = 0 would reserve a huge size.
    if (h < 2 || w == 0) return out;
    out.reserve(size_t(w - 1) * (h - 1) * 12);
    // The last row starts no triangles. For w = 3, h = 2, vertex 1 gives {1, 4, 2} and {1, 3, 4},
    // each with its reverse; in all there are 24 indices.
    for (unsigned i = 0; i < w * h - w; ++i) {
        const unsigned col = i % w;
        if (col < w - 1) out.insert(out.end(), {i, i + w, i + 1, i, i + 1, i + w});
        if (col > 0) out.insert(out.end(), {i, i + w - 1, i + w, i, i + w, i + w - 1});
    }
    return out;
}

void Flag::BuildMesh() {
    Cloth::BuildMesh();
    MeshData* mesh = GeneratedMesh();
    if (!mesh) return;
    mesh->indices = TwoSidedIndices(width, height);
    UploadIndices(mesh, mesh->indices);
}
