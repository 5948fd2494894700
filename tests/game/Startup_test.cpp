#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/SettingsIO.h"
#include "game/Startup.h"
#include "ui/State.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "ui/LoadingState.h"

namespace {

TEST(StartupTest, OnlyAnExactLogArgumentTurnsLoggingOn) {
    struct Case { std::vector<std::string> args; bool expected; };
    const Case cases[] = {
        {{"harrowtone"}, false},
        {{"harrowtone", "-log"}, true},
        {{"harrowtone", "-log", "-log"}, true},
        {{"harrowtone", "-LOG"}, false},
        {{"harrowtone", "-logs"}, false},
        {{"harrowtone", "log"}, false},
        {{"-log"}, true},  // the program's own path is looked at too
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        EXPECT_EQ(HasLogArgument(static_cast<int>(argv.size()), argv.data()), c.expected) << c.args.back();
    }
}

// Start-up's table: the section loaded first, the state handed to the stack
// and, for loading states, the section they load and whether the start
// callback follows.
TEST(StartupTest, StartStateTable) {
    RecordingGL gl;  // the play states, the menus, the loading screen and the dialogs build their scenes
    // Start-up fills the table before any state loads a scene: the plateau,
    // built here, must not teach the factory its kinds as unknown.
    EnumDefinitions::Register();
    SettingsIO::GetInstance()->SetString("START_FACTORY", "squareFactory", false);
    Callback start([] {});
    StartCallback = &start;

    struct Row { const char* setting; const char* section; const char* state; const char* loads; bool callback; };
    const Row rows[] = {
        {"SplashState", "global", "SplashState", "", false},
        {"FactoryState", "global", "LoadingState", "squareFactory", true},
        {"RoomNavigationState", "global", "LoadingState", "squareFactory", true},
        {"TapeWorldState", "global", "LoadingState", "squareFactory", true},
        {"TestState", "", "LoadingState", "global", true},
        {"LoadingState", "global", "LoadingState", "hexFactory", true},
        {"MainMenuState", "global", "MainMenuState", "", false},
        {"MapState", "", "MapState", "", false},
        {"FirstPersonState", "", "plateau", "", false},
        {"EndingState", "global", "LoadingState", "spiralFactory", true},
        {"FinalState", "global", "LoadingState", "spiralFactory", true},
        {"CreditsState", "global", "CreditsState", "", false},
        {"BetweenState", "global", "BetweenState", "", false},
        {"RevisitState", "global", "RevisitState", "", false},
        // Dialogs keep the base state's name.
        {"NotifyRevisitState", "global", "State", "", false},
        {"splashstate", "global", "SplashState", "", false},
        {"", "global", "SplashState", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.setting);
        EXPECT_EQ(StartSectionFor(r.setting), r.section);
        std::unique_ptr<State> state(BuildFirstState(r.setting));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetName(), r.state);
        if (auto* loading = dynamic_cast<LoadingState*>(state.get())) {
            EXPECT_EQ(loading->GetSection(), r.loads);
            EXPECT_EQ(loading->GetOnLoaded() == &start, r.callback);
        }
    }
    StartCallback = nullptr;
}

// Without "START_FACTORY" a state that starts in a factory would wait on an
// empty section for ever: it loads the room view's default factory, logged.
TEST(StartupTest, AFactoryStartWithoutAFactoryLoadsTheDefaultOne) {
    RecordingGL gl;
    EnumDefinitions::Register();
    const std::string before = GetSettingString("START_FACTORY");
    SettingsIO::GetInstance()->SetString("START_FACTORY", "", false);
    Callback start([] {});
    StartCallback = &start;
    for (const char* setting : {"TapeWorldState", "FactoryState", "RoomNavigationState"}) {
        SCOPED_TRACE(setting);
        LogCapture log;
        std::unique_ptr<State> state(BuildFirstState(setting));
        auto* loading = dynamic_cast<LoadingState*>(state.get());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->GetSection(), "squareFactory");
        EXPECT_EQ(loading->GetOnLoaded(), &start);
        EXPECT_TRUE(log.Contains(std::string(setting) + " starts with the factory \"squareFactory\".")) << log.Text();
    }
    StartCallback = nullptr;
    SettingsIO::GetInstance()->SetString("START_FACTORY", before, false);
}

TEST(StartupTest, StateBuiltAfterTheStartSection) {
    RecordingGL gl;  // play states set up their scenes when built
    EnumDefinitions::Register();  // start-up fills the table before any state loads a scene
    struct Row { const char* setting; const char* state; };
    const Row rows[] = {
        {"FactoryState", "FACTORY_STATE"}, {"RoomNavigationState", "RoomNavigationState"},
        {"TapeWorldState", "TapeWorldState"}, {"TestState", "TestState"},
        {"MainMenuState", "MainMenuState"}, {"EndingState", "EndingState"},
        {"FinalState", "FinalState"}, {"LoadingState", "LoadingState"}, {"CreditsState", "LoadingState"},
    };
    for (const Row& r : rows) {
        std::unique_ptr<State> state(BuildStateAfterStartSection(r.setting));
        EXPECT_EQ(state->GetName(), r.state) << r.setting;
        if (auto* loading = dynamic_cast<LoadingState*>(state.get())) {
            EXPECT_EQ(loading->GetSection(), "hexFactory");
            EXPECT_EQ(loading->GetOnLoaded(), nullptr);
        }
    }
    TweakBarsActive = false;  // the test state turned it on
}

}  // namespace
