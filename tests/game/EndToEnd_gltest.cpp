#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/GameProcess.h"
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
    GameProcess::LinkContent(dir.Path());
    ASSERT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
    WriteWholeFile(dir.File("user/settings"), "START_STATE NoSuchState\rRES_W 640\rRES_H 360");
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

}  // namespace
