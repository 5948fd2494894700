/*
 * Checks the flicker and slow pulse brightness functions and the loader of path nodes. The flicker
 * test replaces the random source with a scripted list of rand() results, which makes each outcome
 * exact, and counts the calls taken from it. The pulse gets its clock directly as the argument of
 * Update. The loader is fed small JSON texts, and its warning is read from a captured log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/JsonFile.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PathNodes.h"
#include "app/Random.h"
#include "support/LogCapture.h"

namespace {

// g_next is wrapped only when indexing, so it also holds the total number of calls made.
std::vector<int> g_draws;
size_t g_next = 0;
int Scripted() { return g_draws[g_next++ % g_draws.size()]; }

// Each draw is four rand() calls; a byte of 0 makes the draw 0, a byte of
// 254 everywhere makes it just under 0.9961.
std::vector<int> Draws(std::initializer_list<bool> low) {
    std::vector<int> out;
    for (bool l : low)
        for (int i = 0; i < 4; ++i) out.push_back(l ? 0 : 254);
    return out;
}

TEST(LightIntensityFuncTest, FlickerTakesTheLastPassingDraw) {
    struct Case { float speed; std::vector<int> draws; float before; float after; };
    const Case cases[] = {
        {0.5f, Draws({true, false, false}), 0.3f, 1.0f},
        {0.5f, Draws({true, true, false}), 0.3f, 0.75f},
        {0.5f, Draws({false, false, true}), 0.3f, 0.5f},
        {0.5f, Draws({false, false, false}), 0.3f, 0.3f},  // no pass: the value holds
        {1.0f, Draws({false, false, false}), 1.0f, 0.5f},  // every draw passes
        {0.0f, Draws({true, true, true}), 1.0f, 1.0f},     // none can pass
    };
    // The three draws stand for 1, 0.75 and 0.5 in that order, and a later pass overwrites an
    // earlier one. A draw passes when it is strictly below speed: 0.9961 passes at speed 1, while
    // 0 fails at speed 0.
    for (const Case& c : cases) {
        g_draws = c.draws;
        g_next = 0;
        SetRandomSource(Scripted);
        LightIntensityFunc_Flicker f;
        f.speed = c.speed;
        f.value = c.before;
        // The large time must not matter: scaled by it, a speed of 0.5 would let the high draws
        // pass.
        f.Update(123.0f);
        EXPECT_EQ(f.value, c.after);
        EXPECT_EQ(g_next, 12u);  // always three draws
    }
    SetRandomSource(nullptr);
}

TEST(LightIntensityFuncTest, PulseSlowFollowsTheClock) {
    LightIntensityFunc_PulseSlow f;
    EXPECT_EQ(f.value, 1.0f);
    f.Update(0.0f);
    EXPECT_FLOAT_EQ(f.value, 0.5f);
    // The value is (sin(clock * speed) + 1) / 2, and the clock is absolute, not a step: at speed
    // -1 the same pi/2 gives sin = -1 and so 0.
    f.Update(static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(f.value, 1.0f);
    f.speed = -1.0f;
    f.Update(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(f.value, 0.0f, 1e-6);
    f.speed = 0.0f;
    f.Update(7.0f);
    EXPECT_FLOAT_EQ(f.value, 0.5f);
}

TEST(PathNodesTest, TakesTheFirstThreeNumbersOfEachNode) {
    rapidjson::Document doc;
    ASSERT_TRUE(ParseJsonText(R"({"nodes": [[1, 2, 3, 9], [4.5, 5, 6], "x", [1, 2], [1, "a", 3], [7, 8, 9]]})", doc,
                              "path"));
    // Three of the six nodes survive: the string, the pair and the node with "a" are skipped
    // without ending the load, and the 9 is ignored.
    const std::vector<glm::vec3> points = LoadPathNodes(doc);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(points[1], glm::vec3(4.5f, 5, 6));
    EXPECT_EQ(points[2], glm::vec3(7, 8, 9));

    for (const char* bad : {R"({"nodes": {}})", R"({})", R"([1, 2])"}) {
        ASSERT_TRUE(ParseJsonText(bad, doc, "path"));
        // A fresh capture for each text, so an earlier warning cannot satisfy a later check.
        LogCapture log;
        EXPECT_TRUE(LoadPathNodes(doc).empty()) << bad;
        EXPECT_TRUE(log.Contains("Path file has no \"nodes\" array.")) << bad;
    }
}

}  // namespace
