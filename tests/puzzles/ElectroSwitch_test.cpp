#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroSwitch.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"

namespace {

class ElectroSwitchTest : public ItemsTest {
protected:
    void TearDown() override {
        ElectroSwitch::SetWiring(nullptr);
        calls.clear();
        ItemsTest::TearDown();
    }
    // A lever of a room called room_x, in the scene.
    ElectroSwitch* MakeLever(int id) {
        auto* lever = new ElectroSwitch(id);
        lever->room = &roomEntity;
        lever->roomName = "room_x";
        lever->position.x = 20.0f;
        scene.AddEntity3D(lever);
        return lever;
    }
    void Drop(ElectroSwitch* lever) {
        scene.RemoveEntity3D(lever);
        delete lever;
    }
    static int Count(const std::string& name) {
        int n = 0;
        for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
        return n;
    }
    static bool Saved(const std::string& key) { return GameIO::GetInstance()->GetBool(key); }

    Entity3D roomEntity;
    // What the stand-in wiring was asked, "on" or "off" each.
    static std::vector<std::string> calls;
};

std::vector<std::string> ElectroSwitchTest::calls;

const float kOn = 0.7853982f;
const char* const kKey = "room_x_ELECTROSWITCH7_STATE";

// An on-throw swings the handle to +45 degrees in 1 s; 0.8 s after it the
// switch sounds and sparks fly at the lever. An off-throw swings it back
// with its own sound. Each throw saves the state at once.
TEST_F(ElectroSwitchTest, AThrowSwingsTheHandleSavesAndSparksLater) {
    ElectroSwitch* lever = MakeLever(7);
    EXPECT_FLOAT_EQ(lever->handlePart->rotation.z, -kOn);
    lever->Toggle(false);
    EXPECT_TRUE(lever->isOn);
    EXPECT_TRUE(Saved(kKey));
    struct Step { float at; int switchSounds; size_t emitters; };
    const Step steps[] = {{0.5f, 0, 0}, {0.75f, 0, 0}, {0.85f, 1, 1}, {1.05f, 1, 1}};
    float t = 0.0f;
    for (const Step& s : steps) {
        Advance(s.at - t);
        t = s.at;
        EXPECT_EQ(Count("interior/switch"), s.switchSounds) << s.at;
        EXPECT_EQ(scene.particleEmitters.size(), s.emitters) << s.at;
    }
    EXPECT_NEAR(lever->handlePart->rotation.z, kOn, 1e-4f);
    EXPECT_NEAR(PlayedSounds().back().pan, -0.2f, 1e-5f);
    EXPECT_NEAR(scene.particleEmitters.front()->position.x, 20.0f, 1e-4f);

    lever->Toggle(false);
    EXPECT_FALSE(lever->isOn);
    EXPECT_FALSE(Saved(kKey));
    EXPECT_EQ(Count("interior/switch_off"), 1);
    Advance(1.05f);
    EXPECT_NEAR(lever->handlePart->rotation.z, -kOn, 1e-4f);
    EXPECT_EQ(ReadWholeFile("user/save").find(std::string(kKey) + " false") != std::string::npos, true);
    Drop(lever);
}

// Thrown back within 0.8 s, the waiting sparks are cancelled; deleted
// while they wait, nothing runs into the freed lever (the sanitizers watch).
TEST_F(ElectroSwitchTest, ThrownBackOrDeletedEarlyNoSparksFollow) {
    ElectroSwitch* lever = MakeLever(7);
    lever->Toggle(false);
    Advance(0.5f);
    lever->Toggle(false);
    Advance(1.0f);
    EXPECT_EQ(Count("interior/switch"), 0);
    EXPECT_TRUE(scene.particleEmitters.empty());
    // Thrown on again, the sparks come 0.8 s after the newest throw.
    lever->Toggle(false);
    Advance(0.85f);
    EXPECT_EQ(Count("interior/switch"), 1);

    lever->Toggle(false);
    lever->Toggle(false);
    Advance(0.3f);
    Drop(lever);
    Advance(1.0f);
    EXPECT_EQ(Count("interior/switch"), 1);
}

// The room file's "state" throws the lever at once: no sound, no sparks,
// and, having no room yet, nothing saved and nothing logged. A player's
// throw of a lever without a room saves nothing under "NULL", logged once.
TEST_F(ElectroSwitchTest, ALeverWithoutARoomSavesNothing) {
    ElectroSwitch loaded(3);
    loaded.Toggle(true);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(loaded.handlePart->rotation.z, kOn);
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_FALSE(log.Contains("not saved"));
    EXPECT_EQ(loaded.GetStateKey(), "NULL");

    loaded.Toggle(false);
    loaded.Toggle(false);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL"));
    EXPECT_EQ(ReadWholeFile("user/save").find("NULL"), std::string::npos);
    int lines = 0;
    for (const std::string& m : log.Messages()) lines += m.find("not saved") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The wiring runs for the side thrown, only with that side's script. A
// spring-back the wiring starts runs no wiring itself: two rows answering
// each other (b0's lever with its magnet high) come to rest at once.
TEST_F(ElectroSwitchTest, TheWiringRunsPerSideAndASpringBackRunsNone) {
    ElectroSwitch::SetWiring([](ElectroSwitch& lever, bool on) {
        calls.push_back(on ? "on" : "off");
        lever.SpringBack();
    });
    struct Row { const char* onSource; const char* offSource; bool startOn; std::vector<std::string> calls; bool endsOn; };
    const Row rows[] = {
        {"run", "run", false, {"on"}, false},
        {"run", "run", true, {"off"}, true},
        {"", "run", false, {}, true},
        {"run", "", true, {}, false},
    };
    for (const Row& r : rows) {
        calls.clear();
        PlayedSounds().clear();
        ElectroSwitch* lever = MakeLever(7);
        if (r.startOn) lever->Toggle(true);
        lever->onScriptSource = r.onSource;
        lever->offScriptSource = r.offSource;
        lever->Toggle(false);
        EXPECT_EQ(calls, r.calls) << &r - rows;
        EXPECT_EQ(lever->isOn, r.endsOn) << &r - rows;
        EXPECT_EQ(Saved(kKey), r.endsOn) << &r - rows;
        Advance(1.0f);
        // Sparks follow the animated throw that left it on, and a spring-back
        // off cancels those of the throw it undoes.
        EXPECT_EQ(Count("interior/switch"), r.endsOn ? 1 : 0) << &r - rows;
        Drop(lever);
    }
}

// The click reaches the lever only while it is usable, under the cursor
// and the focus is free; the plate shows the hover outline.
TEST_F(ElectroSwitchTest, AClickThrowsAUsableLeverUnderTheCursor) {
    struct Row { bool usable, picked, focusTaken; bool toggles; };
    const Row rows[] = {
        {true, true, false, true}, {false, true, false, false}, {true, false, false, false}, {true, true, true, false},
    };
    Entity3D other;
    for (const Row& r : rows) {
        ElectroSwitch* lever = MakeLever(9);
        lever->usable = r.usable;
        scene.pickedColors.clear();
        if (r.picked) scene.pickedColors = {lever->pickingColor};
        InteractionOwner::Clear();
        if (r.focusTaken) InteractionOwner::Claim(&other);
        SetClick(true);
        lever->Update(0.01f);
        SetClick(false);
        EXPECT_EQ(lever->isOn, r.toggles) << &r - rows;
        EXPECT_EQ(lever->basePart->outlineOn, r.toggles) << &r - rows;
        if (r.toggles) {
            EXPECT_EQ(CursorRequest, CURSOR_HAND);
        }
        Drop(lever);
    }
    InteractionOwner::Clear();
}

}  // namespace
