// The blue colony: built at its first update, its copies swelling and
// vanishing with the wave along x; only its layout values rebuild it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "effects/BlueColony.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class BlueColonyTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

Entity3D* Point(BlueColony& colony, size_t i) { return dynamic_cast<Entity3D*>(colony.children[i]); }

// Empty until its first update, which lays out the box: one "cube" per
// sample, centred on the colony, turned at random, unseen (scale 0) until
// the next update gives each max(0, sin(x wavelength + phase)) x radius x
// base scale, and the colony's material.
TEST_F(BlueColonyTest, BuiltAtTheFirstUpdateAndScaledByTheWave) {
    std::srand(2);
    BlueColony colony(glm::vec3(10.0f, 4.0f, 10.0f), 0.5f, 0.3f, 0.2f, 2.0f, 1.0f, 0.7f);
    EXPECT_TRUE(colony.children.empty());
    colony.Update(0.1f);
    const size_t n = colony.sampler.points.size();
    ASSERT_GT(n, 5u);
    ASSERT_EQ(colony.children.size(), n);
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    for (size_t i = 0; i < n; ++i) {
        Entity3D* point = Point(colony, i);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->model, cube);
        EXPECT_EQ(point->position, colony.sampler.points[i] - glm::vec3(5.0f, 2.0f, 5.0f));
        EXPECT_EQ(point->scale, glm::vec3(0.0f));
        EXPECT_EQ(point->pickingColor.r, colony.pickingColor.r);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(point->rotation[a], 0.0f);
            EXPECT_LT(point->rotation[a], 6.2832f);
        }
    }
    colony.material.color = Color(0.1f, 0.2f, 0.9f, 1.0f);
    colony.Update(0.5f);
    // The clock ran 0.1 + 0.5 at speed B 1; the phase grew by the swing of
    // its rate at each step.
    const float phase = std::sin(0.7f * 0.1f) * 0.1f + std::sin(0.7f * 0.6f) * 0.5f;
    EXPECT_NEAR(colony.wavePhase, phase, 1e-6f);
    int hidden = 0;
    for (size_t i = 0; i < n; ++i) {
        Entity3D* point = Point(colony, i);
        const float s = std::max(0.0f, std::sin(point->position.x * 0.7f + colony.wavePhase)) *
                        colony.sampler.radii[i] * 2.0f;
        EXPECT_NEAR(point->scale.x, s, 1e-5f);
        EXPECT_EQ(point->scale.x, point->scale.z);
        EXPECT_LE(point->scale.x, colony.sampler.radii[i] * 2.0f);
        EXPECT_EQ(point->material.color.b, 0.9f);
        hidden += point->scale.x == 0.0f;
    }
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, static_cast<int>(n));
}

// Speed 0, or speed B 0 (the clock stays at 0), holds the wave; the base
// scale is read every frame without a rebuild; a range above twice the
// radius is clamped at the next update, which rebuilds; a model of no name
// the resources know is logged and the copies show nothing.
TEST_F(BlueColonyTest, TheWaveStandsStillAndOnlyLayoutValuesRebuild) {
    const struct {
        float speed, speedB;
    } still[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    for (const auto& c : still) {
        BlueColony colony(glm::vec3(6.0f), 0.5f, 0.3f, 0.0f, 1.0f, c.speed, 1.0f);
        colony.speedB = c.speedB;
        for (int frame = 0; frame < 5; ++frame) colony.Update(0.2f);
        EXPECT_EQ(colony.wavePhase, 0.0f) << c.speed << " " << c.speedB;
    }

    BlueColony colony(glm::vec3(6.0f), 0.5f, 0.3f, 0.0f, 1.0f, 1.0f, 1.0f);
    colony.Update(0.1f);
    const std::vector<Entity*> first = colony.GetChildren();
    ASSERT_FALSE(first.empty());
    colony.baseScale = 4.0f;
    colony.Update(0.1f);
    EXPECT_EQ(colony.GetChildren(), first);
    colony.radiusRange = 5.0f;
    colony.Update(0.1f);
    EXPECT_FLOAT_EQ(colony.radiusRange, 0.6f);
    EXPECT_EQ(colony.built.baseScale, 4.0f);
    EXPECT_EQ(colony.children.size(), colony.sampler.points.size());
    for (Entity* old : first)
        EXPECT_EQ(std::find(colony.children.begin(), colony.children.end(), old), colony.children.end());

    colony.SetPointModelName("no_such_model");
    colony.density = 0.4f;
    colony.Update(0.1f);
    ASSERT_FALSE(colony.children.empty());
    EXPECT_EQ(Point(colony, 0)->model, nullptr);
    EXPECT_TRUE(log.Contains("point model \"no_such_model\" was not found")) << log.Text();
}

}  // namespace
