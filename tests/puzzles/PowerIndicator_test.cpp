/*
 * Checks a ten-segment power meter on its own, then as part of a splitter. A meter's value decides
 * the segment colours, and its Update moves that value toward a target. The last test lets a
 * splitter set the targets and positions of its two meters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "items/ItemsTestSupport.h"
#include "puzzles/PowerIndicator.h"
#include "puzzles/PowerSplitter.h"
#include "scene/PowerLink.h"

namespace {

using PowerIndicatorTest = ItemsTest;

TEST_F(PowerIndicatorTest, SegmentsLightFromOneEndInThreeColours) {
    struct Row { float value; int segment; Color colour; };
    // Each segment covers a tenth of the range and dims in proportion: at 0.55, segment 4 is full,
    // segment 5 gets 5.5 - 5 = 0.5 and segment 6 stays black. Values outside 0 to 1 clamp.
    const Row rows[] = {
        {0.55f, 4, Color(0, 1, 0, 1)},   {0.55f, 5, Color(0, 0.5f, 0, 1)}, {0.55f, 6, Color(0, 0, 0, 1)},
        {0.75f, 7, Color(0.5f, 0.5f, 0, 1)}, {1.2f, 9, Color(1, 0, 0, 1)}, {-0.5f, 0, Color(0, 0, 0, 1)},
    };
    PowerIndicator meter;
    ASSERT_EQ(meter.segments.size(), 10u);
    EXPECT_FLOAT_EQ(meter.segments[9]->position.x, 4.25f - 0.95f * 9);
    for (const Row& r : rows) {
        meter.value = r.value;
        // Called directly, since Update would first ease the value away from the row's.
        meter.UpdateSegments();
        const Color& got = meter.segments[r.segment]->material.color;
        EXPECT_NEAR(got.r, r.colour.r, 1e-5f) << r.value << " " << r.segment;
        EXPECT_NEAR(got.g, r.colour.g, 1e-5f) << r.value << " " << r.segment;
        EXPECT_NEAR(got.b, r.colour.b, 1e-5f) << r.value << " " << r.segment;
    }
}

// A tenth of the way each frame; only a target above 0 flickers.
TEST_F(PowerIndicatorTest, TheBarEasesATenthAFrameAndFlickersOnlyWhenFed) {
    PowerIndicator meter;
    meter.value = 1.0f;
    meter.Update(0.01f);
    EXPECT_FLOAT_EQ(meter.value, 0.9f);
    meter.Update(0.5f);  // not by time
    EXPECT_FLOAT_EQ(meter.value, 0.81f);
    meter.target = 0.5f;
    float sum = 0.0f;
    bool moved = false;
    for (int i = 0; i < 400; ++i) {
        const float before = meter.value;
        meter.Update(0.01f);
        // The first 100 frames are left out so the climb from 0.81 does not skew the mean.
        if (i >= 100) sum += meter.value;
        moved = moved || std::fabs(meter.value - (before + (0.5f - before) * 0.1f)) > 1e-4f;
    }
    EXPECT_NEAR(sum / 300.0f, 0.5f, 0.1f);
    EXPECT_TRUE(moved);  // it flickers
    meter.target = std::numeric_limits<float>::quiet_NaN();
    meter.Update(0.01f);
    EXPECT_FALSE(std::isnan(meter.value));
}

TEST_F(PowerIndicatorTest, ASplitterFeedsAndPlacesItsTwoMeters) {
    PowerSplitter splitter;
    PowerLink wire;
    wire.animated = false;
    // Starts true so that the final check proves the splitter switched it off.
    wire.flowing = true;
    splitter.outgoingWires.push_back(&wire);
    for (int i = 0; i < 100; ++i) splitter.Update(0.01f);
    EXPECT_FLOAT_EQ(splitter.upperIndicator->target, 0.9f);
    EXPECT_FLOAT_EQ(splitter.lowerIndicator->target, 0.1f);
    EXPECT_EQ(splitter.upperIndicator->position, glm::vec3(0.5f, 1.35f, 3.0f));
    EXPECT_EQ(splitter.lowerIndicator->position, glm::vec3(0.5f, -1.35f, 3.0f));
    EXPECT_FALSE(wire.flowing);
    // The wire, declared later, is destroyed before the splitter, so its pointer is dropped while
    // both still exist.
    splitter.outgoingWires.clear();
}

}  // namespace
