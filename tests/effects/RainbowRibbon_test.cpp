// The rainbow ribbon: a strip of trail quads and a longer head, its two
// halves of the texture, and a ripple that travels over a rest shape it
// never changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/RainbowRibbon.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class RainbowRibbonTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// 20 segments make a strip 19 x 0.15 + 1 = 3.85 long; one segment is only
// the head; none is an empty mesh. The trail shows u 0.01 to 0.49, the head
// 0.5 to 1, and no vertex is shared.
TEST_F(RainbowRibbonTest, TheStripIsTrailQuadsAndALongerHead) {
    const struct {
        int segments;
        float length;
    } cases[] = {{20, 3.85f}, {1, 1.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        RainbowRibbon ribbon(c.segments);
        ASSERT_NE(ribbon.model, nullptr);
        const MeshData& mesh = *ribbon.model->mesh;
        const size_t vertices = 6u * static_cast<size_t>(c.segments);
        ASSERT_EQ(mesh.positions.size(), 3 * vertices) << c.segments;
        ASSERT_EQ(mesh.texCoords.size(), 2 * vertices) << c.segments;
        std::vector<unsigned int> inOrder(vertices);
        for (size_t k = 0; k < vertices; ++k) inOrder[k] = static_cast<unsigned int>(k);
        EXPECT_EQ(mesh.indices, inOrder) << c.segments;
        EXPECT_TRUE(ribbon.ownsModelCopy);
        EXPECT_TRUE(ribbon.material.unlit);
        EXPECT_FLOAT_EQ(ribbon.material.alphaDiscardLimit, 0.125f);
        EXPECT_NE(ribbon.material.diffuseTexture, nullptr) << "the \"rainbow\" texture";
        if (vertices == 0) continue;
        float longest = 0.0f;
        for (size_t v = 0; v < vertices; ++v) {
            longest = std::max(longest, mesh.positions[3 * v]);
            EXPECT_EQ(mesh.positions[3 * v + 2], 0.0f);
            const float u = mesh.texCoords[2 * v];
            const bool head = v >= vertices - 6;
            EXPECT_TRUE(head ? (u == 0.5f || u == 1.0f) : (u == 0.01f || u == 0.49f)) << "vertex " << v << " u " << u;
        }
        EXPECT_NEAR(longest, c.length, 1e-5f) << c.segments;
        // The head's first corner is where the trail ends.
        EXPECT_NEAR(mesh.positions[3 * (vertices - 6)], (c.segments - 1) * 0.15f, 1e-5f);
    }
}

// At phase 0 a vertex at x = 0 keeps its y and moves 0.1 along z. As the
// phase grows the ripple in y travels toward -x and the one in z toward
// +x: after the wave has moved a segment's width (0.15 = 0.25 x 0.6), each
// vertex shows what its neighbour a segment ahead (in y) or behind (in z)
// showed before. The rest shape is never touched.
TEST_F(RainbowRibbonTest, TheRippleTravelsOverAnUnchangedRestShape) {
    RainbowRibbon ribbon(20);
    const std::vector<float> rest = ribbon.model->mesh->positions;
    ribbon.Animate(0.0f);
    const std::vector<float> before = ribbon.GetRippledPositions();
    EXPECT_FLOAT_EQ(before[1], 0.0f);
    EXPECT_FLOAT_EQ(before[2], 0.1f);
    ribbon.Animate(0.6f / ribbon.speed);
    const std::vector<float>& after = ribbon.GetRippledPositions();
    const size_t segment = 6 * 3;  // floats of one trail quad
    for (size_t k = segment; k + segment < 19 * segment; k += 3) {
        EXPECT_NEAR(after[k + 1] - rest[k + 1], before[k + segment + 1] - rest[k + segment + 1], 1e-4f) << k / 3;
        EXPECT_NEAR(after[k + 2], before[k - segment + 2], 1e-4f) << k / 3;
    }
    EXPECT_EQ(ribbon.model->mesh->positions, rest);

    for (float dt : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ribbon.Update(dt);
        for (float v : ribbon.GetRippledPositions()) ASSERT_TRUE(std::isfinite(v)) << dt;
    }
}

}  // namespace
