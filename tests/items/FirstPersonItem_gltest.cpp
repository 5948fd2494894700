// A carried gem rendered for real: the lock behind the crosshair is found
// by the colour the gem's own picking pass reads back through its ring of
// pixel-pack buffers, one frame late, and the gem goes into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "audio/AudioManager.h"
#include "items/FakeFirstPersonHost.h"
#include "items/FirstPersonGem.h"
#include "items/GemPickup.h"
#include "puzzles/DoorLock.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneGlFixture.h"

namespace {

SoundHandle Silent(const std::string&, int, float, float) { return nullptr; }

class FirstPersonItemGlTest : public SceneRenderGlTest {
protected:
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        Pickup::playSound = &Silent;
        input->inputMode = 0;
        input->mousePosition = glm::vec2(kEdge * 0.5f, kEdge * 0.5f);
        SetButton(false);
        scene->camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        SetButton(false);
        input->mousePosition = glm::vec2(0.0f);
        Pickup::playSound = &AudioManager::PlaySound;
        GameIO::GetInstance()->Erase();
        SceneRenderGlTest::TearDown();
    }
    void SetButton(bool pressed) {
        input->leftRaw = input->leftNow = pressed;
        input->leftBefore = false;
    }

    InputState* input = InputState::GetInstance();
    TweenClockSync clock;
    FakeFirstPersonHost host;
};

TEST_F(FirstPersonItemGlTest, ACarriedGemReadsTheLockBehindItAFrameLateAndGoesIn) {
    // Straight ahead, where the crosshair is; the carried gem floats below
    // the line of sight, inside the lock's zone. The lock's model comes
    // before the lock's first build, as a root lock of a level gets its own
    // in its first update.
    auto* lock = new DoorLock(1);
    lock->lockModel->SetModel(quad.get());
    lock->lockModel->material.unlit = true;
    lock->SetPosition(0.0f, 0.0f, 30.0f);
    scene->AddEntity3D(lock);
    host.usables = {lock};
    host.zones = {{glm::vec3(0.0f, -5.0f, 10.0f), 8.0f}};

    auto* gem = new FirstPersonGem(1);
    gem->SetOwner(&host);
    gem->material.color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    gem->SetPosition(0.0f, -5.0f, 10.0f);
    scene->AddEntity3D(gem);
    Frame();
    EXPECT_EQ(PixelOf(glm::vec3(lock->modelMatrix[3])), glm::ivec2(kEdge / 2, kEdge / 2));

    gem->PickUp();
    ASSERT_TRUE(gem->IsCarried());
    // The first frame reads a buffer nothing was read into yet.
    Frame();
    EXPECT_FALSE(gem->targetColor.Matches(lock->pickingColor));
    EXPECT_EQ(gem->target, nullptr);
    // The second reads back what the first frame's pass left: the lock,
    // not the gem in front of it, which its own pass leaves out.
    Frame();
    EXPECT_TRUE(gem->targetColor.Matches(lock->pickingColor));
    EXPECT_EQ(gem->target, nullptr);
    Frame();
    EXPECT_EQ(gem->target, lock);
    EXPECT_LT(gem->material.color.a, 1.0f);

    SetButton(true);
    Frame();
    SetButton(false);
    EXPECT_TRUE(gem->IsPlaced());
    EXPECT_FALSE(host.itemCarried);
    auto* placed = dynamic_cast<GemPickup*>(lock->gem);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->color.b, 1.0f);
    for (int i = 0; i < 150 && lock->state != EnumDefinitions::UNLOCKED; ++i) {
        AdvanceTweenClock(0.01);
        Frame();
    }
    EXPECT_EQ(lock->state, EnumDefinitions::UNLOCKED);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(lock->UnlockedKey()));
    EXPECT_EQ(std::count(scene->entities3D.begin(), scene->entities3D.end(), gem), 0);
}

}  // namespace
