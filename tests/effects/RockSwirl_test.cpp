// The rock swirl: six chunks in turn of three rock models, sized by the
// swirl scale, circling a unit circle at their own angle offsets while they
// rise and fall along tangents and tumble, in the swirl's material.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "effects/RockSwirl.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class RockSwirlTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

Entity3D* Chunk(RockSwirl& swirl, int d) { return static_cast<Entity3D*>(swirl.children[static_cast<size_t>(d)]); }

TEST_F(RockSwirlTest, SixChunksOfThreeRocksSizedByTheSwirlScale) {
    for (float swirlScale : {1.0f, 2.0f, 0.25f}) {
        SCOPED_TRACE(swirlScale);
        RockSwirl swirl(swirlScale);
        EXPECT_EQ(swirl.GetTypeName(), "ROCKSWIRL");
        EXPECT_EQ(swirl.swirlScale, swirlScale);
        EXPECT_GE(swirl.phase, 0.0f);
        EXPECT_LT(swirl.phase, 6.2832f);
        ASSERT_EQ(swirl.children.size(), 6u);
        const char* const models[6] = {"rockChunk0", "rockChunk1", "rockChunk2", "rockChunk0", "rockChunk1",
                                       "rockChunk2"};
        std::set<float> sizes;
        for (int d = 0; d < 6; ++d) {
            Entity3D* chunk = Chunk(swirl, d);
            EXPECT_EQ(chunk->wantedModelName, models[d]) << d;
            EXPECT_TRUE(SameColour(chunk->pickingColor, swirl.pickingColor)) << d;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(chunk->scale[axis], 0.5f * swirlScale) << d;
                EXPECT_LT(chunk->scale[axis], 1.5f * swirlScale) << d;
                sizes.insert(chunk->scale[axis]);
            }
        }
        EXPECT_GT(sizes.size(), 6u);  // drawn per axis, not one size for all
    }
    RockSwirl other(1.0f), another(1.0f);
    EXPECT_NE(other.phase, another.phase);
}

// From a known phase, one step: phase + dt / 4; chunk d at
// (cos(phase + d^2), 4 (tan(0.8 d + phase) + 1), sin(phase + d^2)), turned
// by s dt about x and y and -s dt about z, s = -1 for even d, +1 for odd.
TEST_F(RockSwirlTest, ChunksCircleRiseAndTumbleInTurn) {
    struct Row {
        float phase;
        float dt;
    };
    const Row rows[] = {{0.0f, 0.5f}, {1.0f, 0.1f}, {2.5f, 2.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.phase);
        RockSwirl swirl(1.0f);
        swirl.phase = r.phase;
        swirl.Update(r.dt);
        const float phase = r.phase + 0.25f * r.dt;
        EXPECT_FLOAT_EQ(swirl.phase, phase);
        for (int d = 0; d < 6; ++d) {
            const Entity3D* chunk = Chunk(swirl, d);
            const float a = phase + static_cast<float>(d * d);
            EXPECT_NEAR(chunk->position.x, std::cos(a), 1e-5f) << d;
            EXPECT_NEAR(chunk->position.z, std::sin(a), 1e-5f) << d;
            const float height = (std::tan(0.8f * d + phase) + 1.0f) * 4.0f;
            EXPECT_NEAR(chunk->position.y, height, 1e-4f * std::max(1.0f, std::fabs(height))) << d;
            const float s = d % 2 == 1 ? 1.0f : -1.0f;
            EXPECT_FLOAT_EQ(chunk->rotation.x, s * r.dt) << d;
            EXPECT_FLOAT_EQ(chunk->rotation.y, s * r.dt) << d;
            EXPECT_FLOAT_EQ(chunk->rotation.z, -s * r.dt) << d;
        }
    }
}

// The chunks wear the swirl's material, also after it changes.
TEST_F(RockSwirlTest, ChunksWearTheSwirlsMaterial) {
    RockSwirl swirl(1.0f);
    swirl.material.SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    swirl.Update(0.01f);
    for (Entity* chunk : swirl.children) EXPECT_TRUE(SameColour(chunk->material.color, swirl.material.color));
    swirl.material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    swirl.Update(0.01f);
    for (Entity* chunk : swirl.children) EXPECT_EQ(chunk->material.color.g, 0.0f);
}

// A frame time that is no number moves nothing; hours of play, or a frame
// of years, leave every chunk at a finite place and angle.
TEST_F(RockSwirlTest, ItStaysFiniteWhateverTheFrame) {
    RockSwirl swirl(1.0f);
    swirl.phase = 1.0f;
    swirl.Update(0.1f);
    const glm::vec3 before = Chunk(swirl, 3)->position;
    swirl.Update(std::nanf(""));
    EXPECT_EQ(Chunk(swirl, 3)->position, before);
    EXPECT_FLOAT_EQ(swirl.phase, 1.025f);
    for (float dt : {std::numeric_limits<float>::infinity(), 1.0e30f, 3600.0f}) {
        for (int i = 0; i < 100; ++i) swirl.Update(dt);
        ASSERT_TRUE(std::isfinite(swirl.phase)) << dt;
        EXPECT_LT(std::fabs(swirl.phase), 700.0f) << dt;
        for (int d = 0; d < 6; ++d)
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_TRUE(std::isfinite(Chunk(swirl, d)->position[axis])) << dt;
                ASSERT_TRUE(std::isfinite(Chunk(swirl, d)->rotation[axis])) << dt;
            }
    }
}

}  // namespace
