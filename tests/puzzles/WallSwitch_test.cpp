#include <gtest/gtest.h>

#include <memory>

#include "items/ItemsTestSupport.h"
#include "puzzles/WallSwitch.h"
#include "scene/PointLight.h"
#include "scene/PowerLink.h"

namespace {

using WallSwitchTest = ItemsTest;

int Count(const std::string& name) {
    int n = 0;
    for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
    return n;
}

// Clicks as the bindings read them, one update each.
void Frame(WallSwitch& s, bool click) {
    SetClick(click);
    InteractionOwner::Clear();
    s.Update(0.01f);
    SetClick(false);
}

TEST_F(WallSwitchTest, TurningOnAndOffRunsItsEffectsAndSaves) {
    auto* s = new WallSwitch(3, true);
    s->SetRoomName("room_factory0_c1");
    s->position.x = 20.0f;
    scene.AddEntity3D(s);
    s->Toggle(false, true);
    EXPECT_TRUE(s->on);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("room_factory0_c1_WALLSWITCH3_STATE"));
    Advance(0.3f);
    EXPECT_EQ(Count("interior/switch"), 0);
    Advance(0.2f);
    ASSERT_EQ(Count("interior/switch"), 1);
    EXPECT_NEAR(PlayedSounds().back().pan, -0.2f, 1e-5f);
    Advance(0.05f);
    EXPECT_NEAR(s->knob->rotation.x, 3.1415927f, 1e-4f);
    ASSERT_NE(s->sparkLight, nullptr);
    EXPECT_FLOAT_EQ(s->sparkLight->intensity, 4.0f);
    EXPECT_EQ(scene.pointLights.size(), 1u);
    EXPECT_EQ(scene.particleEmitters.size(), 1u);
    // The light fades at 10 a second.
    for (int i = 0; i < 39; ++i) s->UpdateSparkLight(0.01f);
    ASSERT_NE(s->sparkLight, nullptr);
    s->UpdateSparkLight(0.02f);
    EXPECT_EQ(s->sparkLight, nullptr);
    EXPECT_TRUE(scene.pointLights.empty());

    // Off, then on and off again within 0.4 s: no switching-on effects.
    PlayedSounds().clear();
    s->Toggle(false, true);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_factory0_c1_WALLSWITCH3_STATE"));
    s->Toggle(false, true);
    Advance(0.2f);
    s->Toggle(false, true);
    Advance(0.6f);
    EXPECT_EQ(Count("interior/switch_off"), 2);
    EXPECT_EQ(Count("interior/switch"), 0);
    EXPECT_EQ(s->sparkLight, nullptr);
    EXPECT_NEAR(s->knob->rotation.x, 0.0f, 1e-4f);
    scene.RemoveEntity3D(s);
    delete s;
}

// Instant toggles (the room loader's) make no sound, sparks or light; what
// is saved depends on the room and the switch's own flag.
TEST_F(WallSwitchTest, InstantTogglesAndWhatIsSaved) {
    struct Row { const char* room; bool saveState; bool save; bool saved; bool logged; };
    const Row rows[] = {
        {"room_x", true, true, true, false},  {"room_x", false, true, false, false},
        {"room_x", true, false, false, false}, {"", true, true, false, true},
    };
    for (const Row& r : rows) {
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        const bool loggedBefore = log.Contains("nowhere to keep its state");
        WallSwitch s(4, true);
        s.SetRoomName(r.room);
        s.saveState = r.saveState;
        s.Toggle(true, r.save);
        Advance(0.6f);
        EXPECT_FLOAT_EQ(s.knob->rotation.x, 3.1415927f);
        EXPECT_TRUE(PlayedSounds().empty());
        EXPECT_EQ(GameIO::GetInstance()->HasBool("room_x_WALLSWITCH4_STATE"), r.saved) << &r - rows;
        EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL"));
        EXPECT_EQ(!loggedBefore && log.Contains("nowhere to keep its state"), r.logged) << &r - rows;
    }
}

// Outside a scene a switching-on sounds from the middle and shows nothing.
TEST_F(WallSwitchTest, ASwitchOutsideASceneStillTurns) {
    WallSwitch s(5, true);
    s.Toggle(false, false);
    Advance(0.5f);
    ASSERT_EQ(Count("interior/switch"), 1);
    EXPECT_FLOAT_EQ(PlayedSounds().back().pan, 0.0f);
    EXPECT_EQ(s.sparkLight, nullptr);
    s.Toggle(false, false);
    EXPECT_FLOAT_EQ(PlayedSounds().back().pan, 0.0f);
}

// The click reaches the switch only when it is usable, under the cursor,
// the view free and the focus slot open; it powers its wires regardless.
TEST_F(WallSwitchTest, AClickTogglesOnlyWhenTheViewIsFree) {
    struct Row { bool usable, picked, busy, deck, shelf; bool toggles; };
    const Row rows[] = {
        {true, true, false, false, false, true},  {false, true, false, false, false, false},
        {true, false, false, false, false, false}, {true, true, true, false, false, false},
        {true, true, false, true, false, false},  {true, true, false, false, true, false},
    };
    for (const Row& r : rows) {
        auto* s = new WallSwitch(6, r.usable);
        scene.AddEntity3D(s);
        s->navigationState = &room;
        room.busy = r.busy;
        room.deckShown = r.deck;
        room.shelfOpen = r.shelf;
        PowerLink wire;
        wire.animated = false;
        s->outgoingWires.push_back(&wire);
        scene.pickedColors.clear();
        if (r.picked) scene.pickedColors = {s->pickingColor};
        Frame(*s, true);
        EXPECT_EQ(s->on, r.toggles) << &r - rows;
        EXPECT_EQ(s->body->outlineOn, r.toggles) << &r - rows;
        s->Update(0.01f);
        EXPECT_EQ(wire.flowing, r.toggles) << &r - rows;
        s->outgoingWires.clear();
        scene.RemoveEntity3D(s);
        delete s;
    }
    room.busy = room.deckShown = room.shelfOpen = false;
    InteractionOwner::Clear();
}

// Taken out of its scene while its spark light burns (the room view ends),
// the light leaves the scene's list with it: the scene cannot free it
// under the switch.
TEST_F(WallSwitchTest, ASwitchLeavingItsSceneTakesItsSparkLightAlong) {
    auto* s = new WallSwitch(8, true);
    scene.AddEntity3D(s);
    s->Toggle(false, false);
    Advance(0.45f);
    ASSERT_NE(s->sparkLight, nullptr);
    scene.RemoveEntity3D(s);
    s->OnRemovedFromScene(&scene);
    EXPECT_EQ(s->sparkLight, nullptr);
    EXPECT_TRUE(scene.pointLights.empty());
    delete s;
}

// Deleted 0.2 s after turning on, its delayed effects never run.
TEST_F(WallSwitchTest, ASwitchDeletedWhileTurningOnLeavesNothingBehind) {
    auto* s = new WallSwitch(7, true);
    scene.AddEntity3D(s);
    s->Toggle(false, false);
    Advance(0.2f);
    scene.RemoveEntity3D(s);
    delete s;
    Advance(0.6f);
    EXPECT_EQ(Count("interior/switch"), 0);
    EXPECT_TRUE(scene.pointLights.empty());
}

}  // namespace
