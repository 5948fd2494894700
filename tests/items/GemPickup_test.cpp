// The gem: its colour against the scene's grading, its size in a world and
// in the row, and its collection on the driven tween clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "items/GemPickup.h"
#include "items/ItemsTestSupport.h"
#include "scene/AmbientLight.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"

namespace {

using GemPickupTest = ItemsTest;

TEST(GemColorTest, TheColourIsDividedByTheSaturationUnlessTheSceneIsGrey) {
    const Color green(0.0f, 1.0f, 0.0f, 1.0f);
    struct Case {
        bool invert;
        float saturation;
        float r, g, b;
    } cases[] = {
        {false, 1.0f, 0.0f, 1.0f, 0.0f},  {false, 2.0f, 0.0f, 0.5f, 0.0f}, {false, -2.0f, 0.0f, 0.5f, 0.0f},
        {true, 1.0f, 1.0f, 0.0f, 1.0f},   // magenta
        {false, 0.0f, 0.0f, 1.0f, 0.0f},  {true, 0.0f, 1.0f, 0.0f, 1.0f}, {false, 1e-4f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Color drawn = GemPickup::DrawnColor(green, c.invert, c.saturation);
        EXPECT_TRUE(std::isfinite(drawn.r) && std::isfinite(drawn.g) && std::isfinite(drawn.b)) << c.saturation;
        EXPECT_FLOAT_EQ(drawn.r, c.r) << c.saturation;
        EXPECT_FLOAT_EQ(drawn.g, c.g) << c.saturation;
        EXPECT_FLOAT_EQ(drawn.b, c.b) << c.saturation;
        EXPECT_FLOAT_EQ(drawn.a, 1.0f);
    }
}

TEST(GemKeyTest, TheWorldNameUpperCasedNamesTheKey) {
    EXPECT_EQ(GemPickup::GemKeyOf("ice_warp_6"), "ICE_WARP_6_GEMS");
    EXPECT_EQ(GemPickup::GemKeyOf("forest"), "FOREST_GEMS");
}

// Drawn at modScale times its scale while it lies in a world; in the row
// at its plain scale. The light's reach follows.
TEST_F(GemPickupTest, ModScaleAppliesInTheWorldAndNotInTheRow) {
    auto* gem = new GemPickup(2.0f, false);
    scene.AddEntity3D(gem);
    gem->SetRotation(0.0f, 0.0f, 0.0f);
    gem->spinSpeed = 0.0f;
    gem->Update(0.0f);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(gem->modelMatrix[0])), 1.0f);
    EXPECT_FLOAT_EQ(gem->light->radius, 8.0f * 0.5f * 2.0f);
    gem->inWorld = false;
    gem->Update(0.0f);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(gem->modelMatrix[0])), 0.5f);
    EXPECT_FLOAT_EQ(gem->light->radius, 32.0f * 0.5f);
}

// Without an owner (in the row, in a lock) a gem never reacts.
TEST_F(GemPickupTest, AGemWithoutAnOwnerNeverCollects) {
    auto* gem = new GemPickup(1.0f, false);
    scene.AddEntity3D(gem);
    scene.pickedColors = {gem->pickingColor};
    SetClick(true);
    gem->Update(0.01f);
    EXPECT_FALSE(gem->hovered);
    EXPECT_FALSE(gem->collected);
}

// The five seconds of a collection: the find sound at once, the collect
// sound at 1.5 s, the world darkened, the hand-over at 5 s. Until the
// inventory takes the gem nothing is saved, the shared ice keys neither.
TEST_F(GemPickupTest, TheCollectionPlaysOutAndHandsTheGemOverAfterFiveSeconds) {
    for (const char* world : {"forest", "ice_warp_7"}) {
        SceneManager worldScene;
        worldScene.AddAmbientLight(new AmbientLight(-1));
        FakeTapeWorld tape;
        tape.world = world;
        tape.scene = &worldScene;
        auto* gem = new GemPickup(1.0f, false);
        worldScene.AddEntity3D(gem);
        gem->ownerState = &tape;
        PlayedSounds().clear();
        worldScene.pickedColors = {gem->pickingColor};
        SetClick(true);
        gem->Update(0.01f);
        SetClick(false);
        ASSERT_TRUE(gem->collected) << world;
        EXPECT_FALSE(InputState::GetInstance()->leftNow);  // the click is consumed
        EXPECT_TRUE(tape.leaving);
        EXPECT_FALSE(gem->inWorld);
        EXPECT_EQ(gem->gemKey, GemPickup::GemKeyOf(world));
        ASSERT_EQ(PlayedSounds().size(), 1u);
        EXPECT_EQ(PlayedSounds()[0].name, "tape/gem_find");
        EXPECT_FLOAT_EQ(PlayedSounds()[0].volume, 0.5f);

        Advance(1.4f);
        EXPECT_FALSE(Played("tape/gem_collect"));
        Advance(0.2f);
        EXPECT_TRUE(Played("tape/gem_collect"));
        Advance(2.3f);  // 3.9 s
        EXPECT_NEAR(gem->scale.x, 3.0f, 0.01f);  // three times the base
        EXPECT_LT(worldScene.ambientLights[0]->intensity, 0.0f);
        EXPECT_TRUE(tape.handedOver.empty());
        for (const char* key : {"ICE_WARP_6_GEMS", "ICE_WARP_7_GEMS", "FOREST_GEMS"})
            EXPECT_FALSE(GameIO::GetInstance()->HasBool(key)) << world << " " << key;
        Advance(1.2f);
        ASSERT_EQ(tape.handedOver.size(), 1u) << world;
        EXPECT_EQ(tape.handedOver[0], gem);
        EXPECT_FLOAT_EQ(gem->scale.x, 0.0f);
        EXPECT_FLOAT_EQ(gem->ambientLevel, 0.25f);
        delete gem;  // handed over: out of the world's scene
    }
}

// Deleted with its world before the sound or the hand-over, the gem takes
// both with it.
TEST_F(GemPickupTest, AGemDeletedBeforeItsSoundOrHandOverCancelsBoth) {
    for (float deleteAt : {1.0f, 3.0f}) {
        FakeTapeWorld tape;
        {
            SceneManager worldScene;
            tape.scene = &worldScene;
            auto* gem = new GemPickup(1.0f, false);
            worldScene.AddEntity3D(gem);
            gem->ownerState = &tape;
            PlayedSounds().clear();
            worldScene.pickedColors = {gem->pickingColor};
            SetClick(true);
            gem->Update(0.01f);
            SetClick(false);
            Advance(deleteAt);
        }
        tape.scene = nullptr;
        Advance(6.0f);
        EXPECT_EQ(Played("tape/gem_collect"), deleteAt > 1.5f);
        EXPECT_TRUE(tape.handedOver.empty());
    }
}

}  // namespace
