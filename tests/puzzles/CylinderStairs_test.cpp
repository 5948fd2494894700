// The cylinder factory's stairs: one 30 s rise, up and five turns round,
// that starts again from the bottom when asked and dies with the stairs.
#include <gtest/gtest.h>

#include <memory>

#include "items/ItemsTestSupport.h"
#include "puzzles/CylinderStairs.h"
#include "render/ModelData.h"

namespace {

using CylinderStairsTest = ItemsTest;

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(CylinderStairsTest, TheRiseClimbsAndTurnsOverThirtySecondsThenRests) {
    CylinderStairs stairs(nullptr);
    ASSERT_EQ(stairs.children.size(), 2u);
    struct Part {
        Entity3D* part;
        const char* model;
        Color colour;
        float envStrength;
    } parts[] = {{stairs.stairsPart, "cylinderStairs", Color(0.38f, 0.38f, 0.38f, 1.0f), 0.5f},
                 {stairs.polePart, "cylinderStairs_pole", Color(0.098f, 0.098f, 0.098f, 1.0f), 0.25f}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.model);
        ASSERT_NE(p.part, nullptr);
        EXPECT_EQ(p.part->parent, &stairs);
        ASSERT_NE(p.part->model, nullptr) << "the model ships";
        EXPECT_TRUE(SameColour(p.part->material.color, p.colour));
        EXPECT_FLOAT_EQ(p.part->material.envStrength, p.envStrength);
        EXPECT_TRUE(SameColour(p.part->pickingColor, stairs.pickingColor));
    }

    stairs.Rise();
    // Cubic in and out: half way up and round at half time.
    const struct {
        float at;  // seconds since the rise began
        float y, yaw;
    } rows[] = {{0.0f, -220.0f, 0.0f}, {15.0f, 15.0f, 15.707963f}, {30.0f, 250.0f, 31.415926f},
                {40.0f, 250.0f, 31.415926f}};
    float now = 0.0f;
    for (const auto& r : rows) {
        Advance(r.at - now);
        now = r.at;
        stairs.Update(0.01f);
        EXPECT_NEAR(stairs.position.y, r.y, 0.05f) << r.at << " s";
        EXPECT_NEAR(stairs.rotation.y, r.yaw, 0.005f) << r.at << " s";
    }
    // Slow at either end: a second in it has barely left the bottom.
    stairs.Rise();
    Advance(1.0f);
    EXPECT_LT(stairs.position.y, -219.0f);
}

// A second rise mid-way starts from the bottom and is the only one: the
// first, had it run on, would put the stairs at the top when it ended.
TEST_F(CylinderStairsTest, RisingAgainStartsFromTheBottomAndDropsTheFirstRise) {
    CylinderStairs stairs(nullptr);
    stairs.Rise();
    Advance(20.0f);
    EXPECT_GT(stairs.position.y, 100.0f);
    stairs.Rise();
    EXPECT_EQ(stairs.position.y, CylinderStairs::kLowest);
    EXPECT_EQ(stairs.rotation.y, 0.0f);
    Advance(10.5f);  // past the first rise's end
    EXPECT_LT(stairs.position.y, 15.0f);
    EXPECT_LT(stairs.rotation.y, 15.707963f);
    Advance(20.0f);
    EXPECT_NEAR(stairs.position.y, CylinderStairs::kHighest, 0.05f);
}

// The exterior may go mid-rise: the rise must not write into freed stairs
// (the sanitizer watches the engine run on).
TEST_F(CylinderStairsTest, StairsDeletedMidRiseLeaveNothingRunning) {
    auto stairs = std::make_unique<CylinderStairs>(nullptr);
    stairs->Rise();
    Advance(5.0f);
    stairs.reset();
    Advance(30.0f);
    SUCCEED();
}

}  // namespace
