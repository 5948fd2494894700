// The indoor water surface without a window: its generated grid, the drift
// of its two normal maps and the material it is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "nature/InteriorWaterSurface.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class InteriorWaterSurfaceTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    RecordingGL gl;
    LogCapture log;
};

// Every vertex a triangle uses exists, every cell is two triangles, and the
// grid spans exactly the dimension with finite coordinates.
void ExpectWellFormedGrid(const InteriorWaterSurface& surface, glm::vec2 span, const std::string& label) {
    ASSERT_NE(surface.model, nullptr) << label;
    const MeshData* mesh = surface.model->mesh;
    ASSERT_NE(mesh, nullptr) << label;
    const size_t vertices = mesh->positions.size() / 3;
    EXPECT_EQ(vertices, static_cast<size_t>((surface.cells.x + 1) * (surface.cells.y + 1))) << label;
    EXPECT_EQ(mesh->indices.size(), static_cast<size_t>(surface.cells.x * surface.cells.y * 6)) << label;
    EXPECT_EQ(mesh->texCoords.size(), vertices * 2) << label;
    EXPECT_EQ(mesh->normals.size(), vertices * 3) << label;
    EXPECT_EQ(mesh->tangents.size(), vertices * 4) << label;
    for (unsigned index : mesh->indices) ASSERT_LT(index, vertices) << label;
    float maxX = 0.0f, maxZ = 0.0f;
    for (size_t v = 0; v < vertices; ++v) {
        ASSERT_TRUE(std::isfinite(mesh->positions[v * 3]) && std::isfinite(mesh->positions[v * 3 + 2])) << label;
        maxX = std::fmax(maxX, mesh->positions[v * 3]);
        maxZ = std::fmax(maxZ, mesh->positions[v * 3 + 2]);
        EXPECT_EQ(mesh->positions[v * 3 + 1], 0.0f) << label;
        EXPECT_FLOAT_EQ(mesh->texCoords[v * 2], mesh->positions[v * 3] * 0.05f) << label;
    }
    EXPECT_FLOAT_EQ(maxX, span.x) << label;
    EXPECT_FLOAT_EQ(maxZ, span.y) << label;
}

// The cells follow dimension / cell size, cut toward zero, never fewer than
// one (a surface smaller than a cell divided by zero) and never more than
// the cap; an unusable cell size is 4, an unusable extent 10, each logged.
TEST_F(InteriorWaterSurfaceTest, TheGridHasWholeCellsAtLeastOneAndAtMostTheCap) {
    constexpr int cap = InteriorWaterSurface::kMaxCells;
    const struct {
        int cellSize;
        glm::vec2 dimension;
        glm::ivec2 cells;
        glm::vec2 span;
        const char* logged;
    } cases[] = {
        {4, {10, 10}, {2, 2}, {10, 10}, nullptr},           // the record's default: cells of edge 5
        {1, {6, 4}, {6, 4}, {6, 4}, nullptr},               // a column's top
        {4, {9.9f, 4}, {2, 1}, {9.9f, 4}, nullptr},
        {4, {2, 3}, {1, 1}, {2, 3}, nullptr},               // under one cell
        {4, {0, 0}, {1, 1}, {0, 0}, nullptr},
        {0, {8, 8}, {2, 2}, {8, 8}, "cell size 0 is not usable; it is 4."},
        {-3, {8, 8}, {2, 2}, {8, 8}, "cell size -3 is not usable; it is 4."},
        {1000000000, {10, 10}, {1, 1}, {10, 10}, nullptr},  // a volume's "density" 1e9
        {1, {1e9f, 5}, {cap, 5}, {1e9f, 5}, nullptr},
        {4, {-5, 8}, {2, 2}, {10, 8}, "x extent -5 is not usable; it is 10."},
        {4, {8, NAN}, {2, 2}, {8, 10}, "z extent nan is not usable; it is 10."},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.cellSize) + " over " + std::to_string(c.dimension.x) + " x " +
                                  std::to_string(c.dimension.y);
        InteriorWaterSurface surface(c.cellSize, c.dimension);
        EXPECT_EQ(surface.cells, c.cells) << label;
        ExpectWellFormedGrid(surface, c.span, label);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << label << "\n" << log.Text();
        }
    }
}

// The triangles of one cell turn the same way (the grid faces up) and the
// model is the surface's own, made for it and unnamed, so that frustum
// culling treats the surface as its position.
TEST_F(InteriorWaterSurfaceTest, TheGridFacesUpAndIsTheSurfacesOwn) {
    InteriorWaterSurface a(4, {10, 10});
    InteriorWaterSurface b(4, {10, 10});
    EXPECT_TRUE(a.ownsModelCopy);
    EXPECT_NE(a.model, b.model);
    EXPECT_NE(a.model->mesh->positionBuffer, b.model->mesh->positionBuffer);
    EXPECT_EQ(a.boundingRadius, 0.0f);
    const MeshData* mesh = a.model->mesh;
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        const auto at = [&](size_t k) {
            const unsigned i = mesh->indices[t + k];
            return glm::vec3(mesh->positions[i * 3], mesh->positions[i * 3 + 1], mesh->positions[i * 3 + 2]);
        };
        const glm::vec3 n = glm::cross(at(1) - at(0), at(2) - at(0));
        EXPECT_GT(n.y, 0.0f) << "triangle " << t / 3;
    }
}

// Each map drifts at between one and two times its base speed, swinging
// with the clock; the offsets keep growing.
TEST_F(InteriorWaterSurfaceTest, TheMapsDriftAtOneToTwiceTheirBaseSpeeds) {
    InteriorWaterSurface surface(4, {10, 10});
    surface.Update(0.0f);
    // At time 0: sin 0 = 0 and cos 0 = 1.
    EXPECT_FLOAT_EQ(surface.coarseSpeed.x, 1.5f * 0.0125f);
    EXPECT_FLOAT_EQ(surface.coarseSpeed.y, 2.0f * 0.025f);
    EXPECT_FLOAT_EQ(surface.fineSpeed.x, 1.5f * 0.0375f);
    EXPECT_FLOAT_EQ(surface.fineSpeed.y, 2.0f * 0.0625f);
    EXPECT_EQ(surface.coarseOffset, glm::vec2(0.0f));

    glm::vec2 lastCoarse(0.0f), lastFine(0.0f);
    const glm::vec2 coarseBase(0.0125f, 0.025f), fineBase(0.0375f, 0.0625f);
    for (int frame = 0; frame < 2000; ++frame) {
        surface.Update(0.05f);
        for (int axis = 0; axis < 2; ++axis) {
            ASSERT_GE(surface.coarseSpeed[axis], coarseBase[axis] * 0.9999f);
            ASSERT_LE(surface.coarseSpeed[axis], coarseBase[axis] * 2.0001f);
            ASSERT_GE(surface.fineSpeed[axis], fineBase[axis] * 0.9999f);
            ASSERT_LE(surface.fineSpeed[axis], fineBase[axis] * 2.0001f);
            ASSERT_GT(surface.coarseOffset[axis], lastCoarse[axis]);
            ASSERT_GT(surface.fineOffset[axis], lastFine[axis]);
        }
        lastCoarse = surface.coarseOffset;
        lastFine = surface.fineOffset;
    }
    EXPECT_NEAR(surface.time, 100.0f, 0.01f);
    // At time 3π/2 the coarse x speed is at its base: sin = -1.
    InteriorWaterSurface other(4, {10, 10});
    other.Update(3.0f * 3.14159265f / 2.0f);
    EXPECT_NEAR(other.coarseSpeed.x, 0.0125f, 1e-6f);
}

// Drawn last and additively, grey with strong highlights, and the fine map
// on unit 3 beside both offsets.
TEST_F(InteriorWaterSurfaceTest, ItIsDrawnLastAdditivelyWithBothMapsAndOffsets) {
    InteriorWaterSurface surface(4, {10, 10});
    EXPECT_TRUE(surface.drawLast);
    EXPECT_TRUE(surface.usesTangents);
    EXPECT_EQ(surface.material.blendMode, 3);
    EXPECT_EQ(surface.material.color.r, 0.5f);
    EXPECT_EQ(surface.material.color.a, 1.0f);
    EXPECT_EQ(surface.material.specularValue.g, 4.0f);
    EXPECT_EQ(surface.material.specularIntensity, 32.0f);
    EXPECT_EQ(surface.GetTypeName(), "INTERIOR_WATERSURFACE");

    surface.coarseOffset = glm::vec2(0.25f, 0.5f);
    surface.fineOffset = glm::vec2(1.5f, 2.0f);
    Shader shader;
    shader.SetUniformLocation("secondaryNormalSampler", 7);
    shader.SetUniformLocation("coarseNormalMapOffset", 8);
    shader.SetUniformLocation("fineNormalMapOffset", 9);
    gl.Take();
    surface.SetShaderUniforms(&shader);
    const auto calls = gl.Take();
    const std::set<std::string> made(calls.begin(), calls.end());
    EXPECT_TRUE(made.count("ActiveTexture(" + std::to_string(GL_TEXTURE3) + ")"));
    EXPECT_TRUE(made.count("Uniform1i(7, 3)"));
    EXPECT_TRUE(made.count("Uniform2f(8, 0.25, 0.5)"));
    EXPECT_TRUE(made.count("Uniform2f(9, 1.5, 2)"));
}

}  // namespace
