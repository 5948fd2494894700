#pragma once
// The home hub without a window: a recording GL backend, a working
// directory whose res/ is the shipped one but for res/json/home.json, which
// a test may replace (the shipped one is there until it does), the shared
// tween clock, the item sounds recorded, and a state stack of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "audio/AudioManager.h"
#include "items/Pickup.h"
#include "render/ResourceManager.h"
#include "scene/ParticleTestSupport.h"
#include "states/BetweenState.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"
#include "ui/StateManager.h"
#include "world/DoorTestSupport.h"

// res/ of links to the shipped entries, with json/ and json/vo_sequences/
// folders of their own so that home.json and the sequences can be written.
struct HubResources {
    HubResources() {
        LinkShippedResources(dir.Path(), {"json", "json/vo_sequences"}, {"json/home.json"});
        std::filesystem::copy_file(std::string(HARROWTONE_SOURCE_DIR) + "/res/json/home.json",
                                   dir.File("res/json/home.json"));
    }
    void WriteHome(const std::string& text) const { WriteWholeFile(dir.File("res/json/home.json"), text); }
    // Replaces a voice-over sequence ("sequence01" ..) with the text, or
    // removes it when the text is empty.
    void WriteSequence(const std::string& name, const std::string& text) const {
        const std::string path = dir.File("res/json/vo_sequences/" + name + ".json");
        std::filesystem::remove(path);
        if (!text.empty()) WriteWholeFile(path, text);
    }
    TempDir dir;
};

class HubTest : public ::testing::Test {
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
    }
    void TearDown() override {
        manager.Clear();
        Pickup::playSound = &AudioManager::PlaySound;
        SetClick(false);
        GameIO::GetInstance()->Erase();
    }

    // Builds the hub and puts it on the test's stack, entered.
    BetweenState* Open(unsigned hubIndex, bool fromLens, const std::string& destination = "spiralFactory") {
        auto* hub = new BetweenState(hubIndex, destination, fromLens);
        manager.PushState(hub);
        return hub;
    }
    // Frames of the tween engine and the stack together, 10 ms each.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AdvanceTweenClock(0.01);
            manager.Update(0.01f);
        }
    }
    static bool Played(const std::string& name) { return WasPlayed(name); }

    HubResources resources;
    ScopedWorkingDirectory cwd{resources.dir.Path()};
    RecordingGL gl;
    struct ReleaseLast {
        ~ReleaseLast() { ResourceManager::GetInstance()->Release(); }
    } release;
    TweenClockSync clock;
    LogCapture log;
    StateManager manager;
};
