#pragma once
#include <vector>

#include "scene/Entity3D.h"

class MeshData;
class Vine;

// A V-shaped leaf on a vine: it opens and unfolds while the vine's growth
// is beyond its place on the path, and closes and folds shut when the
// growth falls back. Its two halves fold about the middle line; fold 0
// closes them onto the middle plane, fold 1 lays the leaf flat.
//
// Owns its generated model; its tweens go with it.
class VineLeaf : public Entity3D {
public:
    explicit VineLeaf(Vine* vine);
    ~VineLeaf() override;

    void Update(float dt) override;

    // The leaf's corners and normals as fold gives them, 3 floats per
    // vertex, from the flat base copy.
    static void FoldedStreams(float fold, const std::vector<float>& basePositions,
                              const std::vector<float>& baseNormals, std::vector<float>& positions,
                              std::vector<float>& normals);
    // The flat leaf: 24 vertices, front and back.
    static void BaseStreams(std::vector<float>& positions, std::vector<float>& texCoords,
                            std::vector<float>& normals, std::vector<unsigned int>& indices);

    Vine* vine;  // not owned; the leaf's parent
    float positionOnVine = 0.0f;
    bool closed = true;
    float openAmount = 0.0f;
    float fold = 0.0f;
    float lastFold = -1.0f;
    float size = 1.0f;

private:
    void Open();
    void Close();
    void UpdateFold();

    std::vector<float> basePositions;
    std::vector<float> baseNormals;
    MeshData* mesh = nullptr;  // of the owned model
};
