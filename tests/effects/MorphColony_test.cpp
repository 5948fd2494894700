// The morph colony without a window: the shell it builds, the requests and
// delays it hands its cubes, how a cube chooses its move, that every morph
// ends on the unit cube, and that no tween outlives a cube.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "app/Random.h"
#include "effects/MorphColony.h"
#include "effects/MorphCube.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/ParticleTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const glm::vec3 kUnitCorners[8] = {
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
};

// Every byte the random helpers draw; RandomFloat(0, 1) is then byte / 255.
int g_byte = 0;
int FixedByte() { return g_byte; }
// The byte whose draw gives that kind of the 19.
int ByteForKind(int kind) { return static_cast<int>((kind + 0.5) * 255.0 / 19.0); }

std::vector<MorphCube*> Cubes(MorphColony& colony) {
    std::vector<MorphCube*> cubes;
    for (Entity* child : colony.children) cubes.push_back(dynamic_cast<MorphCube*>(child));
    return cubes;
}

bool OnUnitCube(const MorphCube& cube) {
    for (int i = 0; i < 8; ++i)
        if (cube.GetCorners()[i] != kUnitCorners[i]) return false;
    return true;
}

class MorphColonyTest : public ::testing::Test {
protected:
    void TearDown() override { SetRandomSource(nullptr); }

    // Frames of 10 ms: the tween clock, then the cube, as the frame loop
    // runs them.
    static void Run(MorphCube& cube, float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AdvanceTweenClock(0.01);
            cube.Update(0.01f);
        }
    }

    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
};

// Only the outer layer is built, pitch spacing + 1, from -half extent to
// half extent - pitch on each axis, in the colony's picking colour.
TEST_F(MorphColonyTest, BuildsTheHollowShell) {
    const struct {
        int dimension;
        float spacing;
        size_t cubes;
        float halfExtent;
    } rows[] = {{1, 0.0f, 1, 0.5f}, {2, 0.0f, 8, 1.0f}, {3, 0.0f, 26, 1.5f}, {8, 0.0f, 296, 4.0f}, {3, 1.0f, 26, 3.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dimension);
        MorphColony colony(r.dimension, r.spacing, 2.0f, 1.0f, 0);
        EXPECT_EQ(colony.children.size(), r.cubes);
        EXPECT_FLOAT_EQ(colony.GetHalfExtent(), r.halfExtent);
        const float pitch = r.spacing + 1.0f;
        const float low = -r.halfExtent, high = r.halfExtent - pitch;
        std::set<std::tuple<float, float, float>> places;
        for (MorphCube* cube : Cubes(colony)) {
            ASSERT_NE(cube, nullptr);
            const glm::vec3 p = cube->position;
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(p[a], low);
                EXPECT_LE(p[a], high);
            }
            const bool onShell = p.x == low || p.x == high || p.y == low || p.y == high || p.z == low || p.z == high;
            EXPECT_TRUE(onShell) << p.x << ", " << p.y << ", " << p.z;
            EXPECT_EQ(cube->pickingColor.r, colony.pickingColor.r);
            EXPECT_EQ(cube->pickingColor.g, colony.pickingColor.g);
            EXPECT_EQ(cube->model->mesh->indices.size(), 36u);
            places.insert({p.x, p.y, p.z});
        }
        EXPECT_EQ(places.size(), r.cubes) << "two cubes in one place";
    }
}

// The first update asks every cube; its wait is 0.35 s per unit of height,
// at most the period, so cubes at or below the origin start at the next
// update and higher ones later. The material reaches every cube.
TEST_F(MorphColonyTest, RequestsEveryCubeWithADelayByHeight) {
    MorphColony colony(3, 3.0f, 1.0f, 1.0f, 0);  // heights -6, -2 and 2
    colony.material.SetColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    colony.Update(0.1f);
    EXPECT_NEAR(colony.GetTimer(), 0.9f, 1e-6f);
    for (MorphCube* cube : Cubes(colony)) {
        EXPECT_TRUE(cube->requested);
        EXPECT_FALSE(cube->morphing);
        EXPECT_FLOAT_EQ(cube->delay, std::min(1.0f, 0.35f * cube->position.y));
        EXPECT_FLOAT_EQ(cube->material.color.g, 0.5f);
    }
    colony.Update(0.01f);
    for (MorphCube* cube : Cubes(colony)) {
        SCOPED_TRACE(cube->position.y);
        EXPECT_EQ(cube->requested, cube->position.y > 0.0f) << "a cube at or below the origin starts at once";
    }
    // No new request before the period has run out; then one, at 0.7 s for
    // the top cubes (under the period).
    colony.Update(0.88f);
    for (MorphCube* cube : Cubes(colony)) {
        if (cube->position.y > 0.0f) {
            EXPECT_FALSE(cube->requested) << "the top cubes have started by now";
        }
    }
    colony.Update(0.02f);
    EXPECT_NEAR(colony.GetTimer(), 0.99f, 1e-5f);
    for (MorphCube* cube : Cubes(colony)) {
        EXPECT_TRUE(cube->requested);
        if (cube->position.y > 0.0f) {
            EXPECT_FLOAT_EQ(cube->delay, 0.7f);
        }
    }
}

// A period of 0 or less, or none at all, would loop for ever: one request
// per update, logged once. A period far shorter than the frame catches up
// in one update without hanging.
TEST_F(MorphColonyTest, APeriodThatIsNoPeriodAsksOncePerUpdate) {
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0e-9f}) {
        SCOPED_TRACE(period);
        MorphColony colony(2, 0.0f, period, 1.0f, 0);
        for (int frame = 0; frame < 3; ++frame) {
            for (MorphCube* cube : Cubes(colony)) cube->requested = false;
            colony.Update(1.0f);
            for (MorphCube* cube : Cubes(colony)) ASSERT_TRUE(cube->requested) << "frame " << frame;
            EXPECT_GE(colony.GetTimer(), 0.0f);
        }
    }
    size_t reports = 0;
    for (const std::string& line : log.Messages()) reports += line.find("transitionTime") != std::string::npos;
    EXPECT_EQ(reports, 3u) << "once for each of the three colonies without a period";
}

// How a cube chooses its move, in a colony of half extent 2: it turns back
// at the edge, keeps out of the hollow middle (0.75 x 2 = 1.5 from the
// centre: the other way, or no move when that is already the way back) and
// turns or folds in place where a sibling stands or steps to.
TEST_F(MorphColonyTest, ChooseMoveFollowsTheEdgeHollowAndOccupancyRules) {
    const struct {
        const char* name;
        glm::vec3 place;
        int drawn;
        bool withSibling;
        glm::vec3 siblingPlace;
        int siblingStep;  // 0: idle
        int expected;
    } rows[] = {
        {"back from the -x edge", {-2, 2, 0}, 1, false, {}, 0, 2},
        {"back from the -x edge into the middle: no move", {-2, 0, 0}, 1, false, {}, 0, 0},
        {"back from the +y edge into the middle: no move", {1, 2, 0}, 4, false, {}, 0, 0},
        {"back from the +z edge", {2, 0, 2}, 5, false, {}, 0, 6},
        {"back from the -z edge", {-2, -2, -2}, 6, false, {}, 0, 5},
        {"+x at the -x edge goes on", {-2, 2, 0}, 2, false, {}, 0, 2},
        {"into the middle from inside: the other way", {1, 1, 1}, 1, false, {}, 0, 2},
        {"a sibling holds the place", {-2, 2, 0}, 2, true, {-1, 2, 0}, 0, 8},
        {"a sibling steps into the place", {-2, 2, 0}, 2, true, {-1, 1, 0}, 4, 8},
        {"a sibling stepping elsewhere", {-2, 2, 0}, 2, true, {-1, 2, 0}, 3, 2},
        {"a sibling off the exact place", {-2, 2, 0}, 2, true, {-1, 2.001f, 0}, 0, 2},
        {"a turn is kept", {-2, 2, 0}, 9, true, {-2, 2, 0}, 0, 9},
        {"a fold is kept", {0, 0, 0}, 18, false, {}, 0, 18},
        {"no move is kept", {-2, 0, 0}, 0, false, {}, 0, 0},
    };
    SetRandomSource(&FixedByte);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        MorphColony colony(1, 3.0f, 2.0f, 1.0f, 0);  // one cube, half extent 2
        ASSERT_FLOAT_EQ(colony.GetHalfExtent(), 2.0f);
        MorphCube* cube = Cubes(colony).front();
        cube->position = r.place;
        if (r.withSibling) {
            auto* sibling = new MorphCube(1.0f, 0);
            sibling->position = r.siblingPlace;
            sibling->morphing = r.siblingStep != 0;
            sibling->kind = r.siblingStep;
            colony.AddChild(sibling);
        }
        g_byte = ByteForKind(r.drawn);
        // With the drawn kind's byte, the fallback draw is 7 + byte / 255 x 12.
        EXPECT_EQ(cube->ChooseMove(), r.expected);
    }
}

// Each kind, under a plain and an overshooting curve, ends with the corners
// exactly on the unit cube, no turn, unit scale and no morph running; a
// step leaves the cube one unit along its axis.
TEST_F(MorphColonyTest, EveryKindEndsOnTheUnitCube) {
    for (int curve : {0, 10}) {
        for (int kind = 0; kind < MorphCube::kKinds; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " curve " + std::to_string(curve));
            MorphColony colony(1, 3.0f, 2.0f, 0.5f, curve);
            MorphCube* cube = Cubes(colony).front();
            const glm::vec3 start = cube->position;
            cube->BeginMorph(kind);
            EXPECT_EQ(cube->morphing, kind != 0);
            Run(*cube, 0.6f);
            EXPECT_FALSE(cube->morphing);
            EXPECT_TRUE(OnUnitCube(*cube));
            EXPECT_EQ(cube->rotation, glm::vec3(0.0f));
            EXPECT_EQ(cube->scale, glm::vec3(1.0f));
            EXPECT_EQ(cube->position, start + MorphCube::MoveDirection(kind));
            // The mesh follows the corners: side -z's first vertex is corner 0.
            const std::vector<float>& p = cube->model->mesh->positions;
            ASSERT_EQ(p.size(), 108u);
            EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), kUnitCorners[0]);
        }
    }
}

// Halfway through, a step has stretched its leading side a whole unit, a
// turn pinches its cross-section, and a fold has laid its edge across. A
// request that comes during a morph waits for its end.
TEST_F(MorphColonyTest, HalfwayShapes) {
    MorphColony colony(1, 0.0f, 2.0f, 1.0f, 0);
    MorphCube* cube = Cubes(colony).front();

    cube->BeginMorph(2);  // step +x, Linear
    Run(*cube, 0.51f);
    EXPECT_NEAR(cube->GetCorners()[1].x, 1.5f, 1e-4f);
    EXPECT_NEAR(cube->GetCorners()[0].x, -0.5f, 1e-4f);
    Run(*cube, 0.6f);

    cube->BeginMorph(7);  // turn about x
    Run(*cube, 0.51f);
    EXPECT_NEAR(cube->scale.y, 0.7071f, 0.02f);
    EXPECT_NEAR(cube->scale.z, 0.7071f, 0.02f);
    EXPECT_EQ(cube->scale.x, 1.0f);
    EXPECT_NEAR(cube->rotation.x, 0.785f, 0.05f);
    Run(*cube, 0.6f);

    cube->BeginMorph(13);  // fold: corners 2 and 6 down, across, back
    Run(*cube, 0.5f);
    EXPECT_NEAR(cube->GetCorners()[2].y, -0.5f, 0.05f);
    Run(*cube, 0.02f);
    EXPECT_EQ(cube->GetCorners()[2].y, 0.5f) << "took corner 3's place";
    EXPECT_LT(cube->GetCorners()[2].x, 0.0f);
    Run(*cube, 0.6f);
    EXPECT_TRUE(OnUnitCube(*cube));

    cube->BeginMorph(3);
    cube->requested = true;
    Run(*cube, 0.5f);
    EXPECT_TRUE(cube->requested) << "waits while the morph runs";
    Run(*cube, 0.6f);
    EXPECT_FALSE(cube->requested) << "taken up once the morph ended";
}

// A colony deleted while every cube is half-way through a morph leaves no
// tween behind that writes into a cube or calls one back (ASan).
TEST_F(MorphColonyTest, CubesDeletedMidMorphLeaveNoTweens) {
    for (int kind : {1, 7, 13, 18}) {
        auto colony = std::make_unique<MorphColony>(3, 0.0f, 2.0f, 1.0f, 6);
        for (MorphCube* cube : Cubes(*colony)) cube->BeginMorph(kind);
        for (int i = 0; i < 30; ++i) {
            AdvanceTweenClock(0.01);
            colony->Update(0.01f);
        }
        colony.reset();
        for (int i = 0; i < 150; ++i) AdvanceTweenClock(0.01);
    }
    MorphCube alone(1.0f, 0);
    EXPECT_TRUE(OnUnitCube(alone));
}

}  // namespace
