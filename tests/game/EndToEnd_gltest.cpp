#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/WindowGrab.h"
#include "support/TempDir.h"

namespace {

// Start-up under the sanitizers on a software rasterizer is slow; these
// bounds only keep a broken build from hanging CI.
const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

// Every line starts with its time stamp, except the continuations of the
// system block, whose first message starts and last message ends with a
// line feed.
bool EveryLineIsStamped(const std::string& log) {
    static const std::regex stamped(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d --- .*)");
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (std::regex_match(line, stamped) || line == "// SYSTEM INFO //" || line.empty()) continue;
        return false;
    }
    return true;
}

class EndToEndTest : public ::testing::TestWithParam<int> {};

TEST_P(EndToEndTest, FirstRunWritesDefaultsLogsAndQuitsCleanly) {
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("SplashState created.", kStartTimeout)) << game.ReadLog();
    // Let it run frames before it is asked to quit.
    ASSERT_FALSE(game.WaitForLog("Unable to run initialize method!", 1.0));
    game.Signal(GetParam());
    GameRun run = game.Wait(kExitTimeout);

    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("user/settings")),
              "FULLSCREEN false\rMUSIC_VOLUME 1.000000\rSOUND_VOLUME 1.000000\rRES_H 720\rRES_W 1280");
    EXPECT_TRUE(FileExists(dir.File("user/save")));

    for (const char* expected :
         {"// SYSTEM INFO //", "OS Version: ", "GPU vendor: ", "GPU renderer: ", "GPU version: ", "Physical memory: ",
          "CPU count: ", "CPU type: ", "/////////////////", "Base State created.", "SplashState created.",
          "New State set as current State in StateManager: SplashState", "Initialzing audio manager."}) {
        EXPECT_NE(run.log.find(expected), std::string::npos) << expected;
    }
    // The context the game asked for: 3.2 core or a later core version.
    EXPECT_TRUE(std::regex_search(run.log, std::regex(R"(GPU version: (3\.[2-9]|4\.\d))"))) << run.log;
    EXPECT_TRUE(EveryLineIsStamped(run.log)) << run.log;
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, EndToEndTest, ::testing::Values(SIGTERM, SIGINT));

// A first run holds its default settings in memory while it plays: start-up,
// the splash and the main menu write no settings file; quitting writes it.
TEST(EndToEnd, AFirstRunWritesItsSettingsWhenItQuitsAndNotBefore) {
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("Game values successfully filled from loaded settings.", kStartTimeout))
        << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("MainMenuState created.", kStartTimeout)) << game.ReadLog();
    EXPECT_FALSE(FileExists(dir.File("user/settings")));
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);

    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("user/settings")),
              "FULLSCREEN false\rMUSIC_VOLUME 1.000000\rSOUND_VOLUME 1.000000\rRES_H 720\rRES_W 1280");
}

TEST(EndToEnd, WithoutLogArgumentNoLogFileIsMade) {
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    {
        GameProcess game(dir.Path(), {});
        // No log to watch: the GL driver is loaded once the window exists.
        ASSERT_TRUE(game.WaitForLibrary("dri", kStartTimeout));
        usleep(500000);
        game.Signal(SIGTERM);
        GameRun run = game.Wait(kExitTimeout);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.log.empty());
    }
}

TEST(EndToEnd, UnknownStartStateStartsTheSplashAndKeepsTheSetting) {
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE NoSuchState\rRES_W 640\rRES_H 360"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("SplashState created.", kStartTimeout)) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("user/settings")),
              "FULLSCREEN false\rMUSIC_VOLUME 1.000000\rSOUND_VOLUME 1.000000\rRES_H 360\rRES_W 640\r"
              "START_STATE NoSuchState");
}

TEST(EndToEnd, FailedStartLogsAndExitsWithOne) {
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    GameProcess game(dir.Path(), {"-log"}, {{"SDL_VIDEODRIVER", "no_such_driver"}});
    GameRun run = game.Wait(kStartTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.log.find("SDL_Init Error: "), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Unable to run initialize method!"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("SYSTEM INFO"), std::string::npos);
}

// A window size in the settings that makes no window, or none that fits the
// display, used to end every start or leave the game a frame of nothing:
// the game opens at its defaults instead, says so, and keeps the setting.
TEST(EndToEnd, AWindowSizeThatCannotBeShownStartsTheGameAtTheDefaults) {
    const std::pair<const char*, const char*> sizes[] = {
        {"100000", "The window size 100000 x 360 of the settings makes no window"},
        {"0", "The window size 0 x 360 of the settings makes no window"},
        {"4000", "The window size 4000 x 360 of the settings does not fit the display of "},
    };
    for (const auto& [width, line] : sizes) {
        SCOPED_TRACE(width);
        const std::string settings = std::string("RES_H 360\rRES_W ") + width;
        TempDir dir;
        ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), settings));
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("SplashState created.", kStartTimeout)) << game.ReadLog();
        EXPECT_TRUE(std::regex_search(game.ReadLog(), std::regex(std::string(line) + R"(.*; the window opens at 1280 x 720\.)")))
            << game.ReadLog();
        WindowImage window;
        for (int i = 0; i < 300 && !GrabWindowOf(game.Pid(), window); ++i) usleep(100000);
        EXPECT_EQ(window.width, 1280);
        EXPECT_EQ(window.height, 720);
        game.Signal(SIGTERM);
        GameRun run = game.Wait(kExitTimeout);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(ReadWholeFile(dir.File("user/settings")).find(settings), std::string::npos);
    }
}

// Xlib ends the program with exit() when its display goes away, in the
// middle of a frame, with the states, their scenes and their tweens alive.
// The game must end at once, and the sanitizers see nothing: no state is
// torn down after the services it uses. "At once" is no longer than the
// game took to start in the same run (and 10 s at the least): a busy
// machine slows both alike.
TEST(EndToEnd, ALostDisplayEndsTheGameAtOnceAndCleanly) {
    struct Start {
        const char* settings;
        const char* ready;
    };
    const Start starts[] = {
        {"START_STATE MainMenuState", "MainMenuState created."},
        {"START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0",
         "New State set as current State in StateManager: RoomNavigationState"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.settings);
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
        TempDir dir;
        ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), std::string(start.settings) + "\rRES_W 320\rRES_H 180"));
        const std::string reports = dir.File("sanitizer");
        GameProcess game(dir.Path(), {"-log"},
                         {{"ASAN_OPTIONS", "detect_leaks=0:log_path=" + reports},
                          {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:log_path=" + reports}});
        ASSERT_TRUE(game.WaitForLog(start.ready, kStartTimeout)) << game.ReadLog();
        const double startup = game.SecondsSinceStart();
        const double bound = std::max(10.0, startup);
        usleep(1500000);  // frames with the state's tweens running
        display.Stop();
        const auto lost = std::chrono::steady_clock::now();
        GameRun run = game.Wait(std::max(kExitTimeout, 2.0 * bound));
        const double ending = std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
        std::printf("Lost display: ended in %.1f s; started in %.1f s.\n", ending, startup);
        ASSERT_FALSE(run.timedOut);
        EXPECT_LT(ending, bound) << "started in " << startup << " s";
        EXPECT_EQ(run.termSignal, 0);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string().rfind("sanitizer", 0), 0u)
                << ReadWholeFile(entry.path().string());
    }
}

// A developer opens a tape world straight from the settings without naming
// its factory: the game used to wait on its loading screen for ever; it now
// loads the room view's default factory, says so, and opens the world.
class StartUpEndToEnd : public OwnDisplayTest {};

TEST_F(StartUpEndToEnd, ATapeWorldStartedWithoutAFactoryOpensWithTheDefaultFactory) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE TapeWorldState\rSTART_TAPE forest\rRES_W 640\rRES_H 360"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", kStartTimeout)) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    const size_t named = run.log.find("\"START_FACTORY\" is not set; TapeWorldState starts with the factory \"squareFactory\".");
    const size_t loaded = run.log.find("ResourceManager section \"SQUAREFACTORY\" loaded.");
    const size_t created = run.log.find("TapeWorldState created.");
    ASSERT_NE(named, std::string::npos) << run.log;
    ASSERT_NE(loaded, std::string::npos) << run.log;
    EXPECT_LT(named, loaded);
    EXPECT_LT(loaded, created);
    EXPECT_TRUE(ReadWholeFile(dir.File("user/save")).find("forest_VISITED true") != std::string::npos);
}

}  // namespace
