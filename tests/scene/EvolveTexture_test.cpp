// The evolving texture's steps, seen through a painter that records what
// it is asked to draw.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "scene/EvolveTexture.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

// Replaces the texture's painter with functions that store each call as a Drawn record, so its
// steps can be checked by kind, place and colour without looking at pixels. A step first washes
// the window, then adds a shape for each full interval gathered in elapsed, and what is left over
// carries into the next step. Tests that call Evolve repeatedly therefore empty the records, and
// reset elapsed where the number of shapes matters.
struct Drawn {
    std::string kind;
    glm::vec2 at;
    Color colour;
    size_t points = 0;
    int segments = 0;
};

class EvolveTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowWidth = 1280;
        WindowHeight = 720;
        evolve.painter.rect = [this](float x, float y, float w, float h, int target, const Color& c) {
            EXPECT_EQ(target, 720);
            // The wash covers the window from its corner; a shape is smaller.
            drawn.push_back({w == 1280 && h == 720 && x == 0 && y == 0 ? "wash" : "rect", {x, y}, c});
        };
        evolve.painter.shape = [this](std::vector<glm::vec2> p, bool triangulate, float x, float y, int, const Color& c) {
            EXPECT_FALSE(triangulate);
            drawn.push_back({"shape", {x, y}, c, p.size()});
        };
        evolve.painter.triangles = [this](std::vector<float> p, float x, float y, int, const Color& c) {
            // The points arrive as a flat list of x and y, so six floats count as three points.
            drawn.push_back({"triangles", {x, y}, c, p.size() / 2});
        };
        evolve.painter.ring = [this](float x, float y, float, int, const Color& c, int segments) {
            drawn.push_back({"ring", {x, y}, c, 0, segments});
        };
    }
    // The random source outlives the test, so a replacement left in place would reach the tests
    // that follow.
    void TearDown() override { SetRandomSource(nullptr); }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const Drawn& d : drawn) kinds.push_back(d.kind);
        return kinds;
    }

    RecordingGL gl;
    SceneManager scene;
    EvolveTexture evolve{&scene};
    std::vector<Drawn> drawn;
};

// With an interval of 0.1, a step of 0.25 holds two shapes and leaves 0.05. The next 1/60 brings
// that to about 0.067, too little for a third.
TEST_F(EvolveTextureTest, AStepWashesThenDrawsOneShapePerPeriodPassed) {
    evolve.Evolve(0.25f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"wash", "shape", "shape"}));
    EXPECT_NEAR(evolve.elapsed, 0.05f, 1e-6f);
    drawn.clear();
    evolve.Evolve(1.0f / 60.0f);
    ASSERT_EQ(Kinds(), std::vector<std::string>{"wash"});
    // The wash is as opaque as the step is long, so longer steps cover more of the old picture.
    EXPECT_FLOAT_EQ(drawn[0].colour.a, 1.0f / 60.0f);
    EXPECT_EQ(drawn[0].colour.b, 1.0f);
    EXPECT_EQ(drawn[0].colour.r, 0.5f);
}

TEST_F(EvolveTextureTest, EachModeDrawsItsShapeWithItsColourRule) {
    struct Case {
        int mode;
        const char* kind;
        size_t points;
        int segments;
    };
    for (const Case& c : {Case{0, "shape", 4, 0}, Case{1, "shape", 4, 0}, Case{2, "rect", 0, 0},
                          Case{3, "triangles", 3, 0}, Case{4, "ring", 0, 24}, Case{5, "rect", 0, 0}}) {
        drawn.clear();
        evolve.mode = c.mode;
        // Starting from nothing, a step of 0.1 gives exactly one shape, so the second record is
        // the one to check.
        evolve.elapsed = 0.0f;
        evolve.Evolve(0.1f);
        ASSERT_EQ(drawn.size(), 2u) << c.mode;
        const Drawn& d = drawn[1];
        EXPECT_EQ(d.kind, c.kind) << c.mode;
        EXPECT_EQ(d.points, c.points) << c.mode;
        EXPECT_EQ(d.segments, c.segments) << c.mode;
        EXPECT_EQ(d.colour.a, 1.0f);
        // Only kind, counts and opacity are checked for mode 5; its other channels follow none of
        // the rules below.
        if (c.mode == 5) continue;
        EXPECT_EQ(d.colour.b, 1.0f) << c.mode;
        // Ring and centre colours both point from the window's centre.
        const glm::vec2 fromCentre = d.at - glm::vec2(640, 360);
        const float l = std::sqrt(fromCentre.x * fromCentre.x + fromCentre.y * fromCentre.y);
        // These two modes turn red the other way round: straight right of the centre they give red
        // 0, the others red 1, and green is 0.5 in both.
        if (c.mode == 1 || c.mode == 2) {
            EXPECT_NEAR(d.colour.r, (1.0f - fromCentre.x / l) * 0.5f, 1e-4f) << c.mode;
            EXPECT_NEAR(d.colour.g, (1.0f + fromCentre.y / l) * 0.5f, 1e-4f) << c.mode;
        } else {
            EXPECT_NEAR(d.colour.r, (1.0f + fromCentre.x / l) * 0.5f, 1e-3f) << c.mode;
            EXPECT_NEAR(d.colour.g, (1.0f + fromCentre.y / l) * 0.5f, 1e-3f) << c.mode;
            EXPECT_GE(l, evolve.margin - 0.01f) << c.mode;
        }
    }
}

// With no margin the ring reaches from the centre to half the width.
TEST_F(EvolveTextureTest, RingPlacementsSpanTheBandFromTheMargin) {
    evolve.margin = 0.0f;
    // 254 in every byte is the largest draw: 0.996 of the range.
    for (int draw : {0, 254}) {
        // Static, so the lambda can read it without a capture.
        static int value;
        value = draw;
        SetRandomSource([] { return value; });
        drawn.clear();
        evolve.elapsed = 0.0f;
        evolve.Evolve(0.1f);
        const glm::vec2 d = drawn[1].at - glm::vec2(640, 360);
        // The smallest draw lands on the centre, the largest at about 637 of the 640 pixels that
        // make half the width.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), draw == 0 ? 0.0f : 640.0f * 0.996f, 0.5f);
    }
}

// Modes without a rule and periods of nothing only wash, and end.
TEST_F(EvolveTextureTest, BadModesAndPeriodsOnlyWash) {
    for (int mode : {7, -1, INT_MAX}) {
        drawn.clear();
        evolve.mode = mode;
        evolve.elapsed = 0.0f;
        evolve.Evolve(0.25f);
        EXPECT_EQ(Kinds(), std::vector<std::string>{"wash"}) << mode;
        EXPECT_NEAR(evolve.elapsed, 0.05f, 1e-6f);  // the time still passes
    }
    // A mode that does draw, so a missing shape below can only be due to the interval.
    evolve.mode = 0;
    // Zero or a negative interval would never use up the elapsed time, and comparisons with NaN
    // are false, so a plain loop could run without end or misbehave.
    for (float interval : {0.0f, -1.0f, std::nanf("")}) {
        drawn.clear();
        evolve.interval = interval;
        evolve.Evolve(0.25f);
        EXPECT_EQ(Kinds(), std::vector<std::string>{"wash"}) << interval;
    }
    evolve.interval = 1e-9f;
    drawn.clear();
    evolve.Evolve(1.0f);
    // One second holds a billion such periods, but a step stops at 10000 shapes; the wash makes it
    // 10001.
    EXPECT_EQ(drawn.size(), 10001u);
}

}  // namespace
