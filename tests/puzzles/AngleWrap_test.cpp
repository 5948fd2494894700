#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "puzzles/AngleWrap.h"
#include "puzzles/ItemSocket.h"
#include "support/LogCapture.h"

namespace {

const float kTurn = 6.2831853f;

// Both wraps end in one step for any float (counting down by turns never
// ends for a huge or infinite angle); they differ only on whole turns.
TEST(AngleWrapTest, AnglesWrapInOneStepWhateverTheirSize) {
    LogCapture log;
    struct Row { float in; float open; float closed; bool logged; };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {7.0f, 7.0f - kTurn, 7.0f - kTurn, false},
        {-1.0f, -1.0f + kTurn, -1.0f + kTurn, false},
        {-7.0f, -7.0f + 2.0f * kTurn, -7.0f + 2.0f * kTurn, false},
        {0.0f, 0.0f, 0.0f, false},
        {kTurn, 0.0f, kTurn, false},
        {2.0f * kTurn, 0.0f, kTurn, false},
        {-kTurn, 0.0f, 0.0f, false},
        {1e30f, -1.0f, -1.0f, false},
        {-1e30f, -1.0f, -1.0f, false},
        {inf, 0.0f, 0.0f, true},
        {-inf, 0.0f, 0.0f, true},
        {std::nanf(""), 0.0f, 0.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        const size_t before = log.Messages().size();
        const float open = WrapTurns(r.in, "A cog's angle");
        const float closed = WrapTurnsUpToOne(r.in, "A gem's rotation");
        EXPECT_GE(open, 0.0f);
        EXPECT_LT(open, kTurn);
        EXPECT_GE(closed, 0.0f);
        EXPECT_LE(closed, kTurn);
        // -1 marks a huge angle, whose remainder is whatever it is.
        if (r.open >= 0.0f) {
            EXPECT_NEAR(open, r.open, 1e-4f);
        }
        if (r.closed >= 0.0f) {
            EXPECT_NEAR(closed, r.closed, 1e-4f);
        }
        EXPECT_EQ(log.Messages().size() - before, r.logged ? 2u : 0u);
    }
}

// The sockets' wrap is the closed one, and ends for a huge angle too.
TEST(AngleWrapTest, ASocketWrapsAsCountingDownByTurnsWould) {
    LogCapture log;
    for (float angle : {-7.0f, 8.0f, kTurn, 0.0f, 3.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(angle);
        float counted = angle;
        if (std::isfinite(angle) && std::fabs(angle) < 1e6f) {
            while (counted > kTurn) counted -= kTurn;
            while (counted < 0.0f) counted += kTurn;
            EXPECT_NEAR(ItemSocket::WrapAngle(angle), counted, 1e-5f);
        } else {
            const float wrapped = ItemSocket::WrapAngle(angle);
            EXPECT_GE(wrapped, 0.0f);
            EXPECT_LE(wrapped, kTurn);
        }
    }
    EXPECT_TRUE(log.Contains("An item's rotation was not a finite number; it is set to 0.")) << log.Text();
}

}  // namespace
