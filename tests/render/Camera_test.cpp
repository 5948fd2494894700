/*
 * Checks the 2D and 3D cameras number by number: projection and view matrices, follow springs,
 * shakes and frustum planes. A test sets camera fields, calls the update in question with a chosen
 * time step and compares the result with values worked out beforehand, often from a table of
 * cases. The fixture fixes the window size and swaps in a counting random source before a test,
 * then undoes both. Where updates are chained, the shake advances first, because the follow steps
 * use the offset it leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "app/AppGlobals.h"
#include "render/Camera2D.h"
#include "render/Camera3D.h"
#include "app/Random.h"

namespace {

bool AllFinite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// Takes a point to normalised device coordinates, including the divide by w. An orthographic
// matrix leaves w at 1; a perspective one puts the view depth there, so the point must not lie in
// the eye plane, where w is 0.
glm::vec3 Project(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 clip = m * glm::vec4(p, 1.0f);
    return glm::vec3(clip) / clip.w;
}

// The culling rule the scene applies to an entity's bounding sphere.
bool Culled(const std::vector<glm::vec4>& planes, const glm::vec3& c, float radius) {
    // The normals point into the view, so with unit normals the sum is the signed distance to the
    // plane, negative outside. One plane with the whole sphere behind it is enough to cull. For
    // plane (1, 0, 0, 1) and radius 1, a centre at x -3 gives -2 and is culled, x -1.5 gives -0.5
    // and stays; a sum of exactly -1 counts as outside.
    for (const glm::vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w <= -radius) return true;
    return false;
}

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// State behind Counting. SetUp puts it back to 0, and a test may rewind it to replay the same
// draws.
int g_counter = 0;
int Counting() { return g_counter++; }

// Puts the window size and the random source into a known state, as both are globals that would
// otherwise carry over from one test to the next.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = WindowWidth;
        savedHeight_ = WindowHeight;
        WindowWidth = 1280;
        WindowHeight = 720;
        g_counter = 0;
        SetRandomSource(Counting);
    }
    void TearDown() override {
        WindowWidth = savedWidth_;
        WindowHeight = savedHeight_;
        // Counting is local to this file, so it is unhooked before other tests in the same binary
        // draw numbers.
        SetRandomSource(nullptr);
    }

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

// ---- 2D camera ----

TEST_F(CameraTest, TwoDimensionalMatricesAreWindowPixelsWithYDown) {
    Camera2D camera;
    camera.Set(0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(camera.centre, glm::vec2(640.0f, 360.0f));
    camera.UpdateProjection();
    const glm::mat4 projection = camera.GetProjectionMatrix();
    // Pixel (0, 0) maps to (-1, 1), so y grows downwards. An orthographic matrix sends z 0 to
    // -(far + near) / (far - near); -9/11 is what a near plane of -1 and a far plane of 10 give.
    ExpectVec(Project(projection, {0, 0, 0}), {-1, 1, -1.0f / 11.0f * 9.0f}, 1e-5f, "top-left corner");
    ExpectVec(Project(projection, {1280, 720, 0}), {1, -1, -9.0f / 11.0f}, 1e-5f, "bottom-right corner");

    // A point is rotated first, then scaled, then moved by the centre and the position.
    struct Case { float rotation, zoom; glm::vec2 position; glm::vec3 point, expected; };
    // Second case: (5, -5) doubles to (10, -10), then the centre (640, 360) and the position (10,
    // 20) bring it to (660, 370). Third: a quarter turn takes (1, 0) to (0, 1), the zoom makes
    // that (0, 2), and the shift ends at (650, 382). The position itself is not scaled.
    const Case cases[] = {
        {0.0f, 1.0f, {0, 0}, {0, 0, 0}, {640, 360, 0}},
        {0.0f, 2.0f, {10, 20}, {5, -5, 0}, {660, 370, 0}},
        {1.5707964f, 2.0f, {10, 20}, {1, 0, 0}, {650, 382, 0}},
    };
    for (const Case& c : cases) {
        camera.Set(c.rotation, c.zoom, c.position.x, c.position.y);
        camera.UpdateView();
        ExpectVec(glm::vec3(camera.GetViewMatrix() * glm::vec4(c.point, 1.0f)), c.expected, 1e-4f, "view");
    }
}

TEST_F(CameraTest, TwoDimensionalProjectionSurvivesDegenerateSizes) {
    Camera2D camera;
    camera.Set(0.0f, 1.0f, 0.0f, 0.0f);
    WindowWidth = 0;
    WindowHeight = 0;
    camera.UpdateProjection();
    EXPECT_TRUE(AllFinite(camera.projectionMatrix));

    WindowWidth = 100;
    WindowHeight = 50;
    camera.UpdateProjection();
    const glm::mat4 good = camera.projectionMatrix;
    camera.farPlane = -1.0f;  // no depth range
    camera.UpdateProjection();
    // Unlike the zero window, for which finite values are enough, an empty depth range must leave
    // the previous matrix unchanged.
    EXPECT_EQ(camera.projectionMatrix, good);
}

TEST_F(CameraTest, TwoDimensionalPositionFollow) {
    struct Case {
        const char* what;
        bool following, spring, lockX, snap;
        float dragX;
        glm::vec2 expectedPosition;
        float expectedVelocityX;
    };
    // From (10, 4) towards (0, 0), stiffness 1, dt 0.5: acceleration -(10, 4),
    // velocity -(5, 2), step -(1.25, 0.5).
    const Case cases[] = {
        {"spring", true, true, false, false, 1.0f, {8.75f, 3.5f}, -5.0f},
        {"drag", true, true, false, false, 0.25f, {8.75f, 3.5f}, -2.5f},
        {"locked x", true, true, true, false, 1.0f, {10.0f, 3.5f}, -5.0f},
        {"snapped", true, true, false, true, 1.0f, {8.0f, 3.0f}, -5.0f},
        {"no spring", true, false, false, false, 1.0f, {0.0f, 0.0f}, 0.0f},
        {"not following", false, true, false, false, 1.0f, {10.0f, 4.0f}, 0.0f},
    };
    // The step is half the acceleration times dt squared, 0.5 * 10 * 0.25 = 1.25, and drag does
    // not enter it: drag 0.25 over half a second scales the velocity by 0.25^0.5 = 0.5, from -5 to
    // -2.5, while the position still lands on 8.75. A locked axis still gathers velocity, snapping
    // takes 8.75 and 3.5 down to 8 and 3, and without the spring the camera jumps to its target.
    for (const Case& c : cases) {
        Camera2D camera;
        camera.position = {10.0f, 4.0f};
        camera.positionFollowing = c.following;
        camera.positionSpring = c.spring;
        camera.lockX = c.lockX;
        camera.snapToPixels = c.snap;
        camera.dragX = c.dragX;
        camera.UpdatePositionFollow(0.5f);
        EXPECT_FLOAT_EQ(camera.position.x, c.expectedPosition.x) << c.what;
        EXPECT_FLOAT_EQ(camera.position.y, c.expectedPosition.y) << c.what;
        EXPECT_FLOAT_EQ(camera.velocity.x, c.expectedVelocityX) << c.what;
        EXPECT_EQ(camera.acceleration, glm::vec2(0.0f)) << c.what;
    }

    // On its target the spring adds no force (no normalising a zero vector).
    Camera2D still;
    still.UpdatePositionFollow(0.5f);
    EXPECT_EQ(still.position, glm::vec2(0.0f));
    EXPECT_EQ(still.velocity, glm::vec2(0.0f));
}

TEST_F(CameraTest, TwoDimensionalRotationFollow) {
    struct Case { bool spring; float rotation, target, drag, expectedRotation, expectedVelocity; };
    // Stiffness 2, dt 0.5: the force of 2 per radian of distance points at the target.
    const Case cases[] = {
        {false, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        {true, 0.0f, 1.0f, 1.0f, 0.25f, 1.0f},
        {true, 1.0f, 0.0f, 1.0f, 0.75f, -1.0f},
        {true, 0.0f, 1.0f, 0.25f, 0.25f, 0.5f},
        {true, 0.5f, 0.5f, 1.0f, 0.5f, 0.0f},
    };
    // At distance 1 the acceleration is 2, so the velocity becomes 2 * 0.5 = 1 and the step 0.5 *
    // 2 * 0.25 = 0.25. Drag 0.25 halves the velocity but not the step. With the spring off the
    // angle lands on the target at once.
    for (const Case& c : cases) {
        Camera2D camera;
        camera.rotationSpring = c.spring;
        camera.rotation = c.rotation;
        camera.targetRotation = c.target;
        camera.rotationStiffness = 2.0f;
        camera.rotationDrag = c.drag;
        camera.UpdateRotationFollow(0.5f);
        EXPECT_FLOAT_EQ(camera.rotation, c.expectedRotation) << c.rotation << " -> " << c.target;
        EXPECT_FLOAT_EQ(camera.rotationVelocity, c.expectedVelocity) << c.rotation << " -> " << c.target;
    }
}

// ---- 3D camera: projection and view ----

TEST_F(CameraTest, PerspectiveUsesTheStoredAngleAsRadiansOverZoom) {
    // Vertical angle 2 * atan(1 / y scale), in degrees, as the play states' zoom tweens see it.
    struct Case { float zoom; float yScale; float degrees; };
    // The values come out for a stored angle of 45: half of it, 22.5 rad, lies 0.5089 past 7 pi,
    // so the y scale is 1 / tan(0.5089) = 1.7926. Because the tangent repeats, small zoom changes
    // swing the view widely: zoom 1.0225 leaves only 0.0137, a scale of 72.8, and 0.96 leaves
    // 1.4464, a scale of 0.125.
    const Case cases[] = {
        {1.0f, 1.7925910f, 58.31f},
        {1.0225f, 72.768f, 1.5746f},
        {0.96f, 0.12509f, 165.74f},
    };
    for (const Case& c : cases) {
        Camera3D camera;
        camera.Set(c.zoom, {0, 0, 0}, {0, 0, 1});
        camera.UpdateProjection(1600, 900);
        const glm::mat4 m = camera.GetProjectionMatrix();
        EXPECT_NEAR(m[1][1], c.yScale, c.yScale * 1e-3f) << c.zoom;
        EXPECT_NEAR(m[0][0], c.yScale * 900.0f / 1600.0f, c.yScale * 1e-3f) << c.zoom;
        EXPECT_NEAR(glm::degrees(2.0f * std::atan(1.0f / m[1][1])), c.degrees, 0.02f) << c.zoom;
        // Near 1 and far 2000 land on the ends of the depth range.
        EXPECT_NEAR(Project(m, {0, 0, -1}).z, -1.0f, 1e-4f) << c.zoom;
        EXPECT_NEAR(Project(m, {0, 0, -2000}).z, 1.0f, 1e-4f) << c.zoom;
    }

    // The probe's settings (zoom -1, a quarter turn) turn the picture by half a turn.
    Camera3D probe;
    probe.zoom = -1.0f;
    probe.fieldOfView = 1.5707964f;
    probe.UpdateProjection(64, 64);
    // The angle over the zoom is -pi/2, so both scales become 1 / tan(-pi/4) = -1. Negating x and
    // y together is a half turn; negating one alone would mirror the picture.
    EXPECT_NEAR(probe.projectionMatrix[0][0], -1.0f, 1e-5f);
    EXPECT_NEAR(probe.projectionMatrix[1][1], -1.0f, 1e-5f);
}

TEST_F(CameraTest, OrthographicExtentsShrinkWithZoomAndYPointsDown) {
    Camera3D camera;
    camera.Set(2.0f, {0, 0, 0}, {0, 0, 1});
    camera.orthographic = true;
    // Half the size divided by the zoom gives the extents: 800 / 2 / 2 = 200 and 600 / 2 / 2 =
    // 150.
    camera.UpdateProjection(800, 600);
    const glm::mat4 m = camera.GetProjectionMatrix();
    // Extents at zoom 2: x from -200 to 200, y from -150 (top) to 150 (bottom).
    ExpectVec(Project(m, {200, 150, -1}), {1, -1, -1}, 1e-5f, "right bottom, near");
    ExpectVec(Project(m, {-200, -150, -2000}), {-1, 1, 1}, 1e-5f, "left top, far");

    camera.Set(1.0f, {0, 0, 0}, {0, 0, 1});  // a cut leaves orthographic mode
    EXPECT_FALSE(camera.orthographic);
}

TEST_F(CameraTest, DegenerateProjectionsAndViewsKeepTheLastUsableMatrix) {
    struct Case {
        const char* what;
        bool orthographic;
        float zoom, fieldOfView, nearPlane, farPlane;
        int width, height;
        bool keepsPrevious;
    };
    const Case cases[] = {
        {"perspective zoom 0", false, 0.0f, 45.0f, 1.0f, 2000.0f, 640, 480, true},
        {"orthographic zoom 0", true, 0.0f, 45.0f, 1.0f, 2000.0f, 640, 480, true},
        {"field of view 0", false, 1.0f, 0.0f, 1.0f, 2000.0f, 640, 480, true},
        {"near equals far", false, 1.0f, 45.0f, 5.0f, 5.0f, 640, 480, true},
        {"orthographic near equals far", true, 1.0f, 45.0f, 5.0f, 5.0f, 640, 480, true},
        {"zero size", false, 1.0f, 45.0f, 1.0f, 2000.0f, 0, 0, false},
        {"zero size orthographic", true, 1.0f, 45.0f, 1.0f, 2000.0f, 0, 0, false},
        {"one pixel", false, 1.0f, 45.0f, 1.0f, 2000.0f, 1, 1, false},
    };
    for (const Case& c : cases) {
        Camera3D camera;
        // Builds a usable matrix first, so the degenerate settings below have something to fall
        // back on.
        camera.UpdateProjection(640, 480);
        const glm::mat4 previous = camera.projectionMatrix;
        camera.orthographic = c.orthographic;
        camera.zoom = c.zoom;
        camera.fieldOfView = c.fieldOfView;
        camera.nearPlane = c.nearPlane;
        camera.farPlane = c.farPlane;
        camera.UpdateProjection(c.width, c.height);
        EXPECT_TRUE(AllFinite(camera.projectionMatrix)) << c.what;
        if (c.keepsPrevious) {
            EXPECT_EQ(camera.projectionMatrix, previous) << c.what;
        }
        EXPECT_TRUE(AllFinite(camera.projectionMatrix * camera.viewMatrix)) << c.what;
    }

    Camera3D camera;
    camera.Set(1.0f, {0, 0, 5}, {0, 0, 0});
    camera.UpdateView();
    ExpectVec(glm::vec3(camera.GetViewMatrix() * glm::vec4(0, 0, 0, 1)), {0, 0, -5}, 1e-5f, "look-at");
    const glm::mat4 good = camera.viewMatrix;
    // The direction from eye to target now has length 0 and cannot be normalised.
    camera.lookTarget = camera.position;  // eye on its own target
    camera.UpdateView();
    EXPECT_EQ(camera.viewMatrix, good);
    // From the eye at (0, 0, 5) the direction is (0, 7, 0). Its cross product with the up vector
    // is zero, which leaves no sideways axis to build a view from.
    camera.lookTarget = {0, 7, 5};  // looking along the up vector
    camera.UpdateView();
    EXPECT_EQ(camera.viewMatrix, good);
}

// ---- 3D camera: springs ----

struct Spring {
    const char* name;
    glm::vec3 Camera3D::*current;
    glm::vec3 Camera3D::*velocity;
    glm::vec3 Camera3D::*target;
    void (Camera3D::*follow)(float);
};
// The position and the look target obey the same rules, so the spring tests loop over this table
// and reach the fields and the update through member pointers. A further spring would need only
// one more row.
const Spring kSprings[] = {
    {"position", &Camera3D::position, &Camera3D::velocity, &Camera3D::targetPosition,
     &Camera3D::UpdatePositionFollow},
    {"look target", &Camera3D::lookTarget, &Camera3D::lookVelocity, &Camera3D::targetLookTarget,
     &Camera3D::UpdateTargetFollow},
};

TEST_F(CameraTest, SpringStepsClampTheVelocityChangeToTheDistance) {
    // From (3, 0, 0) towards the origin, stiffness 10, no drag: the change is
    // -30 * dt, clamped to the distance 3.
    struct Case { float dt; float velocityX; float positionX; };
    // The position moves by half the velocity change times dt. At 0.05 the change is 1.5 and the
    // step 0.5 * 1.5 * 0.05 = 0.0375. At 0.1 the change just equals the distance 3, step 0.15; at
    // 0.2 it would be 6, is held to 3, and the step is 0.3.
    const Case cases[] = {
        {0.05f, -1.5f, 2.9625f},
        {0.1f, -3.0f, 2.85f},
        {0.2f, -3.0f, 2.7f},
    };
    for (const Spring& s : kSprings) {
        for (const Case& c : cases) {
            Camera3D camera;
            camera.dragX = camera.dragY = camera.dragZ = 1.0f;
            camera.*s.current = {3, 0, 0};
            (camera.*s.follow)(c.dt);
            EXPECT_FLOAT_EQ((camera.*s.velocity).x, c.velocityX) << s.name << " dt " << c.dt;
            EXPECT_FLOAT_EQ((camera.*s.current).x, c.positionX) << s.name << " dt " << c.dt;
        }

        // A target 5 away and a very stiff spring: no step changes the velocity by more than 5.
        Camera3D stiff;
        stiff.stiffness = 1e6f;
        stiff.*s.target = {0, 0, 5};
        for (int i = 0; i < 120; ++i) {
            const glm::vec3 before = stiff.*s.velocity;
            (stiff.*s.follow)(1.0f / 60.0f);
            // A fatal check ends the test at the first bad step instead of reporting up to 120 of
            // them; the small margin allows for float rounding.
            ASSERT_LE(glm::length(stiff.*s.velocity - before), 5.0f + 1e-4f) << s.name << " step " << i;
            ASSERT_TRUE(std::isfinite((stiff.*s.current).z)) << s.name;
        }
    }
}

TEST_F(CameraTest, SpringDragLocksAndSwitch) {
    for (const Spring& s : kSprings) {
        // Drag 0.001 per second: after one second, in any steps, a thousandth is left.
        for (int steps : {1, 10}) {
            Camera3D camera;
            // Without spring force, drag alone changes the velocity. Ten steps of 0.1 s each
            // multiply it by 0.001^0.1, about 0.501, which comes to the same 0.001 as one step of
            // a second.
            camera.stiffness = 0.0f;
            camera.*s.velocity = {1, 2, 3};
            for (int i = 0; i < steps; ++i) (camera.*s.follow)(1.0f / steps);
            ExpectVec(camera.*s.velocity, {0.001f, 0.002f, 0.003f}, 1e-6f, s.name);
        }

        // A locked axis keeps its value while the others follow.
        Camera3D locked;
        locked.lockY = true;
        locked.*s.current = {4, 4, 4};
        for (int i = 0; i < 300; ++i) (locked.*s.follow)(1.0f / 60.0f);
        EXPECT_FLOAT_EQ((locked.*s.current).y, 4.0f) << s.name;
        EXPECT_NEAR((locked.*s.current).x, 0.0f, 0.5f) << s.name;
        EXPECT_NEAR((locked.*s.current).z, 0.0f, 0.5f) << s.name;

        // Spring off: exactly on the target plus the shake offset, every update.
        Camera3D off;
        off.springEnabled = false;
        off.*s.target = {1, 2, 3};
        off.shakeOffset = {0.5f, 0, 0};
        // Repeating the update shows that the offset does not add up: x stays at 1.5 instead of
        // going on to 2 and 2.5.
        for (int i = 0; i < 3; ++i) {
            (off.*s.follow)(1.0f / 60.0f);
            EXPECT_EQ(off.*s.current, glm::vec3(1.5f, 2, 3)) << s.name;
        }
    }
}

// ---- 3D camera: shakes ----

TEST_F(CameraTest, ShakeFillsOneCurvePerAxisInRoundsOfXYZ) {
    Camera3D camera;
    camera.Shake(0.5f, 96.0f, 0.25f);
    ASSERT_EQ(camera.shakeCurveX.size(), 48u);
    ASSERT_EQ(camera.shakeCurveY.size(), 48u);
    ASSERT_EQ(camera.shakeCurveZ.size(), 48u);
    EXPECT_FLOAT_EQ(camera.shakeTimeLeft, 0.5f);
    EXPECT_FLOAT_EQ(camera.shakeDuration, 0.5f);
    EXPECT_FLOAT_EQ(camera.shakeFrequency, 96.0f);
    EXPECT_FLOAT_EQ(camera.shakeMagnitude, 0.25f);

    g_counter = 0;  // the same draws again, in the order x, y, z per round
    for (size_t k = 0; k < 2; ++k) {
        // The same source values pass through the same function, so exact equality holds. Each
        // draw is its own statement to keep the order fixed; a Shake that filled one whole curve
        // before the next would hand the values out differently and fail here.
        EXPECT_EQ(camera.shakeCurveX[k], RandomFloat(-1.0f, 1.0f));
        EXPECT_EQ(camera.shakeCurveY[k], RandomFloat(-1.0f, 1.0f));
        EXPECT_EQ(camera.shakeCurveZ[k], RandomFloat(-1.0f, 1.0f));
    }

    // The callers' shakes and their sample counts; a new shake replaces the old curves.
    struct Case { float duration, frequency; size_t samples; };
    // Samples are duration times frequency: 0.75 * 32 gives 24, and 1.0 * 2.5 gives 2, without the
    // fraction.
    const Case cases[] = {{0.25f, 96, 24}, {0.75f, 32, 24}, {0.1f, 80, 8}, {0.5f, 128, 64}, {1.0f, 2.5f, 2}};
    for (const Case& c : cases) {
        camera.Shake(c.duration, c.frequency, 1.0f);
        EXPECT_EQ(camera.shakeCurveX.size(), c.samples) << c.duration << " x " << c.frequency;
        EXPECT_EQ(camera.shakeCurveZ.size(), c.samples) << c.duration << " x " << c.frequency;
    }
}

TEST_F(CameraTest, ShakeOffsetRunsThroughTheCurveOnceWhileFading) {
    Camera3D camera;
    // Filled in by hand instead of through Shake, so that the curves hold round numbers and need
    // no random draws.
    camera.shakeDuration = 1.0f;
    camera.shakeMagnitude = 2.0f;
    camera.shakeCurveX = {0.2f, 0.6f, -0.4f, 0.8f};
    camera.shakeCurveY = {-1.0f, 0.0f, 0.5f, 0.5f};
    camera.shakeCurveZ = {0.0f, 0.0f, 0.0f, 0.0f};
    // n = 4: p = 2 (1 - f); the last sample is reached only when the time has run out.
    struct Case { float timeLeft; glm::vec3 expected; };
    // With f = time left / duration, the offset is the interpolated sample times f times the
    // magnitude. At 0.75 s left, p is 0.5, so x lies halfway between 0.2 and 0.6: 0.4 * 0.75 * 2 =
    // 0.6. At 0.25 s left, p is 1.5, halfway between 0.6 and -0.4: 0.1 * 0.25 * 2 = 0.05.
    const Case cases[] = {
        {1.0f, {0.2f * 2.0f, -1.0f * 2.0f, 0}},                    // f 1, p 0
        {0.75f, {0.4f * 0.75f * 2.0f, -0.5f * 0.75f * 2.0f, 0}},   // p 0.5
        {0.5f, {0.6f * 0.5f * 2.0f, 0.0f, 0}},                     // p 1
        {0.25f, {0.1f * 0.25f * 2.0f, 0.25f * 0.25f * 2.0f, 0}},  // p 1.5
        {0.0f, {0, 0, 0}},
        {-0.3f, {0, 0, 0}},  // overshot by a long frame
    };
    for (const Case& c : cases) {
        camera.shakeTimeLeft = c.timeLeft;
        ExpectVec(camera.GetShakeOffset(), c.expected, 1e-6f, "offset");
    }
}

TEST_F(CameraTest, ShakeRunsOutAndDegenerateShakesStayStill) {
    Camera3D camera;
    camera.Shake(0.5f, 96.0f, 0.1f);
    // A step of 0 s works out the offset without using up any time, so the shake is seen at full
    // strength.
    camera.UpdateShake(0.0f);
    EXPECT_NE(camera.shakeOffset, glm::vec3(0.0f));
    int frames = 0;
    while (camera.shakeTimeLeft > 0.0f && frames < 1000) {
        camera.UpdateShake(1.0f / 60.0f);
        ASSERT_LE(std::fabs(camera.shakeOffset.x), 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(camera.shakeOffset, glm::vec3(0.0f));
    camera.UpdateShake(1.0f / 60.0f);
    EXPECT_EQ(camera.shakeDuration, 0.0f);
    EXPECT_EQ(camera.shakeMagnitude, 0.0f);

    // Fewer than two samples, no frequency, no or negative duration, NaN input:
    // a still offset, and the shake ends.
    struct Case { const char* what; float duration, frequency, magnitude; };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"one sample", 0.01f, 100.0f, 1.0f},
        {"zero frequency", 0.5f, 0.0f, 1.0f},
        {"zero duration", 0.0f, 96.0f, 1.0f},
        {"negative duration", -1.0f, 96.0f, 1.0f},
        {"NaN frequency", 0.5f, nan, 1.0f},
        {"NaN magnitude", 0.5f, 96.0f, nan},
    };
    for (const Case& c : cases) {
        Camera3D still;
        // With the spring off the position is the target plus the offset, so a NaN or stray offset
        // would show up in the position at once.
        still.springEnabled = false;
        still.Shake(c.duration, c.frequency, c.magnitude);
        for (int i = 0; i < 60; ++i) {
            still.UpdateShake(1.0f / 60.0f);
            still.UpdatePositionFollow(1.0f / 60.0f);
            still.UpdateTargetFollow(1.0f / 60.0f);
            ASSERT_EQ(still.shakeOffset, glm::vec3(0.0f)) << c.what << " frame " << i;
        }
        EXPECT_LE(still.shakeTimeLeft, 0.0f) << c.what;
        EXPECT_EQ(still.position, glm::vec3(0.0f)) << c.what;
    }
}

TEST_F(CameraTest, SpringPullsTheCameraBackAfterAShake) {
    Camera3D camera;
    camera.Set(1.0f, {0, 0, 0}, {0, 0, 1});
    camera.Shake(0.5f, 128.0f, 4.0f);
    float furthest = 0.0f;
    // Four seconds for a shake of half a second leave the springs about 3.5 s to come to rest. The
    // largest distance is kept to prove that the shake moved the camera at all; without it the
    // closing checks would also pass for a camera that never left.
    for (int i = 0; i < 240; ++i) {
        camera.UpdateShake(1.0f / 60.0f);
        camera.UpdatePositionFollow(1.0f / 60.0f);
        camera.UpdateTargetFollow(1.0f / 60.0f);
        furthest = std::max(furthest, glm::length(camera.position));
    }
    EXPECT_GT(furthest, 0.5f);
    EXPECT_LT(glm::length(camera.position), 0.05f);
    EXPECT_LT(glm::distance(camera.lookTarget, glm::vec3(0, 0, 1)), 0.05f);
}

// ---- 3D camera: frustum ----

TEST_F(CameraTest, FrustumPlanesOfIdentityAreTheClipCubeFaces) {
    Camera3D camera;
    const std::vector<glm::vec4> planes = camera.GetFrustumPlanes();
    // Each row is one face with its normal pointing inwards: (-1, 0, 0, 1) stands for x <= 1. The
    // order is right, left, bottom, top, far, near, and the comparison by index makes callers'
    // reliance on it testable.
    const glm::vec4 expected[] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                  {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    ASSERT_EQ(planes.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(planes[k], expected[k]) << "plane " << k;

    // A matrix without normals culls nothing rather than dividing by zero.
    camera.projectionMatrix = glm::mat4(0.0f);
    const std::vector<glm::vec4> flat = camera.GetFrustumPlanes();
    for (const glm::vec4& p : flat) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.w));
    // All-zero planes give a sum of 0, which is not <= -1, so the sphere is kept.
    EXPECT_FALSE(Culled(flat, {0, 0, 0}, 1.0f));
}

TEST_F(CameraTest, FrustumCullsSpheresOutsideTheView) {
    Camera3D camera;
    camera.Set(1.0f, {0, 0, 0}, {0, 0, 1});
    camera.UpdateProjection(1280, 720);
    camera.UpdateView();
    const std::vector<glm::vec4> planes = camera.GetFrustumPlanes();
    for (const glm::vec4& p : planes) EXPECT_NEAR(glm::length(glm::vec3(p)), 1.0f, 1e-5f);

    // Half-angles at zoom 1: about 29.2 degrees up, about 46 degrees across.
    struct Case { const char* what; glm::vec3 centre; float radius; bool culled; };
    // At depth 100 the half height is 100 * 0.558 = 55.8, so y 50 is inside. A centre at y 70 is
    // 14.2 above that edge, about 12.4 measured square to the slanted plane, and radius 20 still
    // reaches in. At z -0.5 the centre is 1.5 outside the near plane at 1, less than its radius 2.
    // Positive x is on the left because the camera looks along +z.
    const Case cases[] = {
        {"ahead", {0, 0, 100}, 1, false},
        {"behind", {0, 0, -100}, 1, true},
        {"behind but reaching past the near plane", {0, 0, -0.5f}, 2, false},
        {"beyond far", {0, 0, 2100}, 50, true},
        {"straddling far", {0, 0, 2010}, 50, false},
        {"far to the left", {200, 0, 100}, 1, true},
        {"far below", {0, -100, 100}, 1, true},
        {"just inside the top", {0, 50, 100}, 1, false},
        {"outside the top, large enough to reach in", {0, 70, 100}, 20, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Culled(planes, c.centre, c.radius), c.culled) << c.what;
}

}  // namespace
