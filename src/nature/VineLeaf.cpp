/*
 * Builds a small two-sided leaf mesh in code and animates it from the growth of the vine it sits
 * on. Each Update compares that growth with the leaf's place and starts tweens through Open or
 * Close. The tweens write openAmount and fold, which Update then turns into scale, roll and, when
 * fold has changed, new vertex streams. The streams are derived from flat base copies kept by the
 * constructor, so repeated folding never accumulates error.
 */
#include "nature/VineLeaf.h"

#include <cmath>

#include "app/Tween.h"
#include "nature/PrivateMesh.h"
#include "nature/Vine.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

const int kSine = 1, kElastic = 6, kOut = 1;
const float kHalfPi = 1.5707963267948966f;

// The six corners of the V, with their texture coordinates; the middle
// line is corners 3 and 4.
struct Corner {
    float x, y, z, u, v;
};
// The outer edges sit half a unit to each side and half a unit back, so the folding can trade x
// against z at equal length.
const Corner kCorners[6] = {{-0.5f, 0.0f, -0.5f, 0.0f, 0.0f}, {-0.5f, 1.0f, -0.5f, 0.0f, 1.0f},
                            {0.0f, 0.0f, 0.0f, 0.5f, 0.0f},   {0.0f, 1.0f, 0.0f, 0.5f, 1.0f},
                            {0.5f, 0.0f, -0.5f, 1.0f, 0.0f},  {0.5f, 1.0f, -0.5f, 1.0f, 1.0f}};
// Corners 1 2 3, 3 2 4, 3 4 5, 5 4 6, counted from 0.
const int kFaceCorners[12] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};

}  // namespace

void VineLeaf::BaseStreams(std::vector<float>& positions, std::vector<float>& texCoords,
                           std::vector<float>& normals, std::vector<unsigned int>& indices) {
    positions.clear();
    texCoords.clear();
    normals.clear();
    indices.clear();
    // Corners are repeated for each triangle and each side, 12 + 12 = 24 vertices, because front
    // and back need opposite normals.
    for (int side = 0; side < 2; ++side) {
        const float n = side == 0 ? -1.0f : 1.0f;
        for (int corner : kFaceCorners) {
            const Corner& c = kCorners[corner];
            positions.insert(positions.end(), {c.x, c.y, c.z});
            texCoords.insert(texCoords.end(), {c.u, c.v});
            normals.insert(normals.end(), {n, 0.0f, n});
        }
    }
    for (unsigned i = 0; i < 12; ++i) indices.push_back(i);
    // The back is wound the other way, so each side shows from its own face.
    for (unsigned i = 12; i < 24; i += 3) indices.insert(indices.end(), {i, i + 2, i + 1});
}

void VineLeaf::FoldedStreams(float fold, const std::vector<float>& base, const std::vector<float>& baseNormals,
                             std::vector<float>& positions, std::vector<float>& normals) {
    // Fold 1 gives angle 0, so x is kept and z becomes 0, which is flat. Fold 0 gives a quarter
    // turn, so x becomes 0 and z is kept, which is shut. A fold above 1 makes the angle negative
    // and tips the halves past flat.
    const float angle = (1.0f - fold) * kHalfPi;
    const float c = std::cos(angle), s = std::sin(angle);
    positions = base;
    normals = baseNormals;
    for (std::size_t v = 0; v + 2 < base.size(); v += 3) {
        // The middle line (x 0) stays where it is.
        if (base[v] != 0.0f) {
            positions[v] = base[v] * c;
            positions[v + 2] = base[v + 2] * s;
        }
        // Base normals hold plus or minus 1 in x and z, so sine and cosine bring them to unit
        // length. This runs for the middle line too.
        normals[v] = baseNormals[v] * s;
        normals[v + 2] = baseNormals[v + 2] * c;
    }
}

VineLeaf::VineLeaf(Vine* owner) : vine(owner) {
    drawnInPickingPass = false;
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("vine_leaf", true);
    material.SetAlphaDiscardLimit(0.5f);
    material.SetVertexLit(true);

    auto* generated = new ModelData();
    generated->mesh = new MeshData();
    generated->mesh->CreateBuffers();
    SetModelCopy(generated);
    ownsModelCopy = true;
    mesh = generated->mesh;
    BaseStreams(mesh->positions, mesh->texCoords, mesh->normals, mesh->indices);
    // UpdateFold overwrites the mesh's own positions and normals, so the flat shape has to be kept
    // apart.
    basePositions = mesh->positions;
    baseNormals = mesh->normals;
    mesh->extent = 1.0f;
    // The index buffer binding is recorded in the bound vertex array, so the array must be bound
    // first.
    GL::BindVertexArray(mesh->vertexArray);
    UploadFloats(mesh->texCoordBuffer, mesh->texCoords, GL_STATIC_DRAW);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    UpdateFold();
    // Differs from the starting fold of 0, so the first Update uploads the streams again.
    lastFold = -1.0f;
    // Closed and invisible at birth.
    scale = glm::vec3(0.0f);
}

VineLeaf::~VineLeaf() {
    // The tweens first: they write into this leaf's floats.
    // The base deletes the leaf's own model.
    tweenOwner.CancelAll();
}

void VineLeaf::Update(float dt) {
    Entity3D::Update(dt);
    rotation.z = fold * kHalfPi;
    // A leaf caught while closing waits until openAmount is back at 0 before it opens again.
    // Growth exactly equal to the leaf's place does not open it.
    if (vine && vine->GetGrowth() > positionOnVine) {
        // Opening is under way once its tween runs, though the amount may
        // not have moved yet this frame.
        if (openAmount <= 0.0f && !Tweener::GetInstance()->IsTweening(&openAmount)) Open();
    } else if (!closed) {
        // The opening tweens may still be running and would write the same floats against the
        // closing ones.
        Tween::RemoveTweensOf(&fold);
        Tween::RemoveTweensOf(&openAmount);
        Close();
    }
    if (fold != lastFold) {
        lastFold = fold;
        UpdateFold();
    }
    const float s = size * openAmount;
    scale = glm::vec3(s);
}

// Restarts both amounts from 0. The size tween is given 1 and the fold tween 4, so the leaf is
// full size long before it has finished unfolding.
void VineLeaf::Open() {
    closed = false;
    Tween::RemoveTweensOf(&openAmount);
    Tween::RemoveTweensOf(&fold);
    openAmount = 0.0f;
    fold = 0.0f;
    Tween::To({{&openAmount, 1.0f}}, kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
    Tween::To({{&fold, 1.0f}}, kElastic, kOut, 0.0f, nullptr, Tweener::GetInstance(), 4.0f, &tweenOwner);
}

// Starts from the current amounts, so a half-open leaf closes without a jump. The caller removes
// running tweens first.
void VineLeaf::Close() {
    closed = true;
    Tween::To({{&openAmount, 0.0f}}, kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.25f, &tweenOwner);
    Tween::To({{&fold, 0.0f}}, kElastic, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
}

void VineLeaf::UpdateFold() {
    if (!mesh) return;
    FoldedStreams(fold, basePositions, baseNormals, mesh->positions, mesh->normals);
    UploadFloats(mesh->positionBuffer, mesh->positions, GL_DYNAMIC_DRAW);
    UploadFloats(mesh->normalBuffer, mesh->normals, GL_DYNAMIC_DRAW);
}
