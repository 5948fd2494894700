/*
 * Checks how TapeCamera turns one frame of input into a camera position and a target, in each of
 * its modes. The tests set the camera's public fields, call Update with input from Mouse or Pad,
 * then look at the returned step, at the fields Update left behind, or at both. Wobble, yaw, pitch
 * and path progress live in the camera between calls, so the order of updates within a test
 * matters. Wobble is read after the call because the returned position already contains the new
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "states/TapeCamera.h"

namespace {

const float kPi = 3.14159265358979f;

// Pointer input with inputMode left at its default. The pointer's centre is (640, 360); the path
// tests pass a longer dt to cover much ground in one update.
TapeCameraInput Mouse(float mx, float my, float dt = 1.0f / 60) {
    TapeCameraInput in;
    in.dt = dt;
    in.mouse = glm::vec2(mx, my);
    return in;
}

// Stick input: inputMode 2 makes Update steer by the stick instead of the pointer.
TapeCameraInput Pad(glm::vec2 stick, bool first = false) {
    TapeCameraInput in;
    in.dt = 1.0f / 60;
    in.inputMode = 2;
    in.stick = stick;
    in.firstFrame = first;
    return in;
}

TEST(TapeCameraTest, RegularAtTheCentreWobblesAroundItsPositionAndLooksAtItsPoint) {
    TapeCamera camera;
    camera.cameraPosition = glm::vec3(0, 6, -26);
    camera.lookPoint = glm::vec3(0, 2, 0);
    const TapeCameraStep step = camera.Update(Mouse(640, 360));
    ASSERT_TRUE(step.moved);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(step.position[i], camera.cameraPosition[i] + 0.25f * camera.wobble[i], 1e-5);
    EXPECT_EQ(step.target, camera.lookPoint);
    EXPECT_GT(camera.wobble[0], 0.0f);  // cos(0) pulls it up from 0
}

// The orbit's radius is the distance from cameraPosition to lookPoint, here 10. The centred
// pointer gives x = 10 and the right edge x = -10, half a circle further round. Wobble is added at
// full size here, not at the quarter used by REGULAR.
TEST(TapeCameraTest, OrbitFollowsThePointerAndKeepsAboveItsBottom) {
    struct Case { float mx, my; float x, bottom; };
    // Only the last row really tests the limit: its bottom of 4 lies above the starting height of
    // 2, and x must still be 10, so raising the camera may not pull it sideways.
    for (const Case c : {Case{1280, 360, -10, -100}, Case{640, 360, 10, -100}, Case{640, 0, 10, 4}}) {
        TapeCamera camera;
        camera.mode = TapeCameraMode::ORBIT;
        camera.lookPoint = glm::vec3(0, 2, 0);
        camera.cameraPosition = glm::vec3(0, 2, -10);
        camera.bottomLimit = c.bottom;
        const TapeCameraStep step = camera.Update(Mouse(c.mx, c.my));
        EXPECT_NEAR(step.position.x, c.x + 1.0f * camera.wobble[0], 1e-3) << c.mx;
        EXPECT_GE(step.position.y, c.bottom);
        EXPECT_EQ(step.target, camera.lookPoint);
    }
}

TEST(TapeCameraTest, OrbitOnAPadSnapsOnTheFirstFrameThenRestsWithTheStick) {
    TapeCamera camera;
    camera.mode = TapeCameraMode::ORBIT;
    camera.cameraPosition = glm::vec3(0, 0, -10);
    // The stick is centred, so it is the first-frame flag that makes this update place the camera.
    const TapeCameraStep first = camera.Update(Pad(glm::vec2(0.0f), true));
    EXPECT_TRUE(first.moved);
    EXPECT_NEAR(camera.yaw, -0.0375f, 1e-6);
    const float phase = camera.wobblePhase[0], wobble = camera.wobble[0], yaw = camera.yaw;
    // A small push such as (0.2, 0.1) counts as rest too. At rest the wobble must stop along with
    // the yaw, or the picture would drift while moved is false.
    for (glm::vec2 stick : {glm::vec2(0.0f), glm::vec2(0.2f, 0.1f)}) {
        EXPECT_FALSE(camera.Update(Pad(stick)).moved);
        EXPECT_EQ(camera.wobblePhase[0], phase);
        EXPECT_EQ(camera.wobble[0], wobble);
        EXPECT_EQ(camera.yaw, yaw);
    }
}

TEST(TapeCameraTest, PitchPastAQuarterTurnIsHeldJustShortOfIt) {
    struct Case { float before, after; };
    // Past a quarter turn, about 1.5708, the pitch is set back to 1.5393804, which is pi/2 -
    // pi/100. The last row, 1.55, lies between the two and must stay as it is: the hold starts at
    // the quarter turn, not at the value it sets.
    for (const Case c : {Case{kPi / 2 + 0.01f, 1.5393804f}, Case{-kPi / 2 - 0.01f, -1.5393804f},
                         Case{1.55f, 1.55f - 0.0375f * 0}}) {
        TapeCamera camera;
        camera.mode = TapeCameraMode::ORBIT;
        camera.pitch = c.before;
        camera.Update(Pad(glm::vec2(1.0f, 0.0f)));  // sideways: pitch itself unchanged
        EXPECT_FLOAT_EQ(camera.pitch, c.after) << c.before;
    }
}

TEST(TapeCameraTest, RotateNeverGoesBelowTheGround) {
    TapeCamera camera;
    camera.mode = TapeCameraMode::ROTATE;
    camera.cameraPosition = glm::vec3(0, 3, 0);
    camera.lookPoint = glm::vec3(0, 3, 20);
    TapeCameraStep down = camera.Update(Mouse(640, 720));
    // The base height has gone from 3 to 0 and only a quarter of the wobble is left, so the ground
    // limit is applied before the wobble is added.
    EXPECT_NEAR(down.position.y, 0.25f * camera.wobble[1], 1e-5);
    TapeCameraStep centre = camera.Update(Mouse(640, 360));  // looks towards -z
    EXPECT_NEAR(centre.target.x, 0.0f, 1e-3);
    // The look point gives only the distance, 20; the direction comes from the pointer, so the
    // target lies on the other side from the lookPoint set above.
    EXPECT_NEAR(centre.target.z, -20.0f, 1e-3);
}

TEST(TapeCameraTest, PathKeepsItsSpeedAndLoopsWithTheSpringsCarriedOver) {
    TapeCamera camera;
    camera.mode = TapeCameraMode::PATH;
    // Three nodes make two segments, 10 and 30 long; nothing joins the last node to the first.
    camera.pathNodes = {glm::vec3(0, 0, 0), glm::vec3(10, 0, 0), glm::vec3(10, 0, 30)};
    camera.pathSpeed = 10.0f;
    camera.Update(Mouse(640, 360, 0.5f));
    EXPECT_FLOAT_EQ(camera.pathFraction, 0.5f);
    // Adds 6 of 10 units to the 0.5 already covered: 1.1 passes the node, and the 0.1 left over is
    // carried on as a fraction of the next segment.
    camera.Update(Mouse(640, 360, 0.6f));  // into the long segment
    EXPECT_EQ(camera.pathIndex, 1);
    EXPECT_NEAR(camera.pathFraction, 0.1f, 1e-5);
    camera.Update(Mouse(640, 360, 1.5f));  // 15 of 30
    EXPECT_NEAR(camera.pathFraction, 0.6f, 1e-5);
    // Another 0.5 brings 0.6 to 1.1, which runs off the last segment and starts again at 0.1 of
    // the first. loopShift is the new place minus the old one.
    const TapeCameraStep loop = camera.Update(Mouse(640, 360, 1.5f));
    ASSERT_TRUE(loop.looped);
    EXPECT_EQ(camera.pathIndex, 0);
    EXPECT_NEAR(camera.pathFraction, 0.1f, 1e-5);
    // From 0.6 of the last segment (10, 0, 18) to 0.1 of the first (1, 0, 0).
    EXPECT_NEAR(loop.loopShift.x, -9.0f, 1e-4);
    EXPECT_NEAR(loop.loopShift.z, -18.0f, 1e-4);
}

TEST(TapeCameraTest, BrokenPathsStayFiniteAndDivideByNothing) {
    struct Case { std::vector<glm::vec3> nodes; float speed; };
    // In turn: a single node, no nodes, a first segment of zero length, and a speed near the float
    // limit, where a step is so many segments long that subtracting one no longer changes the
    // number.
    for (const Case& c : {Case{{glm::vec3(1, 2, 3)}, 5.0f}, Case{{}, 5.0f},
                          Case{{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(5, 0, 0)}, 5.0f},
                          Case{{glm::vec3(0.0f), glm::vec3(1, 0, 0)}, 3e38f}}) {
        TapeCamera camera;
        camera.mode = TapeCameraMode::PATH;
        camera.pathNodes = c.nodes;
        camera.pathSpeed = c.speed;
        for (int frame = 0; frame < 20; ++frame) {
            const TapeCameraStep step = camera.Update(Mouse(640, 360, 0.1f));
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(std::isfinite(step.position[i])) << c.nodes.size();
                ASSERT_TRUE(std::isfinite(step.target[i])) << c.nodes.size();
            }
        }
    }
}

// 628 updates of 0.1 s at 0.1 radians a second turn 6.28 radians, just short of a full circle. The
// missing 0.003 radians are about 0.3 units at radius 100, hence the wider tolerance on z.
TEST(TapeCameraTest, TrainGoesRoundOnceIn62Point8Seconds) {
    TapeCamera camera;
    camera.mode = TapeCameraMode::TRAIN;
    camera.trainRadius = 100.0f;
    camera.trainSpeed = 0.1f;
    // In TRAIN mode the height is a multiple of the radius: 0.1 * 100 gives the 10 expected below.
    camera.cameraPosition = glm::vec3(0, 0.1f, 0);
    TapeCameraStep step;
    for (int frame = 0; frame < 628; ++frame) step = camera.Update(Mouse(640, 360, 0.1f));
    EXPECT_NEAR(step.position.x, 100.0f, 0.05f);
    EXPECT_NEAR(step.position.z, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(step.position.y, 10.0f);
    // The target is the point on the same circle one radian ahead of the angle the update has just
    // reached.
    EXPECT_NEAR(step.target.x, 100.0f * std::cos(camera.trainAngle + 1), 1e-3);
}

}  // namespace
