// The flock without a window: its spawn, the sphere it flies out of, the
// soft box it is pushed back into, and a long flight that stays in bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "nature/Bird.h"
#include "nature/BirdFlock.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const glm::vec3 kMax(550, 500, 550), kMin(-550, -300, -550), kStart(0, -150, 600);

class BirdFlockTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    Bird* Add(BirdFlock& flock, const glm::vec3& position, const glm::vec3& velocity) {
        Bird* bird = flock.AddBird(velocity);
        bird->position = position;
        return bird;
    }

    RecordingGL gl;
    LogCapture log;
};

// Each bird inside the box round start, flying at up to 200 on each axis,
// with the speed and force of the rules, a child of the flock; a second
// spawn adds to the first.
TEST_F(BirdFlockTest, SpawnedBirdsStartInsideTheBox) {
    BirdFlock flock;
    EXPECT_EQ(flock.GetTypeName(), "BIRD_FLOCK");
    flock.SetParameters(12, kMax, kMin, kStart, kStart, 130.0f);
    ASSERT_EQ(flock.birds.size(), 12u);
    EXPECT_EQ(flock.GetChildren().size(), 12u);
    ModelData* pyramid = ResourceManager::GetInstance()->GetModel("pyr");
    for (const Bird* bird : flock.birds) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(bird->position[axis], kStart[axis] + kMin[axis]);
            EXPECT_LE(bird->position[axis], kStart[axis] + kMax[axis]);
            EXPECT_LE(std::fabs(bird->velocity[axis]), 200.0f);
        }
        EXPECT_EQ(bird->maxSpeed, 250.0f);
        EXPECT_EQ(bird->maxForce, 200.0f);
        EXPECT_EQ(bird->flock, &flock);
        EXPECT_EQ(bird->model, pyramid);
        EXPECT_EQ(bird->material.color.r + bird->material.color.g + bird->material.color.b, 0.0f);
        EXPECT_TRUE(bird->material.unlit);
        EXPECT_FALSE(bird->drawnInPickingPass);
    }
    EXPECT_EQ(log.Contains("Model \"pyr\" was not found"), pyramid == nullptr) << log.Text();
    flock.SpawnBirds();
    EXPECT_EQ(flock.birds.size(), 24u);
}

// More birds than a frame can steer are cut to the cap, logged; none
// below 0.
TEST_F(BirdFlockTest, ACountBeyondTheCapIsCut) {
    BirdFlock many;
    many.SetParameters(5000, kMax, kMin, kStart, kStart, 130.0f);
    EXPECT_EQ(many.birds.size(), size_t(BirdFlock::kMostBirds));
    EXPECT_TRUE(log.Contains("A bird flock of 5000 birds is cut to 100.")) << log.Text();
    BirdFlock none;
    none.SetParameters(-4, kMax, kMin, kStart, kStart, 130.0f);
    EXPECT_TRUE(none.birds.empty());
    none.Update(0.016f);
}

// Inside the sphere a bird keeps its speed and flies straight out from
// the centre (by the quick root: within a fifth of a percent); outside it
// is left alone; at the very centre it has no way
// out and is left for the frame rather than turned into no number.
TEST_F(BirdFlockTest, TheSphereTurnsBirdsStraightOut) {
    BirdFlock flock;
    flock.SetParameters(0, kMax, kMin, kStart, kStart, 130.0f);
    const struct {
        glm::vec3 offset, velocity, after;
    } cases[] = {
        {{10, 0, 0}, {0, 0, -50}, {50, 0, 0}},
        {{0, -60, 80}, {0, 100, 0}, {0, -60, 80}},
        {{0, 131, 0}, {5, -7, 0}, {5, -7, 0}},
        {{0, 0, 0}, {5, -7, 0}, {5, -7, 0}},
    };
    for (const auto& c : cases) {
        Bird* bird = Add(flock, kStart + c.offset, c.velocity);
        flock.AvoidSphere(*bird);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(bird->velocity[axis], c.after[axis], 0.3f)
                << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
}

// Beyond an edge and moving further out: pushed back at 200 on that axis;
// moving back in already, or inside, nothing.
TEST_F(BirdFlockTest, TheBoxPushesOnlyBirdsMovingFurtherOut) {
    BirdFlock flock;
    flock.SetParameters(0, kMax, kMin, kStart, kStart, 130.0f);
    const struct {
        glm::vec3 position, velocity, push;
    } cases[] = {
        {{-600, 0, 600}, {-10, 0, 0}, {200, 0, 0}},
        {{-600, 0, 600}, {10, 0, 0}, {0, 0, 0}},
        {{0, 400, 600}, {0, 3, 0}, {0, -200, 0}},
        {{0, -500, 0}, {0, -1, -1}, {0, 200, 200}},
        {{0, 0, 600}, {-300, 300, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bird* bird = Add(flock, c.position, c.velocity);
        flock.KeepInBox(*bird);
        EXPECT_EQ(bird->accelerationAccumulator, c.push) << c.position.x << " " << c.position.y;
    }
}

// A flock of one: no rule has a bird to go by, so the only steering it is
// left with after a frame is the box's.
TEST_F(BirdFlockTest, ALoneBirdIsSteeredOnlyByTheBox) {
    BirdFlock flock;
    flock.SetParameters(0, kMax, kMin, kStart, kStart, 130.0f);
    Bird* bird = Add(flock, {-700, 0, 600}, {-100, 0, 0});
    flock.Update(0.016f);
    EXPECT_EQ(bird->accelerationAccumulator, glm::vec3(200, 0, 0));
}

// A bird at rest on the sphere's centre among others: every frame stays a
// number, and the flock moves.
TEST_F(BirdFlockTest, ABirdAtTheCentreDoesNotTurnTheFlockToNoNumber) {
    BirdFlock flock;
    flock.SetParameters(6, kMax, kMin, kStart, kStart, 130.0f);
    Bird* still = Add(flock, kStart, {0, 0, 0});
    for (int frame = 0; frame < 120; ++frame) flock.Update(1.0f / 60.0f);
    for (const Bird* bird : flock.birds) {
        ASSERT_TRUE(Finite(bird->position));
        ASSERT_TRUE(Finite(bird->velocity));
    }
    EXPECT_NE(still->position, kStart);
}

// A minute and more of flight: every bird stays a number and within reach
// of the box (the push of 200 turns a bird at 250 within about 160), and
// the flock keeps flying.
TEST_F(BirdFlockTest, ALongFlightStaysNearTheBox) {
    BirdFlock flock;
    flock.SetParameters(20, kMax, kMin, kStart, kStart, 130.0f);
    std::vector<float> path(flock.birds.size(), 0.0f);
    for (int frame = 0; frame < 4000; ++frame) {
        std::vector<glm::vec3> was;
        for (const Bird* bird : flock.birds) was.push_back(bird->position);
        flock.Update(1.0f / 60.0f);
        for (size_t i = 0; i < flock.birds.size() && frame >= 3400; ++i)
            path[i] += glm::length(flock.birds[i]->position - was[i]);
    }
    for (size_t i = 0; i < flock.birds.size(); ++i) {
        const Bird* bird = flock.birds[i];
        ASSERT_TRUE(Finite(bird->position));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GT(bird->position[axis], kStart[axis] + kMin[axis] - 600.0f);
            EXPECT_LT(bird->position[axis], kStart[axis] + kMax[axis] + 600.0f);
        }
        // Slowed in turns at the box's edges, still well on its way over
        // the last ten seconds.
        EXPECT_GT(path[i], 500.0f) << i;
    }
}

}  // namespace
