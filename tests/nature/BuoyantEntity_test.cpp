// A floater on a real sea without a window: how it follows the height and
// the slope with its lags, keeps its Euler angles, stays put without a sea,
// and which sea a loaded list gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "nature/BuoyantEntity.h"
#include "nature/LowPolyWater.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

constexpr float kPi = 3.14159265f;

// A sea of one long Gerstner swell along x (no sine ripple, no sideways
// push), standing still in time, lifted by seaLevel.
std::unique_ptr<LowPolyWater> Sea(float magnitude, float seaLevel) {
    auto sea = std::make_unique<LowPolyWater>(4, 4, 0.0f, 400.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                              magnitude);
    sea->SetPosition(0.0f, seaLevel, 0.0f);
    sea->UpdateMatrix();
    sea->Update(0.0f);
    return sea;
}

class BuoyantEntityTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    // The sea's own height at a world point, as the sea reports it.
    static float SeaHeight(const LowPolyWater& sea, float x, float z) {
        return sea.position.y + sea.GetHeightAt(x, z).y;
    }
    // Where the floater's up axis points once its matrix is rebuilt.
    static glm::vec3 Up(BuoyantEntity& floater) {
        floater.UpdateMatrix();
        return glm::normalize(glm::vec3(floater.modelMatrix * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)));
    }

    RecordingGL gl;
};

// Lag 0 takes the wave's height at once, lag 1 never moves, lag 0.5 halves
// the gap each frame; the offset rides on top.
TEST_F(BuoyantEntityTest, TheHeightFollowsTheWaveByItsLag) {
    auto sea = Sea(3.0f, 5.0f);
    const struct { float lag, offset, firstFrameShare; } cases[] = {
        {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 1.5f, 1.0f}, {0.25f, -2.0f, 0.75f},
    };
    for (const auto& c : cases) {
        BuoyantEntity floater;
        floater.water = sea.get();
        floater.heightConformanceLag = c.lag;
        floater.buoyantOffset = c.offset;
        floater.conformNormal = false;
        floater.SetPosition(30.0f, 0.0f, 7.0f);
        floater.UpdateMatrix();
        const float target = SeaHeight(*sea, 30.0f, 7.0f) + c.offset;
        ASSERT_GT(std::fabs(target), 0.5f);
        floater.Update(0.016f);
        EXPECT_NEAR(floater.position.y, target * c.firstFrameShare, 1e-4f) << "lag " << c.lag;
        for (int frame = 0; frame < 60; ++frame) {
            floater.UpdateMatrix();
            floater.Update(0.016f);
        }
        EXPECT_NEAR(floater.position.y, c.lag == 1.0f ? 0.0f : target, 1e-3f) << "lag " << c.lag;
        EXPECT_FALSE(floater.customRotation) << "lag " << c.lag;
    }
}

// On a still sea the floater stands upright; where the swell rises toward
// +x its up axis leans back toward -x; Euler angles still turn it about
// that up axis; without conformNormal the Euler angles alone apply.
TEST_F(BuoyantEntityTest, TheTiltFollowsTheSlopeAndKeepsTheEulerAngles) {
    auto flat = Sea(0.0f, 2.0f);
    BuoyantEntity upright;
    upright.water = flat.get();
    // The slope is measured from the height of the last matrix: it is right
    // once the floater has risen to the sea.
    for (int frame = 0; frame < 3; ++frame) {
        upright.UpdateMatrix();
        upright.Update(0.016f);
    }
    EXPECT_TRUE(upright.customRotation);
    const glm::vec3 up = Up(upright);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    auto swell = Sea(6.0f, 0.0f);
    // Just past the swell's trough at local x = 0 (world -2) it rises with x.
    ASSERT_GT(SeaHeight(*swell, 6.0f, -2.0f), SeaHeight(*swell, -2.0f, -2.0f));
    BuoyantEntity leaning;
    leaning.water = swell.get();
    leaning.SetPosition(-2.0f, 0.0f, -2.0f);
    leaning.UpdateMatrix();
    leaning.Update(0.016f);
    const glm::vec3 leaned = Up(leaning);
    EXPECT_LT(leaned.x, -0.05f);
    EXPECT_NEAR(leaned.z, 0.0f, 1e-5f);

    BuoyantEntity turned;
    turned.water = swell.get();
    turned.SetPosition(-2.0f, 0.0f, -2.0f);
    turned.SetRotation(0.0f, 0.0f, 1.0f);
    turned.UpdateMatrix();
    turned.Update(0.016f);
    const glm::vec3 turnedUp = Up(turned);
    EXPECT_NEAR(glm::dot(turnedUp, leaned), 1.0f, 1e-4f);
    const glm::vec3 side(turned.modelMatrix * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 plainSide(leaning.modelMatrix * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(glm::dot(glm::normalize(side), glm::normalize(plainSide)), std::cos(1.0f), 1e-3f);

    BuoyantEntity stiff;
    stiff.water = swell.get();
    stiff.conformNormal = false;
    stiff.SetRotation(0.3f, 0.0f, 0.0f);
    stiff.UpdateMatrix();
    stiff.Update(0.016f);
    stiff.UpdateMatrix();
    EXPECT_FALSE(stiff.customRotation);
    const glm::mat4 euler = glm::rotate(glm::translate(glm::mat4(1.0f), stiff.position), 0.3f, glm::vec3(1, 0, 0));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(stiff.modelMatrix[c][r], euler[c][r], 1e-5f);
}

// Lag 1 keeps the first tilt for good; lag 0.5 on a still sea blends the
// resting normal with the sea's opposite one into nothing on the first
// frame: the tilt stays as it was rather than turning NaN, and settles
// upright within a few frames.
TEST_F(BuoyantEntityTest, ANormalWithNoLengthKeepsTheLastTilt) {
    auto flat = Sea(0.0f, 0.0f);
    BuoyantEntity floater;
    floater.water = flat.get();
    floater.normalConformanceLag = 0.5f;
    floater.UpdateMatrix();
    floater.Update(0.016f);
    floater.UpdateMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(floater.modelMatrix[c][r]));
    for (int frame = 0; frame < 30; ++frame) {
        floater.Update(0.016f);
        floater.UpdateMatrix();
    }
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(floater.modelMatrix[c][r]));
    EXPECT_NEAR(Up(floater).y, 1.0f, 1e-4f);

    auto swell = Sea(6.0f, 0.0f);
    BuoyantEntity held;
    held.water = swell.get();
    held.normalConformanceLag = 1.0f;
    held.UpdateMatrix();
    held.Update(0.016f);
    const glm::mat4 first = held.customRotationMatrix;
    held.SetPosition(-2.0f, 0.0f, -2.0f);
    for (int frame = 0; frame < 5; ++frame) {
        held.UpdateMatrix();
        held.Update(0.016f);
    }
    EXPECT_EQ(held.customRotationMatrix, first);
}

// Without a sea (a room, or a world without one) the floater is a plain
// model: it never moves or turns.
TEST_F(BuoyantEntityTest, WithoutASeaItNeverMoves) {
    BuoyantEntity floater;
    floater.SetPosition(1.0f, 2.0f, 3.0f);
    floater.SetRotation(0.1f, 0.2f, 0.3f);
    for (int frame = 0; frame < 10; ++frame) {
        floater.UpdateMatrix();
        floater.Update(0.016f);
    }
    EXPECT_EQ(floater.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(floater.rotation, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(floater.customRotation);
    EXPECT_TRUE(floater.pickable);
}

// Every floater of a list takes the list's first sea, whatever follows it;
// a list without a sea links nothing.
TEST_F(BuoyantEntityTest, FloatersTakeTheFirstSeaOfTheirList) {
    auto first = Sea(1.0f, 0.0f);
    first->typeName = "LOWPOLY_WATER";
    auto second = Sea(1.0f, 0.0f);
    second->typeName = "LOWPOLY_WATER";
    BuoyantEntity a, b, alone;
    Entity3D plain;
    BuoyantEntity::LinkToFirstWater({&a, &plain, first.get(), &b, second.get()});
    EXPECT_EQ(a.water, first.get());
    EXPECT_EQ(b.water, first.get());
    BuoyantEntity::LinkToFirstWater({&alone, &plain});
    EXPECT_EQ(alone.water, nullptr);
}

// A tape world left with its sea and floater in it, in either order of the
// list, and both dropped in the same frame: the floater never reaches the
// deleted sea.
TEST_F(BuoyantEntityTest, AFloaterWhoseWorldIsLeftTouchesNothingGone) {
    for (bool seaFirst : {true, false}) {
        auto scene = std::make_unique<SceneManager>();
        auto* sea = Sea(2.0f, 0.0f).release();
        sea->typeName = "LOWPOLY_WATER";
        auto* floater = new BuoyantEntity();
        BuoyantEntity::LinkToFirstWater({sea, floater});
        ASSERT_EQ(floater->water, sea);
        if (seaFirst) {
            scene->AddEntity3D(sea);
            scene->AddEntity3D(floater);
        } else {
            scene->AddEntity3D(floater);
            scene->AddEntity3D(sea);
        }
        for (int frame = 0; frame < 3; ++frame) scene->Update(0.016f);
        for (Entity3D* root : {static_cast<Entity3D*>(sea), static_cast<Entity3D*>(floater)}) {
            root->SetDeleteOnRemoval(true);
            root->MarkForRemoval();
        }
        scene->Update(0.016f);
        EXPECT_TRUE(scene->entities3D.empty());
        scene->Update(0.016f);
    }
    auto scene = std::make_unique<SceneManager>();
    auto* sea = Sea(2.0f, 0.0f).release();
    auto* floater = new BuoyantEntity();
    floater->water = sea;
    scene->AddEntity3D(sea);
    scene->AddEntity3D(floater);
    scene->Update(0.016f);
    scene.reset();
}

}  // namespace
