// The world map's numbers without a window: the fill the factory uploads,
// the outline's edge ends, where ports, doorways and rooms stand, the sizes
// of drawings, and the map state's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "states/MapGeometry.h"

namespace {

using namespace MapGeometry;

TEST(MapGeometryTest, TheFillIsAFanOfSidesTrianglesWithDriftingStripes) {
    // A square: the centre and four corners on a circle of 0.5 x radius,
    // the first at angle 0.
    const std::vector<float> p = FillPositions(4, 2.0f);
    ASSERT_EQ(p.size(), 15u);
    const float expected[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(p[i], expected[i], 1e-6f) << i;
    const std::vector<float> uv = FillTexCoords(4);
    ASSERT_EQ(uv.size(), 10u);
    EXPECT_FLOAT_EQ(uv[2], 8.0f);
    EXPECT_NEAR(uv[5], 8.0f, 1e-5f);
    EXPECT_EQ(FillIndices(4), (std::vector<unsigned int>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4}));
    EXPECT_EQ(FillIndices(3).size(), 9u);

    std::vector<float> drifting = FillTexCoords(3);
    ScrollTexCoords(drifting, 0.5f);
    EXPECT_FLOAT_EQ(drifting[0], 0.25f);
    EXPECT_FLOAT_EQ(drifting[2], 8.25f);
    // Whole repeats come off together, keeping the picture.
    for (int i = 0; i < 8; ++i) ScrollTexCoords(drifting, 0.5f);
    EXPECT_FLOAT_EQ(drifting[0], 0.25f);
    EXPECT_FLOAT_EQ(drifting[2] - drifting[0], 8.0f);
}

TEST(MapGeometryTest, OutlineEdgesReachPastBothCornersOfTheirSide) {
    const int W = 360;
    const std::vector<Segment> edges = OutlineEdges(4, 1.0f, 0.0f, W, W);
    ASSERT_EQ(edges.size(), 4u);
    // Edge 0 runs from just past corner 0 (angle 0, the right) back to just
    // past corner 3 (angle 3 pi / 2, the top of a y-down drawing).
    EXPECT_NEAR(edges[0].from.x, 180.0f + 180.0f * std::cos(0.005f), 1e-3f);
    EXPECT_NEAR(edges[0].from.y, 180.0f + 180.0f * std::sin(0.005f), 1e-3f);
    EXPECT_NEAR(edges[0].to.x, 180.0f + 180.0f * std::cos(1.5f * M_PI - 0.005), 1e-3f);
    EXPECT_NEAR(edges[0].to.y, 180.0f + 180.0f * std::sin(1.5f * M_PI - 0.005), 1e-3f);
    // Edge 1 goes from past corner 1 (the bottom, y 360) to past corner 0.
    EXPECT_NEAR(edges[1].from.y, 360.0f, 0.01f);
    EXPECT_NEAR(edges[1].to.x, 360.0f, 0.01f);
    // The offset angle turns the whole outline; zoom 2 doubles the drawing.
    const std::vector<Segment> turned = OutlineEdges(3, 0.5f, 0.3f, 720, 720);
    EXPECT_NEAR(turned[0].from.x, 360.0f + 360.0f * 0.5f * std::cos(0.305f), 1e-2f);
}

TEST(MapGeometryTest, PiecesStandWhereTheTableSays) {
    // A port's values are truncated toward zero before they become units.
    const glm::vec3 port = PortPosition({12.7f, -3.9f});
    EXPECT_FLOAT_EQ(port.x, 0.12f);
    EXPECT_FLOAT_EQ(port.y, -0.03f);
    EXPECT_FLOAT_EQ(port.z, 0.001f);
    // A doorway at [50, 0] is the middle of the room's first (y 0) edge.
    const glm::vec3 doorway = PiecePosition({50.0f, 0.0f});
    EXPECT_FLOAT_EQ(doorway.x, 0.5f);
    EXPECT_FLOAT_EQ(doorway.y, 0.0f);
    const glm::vec3 path = PathScale(128, 32, 2.0f);
    EXPECT_FLOAT_EQ(path.x, 128 * 0.01f * 0.165f * 2.0f);
    EXPECT_FLOAT_EQ(path.y, 32 * 0.01f * 0.165f * 2.0f);
}

TEST(MapGeometryTest, RoomBorderIsOnePointSixPixelsAUnitOfOutlineWidth) {
    const std::array<Rect, 4> border = RoomBorder(20, 20, 1.0f);
    const float w = 1.6f;
    const float expected[4][4] = {{0, 0, 20, w}, {20 - w, 0, w, 20}, {0, 20 - w, 20, w}, {0, 0, w, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(border[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(border[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(border[i].width, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(border[i].height, expected[i][3]) << i;
    }
}

TEST(MapGeometryTest, DrawingSidesStayBetweenOneAndTheLimit) {
    struct Case {
        double pixels;
        int expected;
    } cases[] = {{20.0, 20},   {20.9, 20}, {0.4, 1},   {0.0, 1},    {-5.0, 1},
                 {1.0e30, 4096}, {4096.5, 4096}, {std::numeric_limits<double>::quiet_NaN(), 1},
                 {std::numeric_limits<double>::infinity(), 4096}};
    for (const Case& c : cases) EXPECT_EQ(DrawingSide(c.pixels, 4096), c.expected) << c.pixels;
}

TEST(MapGeometryTest, TheCameraPullsBackFromTheRoomToTheWholeFactory) {
    const View close = ViewAt(0.0f, {0.3f, -0.2f});
    EXPECT_EQ(close.eye, glm::vec3(0.3f, -0.2f, 0.0f));
    EXPECT_EQ(close.target, glm::vec3(0.3f, -0.2f, 1.0f));
    EXPECT_EQ(close.mapPosition, glm::vec3(0.0f, 0.0f, 1.5f));
    EXPECT_FLOAT_EQ(close.zoom, 1.02f);
    const View far = ViewAt(1.0f, {0.3f, -0.2f});
    EXPECT_EQ(far.eye, glm::vec3(0.0f));
    EXPECT_EQ(far.target, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(far.mapPosition, glm::vec3(0.0f, 0.15f, 1.5f));
    EXPECT_FLOAT_EQ(far.zoom, 1.0f);
    // Tilted by a quarter turn of pi and turning at 0.1 rad/s once back.
    const glm::vec3 turn = MapRotation(1.0f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(turn.x, 0.7853982f);
    EXPECT_FLOAT_EQ(turn.z, 0.55f);
    EXPECT_EQ(MapRotation(0.0f, 0.5f, 0.5f), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(NextPhase(0.0155f, 0.1f), 0.0655f);
    EXPECT_FLOAT_EQ(NextPhase(0.99f, 0.1f), -1.0f);
}

}  // namespace
