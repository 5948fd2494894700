#pragma once
// The factory tests' world without a window: a recording GL backend under
// the game's resource manager, run in a temporary working directory whose
// res/ is the shipped one except for its factory files, which each test
// writes itself; the shared tween clock, and every port sound recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scene/InteractionOwner.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "scene/ParticleTestSupport.h"
#include "states/RoomNavigationState.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"
#include "world/DoorTestSupport.h"
#include "world/EntityFactory.h"
#include "world/Factory.h"
#include "world/Port.h"

// res/ and res/json/ are real folders of links to the shipped entries, so
// res/json/factories/ can be a folder of the test's own.
struct PrivateFactoryFolder {
    PrivateFactoryFolder() {
        LinkShippedResources(dir.Path(), {"json"}, {"json/factories"});
        std::filesystem::create_directory(dir.File("res/json/factories"));
    }
    // Writes res/json/factories/<name> as given.
    void Write(const std::string& name, const std::string& text) const {
        WriteWholeFile(dir.File("res/json/factories/" + name), text);
    }
    TempDir dir;
};

class FactoryWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        ForgetReportedEntityTags();
        LoadInputBindings();
        ShaderLibrary::GetInstance()->BuildShaders();
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        Port::playSound = &RecordSound;
        Door::playSound = &RecordSound;
        InteractionOwner::Clear();
    }
    void TearDown() override {
        Port::playSound = &AudioManager::PlaySound;
        Door::playSound = &AudioManager::PlaySound;
        InteractionOwner::Clear();
        SetClick(false);
        GameIO::GetInstance()->Erase();
        Entity2D::DestroySharedQuad();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }

    // Runs the tween engine on in steps of a frame.
    static void Advance(float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) AdvanceTweenClock(0.01);
    }

    std::vector<std::string> SoundNames() const {
        std::vector<std::string> names;
        for (const PlayedSound& s : PlayedSounds()) names.push_back(s.name);
        return names;
    }

    PrivateFactoryFolder files;
    ScopedWorkingDirectory cwd{files.dir.Path()};
    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
};
