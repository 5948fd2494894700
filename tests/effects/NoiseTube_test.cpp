// The noise tube's mesh: its size and flat sides, the swell of one vertex,
// segments that wrap whole, rebuilds only on a new count, and counts or
// speeds that would break it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/NoiseTube.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class NoiseTubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override { ShaderLibrary::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// 4 x 6 x 10 vertices, 6 x 6 x 10 indices; no vertex is shared between two
// sides or two segments; and with radius 1, no noise time and no scroll,
// the base (5, 0, 0) is drawn at 5 x 1 x 1.125 x 1.5 + cos 0 = 9.4375.
TEST_F(NoiseTubeTest, ASixByTenTubeIsBuiltFlatAndSwells) {
    NoiseTube tube(1.0f, 6, 10, 1.0f, 1.0f);
    ASSERT_NE(tube.model, nullptr);
    const MeshData& mesh = *tube.model->mesh;
    EXPECT_EQ(mesh.positions.size(), 240u * 3);
    EXPECT_EQ(mesh.indices.size(), 360u);
    EXPECT_EQ(mesh.normals.size(), 240u * 3);
    EXPECT_TRUE(mesh.texCoords.empty());
    EXPECT_EQ(tube.overrideShader->GetName(), "Scan");

    std::set<unsigned int> used;
    for (size_t quad = 0; quad < 60; ++quad) {
        std::set<unsigned int> corners(mesh.indices.begin() + 6 * quad, mesh.indices.begin() + 6 * quad + 6);
        EXPECT_EQ(corners.size(), 4u) << quad;
        for (unsigned int corner : corners) EXPECT_TRUE(used.insert(corner).second) << "shared vertex " << corner;
    }
    EXPECT_EQ(used.size(), 240u);

    const std::vector<float>& drawn = tube.GetWorkingPositions();
    EXPECT_FLOAT_EQ(mesh.positions[0], 5.0f);
    EXPECT_FLOAT_EQ(drawn[0], 9.4375f);
    EXPECT_NEAR(drawn[1], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(drawn[2], 0.0f);
    // Each triangle's normal is unit length on a tube that has a radius.
    for (size_t k = 0; k < mesh.normals.size(); k += 3) {
        const float length = std::hypot(mesh.normals[k], mesh.normals[k + 1], mesh.normals[k + 2]);
        ASSERT_NEAR(length, 1.0f, 1e-4f) << k / 3;
    }
}

// Rings move along +z; the segment whose start passes the end comes back at
// the start whole, its far ring included.
TEST_F(NoiseTubeTest, ASegmentPastTheEndReentersWhole) {
    NoiseTube tube(1.0f, 6, 10, 0.0f, 0.0f);
    const size_t segment = 4 * 6;  // vertices of one segment
    const struct {
        float scroll;
        size_t firstSegment;
        float nearZ, farZ;
    } cases[] = {
        {0.0f, 0, 0.0f, 1.0f},
        {9.5f, 0, 9.5f, 10.5f},  // starts inside: kept whole, past the end
        {9.5f, 1, 0.5f, 1.5f},   // starts past the end: wrapped whole
        {2.25f, 9, 1.25f, 2.25f},
    };
    for (const auto& c : cases) {
        tube.scroll = c.scroll;
        tube.UpdateMesh();
        const std::vector<float>& drawn = tube.GetWorkingPositions();
        const size_t first = c.firstSegment * segment;
        for (size_t v = first; v < first + segment; ++v) {
            const float expected = v - first < segment / 2 ? c.nearZ : c.farZ;
            ASSERT_FLOAT_EQ(drawn[3 * v + 2], expected) << c.scroll << " vertex " << v;
        }
    }
    // Three and a quarter lengths in one frame still leave a quarter.
    tube.scrollSpeed = 32.5f;
    tube.scroll = 0.0f;
    tube.Update(1.0f);
    EXPECT_FLOAT_EQ(tube.scroll, 2.5f);
}

TEST_F(NoiseTubeTest, OnlyANewCountRebuildsTheMesh) {
    NoiseTube tube(1.0f, 6, 10, 1.0f, 1.0f);
    const GLuint first = tube.model->mesh->vertexArray;
    tube.Update(0.1f);
    EXPECT_EQ(tube.model->mesh->vertexArray, first);
    tube.sidecount = 8;
    tube.Update(0.1f);
    const GLuint second = tube.model->mesh->vertexArray;
    EXPECT_NE(second, first);
    EXPECT_EQ(tube.model->mesh->positions.size(), 4u * 8 * 10 * 3);
    EXPECT_EQ(tube.GetBuiltSidecount(), 8);
    tube.Update(0.1f);
    EXPECT_EQ(tube.model->mesh->vertexArray, second);

    FakeModel other;
    tube.SetModel(&other.model);
    EXPECT_EQ(tube.model->mesh->vertexArray, second) << "a scene's model never replaces the tube";
}

// Counts below 2 or above 1024 are clamped and said; speeds that would
// leave the scroll no number, or too large to subtract from, end the frame.
TEST_F(NoiseTubeTest, BadCountsAreClampedAndBadSpeedsEndTheFrame) {
    const struct {
        int sidecount, segments;
        int builtSides, builtSegments;
        size_t lines;
    } cases[] = {
        {0, 10, 2, 10, 1}, {-5, -7, 2, 2, 2}, {1, 2, 2, 2, 1}, {2, 2, 2, 2, 0}, {6, 5000, 6, 1024, 1},
    };
    for (const auto& c : cases) {
        LogCapture own;
        NoiseTube tube(1.0f, c.sidecount, c.segments, 1.0f, 1.0f);
        EXPECT_EQ(tube.GetBuiltSidecount(), c.builtSides) << c.sidecount;
        EXPECT_EQ(tube.GetBuiltSegments(), c.builtSegments) << c.segments;
        EXPECT_EQ(tube.model->mesh->indices.size(), 6u * c.builtSides * c.builtSegments);
        EXPECT_EQ(own.Messages().size(), c.lines) << own.Text();
    }
    NoiseTube tube(1.0f, 6, 10, 1.0f, 1.0f);
    tube.segments = 0;  // as a tweak bar could leave it
    tube.Update(0.1f);
    EXPECT_EQ(tube.GetBuiltSegments(), 2);
    for (float speed : {1.0e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        tube.scrollSpeed = speed;
        tube.Update(1.0f);
        EXPECT_TRUE(std::isfinite(tube.scroll)) << speed;
        EXPECT_LE(tube.scroll, 2.0f) << speed;
    }
}

}  // namespace
