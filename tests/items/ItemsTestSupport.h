#pragma once
// The items' world without a window: a recording GL backend, the shipped
// res/ seen from a temporary working directory (the save store writes
// there), the shared tween clock, every item sound recorded, and stand-ins
// for the room and tape-world states that the items call back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "hosts/TapeWorldHost.h"
#include "items/FakeRoomHost.h"
#include "items/Inventory.h"
#include "items/Pickup.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "world/DoorTestSupport.h"

// A tape world as far as its gem sees one; it takes the gem out of its
// scene when the gem is handed over, as the real state does.
class FakeTapeWorld : public TapeWorldHost {
public:
    std::string GetWorldName() const override { return world; }
    SceneManager* GetScene() const override { return scene; }
    void SetLeaving() override { leaving = true; }
    void OnGemCollected(Pickup* gem) override {
        handedOver.push_back(gem);
        if (scene) scene->RemoveEntity3D(gem);
    }

    std::string world = "forest";
    SceneManager* scene = nullptr;
    bool leaving = false;
    std::vector<Pickup*> handedOver;
};

class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        Pickup::playSound = &RecordSound;
        InputState::GetInstance()->inputMode = 0;
        CursorRequest = CURSOR_ARROW;
        CursorHint = 0;
        room.scene = &scene;
    }
    void TearDown() override {
        Pickup::playSound = &AudioManager::PlaySound;
        SetClick(false);
        GameIO::GetInstance()->Erase();
    }

    // Runs the tween engine on in steps of a frame.
    static void Advance(float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) AdvanceTweenClock(0.01);
    }
    static bool Played(const std::string& name) { return WasPlayed(name); }

    LinkedResources resources;
    ScopedWorkingDirectory cwd{resources.dir.Path()};
    RecordingGL gl;
    struct ReleaseLast {
        ~ReleaseLast() { ResourceManager::GetInstance()->Release(); }
    } release;
    TweenClockSync clock;
    LogCapture log;
    SceneManager scene;
    FakeRoomHost room;
};
