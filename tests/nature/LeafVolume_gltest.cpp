// Falling leaves and snow drawn for real: one instanced draw per box per
// frame, the box's colour on every leaf, and a box without flakes drawing
// nothing at all.
#include <gtest/gtest.h>

#include <vector>

#include "nature/LeafVolume.h"
#include "nature/SnowVolume.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 128;

class LeafVolumeGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override { Look(glm::vec3(0.0f, 0.0f, -25.0f), glm::vec3(0.0f)); }

    static int Count(const std::vector<Texel>& frame, bool (*test)(const Texel&)) {
        int n = 0;
        for (const Texel& t : frame) n += test(t);
        return n;
    }
};

// A red box of leaves shows red leaves and nothing of another hue, drawn
// once per frame.
TEST_F(LeafVolumeGlTest, ARedBoxShowsRedLeavesInOneDraw) {
    auto* box = new LeafVolume(16, 16, 4, 0.1f, 0.0f, false);
    box->material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    box->Generate();
    ASSERT_EQ(box->LeafTotal(), 102u);
    scene->AddEntity3D(box);
    const std::vector<Texel> frame = Frame(0.016f, 3);
    EXPECT_EQ(box->DrawCalls(), 3);
    const int red = Count(frame, [](const Texel& t) { return t[0] > 100 && t[1] < 30 && t[2] < 30; });
    const int other = Count(frame, [](const Texel& t) { return t[1] > 40 || t[2] > 40; });
    EXPECT_GT(red, kSize * kSize / 50) << log.Text();
    EXPECT_EQ(other, 0);
}

// White flakes fall around the camera and move between pictures; a box
// without flakes draws nothing and leaves the picture black.
TEST_F(LeafVolumeGlTest, SnowFallsAndAnEmptyBoxDrawsNothing) {
    auto* empty = new SnowVolume(20, 20, 20, 0.0f);
    empty->Generate();
    scene->AddEntity3D(empty);
    const std::vector<Texel> black = Frame(0.016f, 2);
    EXPECT_EQ(empty->DrawCalls(), 0);
    EXPECT_EQ(Count(black, [](const Texel& t) { return t[0] + t[1] + t[2] > 0; }), 0);

    auto* snow = new SnowVolume(20, 20, 20, 0.2f);
    snow->Generate();
    scene->AddEntity3D(snow);
    auto white = [](const Texel& t) { return t[0] > 200 && t[1] > 200 && t[2] > 200; };
    const std::vector<Texel> first = Frame(0.016f);
    EXPECT_GT(Count(first, white), 20) << log.Text();
    const std::vector<Texel> later = Frame(0.1f, 5);
    EXPECT_GT(Count(later, white), 20);
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i) changed += white(first[i]) != white(later[i]);
    EXPECT_GT(changed, 10);
    EXPECT_EQ(snow->DrawCalls(), 6);
    EXPECT_EQ(empty->DrawCalls(), 0);
}

}  // namespace
