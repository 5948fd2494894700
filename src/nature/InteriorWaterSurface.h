#pragma once
#include <glm/vec2.hpp>

#include "scene/Entity3D.h"

class Texture2D;

// Still indoor water: a flat grid made at run time, drawn additively with two
// normal maps drifting against each other. Also the top of the water
// columns and volumes, which build one through the same constructor. Owns
// its generated model.
class InteriorWaterSurface : public Entity3D {
public:
    // cellSize: the wanted edge of one cell; at or below 0 it is 4 (logged).
    // dimension: the x and z extents; a negative or non-finite one is 10
    // (logged).
    InteriorWaterSurface(int cellSize, glm::vec2 dimension);
    ~InteriorWaterSurface() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void SetShaderUniforms(Shader* shader) override;

    // The cells along x and z the grid gets for a dimension and a cell size
    // (already made valid): at least one, at most kMaxCells, per axis.
    static glm::ivec2 CellCounts(glm::vec2 dimension, int cellSize);

    // A damaged file's huge surface is not a wish for billions of vertices.
    static constexpr int kMaxCells = 256;
    static constexpr int kDefaultCellSize = 4;

    glm::vec2 dimension{10.0f, 10.0f};
    int cellSize = kDefaultCellSize;
    glm::ivec2 cells{1, 1};
    float time = 0.0f;
    glm::vec2 coarseOffset{0.0f};
    glm::vec2 fineOffset{0.0f};
    glm::vec2 coarseSpeed{0.0f};
    glm::vec2 fineSpeed{0.0f};
    Texture2D* fineNormalMap = nullptr;  // the resource manager's

private:
    void BuildGrid();
    void LoadMaterial();
};
