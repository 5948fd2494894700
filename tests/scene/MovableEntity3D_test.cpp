// Integration of movable entities: trapezoid steps, the dt-squared constant
// acceleration, exponential drag and the per-frame accumulators.
#include <gtest/gtest.h>

#include "scene/MovableEntity3D.h"

namespace {

// Each row starts from a fresh entity, but its steps build on one another, so an expected position
// is the running total since the first step and not the move of one step.
TEST(MovableEntity3DTest, IntegrationStepsAsTheTableSays) {
    struct Step {
        float dt;
        glm::vec3 accumulated;  // added before the step
        glm::vec3 expectedVelocity;
        glm::vec3 expectedPosition;
    };
    struct Case {
        const char* what;
        glm::vec3 acceleration, velocity, drag;
        std::vector<Step> steps;
    };
    // In the second row -10 * 0.1 * 0.1 changes the velocity by -0.1, and the mean of 0 and -0.1
    // over 0.1 s moves the entity by -0.005; the next step adds -0.015. The drag row moves by the
    // undamped 2 and only then scales the velocity to 1. In the last row 4 * 0.5 gives velocity 2
    // and a move of 0.5; the second step adds no acceleration and moves a full 1.
    const Case cases[] = {
        {"constant velocity moves by dt", {0, 0, 0}, {1, 0, 0}, {1, 1, 1},
         {{0.5f, {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}}, {0.25f, {0, 0, 0}, {1, 0, 0}, {0.75f, 0, 0}}}},
        {"constant acceleration acts with dt squared", {0, -10, 0}, {0, 0, 0}, {1, 1, 1},
         {{0.1f, {0, 0, 0}, {0, -0.1f, 0}, {0, -0.005f, 0}}, {0.1f, {0, 0, 0}, {0, -0.2f, 0}, {0, -0.02f, 0}}}},
        {"drag halves per second after the move", {0, 0, 0}, {2, 0, 0}, {0.5f, 1, 1},
         {{1.0f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}},
        {"accumulated acceleration acts with dt, once", {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
         {{0.5f, {4, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}}, {0.5f, {0, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}}}},
    };
    for (const Case& c : cases) {
        MovableEntity3D entity;
        entity.acceleration = c.acceleration;
        entity.velocity = c.velocity;
        entity.drag = c.drag;
        int index = 0;
        for (const Step& s : c.steps) {
            entity.accelerationAccumulator += s.accumulated;
            entity.Integrate(s.dt);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(entity.velocity[i], s.expectedVelocity[i], 1e-5f) << c.what << " step " << index;
                EXPECT_NEAR(entity.position[i], s.expectedPosition[i], 1e-5f) << c.what << " step " << index;
            }
            EXPECT_EQ(entity.accelerationAccumulator, glm::vec3(0.0f));
            ++index;
        }
    }
}

// The accumulator lifts the angular velocity from 2 to 4 within the one second. The turn is their
// mean, 3, and the drag of 0.25 then leaves 1.
TEST(MovableEntity3DTest, RotationFollowsTheAngularVelocityWithItsOwnDrag) {
    MovableEntity3D entity;
    entity.angularVelocity = {0, 0, 2};
    entity.angularDrag = 0.25f;
    entity.angularAccumulator = {0, 0, 2};
    entity.Integrate(1.0f);
    // Trapezoid of 2 and 4, then the drag on the new velocity.
    EXPECT_NEAR(entity.rotation.z, 3.0f, 1e-5f);
    EXPECT_NEAR(entity.angularVelocity.z, 1.0f, 1e-5f);
    EXPECT_EQ(entity.angularAccumulator, glm::vec3(0.0f));
}

TEST(MovableEntity3DTest, FrozenPartsStayButTheAccumulatorsEmpty) {
    struct Case {
        bool frozen, linear, angular;
        bool expectMove, expectTurn;
    };
    const Case cases[] = {
        {true, false, false, false, false},
        {false, true, false, false, true},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        MovableEntity3D entity;
        entity.frozen = c.frozen;
        entity.linearFrozen = c.linear;
        entity.angularFrozen = c.angular;
        entity.velocity = {1, 0, 0};
        entity.angularVelocity = {1, 0, 0};
        // Both accumulators start nonzero, so the zero checks below prove that Integrate clears
        // them even for a part it does not move.
        entity.accelerationAccumulator = {5, 5, 5};
        entity.angularAccumulator = {5, 5, 5};
        entity.Integrate(0.5f);
        EXPECT_EQ(entity.position != glm::vec3(0.0f), c.expectMove);
        EXPECT_EQ(entity.rotation != glm::vec3(0.0f), c.expectTurn);
        EXPECT_EQ(entity.accelerationAccumulator, glm::vec3(0.0f));
        EXPECT_EQ(entity.angularAccumulator, glm::vec3(0.0f));
        // Had the frozen step kept its accumulated 5, this step would add 5 * 0.5 to the velocity,
        // far from the expected 1.
        if (c.frozen) {
            entity.frozen = false;
            entity.Integrate(0.5f);
            EXPECT_NEAR(entity.velocity.x, 1.0f, 1e-6f) << "the earlier accumulation does not carry over";
        }
    }
}

// A velocity alone has no effect in Update; motion comes from a separate Integrate call.
TEST(MovableEntity3DTest, TheEntitysOwnUpdateDoesNotMoveIt) {
    MovableEntity3D entity;
    entity.velocity = {1, 1, 1};
    entity.Update(1.0f);
    EXPECT_EQ(entity.position, glm::vec3(0.0f));
}

}  // namespace
