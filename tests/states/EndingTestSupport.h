#pragma once
// The ending states without a window: a recording GL backend, a working
// directory whose res/ is the shipped one but for res/json/ending/, a copy
// a test may change (files written, replaced or removed), the shared tween
// clock, credits and main menu stand-ins that log their creation, and a
// state stack of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/InputState.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/ParticleTestSupport.h"
#include "states/EndingState.h"
#include "states/FinalState.h"
#include "support/LogCapture.h"
#include "support/PlaceholderState.h"
#include "support/RecordingGL.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"
#include "ui/StateManager.h"

// res/ of links to the shipped entries, with json/ and json/ending/ folders
// of their own: the ending's files are copies.
struct EndingResources {
    EndingResources() {
        namespace fs = std::filesystem;
        LinkShippedResources(dir.Path(), {"json"}, {"json/ending"});
        const fs::path ending = fs::path(dir.Path()) / "res" / "json" / "ending";
        fs::create_directory(ending);
        for (const auto& entry : fs::directory_iterator(fs::path(HARROWTONE_SOURCE_DIR) / "res" / "json" / "ending"))
            fs::copy_file(entry.path(), ending / entry.path().filename());
    }
    // A file of res/json/ending/ (a name with its extension); an empty
    // text removes it.
    void Write(const std::string& name, const std::string& text) const {
        const std::string path = dir.File("res/json/ending/" + name);
        std::filesystem::remove(path);
        if (!text.empty()) WriteWholeFile(path, text);
    }
    // A straight camera path of res/json/ending/ along x taking seconds
    // (at speed 1), looking along +z; 0 seconds: both keyframes in one place.
    void Path(const std::string& name, float seconds, bool free = false) const {
        Write(name, R"({"cameraPath": [{"position": [0, 1, 0], "look": [0, 0, 1], "speed": 1, "free": )" +
                        std::string(free ? "true" : "false") + R"(}, {"position": [)" + std::to_string(seconds) +
                        R"(, 1, 0], "look": [0, 0, 1], "speed": 1, "free": )" + std::string(free ? "true" : "false") +
                        "}]}");
    }
    TempDir dir;
};

// Public: the tables of cases drive it from their own functions.
class EndingTest : public ::testing::Test {
public:
    static State* MakeCredits() { return new PlaceholderState("CreditsState", 0.0f, 0.0f, 0.0f); }
    static State* MakeMenu(bool) { return new PlaceholderState("MainMenuState", 0.0f, 0.0f, 0.0f); }

    void SetUp() override {
        EnumDefinitions::Register();
        // The models the sections name, whatever another test left.
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        EndingState::SetCreditsMaker(&MakeCredits);
        FinalState::SetMainMenuMaker(&MakeMenu);
        InputState::GetInstance()->inputMode = 0;
        gl.keepCalls = false;
    }
    void TearDown() override {
        manager.Clear();
        EndingState::SetCreditsMaker(nullptr);
        FinalState::SetMainMenuMaker(nullptr);
    }

    // A film of these sections, each a one-object, one-light scene of its
    // own colour on the path named: {name, path, extra keys} with extra keys
    // written as JSON members (may be empty; a "postprocess" among them
    // replaces the usual one, of full brightness).
    struct SectionFile {
        std::string name;
        std::string path;
        std::string extra;
        int red = 10;
    };
    void Film(const std::vector<SectionFile>& sections, const std::string& listingExtra = "") {
        std::string names;
        for (const SectionFile& s : sections) {
            names += (names.empty() ? "\"" : ", \"") + s.name + "\"";
            const bool ownPost = s.extra.find("\"postprocess\"") != std::string::npos;
            resources.Write(s.name, R"({"bgColor": [)" + std::to_string(s.red) + R"(, 20, 30], )" +
                                        (ownPost ? "" : R"("postprocess": {"CSB_brightness": 1.0}, )") +
                                        R"("cameraPath": "ending/)" + s.path +
                                        R"(", "objects": [{"name": "ENTITY3D", "model": "cube", "position": [1, 2, 3]}],
                  "lights": [{"type": "POINT_LIGHT", "position": [4, 5, 6], "radius": 10, "intensity": 1,
                              "color": [255, 255, 255]}])" +
                                        (s.extra.empty() ? "" : ", " + s.extra) + "}");
        }
        resources.Write("listing.json", "{\"sections\": [" + names + "]" + listingExtra + "}");
    }

    EndingState* OpenEnding() {
        auto* ending = new EndingState();
        manager.PushState(ending);
        return ending;
    }
    // Frames of the tween engine and the stack together.
    void Run(float seconds, float dt = 1.0f / 30.0f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AdvanceTweenClock(dt);
            manager.Update(dt);
        }
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        for (const std::string& line : log.Messages())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    EndingResources resources;
    ScopedWorkingDirectory cwd{resources.dir.Path()};
    RecordingGL gl;
    struct ReleaseLast {
        ~ReleaseLast() {
            Entity2D::DestroySharedQuad();
            ResourceManager::GetInstance()->Release();
        }
    } release;
    TweenClockSync clock;
    StateManager manager;
    LogCapture log;
};
