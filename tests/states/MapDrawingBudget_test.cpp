// How large the world map's drawings may be: as the file asks while the
// piece can show that much, cut to what it covers on screen at the closest
// view, to the window and to the GL (never below a zoom-1 outline for the
// window), and all of them within one budget.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "render/Camera3D.h"
#include "states/MapDrawingBudget.h"
#include "states/MapGeometry.h"
#include "support/LogCapture.h"

namespace {

// The pixels between two points of the map, a map unit apart up and down,
// as the map state's camera shows them when it opens on a room.
double PixelsOfOneUnit(int width, int height) {
    const MapGeometry::View view = MapGeometry::ViewAt(0.0f, glm::vec2(0.0f));
    Camera3D camera;
    camera.nearPlane = 0.01f;
    camera.Set(view.zoom, view.eye, view.target);
    camera.UpdateProjection(width, height);
    camera.UpdateView();
    const glm::mat4 clip = camera.projectionMatrix * camera.viewMatrix;
    const glm::vec4 top = clip * glm::vec4(0.0f, 0.5f, view.mapPosition.z, 1.0f);
    const glm::vec4 bottom = clip * glm::vec4(0.0f, -0.5f, view.mapPosition.z, 1.0f);
    return std::fabs(top.y / top.w - bottom.y / bottom.w) * 0.5 * height;
}

TEST(MapDrawingBudgetTest, TheClosestViewIsTheMapStatesCameraOnTheRoom) {
    for (const int height : {180, 720, 1080})
        EXPECT_NEAR(MapDrawingBudget::ClosestPixelsPerUnit(height), PixelsOfOneUnit(1280, height),
                    1e-3 * PixelsOfOneUnit(1280, height))
            << height;
}

TEST(MapDrawingBudgetTest, ADrawingIsAsAskedUnlessItsPieceCannotShowThatMuch) {
    struct Row {
        const char* what;
        const char* piece;
        glm::vec2 wanted, extent;
        int glLimit;
        int width, height;
        const char* logged;  // empty: nothing
        glm::ivec2 window = {1280, 720};
    };
    const double perUnit = MapDrawingBudget::ClosestPixelsPerUnit(720);
    const int diagonal = 1469;  // of 1280 x 720
    const int tall = static_cast<int>(std::ceil(0.15 * perUnit));
    ASSERT_GT(tall, MapDrawingBudget::kSmallestBound);
    ASSERT_LT(tall, diagonal);
    const Row rows[] = {
        {"a shipped room", "room", {20, 24}, {0.1f, 0.12f}, 16384, 20, 24, ""},
        {"a room of a million", "room", {2e6f, 2e6f}, {1e4f, 1e4f}, 16384, diagonal, diagonal,
         "map.json, room: a drawing of 2000000 x 2000000 pixels is more than the room can show on screen; it is "
         "drawn 1469 x 1469."},
        {"a long thin room", "room", {2e6f, 20}, {1e4f, 0.1f}, 16384, diagonal, 20, "it is drawn 1469 x 20."},
        {"a small GL", "room", {2000, 2000}, {10, 10}, 512, 512, 512, "it is drawn 512 x 512."},
        {"a factory zoomed far out", "room", {2000, 2000}, {0.15f, 0.00001f}, 16384, tall, 360, "pixels is more than"},
        {"less than a pixel", "room", {0.3f, 0.3f}, {0.003f, 0.003f}, 16384, 1, 1, ""},
        {"a shipped outline", "outline", {360, 360}, {1, 1}, 16384, 360, 360, ""},
        {"an outline zoomed a thousandfold", "outline", {360000, 360000}, {1000, 1000}, 16384, diagonal, diagonal,
         "map.json, outline: a drawing of 360000 x 360000 pixels is more than the outline can show on screen; it is "
         "drawn 1469 x 1469."},
        // The smallest window the settings allow keeps the shipped drawings.
        {"a shipped outline in a tiny window", "outline", {360, 360}, {1, 1}, 16384, 360, 360, "", {1, 1}},
        {"a shipped room in a tiny window", "room", {20, 24}, {0.1f, 0.12f}, 16384, 20, 24, "", {1, 1}},
        {"an outline zoomed twice in a tiny window", "outline", {720, 720}, {2, 2}, 16384, 360, 360,
         "it is drawn 360 x 360.", {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogCapture log;
        MapDrawingBudget budget(r.window.x, r.window.y, r.glLimit);
        const MapDrawingBudget::Sides sides = budget.Take(r.wanted, r.extent, std::string("map.json, ") + r.piece, r.piece);
        EXPECT_EQ(sides.width, r.width);
        EXPECT_EQ(sides.height, r.height);
        EXPECT_EQ(budget.BytesTaken(), 4u * sides.width * sides.height);
        if (*r.logged)
            EXPECT_TRUE(log.Contains(r.logged)) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
    }
}

TEST(MapDrawingBudgetTest, AllTheDrawingsTogetherStayWithinTheBudget) {
    LogCapture log;
    MapDrawingBudget budget(1280, 720, 16384);
    const size_t full = 4u * 1469 * 1469;
    int smaller = 0;
    for (int i = 0; i < 256; ++i) {
        const MapDrawingBudget::Sides sides =
            budget.Take({2e6f, 2e6f}, {1e4f, 1e4f}, "room \"r" + std::to_string(i) + "\"", "room");
        EXPECT_GE(sides.width, 1);
        EXPECT_GE(sides.height, 1);
        if (4u * sides.width * sides.height < full) ++smaller;
    }
    // The budget holds seven whole drawings; the eighth gets what is left,
    // and the rooms after it keep a pixel each, as do the fixed drawings.
    const size_t whole = MapDrawingBudget::kBytes / full;
    ASSERT_EQ(whole, 7u);
    EXPECT_EQ(smaller, 256 - 7);
    for (const char* piece : {"outline", "doorway", "port bar"}) {
        const MapDrawingBudget::Sides sides = *piece == 'o' ? budget.Take({360, 360}, {1, 1}, piece, piece)
                                                            : budget.TakeFixed(40, 40, piece, piece);
        EXPECT_EQ(sides.width, 1) << piece;
        EXPECT_EQ(sides.height, 1) << piece;
    }
    EXPECT_LE(budget.BytesTaken(), MapDrawingBudget::kBytes + 4u * (256 + 3));
    EXPECT_TRUE(log.Contains("room \"r7\": the world map's drawings have taken their 64 MiB; this room and the "
                             "drawings after it are drawn smaller."))
        << log.Text();
    // Said once, however many drawings follow.
    EXPECT_EQ(log.Text().find("have taken their"), log.Text().rfind("have taken their"));
}

TEST(MapDrawingBudgetTest, FixedDrawingsAreCountedAndShrinkOnlyPastTheBudget) {
    LogCapture log;
    const size_t bytes = size_t(1) << 20;
    MapDrawingBudget budget(1280, 720, 16384, bytes);
    const size_t doorway = 4u * 40 * 40;
    const int whole = static_cast<int>(bytes / doorway);  // 163
    int drawings = 0;
    // Past the budget's end they get what is left, down to a pixel each.
    for (int i = 0; i < 300; ++i, ++drawings) {
        const MapDrawingBudget::Sides sides = budget.TakeFixed(40, 40, "doorway " + std::to_string(i), "doorway");
        if (i < whole) {
            EXPECT_EQ(sides.width, 40);
            EXPECT_EQ(sides.height, 40);
        }
        EXPECT_GE(sides.width, 1);
        EXPECT_LE(sides.width, 40);
    }
    for (int i = 0; i < 64; ++i, ++drawings) {
        const MapDrawingBudget::Sides sides = budget.TakeFixed(18, 40, "port " + std::to_string(i), "port bar");
        EXPECT_EQ(sides.width, 1);
        EXPECT_EQ(sides.height, 1);
    }
    EXPECT_LE(budget.BytesTaken(), bytes + 4u * drawings);
    EXPECT_TRUE(log.Contains("doorway " + std::to_string(whole) +
                             ": the world map's drawings have taken their 1 MiB; this doorway and the drawings after "
                             "it are drawn smaller."))
        << log.Text();
    EXPECT_EQ(log.Text().find("have taken their"), log.Text().rfind("have taken their"));
}

}  // namespace
