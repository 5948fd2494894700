#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "nature/LowPolyWater.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/GlWindow.h"

namespace {

// The splash's settings but for the grid size.
LowPolyWater* SplashWater(int size) {
    return new LowPolyWater(size, size, 0.0f, 0.1f, 0.0f, 4.0f, -5.0f, 1.0f, 1.0f, 0.0f, 16.0f, 16.0f, 0.0f);
}

class LowPolyWaterGlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.Ok()); }
    std::vector<float> BufferContents(GLuint buffer, size_t floats) {
        std::vector<float> out(floats, -99.0f);
        GL::BindArrayBuffer(buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), out.data());
        return out;
    }
    GlWindow window{32, 32};
};

TEST_F(LowPolyWaterGlTest, TheGridIsTwoUnsharedTrianglesPerCell) {
    std::unique_ptr<LowPolyWater> small(SplashWater(2));
    const MeshData* mesh = small->model->mesh;
    const std::vector<float> expected = {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1};
    EXPECT_EQ(mesh->positions, expected);
    EXPECT_EQ(mesh->indices, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(mesh->texCoords[5 * 2], 0.5f);  // (1, 1) over a width of 2
    EXPECT_EQ(small->origin, glm::vec3(1, 0, 1));

    std::unique_ptr<LowPolyWater> credits(SplashWater(48));
    EXPECT_EQ(credits->model->mesh->positions.size(), 13254u * 3);

    // Too small for a triangle: nothing to move, nothing breaks.
    std::unique_ptr<LowPolyWater> empty(SplashWater(1));
    empty->Update(0.016f);
    EXPECT_TRUE(empty->model->mesh->indices.empty());
    EXPECT_FALSE(GL::CheckError());
}

TEST_F(LowPolyWaterGlTest, OnlyTheCircularWaveMovesTheSplashSea) {
    std::unique_ptr<LowPolyWater> water(SplashWater(32));
    water->UpdateMatrix();
    water->Update(0.1f);  // sineTime -0.5
    const MeshData* mesh = water->model->mesh;
    const std::vector<float>& moved = water->GetDisplacedPositions();
    int checked = 0;
    for (size_t v = 0; v < moved.size(); v += 3 * 97) {
        EXPECT_FLOAT_EQ(moved[v], mesh->positions[v]);
        EXPECT_FLOAT_EQ(moved[v + 2], mesh->positions[v + 2]);
        const float d = std::hypot(16.0f - moved[v], 16.0f - moved[v + 2]);
        // The quick square root is off by up to about 0.2 %.
        EXPECT_NEAR(moved[v + 1], std::sin(d - 0.5f) * 4.0f, 0.01f + 0.01f * d) << v;
        ++checked;
    }
    EXPECT_GT(checked, 50);
    // What the GL holds is what was computed.
    EXPECT_EQ(BufferContents(mesh->positionBuffer, moved.size()), moved);

    // Facet normals: the unnormalised cross product of the moved triangle.
    const std::vector<float> normals = BufferContents(mesh->normalBuffer, moved.size());
    const glm::vec3 p0(moved[0], moved[1], moved[2]), p1(moved[3], moved[4], moved[5]),
        p2(moved[6], moved[7], moved[8]);
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    for (int i = 0; i < 9; i += 3) {
        EXPECT_NEAR(normals[i], n.x, 1e-5f);
        EXPECT_NEAR(normals[i + 1], n.y, 1e-5f);
        EXPECT_NEAR(normals[i + 2], n.z, 1e-5f);
    }

    // At the origin of the rings the height is the phase's alone; the world
    // point (0, 0) is the grid's centre, the origin of the rings.
    EXPECT_NEAR(water->GetHeightAt(0.0f, 0.0f).y, std::sin(-0.5f) * 4.0f, 0.01f);
    EXPECT_FALSE(water->material.unlit);
}

TEST_F(LowPolyWaterGlTest, GerstnerWavesFollowTheNormalisedDirection) {
    // gerstSpeed 1, wavelength 2, Q 0.5, magnitude 2; direction (3, 4).
    LowPolyWater water(4, 4, 1.0f, 2.0f, 0.5f, 0.0f, 0.0f, 1.0f, 3.0f, 4.0f, 0.0f, 0.0f, 2.0f);
    water.Update(0.25f);
    EXPECT_FLOAT_EQ(water.normalizedDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(water.normalizedDirection.y, 0.8f);
    const float x = 1.0f, z = 2.0f, k = 3.14159265f / 2.0f, p = 0.6f * x + 0.8f * z;
    float qs = 0.0f, ys = 0.0f;
    for (float wave : {2.0f * k, 1.5f * k}) {
        const float phase = wave * p + 0.25f;
        qs += 0.5f * 2.0f * std::cos(phase);
        ys += std::sin(phase);
    }
    const glm::vec3 g = water.Gerstner(x, z);
    EXPECT_NEAR(g.x, x + 0.5f * qs * 0.6f, 1e-5f);
    EXPECT_NEAR(g.y, ys, 1e-5f);
    EXPECT_NEAR(g.z, z + 0.5f * qs * 0.8f, 1e-5f);
}

}  // namespace
