// What the revisit screen and the factory picker know of the five
// factories, and where they place things, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "states/FactoryCard.h"
#include "states/FactorySelectState.h"
#include "states/RevisitState.h"

namespace {

// Checks the fixed data and layout arithmetic behind two screens: FactoryCard::InfoFor gives a
// factory's data by index, and the position functions turn an index and a window size into
// coordinates. They are called directly, so no state object is created. An index outside the five
// factories must give an empty result, not a failure.
TEST(FactoryCardTest, TheTableNamesEachFactoryItsShapeColourLensAndTapeRows) {
    struct Case {
        unsigned int index;
        const char* name;
        const char* icon;
        size_t corners;
        const char* lensKey;
        size_t perRow;
        const char* firstWarp;
    } cases[] = {{0, "squareFactory", "square_icon", 4, "SQUARE_LENSFOUND", 2, "forest_warp_0"},
                 {1, "triangleFactory", "triangle_icon", 3, "TRIANGLE_LENSFOUND", 3, "arboretum_warp_0"},
                 {2, "hexFactory", "hex_icon", 6, "HEX_LENSFOUND", 3, "orientation_warp_0"},
                 {3, "cylinderFactory", "circle_icon", 18, "CIRCLE_LENSFOUND", 3, "mountain_warp_0"},
                 {4, "spiralFactory", "vertical_icon", 8, "", 2, "alpha_warp_0"}};
    for (const Case& c : cases) {
        const FactoryCard::Info info = FactoryCard::InfoFor(c.index);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.icon, c.icon);
        EXPECT_EQ(info.corners.size(), c.corners);
        EXPECT_EQ(info.lensKey, c.lensKey);
        // This has to be an ASSERT: the lines below index into the rows, so the test must stop if
        // they are not there.
        ASSERT_EQ(info.tapeRows.size(), 3u);
        for (const auto& row : info.tapeRows) EXPECT_EQ(row.size(), c.perRow) << c.name;
        // The warp is the second entry of the first row, so column 0 holds something else.
        EXPECT_EQ(info.tapeRows[0][1], c.firstWarp);
    }
    // The square is its own table; the others are regular with a corner at
    // angle 0.
    EXPECT_EQ(FactoryCard::InfoFor(0).corners[2], glm::vec2(300.0f, 300.0f));
    EXPECT_EQ(FactoryCard::InfoFor(0).colour.r, 1.0f);
    EXPECT_NEAR(FactoryCard::InfoFor(2).corners[0].x, 300.0f, 1e-4f);
    // The corners lie on a circle of radius 150 about 150: corner 1 of the hexagon is at pi/3, so
    // its y is about 279.9.
    EXPECT_NEAR(FactoryCard::InfoFor(2).corners[1].y, 150.0f + 150.0f * std::sin(M_PI / 3), 1e-3f);
    EXPECT_FLOAT_EQ(FactoryCard::InfoFor(1).colour.b, 194 / 255.0f);
    // One past the last index gives a blank Info, whose green is still 1.
    const FactoryCard::Info none = FactoryCard::InfoFor(5);
    EXPECT_TRUE(none.name.empty());
    EXPECT_TRUE(none.corners.empty());
    EXPECT_EQ(none.colour.g, 1.0f);
}

TEST(FactoryCardTest, TapeRowsLieAtTheirHeightsAndColumnsStepBy78) {
    // The arguments are row, then column: x is 48 + 78 * column and y is -112 + 52 * row, so (1,
    // 2) gives (204, -60).
    EXPECT_EQ(FactoryCard::TapeIconPosition(0, 0), glm::vec2(48.0f, -112.0f));
    EXPECT_EQ(FactoryCard::TapeIconPosition(1, 2), glm::vec2(204.0f, -60.0f));
    EXPECT_EQ(FactoryCard::TapeIconPosition(2, 1), glm::vec2(126.0f, -8.0f));
}

TEST(FactoryCardTest, ScreensSpreadTheirButtonsByTheWindowSize) {
    // The picker: an eighth of the width apart, centred.
    EXPECT_FLOAT_EQ(FactorySelectState::ButtonX(0, 1280.0f), -320.0f);
    // Button 2 sits at 0, so button 4 is two steps of 1920 / 8 = 240 to the right.
    EXPECT_FLOAT_EQ(FactorySelectState::ButtonX(4, 1920.0f), 480.0f);
    // The capital S differs from the squareFactory that InfoFor gives, so the two names do not
    // compare equal.
    EXPECT_EQ(FactorySelectState::FactoryName(0), "SquareFactory");
    EXPECT_EQ(FactorySelectState::FactoryName(4), "spiralFactory");
    EXPECT_EQ(FactorySelectState::FactoryName(5), "");
    EXPECT_EQ(FactorySelectState::FactoryName(-1), "");
    // The revisit screen: 35 % of the width, and Back in the bottom left.
    EXPECT_FLOAT_EQ(RevisitState::FactoryButtonX(0, 1000.0f), -175.0f);
    // The five buttons span 350 of 1000, half on each side of the centre.
    EXPECT_FLOAT_EQ(RevisitState::FactoryButtonX(4, 1000.0f), 175.0f);
    EXPECT_FLOAT_EQ(RevisitState::FactoryButtonY(720.0f), 162.0f);
    EXPECT_FLOAT_EQ(RevisitState::BackButtonX(1280.0f), -520.0f);
    // y grows downwards from the centre, so 258 of a possible 360 is near the bottom edge.
    EXPECT_FLOAT_EQ(RevisitState::BackButtonY(720.0f), 258.0f);
}

}  // namespace
