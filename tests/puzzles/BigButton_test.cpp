// The big button: its press and release, what it saves, the cylinder flags
// of its five rooms, its power every frame, and a button deleted mid-press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "puzzles/BigButton.h"
#include "scene/EntityTestSupport.h"
#include "scene/PointLight.h"
#include "scene/PowerLink.h"

namespace {

class BigButtonTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        InteractionOwner::Clear();
        BigButton::playSound = &RecordSound;
    }
    void TearDown() override {
        BigButton::playSound = &AudioManager::PlaySound;
        room.busy = room.deckShown = room.shelfOpen = false;
        InteractionOwner::Clear();
        ItemsTest::TearDown();
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const PlayedSound& s : PlayedSounds()) names.push_back(s.name);
        return names;
    }
};

// In to -0.65 with its sound and light, then out to 0.0; the state saved
// under the wall switches' key.
TEST_F(BigButtonTest, APressSinksAndLightsItAndAReleaseLetsItOut) {
    BigButton button(3, true);
    button.roomName = "room_factory2_c3";
    EXPECT_EQ(button.buttonPart->position.z, 0.5f);
    button.Toggle(false, true);
    EXPECT_TRUE(button.isOn);
    ASSERT_NE(button.pressLight, nullptr);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("room_factory2_c3_WALLSWITCH3_STATE"));
    Advance(0.6f);
    EXPECT_NEAR(button.buttonPart->position.z, -0.65f, 1e-4f);
    button.Update(0.016f);
    EXPECT_EQ(button.pressLight->intensity, 4.0f);
    EXPECT_EQ(button.pointLights.size(), 1u) << "the pressed light replaces the first";
    button.Toggle(false, true);
    Advance(0.6f);
    EXPECT_NEAR(button.buttonPart->position.z, 0.0f, 1e-4f);
    button.Update(0.016f);
    EXPECT_EQ(button.pressLight->intensity, 0.0f);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_factory2_c3_WALLSWITCH3_STATE"));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"interior/bigbutton_on", "interior/bigbutton_off"}));
}

// The flag of the button's room, only with a script text; saveState off
// still writes the flag; an immediate switch-on is silent and in place.
TEST_F(BigButtonTest, TheFiveRoomsFlagsFollowTheScriptedButtons) {
    const struct {
        const char* room;
        const char* script;
        bool saveState;
        const char* flag;
    } cases[] = {
        {"room_factory3_a2", "cyl", true, "CYLINDER_LOCK_SWITCH_1"},
        {"room_factory3_e4", "cyl", false, "CYLINDER_LOCK_SWITCH_5"},
        {"room_factory3_c2", "", true, nullptr},
        {"room_factory2_c3", "cyl", true, nullptr},
    };
    GameIO* io = GameIO::GetInstance();
    for (const auto& c : cases) {
        io->Erase();
        BigButton button(1, true);
        button.roomName = c.room;
        button.onScriptSource = button.offScriptSource = c.script;
        button.saveState = c.saveState;
        button.Toggle(true, true);
        EXPECT_EQ(button.buttonPart->position.z, -0.65f);
        EXPECT_EQ(button.pressLight, nullptr);
        EXPECT_EQ(io->HasBool(button.GetStateKey()), c.saveState) << c.room;
        if (c.flag) {
            EXPECT_TRUE(io->GetBool(c.flag)) << c.room;
            button.Toggle(false, true);
            ASSERT_TRUE(io->HasBool(c.flag));
            EXPECT_FALSE(io->GetBool(c.flag)) << c.room;
        } else {
            for (int i = 1; i <= 5; ++i) EXPECT_FALSE(io->HasBool("CYLINDER_LOCK_SWITCH_" + std::to_string(i)));
        }
    }
}

// Its wires are powered with its state every frame.
TEST_F(BigButtonTest, ItPowersItsStateEveryFrame) {
    BigButton button(1, true);
    button.Update(0.016f);
    EXPECT_TRUE(button.IsPowerSet());
    EXPECT_FALSE(button.IsPowered());
    button.Toggle(true, false);
    button.Update(0.016f);
    EXPECT_TRUE(button.IsPowered());
}

// Without a room every button would share the key "NULL": nothing is
// saved, and the log says so.
TEST_F(BigButtonTest, AButtonWithoutARoomSavesNothing) {
    BigButton button(2, true);
    EXPECT_EQ(button.GetStateKey(), "NULL");
    button.Toggle(true, true);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL"));
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL_WALLSWITCH2_STATE"));
    EXPECT_TRUE(log.Contains("A big button outside any room keeps its state unsaved."));
}

// A click reaches it only when it is usable, under the cursor, the focus
// slot free and neither the deck shown nor the shelf open; it powers its
// wires whatever happens.
TEST_F(BigButtonTest, AClickPressesItOnlyWhenTheViewIsFree) {
    struct Row { bool usable, picked, taken, deck, shelf; bool presses; };
    const Row rows[] = {
        {true, true, false, false, false, true},   {false, true, false, false, false, false},
        {true, false, false, false, false, false}, {true, true, true, false, false, false},
        {true, true, false, true, false, false},   {true, true, false, false, true, false},
    };
    for (const Row& r : rows) {
        auto* button = new BigButton(6, r.usable);
        scene.AddEntity3D(button);
        button->navigationState = &room;
        room.deckShown = r.deck;
        room.shelfOpen = r.shelf;
        PowerLink wire;
        wire.animated = false;
        button->outgoingWires.push_back(&wire);
        scene.pickedColors.clear();
        if (r.picked) scene.pickedColors = {button->pickingColor};
        InteractionOwner::Clear();
        Entity3D other;
        if (r.taken) InteractionOwner::Claim(&other);
        SetClick(true);
        button->Update(0.01f);
        SetClick(false);
        EXPECT_EQ(button->isOn, r.presses) << &r - rows;
        EXPECT_EQ(button->basePart->outlineOn, r.presses) << &r - rows;
        button->Update(0.01f);
        EXPECT_EQ(wire.flowing, r.presses) << &r - rows;
        button->outgoingWires.clear();
        scene.RemoveEntity3D(button);
        delete button;
    }
}

// The press light enters the scene with the button and leaves with it, so
// the next room is not lit by it and the scene never frees it.
TEST_F(BigButtonTest, ThePressLightFollowsTheButtonInAndOutOfTheScene) {
    auto* button = new BigButton(4, true);
    scene.AddEntity3D(button);
    button->Toggle(false, false);
    ASSERT_NE(button->pressLight, nullptr);
    EXPECT_EQ(scene.pointLights, (std::vector<PointLight*>{button->pressLight}));
    Advance(0.6f);
    EXPECT_EQ(scene.pointLights, (std::vector<PointLight*>{button->pressLight})) << "the pressed light replaced it";
    scene.RemoveEntity3D(button);
    button->OnRemovedFromScene(&scene);
    EXPECT_TRUE(scene.pointLights.empty());
    scene.AddEntity3D(button);
    EXPECT_EQ(scene.pointLights, (std::vector<PointLight*>{button->pressLight}));
    scene.RemoveEntity3D(button);
    button->OnRemovedFromScene(&scene);
    delete button;
}

// Hovered, it asks for the hand with the mouse and the highlight with a
// gamepad.
TEST_F(BigButtonTest, HoveredItAsksForTheHandOrTheGamepadHighlight) {
    for (int mode : {0, 1, 2}) {
        InputState::GetInstance()->inputMode = mode;
        CursorRequest = CURSOR_ARROW;
        CursorHint = 0;
        InteractionOwner::Clear();
        BigButton button(5, true);
        scene.AddEntity3D(&button);
        scene.pickedColors = {button.pickingColor};
        button.Update(0.01f);
        EXPECT_EQ(CursorRequest, mode == 0 ? CURSOR_HAND : CURSOR_ARROW) << mode;
        EXPECT_EQ(CursorHint, mode == 0 ? 0 : 1) << mode;
        scene.RemoveEntity3D(&button);
        button.OnRemovedFromScene(&scene);
    }
    InputState::GetInstance()->inputMode = 0;
}

// Deleted while the press moves in: neither the tween nor its callback
// reaches it (the sanitizers watch).
TEST_F(BigButtonTest, AButtonDeletedMidPressIsLeftAlone) {
    auto* button = new BigButton(1, true);
    button->Toggle(false, false);
    Advance(0.2f);
    delete button;
    Advance(1.0f);
    SUCCEED();
}

}  // namespace
