#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/CStatsAndAchievements.h"
#include "app/Tweener.h"
#include "effects/ProtoGem.h"
#include "items/FakeRoomHost.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "puzzles/LensHolder.h"
#include "audio/AudioLooper.h"
#include "scene/AmbientLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/HubTestSupport.h"
#include "ui/AudioSequencer.h"
#include "ui/Transition.h"
#include "world/InWorldInstruction.h"

namespace {

namespace ED = EnumDefinitions;

// Seats a lens in the holder as a drop from the inventory does.
void DropLens(LensHolder* holder) { holder->Use(new LensPickup(525)); }

TEST_F(HubTest, IsBuiltDarkWithEarlierLasersLitAndSilent) {
    GameIO::GetInstance()->SetBool("BETWEEN_LASER_A_SOLVED", true, true);
    GameIO::GetInstance()->SetBool("BETWEEN_LASER_C_SOLVED", true, true);
    BetweenState* hub = Open(1, false);
    EXPECT_TRUE(log.Contains("BetweenState created."));
    EXPECT_EQ(hub->GetName(), "BetweenState");
    EXPECT_TRUE(hub->IsPausable());
    ASSERT_NE(hub->GetInTransition(), nullptr);
    EXPECT_FLOAT_EQ(hub->GetInTransition()->duration, 3.0f);
    EXPECT_FLOAT_EQ(hub->GetOutTransition()->duration, 3.0f);

    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        LensHolder* holder = hub->GetLensHolder(slot);
        Laser* laser = hub->GetLaser(slot);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(holder->IsEnabled(), slot == 1);
        const bool lit = slot == 0 || slot == 2;
        EXPECT_EQ(laser->IsOn(), lit);
        EXPECT_EQ(holder->GetLockState(), lit ? ED::UNLOCKED : ED::LOCKED);
        if (lit) {
            auto* lens = dynamic_cast<LensPickup*>(holder->GetItem());
            ASSERT_NE(lens, nullptr);
            EXPECT_EQ(lens->id, 525);
            EXPECT_EQ(lens->position, glm::vec3(0.0f, -0.25f, -0.15f));
            ASSERT_NE(laser->GetLooper(), nullptr);
            EXPECT_FALSE(laser->GetLooper()->playing);
        }
    }
    EXPECT_FALSE(Played("interior/lock_activate"));

    SceneManager* scene = hub->GetScene();
    ASSERT_GE(scene->spotLights.size(), 3u);
    for (SpotLight* spot : scene->spotLights) EXPECT_EQ(spot->intensity, 0.0f);
    ASSERT_FALSE(scene->ambientLights.empty());
    EXPECT_EQ(scene->ambientLights.front()->intensity, 0.0f);
    EXPECT_FALSE(scene->dofOn);
    EXPECT_EQ(hub->GetInventoryOffsetTarget(), glm::vec3(0.0f, -6.0f, 15.0f));
    EXPECT_FLOAT_EQ(hub->GetInventory()->dragDistance, 8.0f);

    HomeRadio* radio = hub->GetRadio();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->state, HomeRadio::STANDBY);
    EXPECT_EQ(radio->position, glm::vec3(5.51f, 38.125f, 7.66f));
    EXPECT_FLOAT_EQ(radio->rotation.y, -1.24f);
    EXPECT_EQ(hub->GetVoiceOver()->GetName(), "vo_sequences/sequence02");
    EXPECT_FALSE(hub->GetVoiceOver()->playing);

    // A few frames on, the lit lasers keep shining and the rest stay dark.
    Run(0.1f);
    EXPECT_TRUE(hub->GetLaser(2)->GetBeam()->visible);
    EXPECT_FALSE(hub->GetLaser(1)->GetBeam()->visible);
}

}  // namespace
