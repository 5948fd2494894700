/*
 * Sets up rods between two points and checks where a single Update leaves them: the step from
 * force and velocity, the correction to the length limits, and the angle limit. Velocity is not
 * stored but is the difference between position and previous, so a point at rest needs both to be
 * equal. Most cases pin pointA at the origin, which leaves pointB's position as the whole result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "puzzles/LinearConstraint.h"

namespace {

// With all three axes locked, neither the step nor the length correction moves the point.
void Pin(ConstraintPoint& p) { p.lockX = p.lockY = p.lockZ = true; }

// Setting both positions leaves the point without velocity; setting position alone would make the
// next step carry the jump on.
void Place(ConstraintPoint& p, glm::vec3 at) { p.position = p.previous = at; }

// A rigid rod of length 10 from a pinned origin.
void MakeRod(LinearConstraint& rod, glm::vec3 end) {
    // Relies on a new rod's pointA standing at the origin; equal limits then make the length
    // rigid.
    Pin(rod.pointA);
    Place(rod.pointB, end);
    rod.minLength = rod.maxLength = 10.0f;
}

TEST(LinearConstraintTest, DistanceCorrectionTable) {
    struct Row { const char* what; glm::vec3 start; glm::vec3 previous; bool pinned; float min, max; glm::vec3 a, b; };
    const Row rows[] = {
        {"at rest at its length", {10, 0, 0}, {10, 0, 0}, true, 10, 10, {0, 0, 0}, {10, 0, 0}},
        // Moved out to 12 at rest, the pinned end takes the whole 2 x delta.
        {"stretched, pinned", {12, 0, 0}, {12, 0, 0}, true, 10, 10, {0, 0, 0}, {10, 0, 0}},
        {"squashed, pinned", {0, 4, 0}, {0, 4, 0}, true, 6, 20, {0, 0, 0}, {0, 6, 0}},
        // Both free: each moves by delta toward the limit.
        {"stretched, free", {12, 0, 0}, {12, 0, 0}, false, 10, 10, {1, 0, 0}, {11, 0, 0}},
        {"within the limits", {7, 0, 0}, {7, 0, 0}, true, 5, 10, {0, 0, 0}, {7, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LinearConstraint rod;
        // Left free, pointA takes half of the correction: at 12 with a limit of 10 the excess is
        // 2, so the ends go to 1 and 11 instead of 0 and 10.
        if (r.pinned) Pin(rod.pointA);
        rod.pointB.position = r.start;
        rod.pointB.previous = r.previous;
        rod.minLength = r.min;
        rod.maxLength = r.max;
        rod.Update(0.016f);
        EXPECT_NEAR(glm::distance(rod.pointA.position, r.a), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(rod.pointB.position, r.b), 0.0f, 1e-5f);
    }
}

TEST(LinearConstraintTest, VerletStepUsesTheImpulseAndInertia) {
    LinearConstraint rod;
    Pin(rod.pointA);
    // A limit far beyond the 10 units used here keeps the length correction from touching the
    // result of the step.
    rod.maxLength = 1000.0f;
    Place(rod.pointB, glm::vec3(10, 0, 0));
    rod.pointB.force = glm::vec3(0, -1, 0);
    rod.Update(0.1f);
    // The impulse is force x dt, not force x dt squared.
    EXPECT_NEAR(rod.pointB.position.y, -0.1f, 1e-6f);
    // The step uses up the impulse, so it is not applied again on the next update.
    EXPECT_EQ(rod.pointB.accumulated, glm::vec3(0.0f));

    // Without force, 1.95 keeps 95 % of the velocity per step.
    LinearConstraint damped;
    Pin(damped.pointA);
    damped.maxLength = 1000.0f;
    // The velocity is 11 - 10 = 1, of which 0.95 is kept, so the point lands at 11.95.
    damped.inertia = 1.95f;
    damped.pointB.previous = glm::vec3(10, 0, 0);
    damped.pointB.position = glm::vec3(11, 0, 0);
    damped.Update(0.016f);
    EXPECT_NEAR(damped.pointB.position.x - 11.0f, 0.95f, 1e-5f);

    // A locked axis does not integrate.
    LinearConstraint flat;
    Pin(flat.pointA);
    flat.maxLength = 1000.0f;
    Place(flat.pointB, glm::vec3(10, 0, 0));
    // Only z is locked; unlocked, the impulse of 5 x 0.5 would have moved the point along it.
    flat.pointB.lockZ = true;
    flat.pointB.force = glm::vec3(0, 0, 5);
    flat.Update(0.5f);
    EXPECT_EQ(flat.pointB.position.z, 0.0f);
}

TEST(LinearConstraintTest, AngleLimitTable) {
    const float pi = glm::pi<float>();
    // The limits apply to direction + start - pi, while expected is what atan2 returns, between
    // -pi and pi. So pi + 1.5 is 0.5 above the range and is put at 1 - pi.
    struct Row { const char* what; bool limit; float direction; float expected; float start = 0.0f; };
    const Row rows[] = {
        // a - pi = 0.5 - pi < -1: put at -1 - pi, i.e. pi - 1.
        {"below the range", true, 0.5f, pi - 1.0f},
        {"within the range", true, pi + 0.5f, -(pi - 0.5f)},
        {"above the range", true, pi + 1.5f, 1.0f - pi},
        {"no limit", false, 0.5f, 0.5f},
        // The start angle is added before the test: 0.5 + 2 - pi lies within.
        {"shifted into the range", true, 0.5f, 0.5f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LinearConstraint rod;
        MakeRod(rod, 10.0f * glm::vec3(std::cos(r.direction), std::sin(r.direction), 0));
        rod.limitAngle = r.limit;
        rod.startAngle = r.start;
        rod.minAngle = -1.0f;
        rod.maxAngle = 1.0f;
        rod.pointB.previous = rod.pointB.position - glm::vec3(0.5f, 0, 0);  // moving
        // The locks keep the step from carrying the velocity on, so the angle tested is exactly
        // the row's. The angle limit moves the point in spite of them.
        rod.pointB.lockX = rod.pointB.lockY = rod.pointB.lockZ = true;
        rod.Update(0.016f);
        const glm::vec3 b = rod.pointB.position;
        EXPECT_NEAR(std::atan2(b.y, b.x), r.expected, 1e-4f);
        EXPECT_NEAR(glm::length(b), 10.0f, 1e-4f);
        // A point put back at a limit must also lose its velocity, or it would push on in the next
        // step. The row within the range is left out by name: its expected angle differs from its
        // direction only by a full turn, so nothing was moved.
        if (r.limit && r.expected != r.direction && std::string(r.what) != "within the range") {
            EXPECT_EQ(rod.pointB.previous, b);
        }
    }
}

TEST(LinearConstraintTest, SignedDistanceAndDegenerateRods) {
    LinearConstraint rod;
    rod.maxLength = 10.0f;
    rod.pointB.position = glm::vec3(5, 0, 0);
    // The distance is a share of maxLength, 5 / 10, and its sign tells on which side of pointA
    // along x the other end lies.
    EXPECT_FLOAT_EQ(rod.GetSignedDistance(), 0.5f);
    rod.pointB.position = glm::vec3(-5, 0, 0);
    EXPECT_FLOAT_EQ(rod.GetSignedDistance(), -0.5f);

    // Both ends in one place: no direction to correct along, no NaN.
    LinearConstraint point;
    point.minLength = 2.0f;
    point.maxLength = 4.0f;
    point.limitAngle = true;
    // At 1e30 a float is too coarse for a full turn to change it; the update must still return,
    // with finite coordinates.
    point.startAngle = 1e30f;
    point.Update(0.016f);
    EXPECT_EQ(point.pointA.position, glm::vec3(0.0f));
    EXPECT_TRUE(std::isfinite(point.pointB.position.x) && std::isfinite(point.pointB.position.y));
    LinearConstraint unset;
    EXPECT_EQ(unset.GetSignedDistance(), 0.0f);
}

}  // namespace
