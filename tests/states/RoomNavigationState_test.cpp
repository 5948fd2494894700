// Where a continued game or a developer's start setting enters a factory,
// without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "states/RoomNavigationState.h"
#include "support/LogCapture.h"
#include "world/Room.h"

namespace {

// The name comes from the save or the settings: one that names no room of
// the factory still enters it, at its first room, and says so.
TEST(RoomNavigationStateTest, AStartRoomThatIsNoRoomOfTheFactoryEntersTheFirstAndIsLogged) {
    Room first, second;
    first.name = "room_a";
    second.name = "room_b";
    const std::vector<Room*> rooms = {&first, &second};
    struct Case {
        std::string wanted;
        Room* found;
        bool logged;
    } cases[] = {
        {"room_b", &second, false},
        {"room_a", &first, false},
        {"", &first, false},
        {"room_gone", &first, true},
        {std::string(1 << 20, 'r'), &first, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(RoomNavigationState::FindStartRoom(rooms, c.wanted), c.found) << c.wanted.substr(0, 20);
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << log.Text().substr(0, 400);
        if (c.logged) {
            EXPECT_NE(lines[0].find("is no room of the factory; its first room is shown."), std::string::npos)
                << lines[0].substr(0, 400);
            EXPECT_LT(lines[0].size(), 400u);
        }
    }
    LogCapture log;
    EXPECT_EQ(RoomNavigationState::FindStartRoom({}, "room_a"), nullptr);
}

}  // namespace

// The gem's way from a tape world into the room state's row and on into a
// lock: its light and its sparkles are in exactly one scene's lists at each
// step, the one that shows it.
#include "items/GemPickup.h"
#include "items/Inventory.h"
#include "puzzles/DoorLock.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "world/DoorTestSupport.h"

namespace {

using GemJourneyTest = DoorWorldTest;

size_t CountIn(const std::vector<PointLight*>& lights, const PointLight* light) {
    return static_cast<size_t>(std::count(lights.begin(), lights.end(), light));
}
size_t CountIn(const std::vector<ParticleEmitter*>& emitters, const ParticleEmitter* emitter) {
    return static_cast<size_t>(std::count(emitters.begin(), emitters.end(), emitter));
}

TEST_F(GemJourneyTest, AGemsLightAndSparklesAreInOneSceneFromTapeWorldToRowToLock) {
    TwoRooms world(EnumDefinitions::SWING_LEFT_IN);
    SceneManager* roomScene = world.Scene();
    Inventory* row = world.state->GetInventory();
    ASSERT_NE(row, nullptr);
    auto* lock = new DoorLock(1);
    world.first->AddChild(lock);
    lock->OnAddedToScene(roomScene);

    SceneManager tapeScene;
    auto* gem = new GemPickup(1.0f, true);
    tapeScene.AddEntity3D(gem);
    gem->collected = true;
    gem->gemKey = "FOREST_GEMS";
    EXPECT_EQ(CountIn(tapeScene.pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(tapeScene.particleEmitters, gem->emitter), 1u);

    world.state->pendingGem = gem;
    world.state->OnReturnFromTapeWorld();
    EXPECT_EQ(CountIn(tapeScene.pointLights, gem->light), 0u);
    EXPECT_EQ(CountIn(tapeScene.particleEmitters, gem->emitter), 0u);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(roomScene->particleEmitters, gem->emitter), 1u);
    EXPECT_FALSE(gem->collected);
    EXPECT_FALSE(gem->invertColor);
    EXPECT_EQ(gem->parent, row);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("FOREST_GEMS"));
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 1);
    for (int i = 0; i < 3; ++i) roomScene->Update(0.01f);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);

    row->UseItem(0, lock);
    EXPECT_EQ(gem->parent, lock);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(roomScene->particleEmitters, gem->emitter), 1u);
    for (int i = 0; i < 3; ++i) roomScene->Update(0.01f);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
}

}  // namespace
