// The tape world state without a window, on the shipped worlds: what a visit
// saves, when the exit prompt shows, how the world ends and what it hands
// back to the room below.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/DataFile.h"
#include "app/CStatsAndAchievements.h"
#include "app/GameIO.h"
#include "app/InputState.h"
#include "items/GemPickup.h"
#include "items/Inventory.h"
#include "items/TapesTestSupport.h"
#include "platform/steam_api.h"
#include "support/LogCapture.h"
#include "states/TapeWorldState.h"
#include "world/InWorldInstruction.h"

namespace {

using TapeWorldStateTest = TapesTest;

void RunWorld(StateManager& stack, float seconds) {
    for (int frames = static_cast<int>(seconds / 0.01f + 0.5f); frames > 0; --frames) {
        AdvanceTweenClock(0.01);
        stack.Update(0.01f);
    }
}

GemPickup* GemOf(const TapeWorldState& world) {
    for (Entity3D* object : world.GetFileObjects())
        if (auto* gem = dynamic_cast<GemPickup*>(object)) return gem;
    return nullptr;
}

TEST_F(TapeWorldStateTest, AVisitIsSavedAndThePromptShowsWhereTheWorldCanBeLeftWithoutItsGem) {
    struct Case {
        std::string world;
        bool gemTaken, promptGiven;
        bool prompt;
        glm::vec3 at;
    } cases[] = {
        {"forest", false, false, false, {}},
        {"forest", true, false, true, {0, -3.5f, 14}},
        {"forest", true, true, false, {}},
        {"coast", false, false, true, {0, -2, 18}},
        {"road", true, false, true, {0, -1.5f, 18}},
        {"arboretum", true, false, true, {0, 0, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world + (c.gemTaken ? " gem taken" : "") + (c.promptGiven ? " prompt given" : ""));
        GameIO* io = GameIO::GetInstance();
        io->SetBool(GemPickup::GemKeyOf(c.world), c.gemTaken, false);
        io->SetBool("INSTRUCTIONGIVEN_TAPE", c.promptGiven, false);
        io->SetBool(c.world + "_VISITED", false, false);
        StateManager stack;
        auto* world = new TapeWorldState(c.world);
        stack.ChangeState(world);
        EXPECT_TRUE(io->GetBool(c.world + "_VISITED"));
        EXPECT_EQ(world->IsGemTaken(), c.gemTaken);
        GemPickup* gem = GemOf(*world);
        if (gem) {
            EXPECT_EQ(gem->ownerState, c.gemTaken ? nullptr : world);
        }
        ASSERT_EQ(world->GetExitHint() != nullptr, c.prompt);
        if (c.prompt) {
            EXPECT_EQ(world->GetExitHint()->position, c.at);
            RunWorld(stack, 9.9f);
            EXPECT_EQ(world->GetExitHint()->GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
            RunWorld(stack, 3.0f);
            EXPECT_EQ(world->GetExitHint()->GetState(), EnumDefinitions::INSTRUCTION_OPENED);
            EXPECT_TRUE(io->GetBool("INSTRUCTIONGIVEN_TAPE"));
        }
        stack.Clear();
        io->SetBool(GemPickup::GemKeyOf(c.world), false, false);
        io->SetBool("INSTRUCTIONGIVEN_TAPE", false, false);
    }
}

TEST_F(TapeWorldStateTest, TheFilesKeysReachTheWorld) {
    StateManager stack;
    auto* world = new TapeWorldState("forest_warp_0");
    stack.ChangeState(world);
    EXPECT_EQ(world->GetMusicState(), EnumDefinitions::MUSIC_FOREST_WARP);
    EXPECT_FALSE(world->GetSkinName().empty());
    auto* train = new TapeWorldState("train");
    stack.ChangeState(train);
    RunWorld(stack, 0.02f);
    EXPECT_EQ(train->GetCamera().mode, TapeCameraMode::TRAIN);
    EXPECT_EQ(train->GetCamera().trainRadius, 40.0f);
    stack.Clear();
}

// The achievement for every world waits for the last of its 39 names, and
// is only looked for when the stats client exists.
TEST_F(TapeWorldStateTest, TheLastWorldVisitedRaisesSeenItAllOnlyWithTheStatsClient) {
    struct SteamThatStarts : SteamBackend {
        bool Init() override { return true; }
    } steam;
    const std::vector<std::string> all = {
        "forest", "forest_warp_0", "road", "road_warp_0", "coast", "coast_warp_0", "arboretum",
        "arboretum_warp_0", "arboretum_warp_1", "field", "field_warp_0", "field_warp_1", "stream",
        "stream_warp_0", "stream_warp_1", "orientation", "orientation_warp_0", "orientation_warp_1", "train",
        "train_warp_0", "train_warp_1", "cave", "cave_warp_0", "cave_warp_1", "mountain", "mountain_warp_0",
        "mountain_warp_1", "ice", "ice_warp_0", "ice_warp_1", "tundra", "tundra_warp_0", "tundra_warp_1",
        "alpha", "alpha_warp_0", "beta", "beta_warp_0", "gamma", "gamma_warp_0"};
    GameIO* io = GameIO::GetInstance();
    for (const bool withClient : {false, true}) {
        SCOPED_TRACE(withClient ? "with the stats client" : "without it");
        for (const std::string& world : all) io->SetBool(world + "_VISITED", false, false);
        if (withClient) {
            SteamAPI_SetBackend(&steam);
            ASSERT_TRUE(CStatsAndAchievements::Initialize());
        }
        // Every name but one, the missing one in the middle of the list.
        for (const std::string& world : all)
            if (world != "train") TapeWorldState::MarkVisited(world);
        if (withClient) { EXPECT_FALSE(StatsClient->IsFlagRaised(ACH_SEENITALL)); }
        TapeWorldState::MarkVisited("train");
        if (withClient) { EXPECT_TRUE(StatsClient->IsFlagRaised(ACH_SEENITALL)); }
        EXPECT_TRUE(io->GetBool("gamma_warp_0_VISITED"));
        SteamAPI_Shutdown();
        CStatsAndAchievements::Shutdown();
        SteamAPI_SetBackend(nullptr);
    }
}

// Leaving: the world ends 0.5 s after the exit, handing nothing; a second
// press in between does nothing more.
TEST_F(TapeWorldStateTest, TheExitEndsTheWorldHalfASecondLaterWithoutAGem) {
    TapeRoom room;
    RunWorld(room.stack, 0.1f);
    auto* world = new TapeWorldState("forest");
    room.stack.PushState(world);
    RunWorld(room.stack, 0.1f);
    InputState* input = InputState::GetInstance();
    for (int press = 0; press < 2; ++press) {
        input->keysNow[SDL_SCANCODE_SPACE] = 1;
        input->keysBefore[SDL_SCANCODE_SPACE] = 0;
        room.stack.Update(0.01f);
        input->keysNow[SDL_SCANCODE_SPACE] = 0;
        RunWorld(room.stack, 0.2f);
        EXPECT_EQ(room.stack.GetTop(), world);
        EXPECT_TRUE(world->IsLeaving());
    }
    RunWorld(room.stack, 0.2f);
    EXPECT_EQ(room.stack.GetTop(), room.state);
    EXPECT_EQ(room.state->pendingGem, nullptr);
    EXPECT_EQ(room.state->GetInventory()->items.size(), 0u);
}

// A world whose file cannot be read closes as an ejected tape does, and
// its exit cannot start the ending again. A name it refuses is no world:
// the save gets no key for its visit.
TEST_F(TapeWorldStateTest, AnUnreadableWorldClosesAsTheExitDoes) {
    for (const std::string name : {"no_such_world", "../tapes/forest", ""}) {
        SCOPED_TRACE(name);
        LogCapture log(false);
        TapeRoom room;
        RunWorld(room.stack, 0.1f);
        auto* world = new TapeWorldState(name);
        room.stack.PushState(world);
        EXPECT_TRUE(world->IsLeaving());
        EXPECT_EQ(GameIO::GetInstance()->HasBool(name + "_VISITED"), IsPlainName(name));
        EXPECT_TRUE(log.Contains("JSON file res/json/tapes/no_such_world.json is missing or empty.") ||
                    log.Contains("is not a plain name; the world closes."))
            << log.Text();
        RunWorld(room.stack, 0.4f);
        EXPECT_EQ(room.stack.GetTop(), world);
        RunWorld(room.stack, 0.2f);
        EXPECT_EQ(room.stack.GetTop(), room.state);
    }
}

// The gem, collected in the world, ends it 5 s later and sits in the row.
TEST_F(TapeWorldStateTest, ACollectedGemReachesTheRoomsInventory) {
    GameIO::GetInstance()->SetBool("FOREST_GEMS", false, false);
    TapeRoom room;
    RunWorld(room.stack, 0.1f);
    auto* world = new TapeWorldState("forest");
    room.stack.PushState(world);
    RunWorld(room.stack, 0.1f);
    GemPickup* gem = GemOf(*world);
    ASSERT_NE(gem, nullptr);
    gem->OnPickedUp();
    EXPECT_TRUE(world->IsLeaving());
    RunWorld(room.stack, 4.9f);
    EXPECT_EQ(room.stack.GetTop(), world);
    RunWorld(room.stack, 0.3f);
    ASSERT_EQ(room.stack.GetTop(), room.state);
    EXPECT_EQ(gem->parent, room.state->GetInventory());
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("FOREST_GEMS"));
    RunWorld(room.stack, 1.0f);
}

// The worlds whose code finds objects by their place in the file hold them
// there: the road's sign and gem, the orientation's deck and tape among
// enough objects and emitters for every step.
TEST_F(TapeWorldStateTest, TheWorldsThatMoveTheirObjectsHoldThemWhereTheCodeLooks) {
    GameIO* io = GameIO::GetInstance();
    for (const std::string name : {"road", "road_warp_0"}) {
        SCOPED_TRACE(name);
        io->SetBool(GemPickup::GemKeyOf(name), false, false);
        StateManager stack;
        auto* world = new TapeWorldState(name);
        stack.ChangeState(world);
        const std::vector<Entity3D*>& objects = world->GetFileObjects();
        ASSERT_GE(objects.size(), 10u);
        EXPECT_EQ(objects[8]->GetTypeName(), "ENTITY3D");
        EXPECT_NE(dynamic_cast<GemPickup*>(objects[9]), nullptr);
        stack.Clear();
    }
    for (const std::string name : {"orientation", "orientation_warp_0"}) {
        SCOPED_TRACE(name);
        StateManager stack;
        auto* world = new TapeWorldState(name);
        stack.ChangeState(world);
        const std::vector<Entity3D*>& objects = world->GetFileObjects();
        ASSERT_GE(objects.size(), 34u);
        EXPECT_GE(world->GetScene()->particleEmitters.size(), 3u);
        EXPECT_NE(dynamic_cast<Deck*>(objects[11]), nullptr);
        EXPECT_NE(dynamic_cast<Tape*>(objects[15]), nullptr);
        stack.Clear();
    }
}

// The road on a first visit: its gem drives at the camera at 20 units a
// second and its sign turns; nothing else of the road moves.
TEST_F(TapeWorldStateTest, TheRoadsGemDrivesAndItsSignTurns) {
    GameIO::GetInstance()->SetBool("ROAD_GEMS", false, false);
    StateManager stack;
    auto* world = new TapeWorldState("road");
    stack.ChangeState(world);
    const std::vector<Entity3D*> objects = world->GetFileObjects();
    ASSERT_GE(objects.size(), 10u);
    std::vector<glm::vec3> rotations, positions;
    for (Entity3D* object : objects) {
        rotations.push_back(object->rotation);
        positions.push_back(object->position);
    }
    RunWorld(stack, 0.5f);
    EXPECT_NEAR(objects[9]->position.z, positions[9].z - 10.0f, 0.05f);
    EXPECT_NEAR(objects[8]->rotation.z, rotations[8].z + 0.05f, 1e-3f);
    // The gem spins by itself; every other object stands as the file left it.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i == 8 || i == 9) continue;
        EXPECT_EQ(objects[i]->rotation, rotations[i]) << i;
        EXPECT_EQ(objects[i]->position, positions[i]) << i;
    }
    stack.Clear();
}

// A gem taken on an earlier visit is deleted by the scene as the world
// opens; the road goes on turning its sign without reaching for it.
TEST_F(TapeWorldStateTest, TheRoadWhoseGemWasTakenBeforeRunsWithoutIt) {
    GameIO::GetInstance()->SetBool("ROAD_GEMS", true, false);
    StateManager stack;
    auto* world = new TapeWorldState("road");
    stack.ChangeState(world);
    ASSERT_GE(world->GetFileObjects().size(), 10u);
    Entity3D* sign = world->GetFileObjects()[8];
    const float turned = sign->rotation.z;
    RunWorld(stack, 0.5f);
    EXPECT_NEAR(sign->rotation.z, turned + 0.05f, 1e-3f);
    for (Entity3D* object : world->GetFileObjects()) EXPECT_EQ(dynamic_cast<GemPickup*>(object), nullptr);
    stack.Clear();
    GameIO::GetInstance()->SetBool("ROAD_GEMS", false, false);
}

}  // namespace

namespace {

// The shipped orientation: its head stands grown once the tape is in.
TEST_F(TapeWorldStateTest, TheOrientationsHeadGrowsWhenTheTapeGoesIn) {
    StateManager stack;
    auto* world = new TapeWorldState("orientation");
    stack.ChangeState(world);
    ASSERT_GE(world->GetFileObjects().size(), 35u);
    Entity3D* head = world->GetFileObjects()[1];
    RunWorld(stack, 16.9f);
    EXPECT_EQ(head->scale.x, 0.0f);
    RunWorld(stack, 2.1f);
    EXPECT_NEAR(head->scale.x, 9.5f, 0.5f);
    EXPECT_EQ(head->position, glm::vec3(-19.0f, 0.0f, -50.0f));
    EXPECT_TRUE(head->visible);
    stack.Clear();
}

}  // namespace
