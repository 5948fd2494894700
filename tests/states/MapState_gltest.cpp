// The map state over a state stack: it opens on the current room of the
// shipped map, reads the file once a run, moves the highlight and redraws
// only what changed, honours the exit only once shown, and survives a quit
// that deletes the shared map first.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/LocalStringDatabase.h"
#include "render/GL.h"
#include "render/Texture2D.h"
#include "ui/Instruction.h"
#include "audio/AudioManager.h"
#include "scene/SceneManager.h"
#include "states/MapFactory.h"
#include "states/MapRoom.h"
#include "states/MapState.h"
#include "states/WorldMap.h"
#include "support/LogCapture.h"
#include "support/PlaceholderState.h"
#include "support/SceneGlWindow.h"
#include "support/StateGlSuite.h"
#include "ui/StateManager.h"

namespace {

class MapStateGlTest : public StateGlSuite {
protected:
    void SetUp() override {
        StateGlSuite::SetUp();
        manager.PushState(new PlaceholderState("RoomNavigationState", 0.1f, 0.1f, 0.1f));
        GameIO::GetInstance()->SetBool("room_factory0_b0_VISITED", true, false);
    }
    void TearDown() override {
        manager.Clear();
        WorldMap::DeleteShared();
        for (const char* key : {"room_factory0_b0_VISITED", "room_factory0_a3_VISITED"})
            GameIO::GetInstance()->SetBool(key, false, false);
        AudioManager::GetInstance()->SetFilterEnabled(false);
    }
    MapState* Open(const std::string& room) {
        auto* map = new MapState("FACTORY0", room);
        manager.PushState(map);
        return map;
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) Step(manager, 0.05f);
    }
    MapRoom* Room(const std::string& id) {
        for (MapFactory* factory : GetWorldMapFactories())
            if (factory->GetLabel() == "FACTORY0")
                for (MapRoom* room : factory->GetRooms())
                    if (room->id == id) return room;
        return nullptr;
    }
    StateManager manager;
};

TEST_F(MapStateGlTest, OpensOnTheRoomPullsBackAndLeavesOnlyOnceShown) {
    MapState* map = Open("room_factory0_b0");
    ASSERT_NE(SharedWorldMap, nullptr);
    ASSERT_NE(map->GetCurrentRoom(), nullptr);
    EXPECT_EQ(map->GetCurrentRoom()->id, "room_factory0_b0");
    EXPECT_TRUE(map->GetCurrentRoom()->highlighted);
    EXPECT_TRUE(map->GetCurrentRoom()->visible);
    EXPECT_FALSE(map->IsPausable());
    EXPECT_EQ(map->GetStatus(), State::ENTERING);
    // Close up: the camera on the room's centre, zoom 1.02.
    EXPECT_FLOAT_EQ(map->GetScene()->camera3D.zoom, 1.02f);
    EXPECT_FLOAT_EQ(map->GetScene()->camera3D.nearPlane, 0.01f);

    keys[SDL_SCANCODE_M] = 1;
    Step(manager, 0.05f);
    keys[SDL_SCANCODE_M] = 0;
    Step(manager, 0.05f);
    EXPECT_EQ(manager.GetTop(), map) << "the exit is not honoured while the map comes in";
    EXPECT_TRUE(AudioManager::GetInstance()->IsFilterEnabled());
    keys[SDL_SCANCODE_ESCAPE] = 1;
    Step(manager, 0.05f);
    keys[SDL_SCANCODE_ESCAPE] = 0;
    EXPECT_EQ(manager.GetStates().size(), 2u) << "no pause menu over the map";

    Run(1.5f);
    EXPECT_EQ(map->GetStatus(), State::RUNNING);
    EXPECT_FLOAT_EQ(map->GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(SharedWorldMap->rotation.x, 0.7853982f);
    EXPECT_GT(SharedWorldMap->rotation.z, 0.0f);
    EXPECT_FLOAT_EQ(SharedWorldMap->position.y, 0.15f);
    EXPECT_EQ(map->GetScene()->camera3D.position, glm::vec3(0.0f));

    keys[SDL_SCANCODE_M] = 1;
    Step(manager, 0.05f);
    keys[SDL_SCANCODE_M] = 0;
    EXPECT_FALSE(AudioManager::GetInstance()->IsFilterEnabled());
    Run(0.2f);
    EXPECT_EQ(manager.GetStates().size(), 1u);
    // The map outlived its state, out of every scene.
    ASSERT_NE(SharedWorldMap, nullptr);
    EXPECT_EQ(SharedWorldMap->scene, nullptr);
}

TEST_F(MapStateGlTest, ASecondOpeningReadsNoFileAndRedrawsOnlyRoomsWhoseHighlightChanged) {
    Open("room_factory0_b0");
    Run(1.5f);
    MapRoom* b0 = Room("room_factory0_b0");
    MapRoom* a3 = Room("room_factory0_a3");
    MapRoom* c1 = Room("room_factory0_c1");
    ASSERT_TRUE(b0 && a3 && c1);
    EXPECT_FALSE(a3->visible);
    const int b0Draws = b0->GetDrawCount(), a3Draws = a3->GetDrawCount(), c1Draws = c1->GetDrawCount();
    manager.PopState();

    // Visited since: shown on the next opening, which moves the green.
    GameIO::GetInstance()->SetBool("room_factory0_a3_VISITED", true, false);
    MapState* again = Open("room_factory0_a3");
    EXPECT_EQ(SharedWorldMap->GetLoadCount(), 1);
    EXPECT_EQ(again->GetCurrentRoom(), a3);
    EXPECT_TRUE(a3->visible);
    EXPECT_TRUE(a3->highlighted);
    EXPECT_FALSE(b0->highlighted);
    EXPECT_EQ(b0->GetDrawCount(), b0Draws + 1);
    EXPECT_EQ(a3->GetDrawCount(), a3Draws + 1);
    EXPECT_EQ(c1->GetDrawCount(), c1Draws);
    Run(0.5f);
    EXPECT_EQ(c1->GetDrawCount(), c1Draws);
}

TEST_F(MapStateGlTest, ARoomOrFactoryNamingNothingOpensOnTheWholeMap) {
    LogCapture log;
    MapState* map = Open("room_nowhere");
    EXPECT_TRUE(log.Contains("has no room \"room_nowhere\"; it opens on the whole factory.")) << log.Text();
    EXPECT_EQ(map->GetCurrentRoom(), nullptr);
    EXPECT_FLOAT_EQ(map->GetProgress(), 1.0f);
    manager.PopState();
    auto* other = new MapState("FACTORY9", "room_factory0_b0");
    manager.PushState(other);
    EXPECT_EQ(other->GetCurrentRoom(), nullptr);
    EXPECT_TRUE(SharedWorldMap->children.empty());
    EXPECT_TRUE(log.Contains("has no factory \"FACTORY9\"; the map shows nothing.")) << log.Text();
    Run(0.3f);
}

// Shutdown deletes the shared map before the states; the open map's scene
// must not delete it a second time.
TEST_F(MapStateGlTest, QuittingWithTheMapOpenDeletesTheMapOnce) {
    Open("room_factory0_b0");
    Run(0.3f);
    WorldMap::DeleteShared();
    EXPECT_EQ(SharedWorldMap, nullptr);
    Run(0.1f);
    manager.Clear();
}

// A window of the game's shape, big enough for the map's prompt.
class MapStateWideGlTest : public MapStateGlTest {
protected:
    static constexpr int kW = 640, kH = 360;
    static void SetUpTestSuite() {
        StateGlSuite::SetUpTestSuite();
        delete window;
        window = new SceneGlWindow(kW, kH);
        LocalStringDatabase::GetInstance()->Load();
    }
};

// The way back reads whole inside the window: its text, hanging below the
// prompt 120 above the bottom, ends short of the right edge and is as wide
// as its own picture. Before, it stood 120 from the right edge, half as far
// as its text is wide, and read "Back to the roo".
TEST_F(MapStateWideGlTest, TheWayBackReadsWholeInsideTheWindow) {
    MapState* map = Open("room_factory0_b0");
    Run(2.5f);
    ASSERT_EQ(map->GetHint()->GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    const Texture2D* text = map->GetHint()->GetTextSprite()->material.diffuseTexture;
    ASSERT_NE(text, nullptr);
    manager.Draw();
    std::vector<unsigned char> pixels(static_cast<size_t>(kW * kH * 4));
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ReadPixels(0, 0, kW, kH, GL_RGBA, pixels.data());
    // The text's rows: from the prompt's place down by the text's height.
    const int top = kH - 120, bottom = std::min(kH, top + text->height);
    int left = kW, right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kW; ++x) {
            const unsigned char* p = &pixels[static_cast<size_t>(((kH - 1 - y) * kW + x) * 4)];
            if (p[0] > 180 && p[1] > 180 && p[2] > 180) left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "no text seen";
    EXPECT_LT(right, kW - 4);
    EXPECT_GT(right - left + 1, text->width * 95 / 100) << left << " " << right << " of " << text->width;
}

}  // namespace
