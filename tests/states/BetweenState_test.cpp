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
#include "puzzles/HomeLensSlide.h"
#include "puzzles/HomeLensBolt.h"
#include "ui/LoadingState.h"
#include "world/InWorldInstruction.h"

namespace {

namespace ED = EnumDefinitions;

// Seats a lens in the holder as a drop from the inventory does: the
// inventory gives it up and counts it off.
void DropLens(BetweenState* hub, LensHolder* holder) {
    Inventory* inventory = hub->GetInventory();
    for (size_t i = 0; i < inventory->items.size(); ++i)
        if (inventory->items[i]->GetTypeName() == "LENS") {
            inventory->UseItem(static_cast<int>(i), holder);
            return;
        }
    holder->Use(new LensPickup(525));
}

void PressSpace(bool down) {
    InputState* input = InputState::GetInstance();
    input->keysBefore[SDL_SCANCODE_SPACE] = 0;
    input->keysNow[SDL_SCANCODE_SPACE] = down ? 1 : 0;
}

// A room state below the hub, as far as the hub looks for one.
class FakeRoomState : public State, public FakeRoomHost {
public:
    FakeRoomState() { name = "RoomNavigationState"; }
    void Draw() override {}
};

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


// Each visit stages the room by its index: the radio, the camera (on its
// goals from the first frame), the depth of field, the inventory row and,
// later, the prompt.
TEST_F(HubTest, EachVisitIsStagedByItsIndex) {
    struct Row {
        unsigned hub;
        glm::vec3 radio;
        float yaw;
        glm::vec3 camera;
        float zoom;
        float focusStart;
        float focusRange;
        float dragDepth;
        glm::vec3 radioOnOffset;
        glm::vec3 prompt;
        float promptScale;
        int promptCue;
    };
    const Row rows[] = {
        {0, {-11.116f, 38.125f, -12.422f}, -3.6836f, {12.4f, 53.07f, 9.858f}, 1.01479f, 20, -1, 20, {0, -2, 15},
         {6.62f, 44.02f, -2.46f}, 0.01f, 18},
        {1, {5.51f, 38.125f, 7.66f}, -1.24f, {4.86f, 41.83f, -9.98f}, 1.00479f, 10, 10, 8, {0, -2, 7},
         {8.49f, 39.42f, -2.68f}, 0.01f, 18},
        {2, {-5.72f, 38.125f, 10.21f}, -2.03f, {0, 62.666f, -9.8817f}, 1.0151f, 15, 10, 20, {0, -2, 15},
         {4.0f, 39.45f, 6.16f}, 0.025f, 15},
        {3, {-11.606f, 38.125f, 5.68f}, -2.8926f, {10.616f, 64.109f, 15.856f}, 1.01479f, 20, 10, 20, {0, -2, 15},
         {-5.07f, 43.96f, -4.46f}, 0.025f, 17},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hub);
        manager.Clear();
        BetweenState* hub = Open(r.hub, false);
        SceneManager* scene = hub->GetScene();
        EXPECT_EQ(hub->GetRadio()->position, r.radio);
        EXPECT_FLOAT_EQ(hub->GetRadio()->rotation.y, r.yaw);
        EXPECT_FLOAT_EQ(scene->dofFocusStart, r.focusStart);
        // Hub 0 keeps the file's range moved a tenth of the way to 50.
        const float fileRange = 40.0f;
        EXPECT_FLOAT_EQ(*hub->GetFocusRange(), r.focusRange < 0 ? fileRange + (50.0f - fileRange) * 0.1f : r.focusRange);
        EXPECT_FLOAT_EQ(hub->GetInventory()->dragDistance, r.dragDepth);
        EXPECT_EQ(hub->GetPromptCue(), r.promptCue);
        Run(0.01f);
        EXPECT_LT(glm::distance(scene->camera3D.position, r.camera), 1e-3f);
        EXPECT_FLOAT_EQ(scene->camera3D.zoom, r.zoom);
        hub->GetRadio()->used = true;
        Run(0.01f);
        EXPECT_EQ(hub->GetInventoryOffsetTarget(), r.radioOnOffset);
        hub->ShowContinuePrompt();
        InWorldInstruction* prompt = hub->GetContinuePrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->GetKind(), 6);
        EXPECT_EQ(prompt->position, r.prompt);
        EXPECT_FLOAT_EQ(prompt->scale.x, r.promptScale);
        EXPECT_EQ(prompt->GetState(), ED::INSTRUCTION_OPENING);
    }
}

// The radio switched on lights the room over two seconds, only the second
// spot twice as bright; later visits move the wide spot. The lens, dropped
// before, waits for the radio and then lights this visit's laser for good.
TEST_F(HubTest, TheRadioLightsTheRoomAndThenTheLensLightsTheLaser) {
    for (unsigned index : {0u, 1u}) {
        SCOPED_TRACE(index);
        manager.Clear();
        GameIO::GetInstance()->Erase();
        GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 1, true);
        BetweenState* hub = Open(index, false);
        SceneManager* scene = hub->GetScene();
        SpotLight* wide = nullptr;
        for (SpotLight* spot : scene->spotLights)
            if (spot->radius > 150.0f) wide = spot;
        ASSERT_NE(wide, nullptr);
        const glm::vec3 wideAt = wide->position;

        DropLens(hub, hub->GetLensHolder(index));
        Run(1.2f);
        EXPECT_EQ(hub->GetStep(), BetweenState::WAITING_FOR_RADIO);
        EXPECT_FALSE(hub->GetLaser(index)->IsOn());

        hub->GetRadio()->used = true;
        hub->GetRadio()->state = HomeRadio::PLAYING;
        Run(0.01f);
        EXPECT_EQ(hub->GetStep(), BetweenState::LASER_ON);
        EXPECT_TRUE(hub->GetLaser(index)->IsOn());
        EXPECT_TRUE(hub->GetLaser(index)->GetLooper()->playing);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool(HubStaging::LaserKey(static_cast<int>(index))));
        EXPECT_TRUE(hub->GetVoiceOver()->playing);
        EXPECT_TRUE(scene->dofOn);
        Run(2.1f);
        for (size_t i = 0; i < scene->spotLights.size(); ++i)
            EXPECT_NEAR(scene->spotLights[i]->intensity, i == 1 ? 2.0f : 1.0f, 1e-4f) << i;
        EXPECT_NEAR(scene->ambientLights.front()->intensity, 0.2f, 1e-4f);
        if (index == 0) {
            EXPECT_EQ(wide->position, wideAt);
        } else {
            EXPECT_EQ(wide->position, glm::vec3(15.19f, 40.06f, -7.53f));
            EXPECT_LT(glm::distance(glm::normalize(wide->direction), glm::normalize(glm::vec3(-0.66f, -0.51f, 0.55f))),
                      1e-4f);
        }
        EXPECT_EQ(hub->GetContinuePrompt(), nullptr);  // the voice-over has not reached its cue
    }
}

// Opened from a lens: lit at once, silent, the prompt as soon as the lens
// is in; the way back then saves the lenses spent and the room below shows
// none.
TEST_F(HubTest, ALensHubIsLitSilentAndLeadsBackToTheRoom) {
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 1, true);
    GameIO::GetInstance()->SetBool("room_factory0_c0_b_LENSPICKUP1_PRESENT", false, true);
    GameIO::GetInstance()->SetBool("SQUARE_LENSFOUND", true, true);
    auto* room = new FakeRoomState();
    manager.PushState(room);
    Inventory roomInventory(nullptr, false);
    room->inventory = &roomInventory;
    EXPECT_TRUE(roomInventory.HasItem("LENS"));

    BetweenState* hub = Open(0, true, "");
    EXPECT_EQ(hub->GetRadio()->state, HomeRadio::PLAYING);
    EXPECT_FALSE(hub->GetRadio()->usable);
    Run(0.01f);
    EXPECT_EQ(hub->GetStep(), BetweenState::WAITING_FOR_LENS);
    EXPECT_FALSE(hub->GetVoiceOver()->playing);
    EXPECT_EQ(hub->GetContinuePrompt(), nullptr);

    // The way on stays shut while the lens is held.
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    EXPECT_FALSE(hub->IsLeaving());

    DropLens(hub, hub->GetLensHolder(0));
    Run(1.2f);
    EXPECT_EQ(hub->GetStep(), BetweenState::LASER_ON);
    EXPECT_TRUE(hub->GetLaser(0)->IsOn());
    ASSERT_NE(hub->GetContinuePrompt(), nullptr);
    EXPECT_TRUE(hub->GetContinuePrompt()->visible);
    // Clicks before the prompt is fully open do nothing.
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    EXPECT_FALSE(hub->IsLeaving());
    Run(2.1f);
    ASSERT_EQ(hub->GetContinuePrompt()->GetState(), ED::INSTRUCTION_OPENED);
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    ASSERT_TRUE(hub->IsLeaving());
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_LENSES"), 0);
    EXPECT_FALSE(roomInventory.HasItem("LENS"));
    Run(3.2f);
    ASSERT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(manager.GetStates().back(), room);
    EXPECT_TRUE(room->IsActive());
    // Placed, the lens is not given back to its room.
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_factory0_c0_b_LENSPICKUP1_PRESENT"));
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("SQUARE_LENSFOUND"));
    manager.Clear();
}

// A hub torn down before its lens was placed gives the lens back to its
// room; the three values go to the file in one write, so no crash can leave
// the lens both counted and lying in the room.
TEST_F(HubTest, AnUnplacedLensGoesBackToItsRoomInOneWrite) {
    GameIO* io = GameIO::GetInstance();
    io->SetInt("INVENTORY_LENSES", 1, true);
    io->SetBool("room_factory0_c0_b_LENSPICKUP1_PRESENT", false, true);
    io->SetBool("SQUARE_LENSFOUND", true, true);
    Open(0, true, "");
    Run(0.1f);
    manager.Clear();
    GameIO onDisk("user/", "save");
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetInt("INVENTORY_LENSES"), 0);
    EXPECT_TRUE(onDisk.GetBool("room_factory0_c0_b_LENSPICKUP1_PRESENT"));
    EXPECT_FALSE(onDisk.GetBool("SQUARE_LENSFOUND"));
}

// The fourth laser lit wakes the proto gem, once.
TEST_F(HubTest, TheFourthLaserWakesTheGem) {
    for (const char* key : {"BETWEEN_LASER_A_SOLVED", "BETWEEN_LASER_B_SOLVED", "BETWEEN_LASER_C_SOLVED"})
        GameIO::GetInstance()->SetBool(key, true, true);
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 1, true);
    BetweenState* hub = Open(3, false);
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(hub->GetLaser(slot)->IsOn()) << slot;
    ASSERT_NE(hub->GetProtoGem(), nullptr);
    EXPECT_FALSE(hub->GetProtoGem()->IsActivated());
    hub->GetRadio()->used = true;
    hub->GetRadio()->state = HomeRadio::PLAYING;
    DropLens(hub, hub->GetLensHolder(3));
    Run(1.2f);
    EXPECT_TRUE(hub->GetLaser(3)->IsOn());
    EXPECT_TRUE(hub->GetProtoGem()->IsActivated());
    Run(10.1f);
    EXPECT_NEAR(hub->GetProtoGem()->material.color.g, 1.0f, 1e-4f);
}

// Space skips the radio's lines only while it plays and before the prompt's
// cue; at that cue the prompt opens; pausing halts the voice-over.
TEST_F(HubTest, TheVoiceOverIsSkippedPausedAndOpensThePrompt) {
    BetweenState* hub = Open(2, false);
    AudioSequencer* voice = hub->GetVoiceOver();
    PressSpace(true);
    Run(0.01f);
    PressSpace(false);
    EXPECT_EQ(voice->cueIndex, -1);

    hub->GetRadio()->used = true;
    hub->GetRadio()->state = HomeRadio::PLAYING;
    Run(0.02f);
    ASSERT_TRUE(voice->playing);
    const int first = voice->cueIndex;
    ASSERT_GE(first, 0);
    PressSpace(true);
    Run(0.01f);
    PressSpace(false);
    EXPECT_EQ(voice->cueIndex, first + 1);

    hub->OnPause();
    EXPECT_FALSE(voice->playing);
    for (const SequenceLoop& loop : voice->GetLoops()) EXPECT_FALSE(loop.looper->playing);
    hub->OnResume();
    EXPECT_TRUE(voice->playing);

    for (int i = 0; i < 40 && !hub->GetContinuePrompt(); ++i) {
        PressSpace(true);
        Run(0.01f);
        PressSpace(false);
        Run(0.01f);
    }
    ASSERT_NE(hub->GetContinuePrompt(), nullptr);
    EXPECT_EQ(voice->cueIndex, 15);
    PressSpace(true);
    Run(0.01f);
    PressSpace(false);
    EXPECT_EQ(voice->cueIndex, 15);
}

// A lens hub's radio stands on playing, but its voice-over never starts:
// Space plays none of its lines, and however often it is pressed the prompt
// waits for the lens. Before, each press played the next line and the
// nineteenth built the prompt with the lens still in hand.
TEST_F(HubTest, ALensHubStaysSilentOnSpaceAndItsPromptWaitsForTheLens) {
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 1, true);
    BetweenState* hub = Open(1, true, "");
    AudioSequencer* voice = hub->GetVoiceOver();
    ASSERT_EQ(hub->GetRadio()->state, HomeRadio::PLAYING);
    for (int press = 0; press < 30; ++press) {
        PressSpace(true);
        Run(0.01f);
        PressSpace(false);
        Run(0.01f);
    }
    EXPECT_EQ(voice->cueIndex, -1);
    EXPECT_FALSE(voice->playing);
    EXPECT_EQ(hub->GetContinuePrompt(), nullptr);

    DropLens(hub, hub->GetLensHolder(1));
    Run(1.2f);
    ASSERT_NE(hub->GetContinuePrompt(), nullptr);
    EXPECT_EQ(voice->cueIndex, -1);
}

// Between factories: the hub fades out, loads the next factory behind the
// loading screen and gives way to it.
TEST_F(HubTest, LeavingBetweenFactoriesLoadsTheNextFactory) {
    BetweenState* hub = Open(1, false, "spiralFactory");
    hub->GetRadio()->used = true;
    hub->GetRadio()->state = HomeRadio::PLAYING;
    hub->ShowContinuePrompt();
    Run(2.1f);
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    ASSERT_TRUE(hub->IsLeaving());
    EXPECT_TRUE(hub->GetVoiceOver()->fading);
    Run(3.1f);
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_EQ(manager.GetStates()[0], hub);
    auto* loading = dynamic_cast<LoadingState*>(manager.GetStates()[1]);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetSection(), "spiralFactory");
}

// Gone mid-fade, mid-crank and mid-light-up, the hub leaves nothing behind
// that would write into its scene (the sanitizers watch).
TEST_F(HubTest, AHubLeftMidFadeAndMidCrankLeavesNoTweenBehind) {
    GameIO::GetInstance()->SetInt("INVENTORY_WRENCHES", 1, true);
    BetweenState* hub = Open(0, false);
    hub->GetRadio()->used = true;
    Run(0.5f);  // the lights are coming up
    HomeLensSlide* slide = nullptr;
    for (Entity3D* entity : hub->GetScene()->entities3D)
        if (!slide) slide = dynamic_cast<HomeLensSlide*>(entity);
    ASSERT_NE(slide, nullptr);
    auto* wrench = new Entity3D();
    wrench->typeName = "WRENCH";
    slide->GetBolt()->Use(wrench);
    Run(1.6f);  // cranking
    hub->ShowContinuePrompt();
    hub->Leave();
    Run(1.0f);  // fading out
    manager.Clear();
    Run(5.0f);
}

}  // namespace
