// The flag without a window: where it is pinned, its two-sided mesh, and
// the grids it is given again or refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nature/Flag.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

std::set<size_t> Pinned(const Flag& flag) {
    std::set<size_t> pinned;
    for (size_t i = 0; i < flag.particles.size(); ++i) {
        const RopeParticle& p = *flag.particles[i];
        if (p.pinnedX || p.pinnedY || p.pinnedZ) {
            EXPECT_TRUE(p.pinnedX && p.pinnedY && p.pinnedZ) << i;
            pinned.insert(i);
        }
    }
    return pinned;
}

class FlagTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

TEST_F(FlagTest, ItHangsFromItsLeftCornersOrFromAllFour) {
    const struct {
        unsigned w, h;
        bool all;
        std::set<size_t> pinned;
    } rows[] = {
        {9, 5, false, {0, 36}},
        {9, 5, true, {0, 8, 36, 44}},
        {2, 2, false, {0, 2}},
        {3, 4, true, {0, 2, 9, 11}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
        Flag flag;
        flag.SetParameters(0.005f, r.w, r.h, 0.001f, 0.1f, r.all);
        EXPECT_EQ(flag.anchorAllCorners, r.all);
        ASSERT_EQ(flag.particles.size(), size_t(r.w) * r.h);
        EXPECT_EQ(Pinned(flag), r.pinned);
        EXPECT_EQ(flag.particles[r.w + 1 < flag.particles.size() ? r.w + 1 : 1]->position,
                  r.w + 1 < flag.particles.size() ? glm::vec3(0.25f, -0.25f, 0.0f) : glm::vec3(0.25f, 0.0f, 0.0f));
    }
    // A free corner falls and sways; the pinned ones stay.
    Flag flag;
    flag.SetParameters(0.005f, 9, 5, 0.001f, 0.1f, false);
    const glm::vec3 top = flag.particles[0]->position, freeCorner = flag.particles[8]->position;
    for (int i = 0; i < 60; ++i) flag.Update(0.016f);
    EXPECT_EQ(flag.particles[0]->position, top);
    EXPECT_NE(flag.particles[8]->position, freeCorner);
}

// Each cloth triangle, then the same turned round: both faces drawn.
TEST_F(FlagTest, EveryTriangleIsDrawnFromBothSides) {
    Flag flag;
    flag.SetParameters(0.005f, 9, 5, 0.001f, 0.1f, false);
    ASSERT_NE(flag.model, nullptr);
    const std::vector<unsigned int>& indices = flag.model->mesh->indices;
    ASSERT_EQ(indices.size(), 384u);
    const std::vector<unsigned int> cloth = Cloth::GridIndices(9, 5);
    ASSERT_EQ(cloth.size(), 192u);
    for (size_t t = 0; t < cloth.size() / 3; ++t) {
        const unsigned* c = &cloth[t * 3];
        const unsigned* f = &indices[t * 6];
        EXPECT_EQ(std::vector<unsigned>(f, f + 3), std::vector<unsigned>(c, c + 3)) << t;
        EXPECT_EQ(std::vector<unsigned>(f + 3, f + 6), std::vector<unsigned>({c[0], c[2], c[1]})) << t;
    }
    EXPECT_TRUE(flag.material.vertexLit);
    EXPECT_TRUE(flag.material.unlit);
}

// Under two a side would pin particles that are not there or divide by
// zero: it is made 2, as large ones are capped, logged; a second call
// replaces the grid and its mesh rather than adding to them.
TEST_F(FlagTest, SidesAreKeptWithinBoundsAndASecondCallReplacesTheGrid) {
    const struct {
        unsigned w, h, keptW, keptH;
    } rows[] = {{0, 5, 2, 5}, {1, 1, 2, 2}, {9, 1, 9, 2}, {100000, 5, 256, 5}, {4294967295u, 3, 256, 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
        const size_t from = log.Text().size();
        Flag flag;
        flag.SetParameters(0.005f, r.w, r.h, 0.001f, 0.1f, true);
        EXPECT_EQ(flag.width, r.keptW);
        EXPECT_EQ(flag.height, r.keptH);
        EXPECT_EQ(flag.particles.size(), size_t(r.keptW) * r.keptH);
        EXPECT_EQ(Pinned(flag).size(), 4u);
        EXPECT_NE(log.Text().find("it is made", from), std::string::npos) << log.Text();
        flag.Update(0.016f);
        for (const RopeParticle* p : flag.particles) EXPECT_TRUE(std::isfinite(p->position.y));
    }
    Flag flag;
    flag.SetParameters(0.005f, 9, 5, 0.001f, 0.1f, false);
    flag.SetParameters(0.005f, 4, 3, 0.001f, 0.1f, true);
    EXPECT_EQ(flag.particles.size(), 12u);
    EXPECT_EQ(Pinned(flag), (std::set<size_t>{0, 3, 8, 11}));
    EXPECT_EQ(flag.model->mesh->indices.size(), Flag::TwoSidedIndices(4, 3).size());
}

}  // namespace
