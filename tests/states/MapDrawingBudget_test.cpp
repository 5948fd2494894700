// How large the world map's room drawings may be: as the file asks while the
// room can show that much, cut to what it covers on screen at the closest
// view, to the window and to the GL, and all of them within one budget.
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

TEST(MapDrawingBudgetTest, ARoomIsDrawnAsAskedUnlessItCannotShowThatMuch) {
    struct Row {
        const char* what;
        glm::vec2 wanted, extent;
        int glLimit;
        int width, height;
        const char* logged;  // empty: nothing
    };
    const double perUnit = MapDrawingBudget::ClosestPixelsPerUnit(720);
    const int diagonal = 1469;  // of 1280 x 720
    const int tall = static_cast<int>(std::ceil(0.05 * perUnit));
    const Row rows[] = {
        {"a shipped room", {20, 24}, {0.1f, 0.12f}, 16384, 20, 24, ""},
        {"a room of a million", {2e6f, 2e6f}, {1e4f, 1e4f}, 16384, diagonal, diagonal,
         "room \"r\": a drawing of 2000000 x 2000000 pixels is more than the room can show on screen; it is drawn "
         "1469 x 1469."},
        {"a long thin room", {2e6f, 20}, {1e4f, 0.1f}, 16384, diagonal, 20, "it is drawn 1469 x 20."},
        {"a small GL", {2000, 2000}, {10, 10}, 512, 512, 512, "it is drawn 512 x 512."},
        {"a factory zoomed far out", {2000, 2000}, {0.05f, 0.00001f}, 16384, tall, 1, "pixels is more than"},
        {"less than a pixel", {0.3f, 0.3f}, {0.003f, 0.003f}, 16384, 1, 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogCapture log;
        MapDrawingBudget budget(1280, 720, r.glLimit);
        const MapDrawingBudget::Sides sides =
            budget.TakeRoom(r.wanted, r.extent, "map.json, factory \"F\", room \"r\"");
        EXPECT_EQ(sides.width, r.width);
        EXPECT_EQ(sides.height, r.height);
        EXPECT_EQ(budget.BytesTaken(), 4u * sides.width * sides.height);
        if (*r.logged)
            EXPECT_TRUE(log.Contains(r.logged)) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
    }
}

TEST(MapDrawingBudgetTest, AllTheRoomsTogetherStayWithinTheBudget) {
    LogCapture log;
    MapDrawingBudget budget(1280, 720, 16384);
    const size_t full = 4u * 1469 * 1469;
    int smaller = 0;
    for (int i = 0; i < 256; ++i) {
        const MapDrawingBudget::Sides sides =
            budget.TakeRoom({2e6f, 2e6f}, {1e4f, 1e4f}, "room \"r" + std::to_string(i) + "\"");
        EXPECT_GE(sides.width, 1);
        EXPECT_GE(sides.height, 1);
        if (4u * sides.width * sides.height < full) ++smaller;
    }
    // The budget holds seven whole drawings; the eighth gets what is left,
    // and the rooms after it keep a pixel each.
    const size_t whole = MapDrawingBudget::kBytes / full;
    ASSERT_EQ(whole, 7u);
    EXPECT_EQ(smaller, 256 - 7);
    EXPECT_LE(budget.BytesTaken(), MapDrawingBudget::kBytes + 4u * 256);
    EXPECT_TRUE(log.Contains("room \"r7\": the world map's room drawings have taken their 64 MiB; this room and "
                             "those after it are drawn smaller."))
        << log.Text();
    // Said once, however many rooms follow.
    EXPECT_EQ(log.Text().find("have taken their"), log.Text().rfind("have taken their"));
}

}  // namespace
