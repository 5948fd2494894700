// The ending's reel unit: its parts in order and place, the pairs' jumps by
// chance and interval, the reels' easing, and its record and tweak bars.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <array>
#include <string>

#include "effects/NoiseScreen.h"
#include "items/TapeReelUnit.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Builds reel units from five numbers and checks them as constructed, in motion and as written
// out. The motion test compares angles before and after each Update: a jump changes the targets,
// then the current angles ease toward them and are copied to the reels' rotation. The record test
// reads the five numbers back from JSON and collects what the tweak bar library refuses. The tests
// share the recording GL and the log, and the resource manager is released after each.
class TapeReelUnitTest : public ::testing::Test {
protected:
    // Runs after the test body, so the units are gone, but before the fixture's members are
    // destroyed, so GL and log are still there.
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(TapeReelUnitTest, ItsPartsComeInOrderAndInPlace) {
    TapeReelUnit unit(1.0f, 1.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(unit.GetTypeName(), "TAPE_REEL_UNIT");
    const std::vector<Entity*> expected = {unit.body,     unit.screens,  unit.reels[0], unit.reels[1], unit.reels[2],
                                           unit.reels[3], unit.tapeA,    unit.tapeB,    unit.glass};
    EXPECT_EQ(unit.children, expected);
    // Reels 0 and 1 form the left pair and 2 and 3 the right, the outer reel first in each: x is
    // -6, -2.5, then 6, 2.5.
    const struct {
        Entity3D* part;
        const char* model;
        glm::vec3 at;
    } parts[] = {{unit.body, "endingUnit1", {0, 0, 0}},          {unit.screens, "endingUnit1_screens", {0, 0, 0}},
                 {unit.reels[0], "tapeReel", {-6.0f, 4, 3}},     {unit.reels[1], "tapeReel", {-2.5f, 4, 3}},
                 {unit.reels[2], "tapeReel", {6.0f, 4, 3}},      {unit.reels[3], "tapeReel", {2.5f, 4, 3}},
                 {unit.tapeA, "tapeReel_tape", {-4.253f, 5.403f, 3.217f}},
                 {unit.tapeB, "tapeReel_tape", {4.253f, 5.403f, 3.217f}}, {unit.glass, "tapeReel_glass", {0, 0, 0}}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.model);
        EXPECT_EQ(p.part->wantedModelName, p.model);
        EXPECT_NEAR(p.part->position.x, p.at.x, 1e-6f);
        EXPECT_NEAR(p.part->position.y, p.at.y, 1e-6f);
        EXPECT_NEAR(p.part->position.z, p.at.z, 1e-6f);
    }
    // The starting angle may be anything within one turn; target and current begin equal, so
    // nothing eases before the first jump.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(unit.currentAngles[i], 0.0f);
        EXPECT_LT(unit.currentAngles[i], 6.2831853f);
        EXPECT_EQ(unit.targetAngles[i], unit.currentAngles[i]);
        EXPECT_EQ(unit.reels[i]->rotation.z, unit.currentAngles[i]);
    }
    EXPECT_EQ(unit.body->pickingColor.r, unit.pickingColor.r);
    EXPECT_EQ(unit.body->pickingColor.g, unit.pickingColor.g);
    EXPECT_FLOAT_EQ(unit.glass->material.color.a, 0.25f);
    EXPECT_FLOAT_EQ(unit.screens->noiseScale, 2.0f);
    EXPECT_FLOAT_EQ(unit.screens->seedTime, 3.0f);
}

// Pairs jump together, only when the chance allows and the timer has run
// out; reels close a tenth of the gap each frame.
TEST_F(TapeReelUnitTest, PairsJumpByChanceAndReelsEaseATenthAFrame) {
    // Thirty frames of 1/30 s make one second, so a minimum time of 1 leaves room for one jump; a
    // chance of 0 forbids jumps even with no wait; with no wait and a chance of 1, five frames
    // allow up to five.
    const struct {
        float chance, minTime;
        int frames;
        int jumpsAtMost;
        bool moves;
    } cases[] = {{1.0f, 1.0f, 30, 1, true}, {0.0f, 0.0f, 30, 0, false}, {1.0f, 0.0f, 5, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        // The constructor takes the minimum time before the chance, the reverse of the table's
        // columns.
        TapeReelUnit unit(0.5f, c.minTime, c.chance, 1.0f, 1.0f);
        int jumps = 0;
        for (int f = 0; f < c.frames; ++f) {
            const std::array<float, 4> before = unit.targetAngles;
            const float current = unit.currentAngles[1];
            unit.Update(1.0f / 30.0f);
            // Comparing the whole array counts a frame once, even if both pairs jump in it.
            if (unit.targetAngles != before) ++jumps;
            // Both reels of a pair jump by the same amount.
            EXPECT_NEAR(unit.targetAngles[0] - before[0], unit.targetAngles[1] - before[1], 1e-5f);
            EXPECT_NEAR(unit.targetAngles[2] - before[2], unit.targetAngles[3] - before[3], 1e-5f);
            // Measured against the target after Update, so a jump is eased toward in its own
            // frame: a gap of 0.5 moves the reel 0.05 at once.
            EXPECT_NEAR(unit.currentAngles[1], current + (unit.targetAngles[1] - current) * 0.1f, 1e-5f);
            EXPECT_FLOAT_EQ(unit.reels[1]->rotation.z, unit.currentAngles[1]);
        }
        EXPECT_LE(jumps, c.jumpsAtMost);
        if (c.moves) EXPECT_GT(jumps, 0);
        else EXPECT_EQ(jumps, 0);
    }
}

TEST_F(TapeReelUnitTest, ItWritesItsRecordAndOffersItsValues) {
    // Five different values, so swapped fields would show; each is exact in binary and survives
    // the change from float to double.
    TapeReelUnit unit(0.5f, 2.0f, 0.25f, 3.0f, 4.0f);
    unit.position = glm::vec3(1, 2, 3);
    const std::string text = RecordOf(unit);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject()) << text;
    EXPECT_STREQ(doc["name"].GetString(), "TAPE_REEL_UNIT");
    EXPECT_DOUBLE_EQ(doc["angleRange"].GetDouble(), 0.5);
    EXPECT_DOUBLE_EQ(doc["minTime"].GetDouble(), 2.0);
    EXPECT_DOUBLE_EQ(doc["chance"].GetDouble(), 0.25);
    EXPECT_DOUBLE_EQ(doc["noiseScale"].GetDouble(), 3.0);
    EXPECT_DOUBLE_EQ(doc["noiseTime"].GetDouble(), 4.0);
    EXPECT_TRUE(doc.HasMember("position"));
    EXPECT_FALSE(doc.HasMember("color"));

    std::vector<std::string> refusals;
    // A lambda passed as a plain function pointer cannot capture, so it reaches the local list
    // through a static pointer.
    static std::vector<std::string>* sink;
    sink = &refusals;
    TwHandleErrors([](const char* text) { sink->push_back(text); });
    TwBar* bar = TwNewBar("Reels");
    ASSERT_NE(bar, nullptr);
    unit.AddTweakBarVars(bar);
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_EQ(TwDeleteBar(bar), 1);
    // The handler is removed before the list it writes to goes out of scope.
    TwHandleErrors(nullptr);
}

}  // namespace
