/*
 * Checks how a height area turns a model's vertices into four corners, slopes and spans, and how
 * GroundHeight then answers for a point. Most tests feed vertices straight to BuildFromModel
 * through the helpers below, while one goes through .obj files that the constructor finds relative
 * to the working directory. A point that no area holds gets the eye height passed in, so the
 * expected values are written as E plus a rise. Areas that cannot be built must keep their zeros
 * and hold no point. The last two tests cover the area's JSON record and the radius check of
 * interaction zones.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/HeightArea.h"
#include "world/InteractionZone.h"

namespace {

// A model whose first shape holds the given vertices (x, y, z each), plus
// further one-vertex shapes when asked.
void FillModel(ModelData& model, const std::vector<float>& positions, int extraShapes = 0) {
    model.shapes.clear();
    ObjShape shape;
    shape.mesh.positions = positions;
    model.shapes.push_back(shape);
    for (int i = 0; i < extraShapes; ++i) {
        ObjShape other;
        // These corners lie far outside the 0 to 10 range of the fixtures, so if a further shape
        // were mixed in, the corners found would visibly move.
        other.mesh.positions = {100, 100, 100, 200, 100, 100, 200, 100, 0, 100, 100, 0};
        model.shapes.push_back(other);
    }
}

// The area is built from the model made here, not from a file: BuildFromModel runs after the
// constructor and sets the geometry. The model is a local that dies on return, so the area handed
// back must not depend on it.
HeightArea Built(const std::vector<float>& positions, int extraShapes = 0) {
    HeightArea area("fixture");
    ModelData model;
    FillModel(model, positions, extraShapes);
    area.BuildFromModel(&model);
    return area;
}

// The eye height passed to each query. It is not zero, so a bare ground height cannot be mistaken
// for a correct answer.
const float E = 6.0f;

TEST(HeightAreaTest, FlatSquareFindsItsCornersAndStaysAtEyeHeight) {
    LogCapture log;
    HeightArea area = Built({0, 0, 0, 10, 0, 0, 10, 0, -10, 0, 0, -10});
    EXPECT_EQ(area.cornerA, glm::vec3(0, 0, 0));
    EXPECT_EQ(area.cornerB, glm::vec3(10, 0, 0));
    EXPECT_EQ(area.cornerC, glm::vec3(10, 0, -10));
    EXPECT_EQ(area.cornerD, glm::vec3(0, 0, -10));
    EXPECT_EQ(area.slopeX, 0.0f);
    EXPECT_EQ(area.slopeZ, 0.0f);
    EXPECT_EQ(area.baseHeight, 0.0f);
    EXPECT_FLOAT_EQ(area.HeightAt(4, -3, E), E);
}

// The ramp rises toward lower x; heights count from the corner nearest 0.
TEST(HeightAreaTest, RampTable) {
    LogCapture log;
    HeightArea ramp = Built({0, 5, 0, 10, 0, 0, 10, 0, -10, 0, 5, -10});
    EXPECT_EQ(ramp.baseHeight, 0.0f);
    // The height drops from 5 to 0 while x goes from 0 to 10, so the slope is -5 / 10 = -0.5.
    EXPECT_FLOAT_EQ(ramp.slopeX, -0.5f);
    EXPECT_FLOAT_EQ(ramp.spanX, -10.0f);
    EXPECT_FLOAT_EQ(ramp.spanZ, -10.0f);

    // Offset by (100, -50) so the local coordinates are exercised too.
    ramp.positionX = 100.0f;
    // With the offset, world x 105 is local x' 5. The rise there is -0.5 * (5 - 10) = 2.5, and at
    // x' 0 it is -0.5 * (0 - 10) = 5. The rows just past an edge fall back to plain eye height.
    ramp.positionZ = -50.0f;
    std::vector<HeightArea> areas{ramp};
    struct Row { float x, z, height; };
    const Row rows[] = {
        {100, -55, E + 5},      // x' 0
        {110, -55, E},          // x' 10, on the edge: inside
        {105, -50, E + 2.5f},   // middle of the top edge
        {110.01f, -55, E},      // just past the edge: flat ground
        {99.99f, -55, E},
        {105, -60.01f, E},
        {105, -49.99f, E},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(HeightArea::GroundHeight(areas, r.x, r.z, E), r.height, 1e-4) << r.x << ", " << r.z;
}

// Both squares cover the same ground at heights 3 and 1, so only the order of the list decides: 9
// with the high one first, 7 with the low one first. An empty list gives the eye height unchanged.
TEST(HeightAreaTest, GroundTakesTheFirstAreaThatHoldsThePoint) {
    LogCapture log;
    HeightArea high = Built({0, 3, 0, 10, 3, 0, 10, 3, -10, 0, 3, -10});
    HeightArea low = Built({0, 1, 0, 10, 1, 0, 10, 1, -10, 0, 1, -10});
    EXPECT_FLOAT_EQ(HeightArea::GroundHeight({high, low}, 5, -5, E), E + 3);
    EXPECT_FLOAT_EQ(HeightArea::GroundHeight({low, high}, 5, -5, E), E + 1);
    EXPECT_FLOAT_EQ(HeightArea::GroundHeight({}, 5, -5, E), E);
}

TEST(HeightAreaTest, CornerPicksFollowTheSharedBounds) {
    LogCapture log;
    // A second vertex within 0.1 of the first corner replaces it.
    HeightArea area = Built({0, 0, 0, 0.05f, 1, 0.05f, 10, 0, 0, 10, 0, -10, 0, 0, -10});
    EXPECT_EQ(area.cornerA, glm::vec3(0.05f, 1, 0.05f));
    // A second shape is ignored, and said so.
    HeightArea twoShapes = Built({0, 0, 0, 10, 0, 0, 10, 0, -10, 0, 0, -10}, 1);
    // Had the second shape counted, its vertices at x 200 would have pulled this corner away from
    // x 10.
    EXPECT_EQ(twoShapes.cornerB, glm::vec3(10, 0, 0));
    EXPECT_TRUE(log.Contains("has several shapes; only the first is used."));
}

// Every broken area keeps its zeros, holds no point (its own offset
// included) and never yields anything but finite heights.
TEST(HeightAreaTest, BrokenAreasHoldNothing) {
    LogCapture log;
    struct Row { const char* what; std::vector<float> positions; int shapes; const char* line; };
    // The three texts differ, so a message captured for one row cannot satisfy the check of a
    // later row. The last row has four vertices, but all with z 0, which would make a slope along
    // z a division by zero.
    const Row rows[] = {
        {"no shape", {}, 0, "has no shape"},
        {"three vertices", {0, 0, 0, 10, 0, 0, 10, 0, -10}, 1, "has no four corners"},
        {"a line", {0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 0}, 1, "has no extent along one axis"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        HeightArea area("fixture");
        ModelData model;
        // For the row without shapes the model stays as constructed, since FillModel would add a
        // shape even for an empty vertex list.
        if (r.shapes) FillModel(model, r.positions);
        area.BuildFromModel(&model);
        EXPECT_EQ(area.slopeX, 0.0f);
        EXPECT_EQ(area.slopeZ, 0.0f);
        // The origin is the risky point: an area with zero spans and inclusive edges would still
        // contain its own offset.
        EXPECT_FALSE(area.Holds(0, 0));
        EXPECT_FALSE(area.Holds(5, 0));
        const float h = HeightArea::GroundHeight({area}, 0, 0, E);
        EXPECT_TRUE(std::isfinite(h));
        // An exact comparison is right here, because the eye height must come back untouched
        // rather than computed from broken slopes.
        EXPECT_EQ(h, E);
        EXPECT_TRUE(log.Contains(r.line));
    }
}

TEST(HeightAreaTest, FilesAreReadFromTheHeightAreaFolder) {
    LogCapture log;
    TempDir dir;
    std::filesystem::create_directories(dir.File("res/heightareas"));
    // From here on relative paths resolve inside the temporary folder, which is how the
    // constructor finds res/heightareas. It is declared after dir, so its destructor runs first.
    ScopedWorkingDirectory inDir(dir.Path());
    WriteWholeFile("res/heightareas/ramp.obj", "v 0 5 0\nv 10 0 0\nv 10 0 -10\nv 0 5 -10\nf 1 2 3 4\n");
    WriteWholeFile("res/heightareas/empty.obj", "");
    // 1e999 is beyond the range of a double, so the first corner has no finite height although the
    // other three are good.
    WriteWholeFile("res/heightareas/nan.obj", "v 0 1e999 0\nv 10 0 0\nv 10 0 -10\nv 0 0 -10\nf 1 2 3 4\n");

    HeightArea ramp("ramp");
    EXPECT_FLOAT_EQ(ramp.slopeX, -0.5f);
    EXPECT_EQ(ramp.cornerD, glm::vec3(0, 5, -10));

    for (const char* broken : {"missing", "empty", "nan", "../ramp"}) {
        SCOPED_TRACE(broken);
        HeightArea area(broken);
        // The second vertex in nan.obj is a valid (10, 0, 0), so a zero corner here shows that one
        // bad vertex discards the whole area, not just itself.
        EXPECT_EQ(area.cornerB, glm::vec3(0.0f));
        EXPECT_FALSE(area.Holds(0, 0));
    }
}

TEST(HeightAreaTest, WritesItsLevelRecord) {
    HeightArea area("plateau_dais");
    // Both numbers have exact binary forms, so the values read back can be compared without a
    // tolerance.
    area.positionX = 1.5f;
    area.positionZ = -170.0f;
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    area.WriteJSON(writer);
    rapidjson::Document back;
    back.Parse(buffer.GetString());
    ASSERT_TRUE(back.IsObject());
    EXPECT_STREQ(back["file"].GetString(), "plateau_dais");
    // The position is a pair, x then z; there is no y between them.
    EXPECT_EQ(back["position"][0].GetDouble(), 1.5);
    EXPECT_EQ(back["position"][1].GetDouble(), -170.0);
}

TEST(InteractionZoneTest, StrictlyInsideTheRadius) {
    const std::vector<InteractionZone> zones{{glm::vec3(0, 0, 0), 10.0f}, {glm::vec3(100, 0, 0), 5.0f}};
    struct Row { glm::vec3 point; bool inside; };
    // (6, 8, 0) is at distance sqrt(36 + 64) = 10, the first zone's radius, and so counts as
    // outside. (103, 0, 0) is 3 from the second centre, which shows that zones after the first are
    // searched too.
    const Row rows[] = {
        {{0, 0, 9.99f}, true}, {{0, 10, 0}, false}, {{6, 8, 0}, false},  // exactly at the radius
        {{103, 0, 0}, true},   {{50, 0, 0}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(InteractionZone::AnyContains(zones, r.point), r.inside) << r.point.x << " " << r.point.y;
    EXPECT_FALSE(InteractionZone::AnyContains({}, glm::vec3(0)));
}

}  // namespace
