// The exterior's rules without a scene: the arc of unlocked sides, the drag
// and the stick, which side a port unlocks, and where the ends lead.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "states/ExteriorOrbit.h"
#include "world/Factory.h"

namespace {

// Calls the functions of ExteriorOrbit with plain numbers and labels and compares the results with
// values worked out by hand. The cases sit in local tables of rows, and the loop over a table
// names the failing row; the music and frame time checks are single calls. Only the arc test needs
// factory sides, which Sides builds from a bit mask. The tests share no mutable state, so their
// order does not matter.
const float kPi = 3.14159265358979f;

// n sides facing round the circle, side i at angle 2 pi i / n; the mask's
// bit i unlocks side i.
std::vector<FactoryNormal> Sides(int n, unsigned mask) {
    std::vector<FactoryNormal> sides;
    // With n = 0 the body does not run, so there is no division by zero and the result is empty.
    for (int i = 0; i < n; ++i) {
        FactoryNormal side;
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        // Exact axes, as the factory files give them.
        side.x = std::round(std::cos(a) * 1e5f) / 1e5f;
        // For side 2 of 4 the float sine is about -8.7e-8, which rounds to -0. Adding 0.0f makes
        // it +0, which matters to a sign-sensitive function such as atan2: it gives pi for (+0,
        // -1) but -pi for (-0, -1).
        side.z = std::round(std::sin(a) * 1e5f) / 1e5f + 0.0f;
        // Bit 0 is the rightmost: 0b0110 opens sides 1 and 2, which for n = 4 face at pi/2 and pi.
        side.unlocked = (mask >> i) & 1u;
        sides.push_back(side);
    }
    return sides;
}

TEST(ExteriorOrbitTest, TheViewStaysWithinTheArcOfUnlockedSides) {
    struct Row {
        const char* what;
        int sides;
        unsigned mask;
        float angle, expected;
    };
    const float q = kPi / 2.0f;
    // The arc begins 0.1 past its first open side but ends exactly on its last, so with sides 1
    // and 2 open 0.2 gives pi/2 + 0.1 and 4.0 gives pi. When the arc runs over the wrap, an angle
    // below its start is expected at its end: 4.0 gives 0, not 3 pi/2 + 0.1.
    const Row rows[] = {
        // One side open: held on it, either way.
        {"only side 1, from below", 4, 0b0010, 0.3f, q},
        {"only side 1, from above", 4, 0b0010, 2.5f, q},
        {"only side 0", 4, 0b0001, 1.0f, 0.0f},
        // Sides 1 and 2 open: from S + 0.1 up to E.
        {"below the arc", 4, 0b0110, 0.2f, q + 0.1f},
        {"just inside the start", 4, 0b0110, q + 0.05f, q + 0.1f},
        {"inside the arc", 4, 0b0110, 2.0f, 2.0f},
        {"beyond the end", 4, 0b0110, 4.0f, kPi},
        // An arc over the wrap: sides 3 and 0 open.
        {"across the wrap, inside", 4, 0b1001, 5.0f, 5.0f},
        {"across the wrap, below its start", 4, 0b1001, 4.0f, 0.0f},
        {"across the wrap, at 0", 4, 0b1001, 0.0f, 0.0f},
        {"across the wrap, beyond", 4, 0b1001, 1.0f, 0.0f},
        // All open: free, only wrapped.
        {"all open", 4, 0b1111, 7.0f, 7.0f - 2.0f * kPi},
        {"all open, negative", 3, 0b111, -1.0f, 2.0f * kPi - 1.0f},
        {"no sides at all", 0, 0, 1.0f, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(ExteriorOrbit::Bound(r.angle, Sides(r.sides, r.mask), 0.0f), r.expected, 1e-4f);
    }
    // A value that went wrong does not reach the camera.
    EXPECT_EQ(ExteriorOrbit::Bound(std::numeric_limits<float>::quiet_NaN(), Sides(4, 0b0001), 0.0f), 0.0f);
    // An infinite angle has no remainder by 2 pi, so Wrap is expected to give 0 and not NaN.
    EXPECT_EQ(ExteriorOrbit::Wrap(std::numeric_limits<float>::infinity()), 0.0f);
}

// The drag is measured from the angle at the press, 1.0 here, and 1600 units of dx make a full
// turn: 100 adds 2 pi / 16, about 0.393. The turn is cut to 0.99 of one side step, so with 4 sides
// it stays within about 1.555. The result is not wrapped: -5000 gives about -0.555.
TEST(ExteriorOrbitTest, ADragTurnsAtMostJustUnderOneSide) {
    const float step4 = 2.0f * kPi / 4.0f;
    struct Row {
        float dx;
        size_t sides;
        float expected;
    };
    const Row rows[] = {
        {0.0f, 4, 1.0f},
        {100.0f, 4, 1.0f + 100.0f / 1600.0f * 2.0f * kPi},
        {-100.0f, 4, 1.0f - 100.0f / 1600.0f * 2.0f * kPi},
        {1600.0f, 4, 1.0f + 0.99f * step4},   // a whole turn's drag: one side step at most
        {-5000.0f, 4, 1.0f - 0.99f * step4},  // back past the press point: the other way
        {400.0f, 18, 1.0f + 0.99f * 2.0f * kPi / 18.0f},
        {100.0f, 0, 1.0f},                    // no sides: no turn
        {std::numeric_limits<float>::quiet_NaN(), 4, 1.0f},
    };
    for (const Row& r : rows) EXPECT_NEAR(ExteriorOrbit::DragAngle(1.0f, r.dx, r.sides), r.expected, 1e-5f) << r.dx;
}

// The threshold is strict, so exactly 0.5 does nothing. Past it the full deflection counts, not
// just the part above one half: 0.51 turns by 0.051. A positive x lowers the angle, the opposite
// sign to a drag.
TEST(ExteriorOrbitTest, TheStickTurnsOnlyPastHalfItsThrow) {
    const struct {
        float x, expected;
    } rows[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}, {0.51f, 1.0f - 0.51f * 0.1f}, {-1.0f, 1.1f}};
    for (const auto& r : rows) EXPECT_NEAR(ExteriorOrbit::StickAngle(1.0f, r.x, 0.1f), r.expected, 1e-6f) << r.x;
}

// For a hex the index is mirrored as (count - side) % count: side 2 of 6 gives 4, side 1 gives 5,
// and side 0 stays 0. An elevator, an empty factory or a side beyond the count gives -1, so a
// caller must check before using the result as an index.
TEST(ExteriorOrbitTest, APortUnlocksItsSideTheOppositeIndexOrNone) {
    const struct {
        bool hex, elevator;
        int side, count, expected;
    } rows[] = {
        {false, false, 2, 4, 2}, {true, false, 0, 6, 0}, {true, false, 2, 6, 4}, {true, false, 4, 6, 2},
        {true, false, 1, 6, 5},  {false, true, 1, 8, -1}, {false, false, 0, 0, -1}, {false, false, 7, 4, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ExteriorOrbit::SideToUnlock(r.hex, r.elevator, r.side, r.count), r.expected)
            << r.hex << r.elevator << r.side << "/" << r.count;
    EXPECT_EQ(ExteriorOrbit::UnlockKey("FACTORY2", 4), "FACTORY2_NORMAL_4_UNLOCKED");
}

TEST(ExteriorOrbitTest, EachEndLeadsToItsHub) {
    const struct {
        const char* label;
        const char* end;
        const char* departure;
        const char* back;
        float chain, intro;
    } rows[] = {
        {"FACTORY0", "triangleFactory", "triangleFactory", "", 25.0f, 19.0f},
        {"FACTORY1", "hexFactory", "hexFactory", "SquareFactory", 21.0f, 13.0f},
        {"FACTORY2", "cylinderFactory", "", "", 22.0f, 15.0f},
        {"FACTORY3", "spiralFactory", "", "", 25.0f, 15.0f},
        {"FACTORY4", "", "", "", -1.0f, 15.0f},
        {"FACTORY9", "", "", "", -1.0f, -1.0f},
    };
    // An empty string means no destination and -1 means no length. The two are independent:
    // FACTORY4 has an intro of 15 but no chain, while FACTORY9 has neither.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(ExteriorOrbit::EndDestination(r.label), r.end);
        EXPECT_EQ(ExteriorOrbit::DepartureDestination(r.label), r.departure);
        EXPECT_EQ(ExteriorOrbit::ReturnDestination(r.label), r.back);
        EXPECT_EQ(ExteriorOrbit::ChainLength(r.label), r.chain);
        EXPECT_EQ(ExteriorOrbit::IntroLength(r.label), r.intro);
    }
    const struct {
        const char* destination;
        unsigned hub;
    } hubs[] = {{"triangleFactory", 0}, {"hexFactory", 1}, {"cylinderFactory", 2}, {"spiralFactory", 3},
                {"SquareFactory", 0}, {"", 0}};
    // A name without a hub of its own also gives 0, as the empty string does, so 0 alone does not
    // prove that the name was triangleFactory.
    for (const auto& h : hubs) EXPECT_EQ(ExteriorOrbit::HubIndex(h.destination), h.hub) << h.destination;
}

TEST(ExteriorOrbitTest, TheTrackWrapsOnlyByAPositiveLengthAndFrameTimesAreSane) {
    const float inf = std::numeric_limits<float>::infinity();
    // 15.5 + 1 passes the length of 16 and comes round to 0.5. With a length of 0 or less the
    // position just keeps growing, since a remainder by zero would be NaN.
    EXPECT_NEAR(ExteriorOrbit::AdvanceMusic(15.5f, 1.0f, 16.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(ExteriorOrbit::AdvanceMusic(15.5f, 1.0f, 0.0f), 16.5f, 1e-5f);
    EXPECT_NEAR(ExteriorOrbit::AdvanceMusic(15.5f, 1.0f, -3.0f), 16.5f, 1e-5f);
    EXPECT_NEAR(ExteriorOrbit::AdvanceMusic(15.5f, 1.0f, 1e30f), 16.5f, 1e-5f);
    EXPECT_NEAR(ExteriorOrbit::AdvanceMusic(15.5f, 1.0f, inf), 16.5f, 1e-5f);
    EXPECT_EQ(ExteriorOrbit::SafeDt(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(ExteriorOrbit::SafeDt(-1.0f), 0.0f);
    // A long stall is cut to a quarter of a second, while an ordinary frame of 0.016 passes
    // through unchanged.
    EXPECT_EQ(ExteriorOrbit::SafeDt(1e9f), 0.25f);
    EXPECT_EQ(ExteriorOrbit::SafeDt(0.016f), 0.016f);
}

}  // namespace
