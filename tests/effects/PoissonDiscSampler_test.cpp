// The variable-radius Poisson-disc sampler: the order of its draws (one
// seed, one layout, whichever owner asks), the gaps and the grid it leaves,
// and boxes and values that must give no samples, or few, without hanging.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Random.h"
#include "effects/PoissonDiscSampler.h"
#include "support/LogCapture.h"

namespace {

using Settings = PoissonDiscSampler::Settings;

// A random source that plays a script of byte values, then rand()'s.
std::deque<int> g_script;
int Scripted() {
    if (g_script.empty()) return std::rand();
    const int next = g_script.front();
    g_script.pop_front();
    return next;
}
// Four bytes that make RandomFloat(0, 1) return top / 256.
void ScriptUnit(int top) {
    for (int b : {0, 0, 0, top}) g_script.push_back(b);
}

class PoissonDiscSamplerTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetRandomSource(nullptr);
        g_script.clear();
    }
    static Settings Box(glm::vec3 dimension, float density, float baseRadius, float radiusRange, int axes = 3,
                        float repelRadius = -1.0f) {
        Settings s;
        s.dimension = dimension;
        s.density = density;
        s.baseRadius = baseRadius;
        s.radiusRange = radiusRange;
        s.axes = axes;
        s.repelRadius = repelRadius;
        return s;
    }
    LogCapture log;
};

// The first sample's coordinates are drawn z, y, x (in two axes second,
// first), then its radius; a seed of rand() gives one layout to every
// owner, and another seed another.
TEST_F(PoissonDiscSamplerTest, DrawsInItsOrderAndOneSeedGivesOneLayout) {
    SetRandomSource(Scripted);
    ScriptUnit(64);   // z: a quarter
    ScriptUnit(128);  // y: a half
    ScriptUnit(192);  // x: three quarters
    ScriptUnit(0);    // radius: base - range / 2
    PoissonDiscSampler sampler;
    sampler.Generate(Box({8, 4, 2}, 1.0f, 0.5f, 0.25f));
    ASSERT_FALSE(sampler.points.empty());
    EXPECT_EQ(sampler.points[0], glm::vec3(6.0f, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(sampler.radii[0], 0.375f);

    ScriptUnit(64);   // second axis
    ScriptUnit(192);  // first axis
    ScriptUnit(254);
    sampler.Generate(Box({8, 4, 0}, 1.0f, 0.5f, 0.25f, 2));
    ASSERT_FALSE(sampler.points.empty());
    EXPECT_EQ(sampler.points[0], glm::vec3(6.0f, 1.0f, 0.0f));
    EXPECT_NEAR(sampler.radii[0], 0.5f + (254.0f / 256.0f - 0.5f) * 0.25f, 1e-6f);
    SetRandomSource(nullptr);

    const Settings settings = Box({12, 10, 8}, 0.5f, 0.3f, 0.4f);
    std::srand(7);
    PoissonDiscSampler first;
    first.Generate(settings);
    std::srand(7);
    PoissonDiscSampler again;
    again.Generate(settings);
    std::srand(8);
    PoissonDiscSampler other;
    other.Generate(settings);
    EXPECT_GT(first.points.size(), 10u);
    EXPECT_EQ(first.points, again.points);
    EXPECT_EQ(first.radii, again.radii);
    EXPECT_NE(first.points, other.points);
    // A hollow radius not above 0 is no hollow: the draws are the same.
    for (float off : {0.0f, -1.0f}) {
        std::srand(7);
        PoissonDiscSampler unhollowed;
        Settings without = settings;
        without.repelRadius = off;
        unhollowed.Generate(without);
        EXPECT_EQ(unhollowed.points, first.points) << off;
    }
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Whatever the values: every sample in the box (both bounds inclusive), a
// fixed radius when there is no range, at least a cell of gap (plus the
// radii) to every sample in a neighbouring cell, each cell holding the last
// sample placed in it, and the hollow kept.
TEST_F(PoissonDiscSamplerTest, SamplesKeepTheirGapsTheirBoxAndTheirCells) {
    const struct {
        Settings settings;
        const char* name;
    } cases[] = {
        {Box({10, 10, 10}, 1.0f, 0.0f, 0.0f), "points, no radii"},
        {Box({12, 6, 9}, 0.5f, 0.4f, 0.6f), "varied radii"},
        {Box({20, 20, 20}, 0.5f, 1.0f, 0.5f, 3, 4.0f), "a hollow of 4"},
        {Box({16, 9, 0}, 1.0f, 0.25f, 0.25f, 2), "two axes"},
        {Box({5, 5, 5}, 0.0f, 0.2f, 0.0f), "density 0: one cell"},
    };
    for (const auto& c : cases) {
        std::srand(11);
        PoissonDiscSampler sampler;
        sampler.Generate(c.settings);
        const auto& s = c.settings;
        const size_t n = sampler.points.size();
        ASSERT_GT(n, 0u) << c.name;
        ASSERT_EQ(sampler.radii.size(), n) << c.name;
        const int axes = s.axes;
        if (s.density == 0.0f) {
            EXPECT_FLOAT_EQ(sampler.cellSize, 5.0f) << c.name;
            EXPECT_LE(n, 8u) << c.name;
        }
        std::vector<std::vector<int>> cells(n, std::vector<int>(3));
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3& p = sampler.points[i];
            for (int a = 0; a < axes; ++a) {
                EXPECT_GE(p[a], 0.0f) << c.name;
                EXPECT_LE(p[a], s.dimension[a]) << c.name;
            }
            if (axes == 2) { EXPECT_EQ(p.z, 0.0f) << c.name; }
            if (s.radiusRange == 0.0f) { EXPECT_EQ(sampler.radii[i], s.baseRadius) << c.name; }
            if (s.repelRadius > 0.0f) {
                EXPECT_GE(glm::length(p - s.dimension * 0.5f) - sampler.radii[i], s.repelRadius) << c.name;
            }
            sampler.CellOf(p, cells[i].data());
        }
        for (size_t i = 0; i < n; ++i) {
            size_t last = i;
            for (size_t j = 0; j < n; ++j) {
                if (cells[j] == cells[i]) last = std::max(last, j);
                bool near = true;
                for (int a = 0; a < 3; ++a) near = near && std::abs(cells[i][a] - cells[j][a]) <= 1;
                // The earlier of two samples was in the grid when the later
                // one was tested, unless a later sample took its cell.
                if (j <= i || !near) continue;
                bool seen = true;
                for (size_t k = i + 1; k < j; ++k) seen = seen && cells[k] != cells[i];
                if (!seen) continue;
                const float gap = glm::length(sampler.points[i] - sampler.points[j]) -
                                  (sampler.radii[i] + sampler.radii[j]);
                EXPECT_GE(gap, sampler.cellSize * (1.0f - 1e-5f)) << c.name << ": samples " << i << " and " << j;
            }
            EXPECT_EQ(sampler.CellAt(cells[i][0], cells[i][1], cells[i][2]), static_cast<int32_t>(last)) << c.name;
        }
    }
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Boxes and values that leave nothing to lay out, or nothing sane, end at
// once with no samples (logged where a file must have been damaged); radii
// that leave no gap stop at the cap instead of growing for ever.
TEST_F(PoissonDiscSamplerTest, EmptyBrokenAndHugeLayoutsEndWithoutHanging) {
    const float nan = std::nanf("");
    const struct {
        Settings settings;
        size_t samples;
        const char* logged;  // empty: nothing
    } cases[] = {
        {Box({0, 0, 0}, 1.0f, 1.0f, 0.0f), 0, ""},
        {Box({0, 5, 5}, 1.0f, 1.0f, 0.0f), 0, ""},
        {Box({5, -5, 5}, 1.0f, 1.0f, 0.0f), 0, ""},
        {Box({5, 5, 0}, 1.0f, 1.0f, 0.0f, 2), 1, ""},  // two axes ignore the third
        {Box({nan, 5, 5}, 1.0f, 1.0f, 0.0f), 0, "its box has a side that is no number."},
        {Box({5, 5, 5}, nan, 1.0f, 0.0f), 0, "its density or radii are no numbers."},
        {Box({5, 5, 5}, 1.0f, std::numeric_limits<float>::infinity(), 0.0f), 0, "are no numbers."},
        {Box({5, 5, 5}, -1.0f, 1.0f, 0.0f), 0, "its density -1 is below 0."},
        {Box({20, 20, 20}, 1e9f, 1.0f, 0.0f), 0, "would pass 2097152 cells."},
        {Box({1e30f, 1e30f, 1e30f}, 0.5f, 1.0f, 0.0f), 0, "would pass 2097152 cells."},
        {Box({10, 10, 10}, 1.0f, 0.5f, 0.0f, 3, 100.0f), 0, "keeps the hollow of radius 100"},
        {Box({20, 20, 20}, 1.0f, -50.0f, 0.0f), PoissonDiscSampler::kMaxSamples, "stopped at 10000 samples"},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        PoissonDiscSampler sampler;
        sampler.Generate(c.settings);
        if (c.samples == 1)
            EXPECT_GE(sampler.points.size(), 1u);
        else
            EXPECT_EQ(sampler.points.size(), c.samples) << c.logged;
        if (*c.logged)
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text().substr(from);
        else
            EXPECT_EQ(log.Text().size(), from) << log.Text().substr(from);
    }
}

// A point on the far side of a box that is a whole number of cells wide
// falls one past the grid: it is kept in the last cell; points outside (or
// no number) land in the nearest cell, and lookups outside read empty.
TEST_F(PoissonDiscSamplerTest, CellsOfPointsOnAndPastTheBoxAreClamped) {
    PoissonDiscSampler sampler;
    ASSERT_TRUE(sampler.PrepareGrid(Box({4, 4, 4}, 1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(sampler.CellCount(0), 4);
    const struct {
        glm::vec3 point;
        int cell[3];
    } cases[] = {
        {{4, 4, 4}, {3, 3, 3}},
        {{0, 0, 0}, {0, 0, 0}},
        {{3.999f, 1.0f, 2.5f}, {3, 1, 2}},
        {{-1e30f, 1e30f, std::nanf("")}, {0, 3, 0}},
    };
    for (const auto& c : cases) {
        int cell[3];
        sampler.CellOf(c.point, cell);
        EXPECT_EQ(cell[0], c.cell[0]);
        EXPECT_EQ(cell[1], c.cell[1]);
        EXPECT_EQ(cell[2], c.cell[2]);
    }
    EXPECT_EQ(sampler.AddSample({4, 4, 4}, 0.0f), 0);
    EXPECT_EQ(sampler.CellAt(3, 3, 3), 0);
    EXPECT_EQ(sampler.CellAt(4, 3, 3), -1);
    EXPECT_EQ(sampler.CellAt(-1, 0, 0), -1);
    // The corner's sample refuses a candidate within a cell of it and
    // accepts one further away.
    EXPECT_FALSE(sampler.IsValidPoint(0.0f, 1.0f, {3.5f, 4.0f, 4.0f}));
    EXPECT_TRUE(sampler.IsValidPoint(0.0f, 1.0f, {2.9f, 4.0f, 4.0f}));
}

}  // namespace
