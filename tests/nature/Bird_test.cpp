// One bird of a flock without a window: the three rules and the seek, each
// limited; its flight by last frame's steering, its wing beat, and its
// facing along the velocity.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "nature/Bird.h"
#include "nature/BirdFlock.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class BirdTest : public ::testing::Test {
protected:
    // A bird of the flock as the flock spawns it, at a place and speed.
    Bird* Add(const glm::vec3& position, const glm::vec3& velocity) {
        Bird* bird = flock.AddBird(velocity);
        bird->position = position;
        return bird;
    }

    RecordingGL gl;
    BirdFlock flock;
    LogCapture log;
};

// Each rule against one other bird, from a bird at rest at the origin: the
// steering is the rule's direction at full speed, limited to 200 (the
// quick root leaves a thousandth). Separation looks 50 far; alignment and
// cohesion see the whole flock.
TEST_F(BirdTest, EachRuleSteersAtMostTheMaximumForce) {
    const struct {
        const char* name;
        glm::vec3 otherAt, otherVelocity;
        glm::vec3 separate, align, cohere;
    } cases[] = {
        {"close on x", {30, 0, 0}, {0, 0, 0}, {-200, 0, 0}, {0, 0, 0}, {200, 0, 0}},
        {"beyond separation", {60, 0, 0}, {0, 0, 100}, {0, 0, 0}, {0, 0, 200}, {200, 0, 0}},
        {"far above", {0, 1000, 0}, {100, 0, 0}, {0, 0, 0}, {200, 0, 0}, {0, 200, 0}},
    };
    for (const auto& c : cases) {
        BirdFlock pair;
        auto* bird = new Bird(&pair);
        auto* other = new Bird(&pair);
        for (Bird* b : {bird, other}) {
            b->maxSpeed = 250.0f;
            b->maxForce = 200.0f;
            pair.birds.push_back(b);
            pair.AddChild(b);
        }
        other->position = c.otherAt;
        other->velocity = c.otherVelocity;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bird->Separate()[axis], c.separate[axis], 1.0f) << c.name;
            EXPECT_NEAR(bird->Align()[axis], c.align[axis], 1.0f) << c.name;
            EXPECT_NEAR(bird->Cohere()[axis], c.cohere[axis], 1.0f) << c.name;
        }
    }
}

// Already flying the rule's way at full speed, there is nothing to steer.
TEST_F(BirdTest, ABirdAlreadyOnItsCourseIsNotSteered) {
    Bird* bird = Add({0, 0, 0}, {0, 250, 0});
    Add({0, 40, 0}, {0, 250, 0});
    EXPECT_LT(glm::length(bird->Align()), 1.0f);
    EXPECT_LT(glm::length(bird->Cohere()), 1.0f);
    EXPECT_LT(glm::length(bird->Seek({0, 500, 0})), 1.0f);
    // Separation pushes it back down, away from the bird 40 above.
    EXPECT_NEAR(bird->Separate().y, -200.0f, 1.0f);
}

// Alone, or on top of another, no rule gives a direction; nothing comes
// out as no number.
TEST_F(BirdTest, AloneOrOnTopOfAnotherTheRulesStayNumbers) {
    Bird* alone = Add({5, 5, 5}, {10, 0, 0});
    EXPECT_EQ(alone->Separate(), glm::vec3(0.0f));
    EXPECT_EQ(alone->Align(), glm::vec3(0.0f));
    EXPECT_EQ(alone->Cohere(), glm::vec3(0.0f));
    Bird* twin = Add({5, 5, 5}, {0, 0, 10});
    for (const Bird* b : {alone, twin}) {
        EXPECT_EQ(b->Separate(), glm::vec3(0.0f));
        EXPECT_TRUE(Finite(b->Align()));
        EXPECT_TRUE(Finite(b->Cohere()));
    }
}

// The step moves by the mean of the old and new velocity, the new one
// taking last frame's steering; the accumulator is emptied.
TEST_F(BirdTest, ItFliesByLastFramesSteering) {
    Bird* bird = Add({0, 0, 0}, {10, 0, 0});
    bird->accelerationAccumulator = glm::vec3(100, 0, 0);
    bird->Update(0.5f);
    EXPECT_FLOAT_EQ(bird->velocity.x, 60.0f);
    EXPECT_FLOAT_EQ(bird->position.x, 17.5f);
    EXPECT_EQ(bird->accelerationAccumulator, glm::vec3(0.0f));
    // A step that is no number or goes back in time is no step.
    bird->Update(std::nanf(""));
    bird->Update(-1.0f);
    EXPECT_FLOAT_EQ(bird->position.x, 17.5f);
}

// The wings beat in the scale: 30 long, 15 to 30 across, changing with
// the phase, which runs at 14 a second.
TEST_F(BirdTest, TheWingsBeatInTheScale) {
    Bird* bird = Add({0, 0, 0}, {0, 0, -10});
    bird->wingPhase = 0.0f;
    bird->Update(0.0f);
    EXPECT_FLOAT_EQ(bird->scale.x, 30.0f);
    EXPECT_NEAR(bird->scale.y, 22.5f, 0.01f);
    EXPECT_NEAR(bird->scale.z, 30.0f, 0.01f);
    bird->Update(3.14159265f / 28.0f);
    EXPECT_NEAR(bird->wingPhase, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(bird->scale.y, 30.0f, 0.01f);
    EXPECT_NEAR(bird->scale.z, 22.5f, 0.01f);
}

// The model's -z points along the velocity; straight up, at rest or with
// no number for a velocity the bird keeps the facing it had.
TEST_F(BirdTest, ItFacesItsVelocityAndKeepsItsFacingWhereThereIsNone) {
    Bird* bird = Add({0, 0, 0}, {30, 40, -120});
    bird->Update(0.016f);
    ASSERT_TRUE(bird->customRotation);
    const glm::vec3 nose(bird->customRotationMatrix * glm::vec4(0, 0, -1, 0));
    const glm::vec3 heading = glm::normalize(bird->velocity);
    EXPECT_NEAR(glm::dot(nose, heading), 1.0f, 1e-5f);
    const glm::mat4 facing = bird->customRotationMatrix;
    for (const glm::vec3& velocity : {glm::vec3(0, 80, 0), glm::vec3(0, -5, 0), glm::vec3(0, 0, 0),
                                      glm::vec3(std::nanf(""), 0, 1)}) {
        bird->velocity = velocity;
        EXPECT_FALSE(bird->FaceVelocity());
        EXPECT_EQ(bird->customRotationMatrix, facing);
    }
}

}  // namespace
