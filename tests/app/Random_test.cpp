/*
 * Pins the arithmetic of the random helpers by replacing their source with a scripted list of
 * draws, then checks the real generator's range and the copying of Color. The script lives in
 * globals because the source is a plain function; it repeats when it runs out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "render/Color.h"
#include "app/Random.h"

namespace {

std::vector<int> g_sequence;
size_t g_next = 0;
int Scripted() { return g_sequence[g_next++ % g_sequence.size()]; }

class RandomTest : public ::testing::Test {
protected:
    void Script(std::vector<int> values) {
        g_sequence = std::move(values);
        g_next = 0;
        SetRandomSource(Scripted);
    }
    // Null brings back the runtime generator, which the unseeded test relies on.
    void TearDown() override { SetRandomSource(nullptr); }
};

TEST_F(RandomTest, BytesAreTheLowEightBitsModulo255LowestFirst) {
    // The bytes are 0, 0, 1 and 44 (300 & 255), giving 1 * 65536 + 44 * 16777216 = 738263040.
    Script({255, 256, 1, 300});
    EXPECT_EQ(RandomUInt32(), 738263040u);
    Script({254});
    EXPECT_EQ(RandomUInt32(), 4278124286u);
}

TEST_F(RandomTest, RangesFromScriptedDraws) {
    struct Case { std::vector<int> draws; int min, max; int expected; };
    // The result is min plus the draw modulo the span: for -5 to 5, 9 % 11 - 5 = 4. In the last
    // two rows the span wraps to 0 and the draw is added whole.
    const Case cases[] = {
        {{7, 0, 0, 0}, 5, 5, 5},
        {{3, 0, 0, 0}, 0, 1, 1},
        {{4, 0, 0, 0}, 0, 1, 0},
        {{9, 0, 0, 0}, -5, 5, 4},
        {{1, 2, 3, 4}, 6, 5, 6 + 67305985},          // max below min: no division by zero
        {{1, 0, 0, 0}, INT_MIN, INT_MAX, INT_MIN + 1},  // the whole range
    };
    for (const Case& c : cases) {
        Script(c.draws);
        EXPECT_EQ(RandomInt(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
    Script({0});
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 4.0f), 2.0f);
    EXPECT_DOUBLE_EQ(RandomDouble(-1.0, 1.0), -1.0);
    // 254 is the highest byte possible, so the top result is about 0.99608 and max is not reached.
    Script({254});
    EXPECT_LT(RandomFloat(0.0f, 1.0f), 0.9961f);
    EXPECT_GT(RandomFloat(0.0f, 1.0f), 0.996f);
    EXPECT_LT(RandomDouble(0.0, 1.0), 0.9961);
}

TEST_F(RandomTest, UnseededRuntimeGeneratorStaysInRange) {
    for (int i = 0; i < 1000; ++i) {
        const int v = RandomInt(0, 1);
        EXPECT_TRUE(v == 0 || v == 1);
        const float f = RandomFloat(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 0.9961f);
    }
}

TEST(ColorTest, CopiesAllFourComponents) {
    Color a(0.1f, 0.2f, 0.3f, 0.4f);
    Color b(a);
    Color c;
    c = b;
    c = c;
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 0.3f);
    EXPECT_EQ(c.a, 0.4f);
}

}  // namespace
