// The first-person walker without a window: looking by mouse and stick,
// walking at one speed with the longest step, the ground one step behind,
// and the eye pushed out of walls, past the big door only while it opens.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/Camera3D.h"
#include "render/ModelData.h"
#include "scene/CollisionShape.h"
#include "states/FirstPersonWalker.h"
#include "support/LogCapture.h"
#include "world/HeightArea.h"

namespace {

// Drives a walker with hand-made input and checks what it leaves in the camera and in its own yaw,
// pitch and walked distance. UpdateMovement runs first and sets the camera's goal from angles,
// step and ground height; ResolveCollisions then corrects that goal against the wall outlines, so
// tests that involve walls go through the fixture's Frame, which keeps this order. Tests of
// looking and walking call UpdateMovement directly, with no walls in play. Camera, areas, shapes
// and door state belong to the fixture and carry over from frame to frame within a test.
const float kHalfPi = 1.5707963f;

// An area over the given four corners (x, y, z each) at offset (ax, az).
HeightArea Area(const std::vector<float>& corners, float ax = 0.0f, float az = 0.0f) {
    // The corners become the positions of the model's single shape. The offset is set after
    // building, so corners stay local: Flat(7, 10) has corners at x 0..10 but covers x 10..20.
    HeightArea area("fixture");
    ModelData model;
    ObjShape shape;
    shape.mesh.positions = corners;
    model.shapes.push_back(shape);
    area.BuildFromModel(&model);
    area.positionX = ax;
    area.positionZ = az;
    return area;
}

// A square x 0..10, z 0..-10 at height y.
HeightArea Flat(float y, float ax = 0.0f) { return Area({0, y, 0, 10, y, 0, 10, y, -10, 0, y, -10}, ax); }

// Holds the state that a walker needs from outside. GoogleTest builds a fresh fixture for each
// test, so changes to camera, walls or door do not leak between tests, though they do between rows
// of one table.
class FirstPersonWalkerTest : public ::testing::Test {
protected:
    FirstPersonWalkerTest() {
        // Position and goal start equal, so any difference between them comes from the frames
        // under test. 12 is also the eye height the walker gives where no area lies below, so
        // steps without areas leave y unchanged.
        camera.position = camera.targetPosition = glm::vec3(0, 12, 0);
        walker.yaw = -kHalfPi;  // looking along -z, as after loading
    }
    // One frame of the state: look and walk, then the walls.
    void Frame(const FirstPersonInput& input, float dt = 1.0f / 60.0f, bool busy = false, bool machine = false) {
        // The walls must come second: they correct the goal this step has just set. Busy reaches
        // the movement alone, while a running machine is passed to both halves.
        walker.UpdateMovement(camera, input, dt, areas, busy, machine);
        walker.ResolveCollisions(camera, shapes, input.throughWalls, machine, doorOpening);
    }
    // Outline points are (x, z) pairs on the floor plan, and the last corner is not a repeat of
    // the first. The order of calls is the order in which the shapes are tested.
    void AddWall(std::vector<glm::vec2> outline) {
        shapes.push_back(std::make_unique<CollisionShape>(""));
        shapes.back()->outlines.push_back(std::move(outline));
    }
    static FirstPersonInput Keys(bool forward, bool back, bool left, bool right) {
        FirstPersonInput in;
        in.forward = forward;
        in.back = back;
        in.left = left;
        in.right = right;
        return in;
    }

    // Declared first, so it is constructed before the walker and destroyed after it.
    LogCapture log;
    Camera3D camera;
    FirstPersonWalker walker;
    std::vector<HeightArea> areas;
    std::vector<std::unique_ptr<CollisionShape>> shapes;
    int doorOpening = -1;
};

TEST_F(FirstPersonWalkerTest, LooksByMouseOrStickWithinThePitchLimit) {
    struct Row {
        const char* what;
        int mode;
        glm::vec2 mouse, stick;
        float dt, pitch, yaw;
    };
    // The rows fix the rates. The mouse turns 0.005 radians per count whatever dt is: 100 gives
    // 0.5. The stick turns 2.5 radians a second in yaw and half that in pitch: 1 * 2.5 * 0.1 =
    // 0.25 and 0.5 * 1.25 * 0.1 = 0.0625. Positive y lowers the pitch for both. The pitch limit is
    // 0.98 of a quarter turn.
    const Row rows[] = {
        {"mouse", 0, {100, -20}, {1, 1}, 0.1f, 0.1f, -kHalfPi + 0.5f},
        {"stick", 2, {100, -20}, {1, 0.5f}, 0.1f, -0.0625f, -kHalfPi + 0.25f},
        {"other stick mode", 1, {0, 0}, {-1, -1}, 0.2f, 0.25f, -kHalfPi - 0.5f},
        {"unknown mode", 3, {100, 100}, {1, 1}, 0.1f, 0.0f, -kHalfPi},
        {"pitch stops short of straight up", 0, {0, -10000}, {0, 0}, 0.1f, 1.5393804f, -kHalfPi},
        {"and of straight down", 0, {0, 10000}, {0, 0}, 0.1f, -1.5393804f, -kHalfPi},
        {"yaw is never wrapped", 0, {10000, 0}, {0, 0}, 0.1f, 0.0f, -kHalfPi + 50.0f},
    };
    for (const Row& r : rows) {
        // A new walker for each row, since angles add up from frame to frame.
        FirstPersonWalker fresh;
        fresh.yaw = -kHalfPi;
        FirstPersonInput in;
        in.mode = r.mode;
        in.mouseDelta = r.mouse;
        in.rightStick = r.stick;
        fresh.UpdateMovement(camera, in, r.dt, areas, false, false);
        EXPECT_NEAR(fresh.pitch, r.pitch, 1e-5) << r.what;
        EXPECT_NEAR(fresh.yaw, r.yaw, 1e-4) << r.what;
        // The look target sits 10 units from the eye along the view, so its height offset is 10 *
        // sin(pitch).
        const glm::vec3 ahead = camera.targetLookTarget - camera.targetPosition;
        EXPECT_NEAR(glm::length(ahead), 10.0f, 1e-4) << r.what;
        EXPECT_NEAR(ahead.y, 10.0f * std::sin(r.pitch), 1e-3) << r.what;
        EXPECT_EQ(camera.lookTarget, camera.targetLookTarget) << r.what;
    }
}

TEST_F(FirstPersonWalkerTest, WalksAtOneSpeedWithTheLongestStep) {
    struct Row {
        const char* what;
        FirstPersonInput in;
        float dt;
        glm::vec3 step;
    };
    FirstPersonInput halfStick;
    halfStick.mode = 2;
    // Negative y on the left stick means forward.
    halfStick.leftStick = glm::vec2(0.0f, -0.5f);
    FirstPersonInput diagonal = Keys(true, false, false, true);
    // The 22 units a second are shared between two axes: 0.3667 / 1.4142 = 0.2593 on each, so the
    // diagonal's length is still 0.3667.
    const float d = 22.0f / 60.0f / std::sqrt(2.0f);
    // At 30 frames a second the speed alone would give 22 / 30 = 0.733, so the cap of 0.45
    // decides. It takes over once dt exceeds 0.45 / 22, about 0.0205 s.
    const Row rows[] = {
        {"forward", Keys(true, false, false, false), 1.0f / 60.0f, {0, 0, -22.0f / 60.0f}},
        {"back", Keys(false, true, false, false), 1.0f / 60.0f, {0, 0, 22.0f / 60.0f}},
        {"forward wins over back", Keys(true, true, false, false), 1.0f / 60.0f, {0, 0, -22.0f / 60.0f}},
        {"left wins over right", Keys(false, false, true, true), 1.0f / 60.0f, {-22.0f / 60.0f, 0, 0}},
        {"a diagonal is as fast", diagonal, 1.0f / 60.0f, {d, 0, -d}},
        {"half a stick is full speed", halfStick, 1.0f / 60.0f, {0, 0, -22.0f / 60.0f}},
        {"at 30 fps a step is 0.45", Keys(true, false, false, false), 1.0f / 30.0f, {0, 0, -0.45f}},
        {"standing", Keys(false, false, false, false), 1.0f / 60.0f, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        camera.position = camera.targetPosition = glm::vec3(0, 12, 0);
        // Armed again for each row, because a row that walks switches it off on the shared camera.
        camera.springEnabled = true;
        FirstPersonWalker fresh;
        fresh.yaw = -kHalfPi;
        fresh.UpdateMovement(camera, r.in, r.dt, areas, false, false);
        const glm::vec3 moved = camera.targetPosition - glm::vec3(0, 12, 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved[i], r.step[i], 1e-5) << r.what << " axis " << i;
        EXPECT_NEAR(fresh.walkedDistance, glm::length(r.step), 1e-5) << r.what;
        // The spring lets go at the first step and never before.
        EXPECT_EQ(camera.springEnabled, glm::length(r.step) == 0.0f) << r.what;
    }
    // 30 frames a second for one second: 13.5 units.
    camera.targetPosition = glm::vec3(0, 12, 0);
    FirstPersonWalker slow;
    slow.yaw = -kHalfPi;
    for (int i = 0; i < 30; ++i)
        slow.UpdateMovement(camera, Keys(true, false, false, false), 1.0f / 30.0f, areas, false, false);
    EXPECT_NEAR(slow.walkedDistance, 13.5f, 1e-3);
}

TEST_F(FirstPersonWalkerTest, BusyOnlyLooksAndARunningMachineDoesNothing) {
    FirstPersonInput in = Keys(true, false, false, false);
    in.mouseDelta = glm::vec2(20, 0);
    walker.UpdateMovement(camera, in, 1.0f / 60.0f, areas, true, false);
    // 20 counts * 0.005 = 0.1: the look is applied although the forward key held in the same input
    // moves nothing.
    EXPECT_NEAR(walker.yaw, -kHalfPi + 0.1f, 1e-5);
    EXPECT_EQ(camera.targetPosition, glm::vec3(0, 12, 0));

    // The near edge is 3 from the eye, inside the radius of 5, so a tested wall would push the eye
    // by 1.
    AddWall({{-10, -3}, {10, -3}, {10, -20}, {-10, -20}});
    const glm::vec3 look = camera.targetLookTarget;
    Frame(in, 1.0f / 60.0f, false, true);
    // Still 0.1 and not 0.2: the second frame carries the same mouse delta and it is ignored.
    EXPECT_NEAR(walker.yaw, -kHalfPi + 0.1f, 1e-5);
    EXPECT_EQ(camera.targetLookTarget, look);
    EXPECT_EQ(camera.targetPosition, glm::vec3(0, 12, 0)) << "the wall 3 away is not tested";
}

TEST_F(FirstPersonWalkerTest, TheGroundIsOneStepBehindAndFirstAreaWins) {
    // Ramps measured from the corner height nearest zero.
    struct Row {
        const char* what;
        std::vector<HeightArea> areas;
        float x, z, eye;
    };
    // The eye stands 12 above the ground height, so flat 4 gives 16. At x = 10 both flat areas
    // touch the point and list order decides. The falling ramp gives 10 + 12 = 22 down to 12; the
    // rising one is expected at 2 up to 12, not 12 up to 22.
    const Row rows[] = {
        {"no area", {}, 5, -5, 12},
        {"flat at 4", {Flat(4)}, 5, -5, 16},
        {"shared edge: the first area", {Flat(4), Flat(7, 10)}, 10, -5, 16},
        {"shared edge the other way", {Flat(7, 10), Flat(4)}, 10, -5, 19},
        {"ramp 10..0 at least x", {Area({0, 10, 0, 10, 0, 0, 10, 0, -10, 0, 10, -10})}, 0, -5, 22},
        {"ramp 10..0 at greatest x", {Area({0, 10, 0, 10, 0, 0, 10, 0, -10, 0, 10, -10})}, 10, -5, 12},
        {"ramp 0..10 at least x", {Area({0, 0, 0, 10, 10, 0, 10, 10, -10, 0, 0, -10})}, 0, -5, 2},
        {"ramp 0..10 at greatest x", {Area({0, 0, 0, 10, 10, 0, 10, 10, -10, 0, 0, -10})}, 10, -5, 12},
    };
    for (const Row& r : rows) EXPECT_NEAR(walker.GroundHeight(r.areas, r.x, r.z), r.eye, 1e-4) << r.what;

    // Walking up the x ramp: each step takes the height of where it began.
    areas = {Area({0, 0, 0, 10, 10, 0, 10, 10, -10, 0, 0, -10})};
    camera.position = camera.targetPosition = glm::vec3(5, 12, -5);
    walker.yaw = 0.0f;  // along +x
    // Taken before the step, at x = 5. The step ends at 5.45, where the ramp is higher, so a
    // height read at the new place would fail the check below.
    const float before = walker.GroundHeight(areas, 5, -5);
    walker.UpdateMovement(camera, Keys(true, false, false, false), 1.0f / 30.0f, areas, false, false);
    EXPECT_NEAR(camera.targetPosition.x, 5.45f, 1e-5);
    EXPECT_NEAR(camera.targetPosition.y, before, 1e-5);
    // Standing still keeps whatever height the eye has.
    camera.targetPosition.y = 40.0f;
    walker.UpdateMovement(camera, Keys(false, false, false, false), 1.0f / 30.0f, areas, false, false);
    EXPECT_EQ(camera.targetPosition.y, 40.0f);
}

TEST_F(FirstPersonWalkerTest, WallsPushHalfTheirDepthInListOrder) {
    // A wall whose near edge lies along z = -7: the eye walks into it.
    AddWall({{-20, -7}, {20, -7}, {20, -30}, {-20, -30}});
    // Each frame walks 0.45 deeper and is then pushed out by half its depth, so the depth d
    // settles where (d + 0.45) / 2 = d, at 0.45. Starting from outside, it nears that value from
    // below; 200 frames are ample.
    for (int i = 0; i < 200; ++i) Frame(Keys(true, false, false, false), 1.0f / 30.0f);
    // The radius of 5 less the distance to the edge at z = -7: at z = -2.45 the distance is 4.55
    // and the depth 0.45.
    const float inside = 5.0f - (camera.targetPosition.z - -7.0f);
    EXPECT_GT(inside, 0.0f);
    EXPECT_LE(inside, 0.45f + 1e-4f) << "settles one step inside the radius";
    EXPECT_EQ(camera.position, camera.targetPosition) << "the camera takes the corrected goal at once";
    // Standing, the rest halves every frame.
    Frame(Keys(false, false, false, false));
    const float afterOne = 5.0f - (camera.targetPosition.z + 7.0f);
    EXPECT_NEAR(afterOne, inside * 0.5f, 1e-4);

    // The second shape is tested where the first left the eye.
    shapes.clear();
    // Depths chosen so that order shows: testing both from z = 0 would end at 1 + 1.5 = 2.5, and
    // the reverse order at 1.5 + 0.25 = 1.75.
    AddWall({{-20, -3}, {20, -3}, {20, -30}, {-20, -30}});
    AddWall({{-20, -2}, {20, -2}, {20, -30}, {-20, -30}});
    camera.targetPosition = glm::vec3(0, 12, 0);
    Frame(Keys(false, false, false, false));
    // First: depth 2, pushed 1 to z = 1; second: depth 5 - 3 = 2, pushed 1.
    EXPECT_NEAR(camera.targetPosition.z, 2.0f, 1e-4);
    EXPECT_EQ(camera.targetPosition.y, 12.0f) << "walls never change the height";

    // C walks through.
    camera.targetPosition = glm::vec3(0, 12, 0);
    // The two walls above are still in the list, so without the flag this frame would end at z = 2
    // again.
    FirstPersonInput through;
    through.throughWalls = true;
    Frame(through);
    EXPECT_EQ(camera.targetPosition, glm::vec3(0, 12, 0));
}

TEST_F(FirstPersonWalkerTest, AnEyeOnAnEdgeIsNotPushedAndStaysFinite) {
    // The edge passes through the eye itself, so the distance is zero and there is no direction to
    // push in; dividing by that length would yield NaN.
    AddWall({{-20, 0}, {20, 0}, {20, -30}, {-20, -30}});
    Frame(Keys(false, false, false, false));
    EXPECT_TRUE(std::isfinite(camera.targetPosition.x) && std::isfinite(camera.targetPosition.z));
    EXPECT_EQ(camera.targetPosition.x, 0.0f);
}

TEST_F(FirstPersonWalkerTest, TheDoorShapeGivesWayOnlyWhileTheDoorOpens) {
    for (int i = 0; i < 4; ++i) AddWall({{-1, -1}, {1, -1}, {1, -2}});
    struct Row {
        int doorOpening;
        bool enabled;
    };
    // The rows depend on their order, since they share one set of shapes: 1 switches the fourth
    // shape off, 0 switches it on again, and -1 leaves it as it was, here off from the row before.
    for (const Row& r : {Row{1, false}, Row{0, true}, Row{1, false}, Row{-1, false}}) {
        doorOpening = r.doorOpening;
        Frame(Keys(false, false, false, false));
        EXPECT_EQ(shapes[3]->enabled, r.enabled) << r.doorOpening;
        EXPECT_TRUE(shapes[2]->enabled);
    }

    // A door with fewer than four shapes switches nothing, and says so once.
    shapes.resize(2);
    // Needed because the last row left -1, which asks for no switch. Two frames follow so that a
    // message repeated per frame would be counted twice.
    doorOpening = 1;
    Frame(Keys(false, false, false, false));
    Frame(Keys(false, false, false, false));
    int said = 0;
    for (const std::string& line : log.Messages())
        said += line.find("fewer than four collision meshes") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
