// The arrays of a room's shell, worked out without a GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "world/RoomGeometry.h"

namespace {

using Outline = std::vector<std::pair<float, float>>;
using Indices = std::vector<unsigned int>;

const Outline kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::vector<float> Slice(const std::vector<float>& values, size_t first, size_t count) {
    return std::vector<float>(values.begin() + first, values.begin() + first + count);
}

TEST(RoomGeometryTest, ASquareWithItsOwnFloorGivesTheTopEdgeToTheFloor) {
    const RoomGeometryArrays a = BuildRoomGeometryArrays(kSquare, 5.0f, true);

    // Edges 0, 1 and 3 are walls, numbered 0, 4 and 8 within the wall
    // piece; edge 2 (normal (0, 1)) is the floor's first quad.
    ASSERT_EQ(a.wall.positions.size(), 3u * 4 * 3);
    ASSERT_EQ(a.floor.positions.size(), 1u * 4 * 3);
    EXPECT_EQ(Slice(a.wall.positions, 0, 12),
              (std::vector<float>{0, 0, 0, 0, 0, -5, -10, 0, 0, -10, 0, -5}));
    EXPECT_EQ(a.wall.indices, (Indices{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5, 8, 10, 9, 10, 11, 9}));
    EXPECT_EQ(a.floor.indices, (Indices{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(Slice(a.wall.normals, 0, 3), (std::vector<float>{0, -1, 0}));
    EXPECT_EQ(Slice(a.wall.normals, 12, 3), (std::vector<float>{1, 0, 0}));
    // Edge 3's normal (-1, 0) has the angle pi, which is not below pi.
    EXPECT_EQ(Slice(a.wall.normals, 24, 3), (std::vector<float>{-1, 0, 0}));
    EXPECT_EQ(Slice(a.floor.normals, 0, 3), (std::vector<float>{0, 1, 0}));
    // The floor's quad runs from (10, 10) to (0, 10), negated.
    EXPECT_EQ(a.floor.positions, (std::vector<float>{-10, -10, 0, -10, -10, -5, 0, -10, 0, 0, -10, -5}));
    EXPECT_EQ(Slice(a.wall.texCoords, 0, 8), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));

    EXPECT_EQ(ReversedWinding(Indices(a.wall.indices.begin(), a.wall.indices.begin() + 6)),
              (Indices{1, 2, 0, 1, 3, 2}));

    EXPECT_EQ(a.back.texCoords, (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(a.back.indices, (Indices{0, 3, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2}));
    EXPECT_EQ(a.back.positions, (std::vector<float>{0, 0, 0, -10, 0, 0, -10, -10, 0, 0, -10, 0}));
    for (size_t i = 0; i < a.back.normals.size(); i += 3)
        EXPECT_EQ(Slice(a.back.normals, i, 3), (std::vector<float>{0, 0, -1}));
    EXPECT_EQ(std::make_pair(a.minX, a.maxX), std::make_pair(0.0f, 10.0f));
    EXPECT_EQ(std::make_pair(a.minY, a.maxY), std::make_pair(0.0f, 10.0f));
}

TEST(RoomGeometryTest, WithoutASeparateFloorEveryEdgeIsAWall) {
    const RoomGeometryArrays a = BuildRoomGeometryArrays(kSquare, 5.0f, false);
    EXPECT_TRUE(a.floor.positions.empty());
    EXPECT_TRUE(a.floor.indices.empty());
    ASSERT_EQ(a.wall.indices.size(), 24u);
    for (unsigned int quad = 0; quad < 4; ++quad) EXPECT_EQ(a.wall.indices[6 * quad], 4 * quad);
}

TEST(RoomGeometryTest, TheBackPieceZigZagsBetweenBothEndsOfTheOutline) {
    const Outline five = {{0, 0}, {10, 0}, {14, 6}, {5, 12}, {-4, 6}};
    EXPECT_EQ(BuildRoomGeometryArrays(five, 5.0f, false).back.indices,
              (Indices{0, 4, 1, 4, 3, 1, 1, 3, 2, 3, 2, 2}));
    EXPECT_TRUE(BuildRoomGeometryArrays({{3, 4}}, 5.0f, false).back.indices.empty());
    EXPECT_TRUE(BuildRoomGeometryArrays({}, 5.0f, false).wall.positions.empty());
}

// Equal consecutive points and a box of no width would divide by zero:
// the normal is zero, the texture coordinate 0, and the quads keep their
// numbers.
TEST(RoomGeometryTest, DegenerateOutlinesGiveZerosInsteadOfNaNs) {
    const Outline repeated = {{0, 0}, {0, 0}, {10, 0}, {10, 10}};
    const RoomGeometryArrays a = BuildRoomGeometryArrays(repeated, 5.0f, true);
    EXPECT_EQ(Slice(a.wall.normals, 0, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(a.wall.indices[6], 4u);

    const Outline line = {{0, 5}, {10, 5}, {20, 5}};
    const RoomGeometryArrays flat = BuildRoomGeometryArrays(line, 5.0f, true);
    for (float c : flat.back.texCoords) EXPECT_TRUE(std::isfinite(c));
    EXPECT_EQ(flat.back.texCoords[1], 0.0f);
    EXPECT_EQ(flat.back.texCoords[2], 0.5f);
    for (const auto* piece : {&a.wall, &a.floor, &flat.wall, &flat.floor})
        for (float c : piece->normals) EXPECT_TRUE(std::isfinite(c));
}

// Points beyond the loader's starting bounds never move them.
TEST(RoomGeometryTest, TheBoxStartsFromTheLoadersBounds) {
    const RoomGeometryArrays a = BuildRoomGeometryArrays({{10000, 0}, {10001, 0}, {10001, 5}}, 5.0f, false);
    EXPECT_EQ(a.minX, 9999.0f);
    EXPECT_EQ(a.maxX, 10001.0f);
}

}  // namespace
