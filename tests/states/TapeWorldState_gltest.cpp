// Tape worlds in the real binary, started on their own as a developer
// would: the forest opens lit and Space ends it into the main menu; the
// coast's exit prompt opens and is remembered; the stream's camera rides;
// the orientation grows its head.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const Box kWhole{0, 0, 320, 180};

struct World {
    World(const std::string& tape, const std::string& factory = "squareFactory") {
        EXPECT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE TapeWorldState\rSTART_FACTORY " + factory +
                                                             "\rSTART_TAPE " + tape + "\rRES_W 320\rRES_H 180"));
    }
    TempDir dir;
};

GameRun Stop(GameProcess& game) {
    game.Signal(SIGTERM);
    return game.Wait(kExitTimeout);
}

TEST(TapeWorldStateGlTest, TheForestOpensLitAndSpaceEndsItIntoTheMainMenu) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    World world("forest");
    GameProcess game(world.dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    // Once the entry's distortion has settled, the lower part is ground:
    // green-brown, lit, not the sky.
    const Box ground{0, 140, 320, 180};
    long light = 0;
    int greenish = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture picture(game, world.dir.Path());
            greenish = picture.Count(ground, [](const Rgb& p) { return p.g > p.b + 8 && p.r + p.g + p.b > 90; },
                                     &light);
            return greenish > 320 * 40 / 2;
        },
        30.0))
        << greenish;
    bool menu = false;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        HoldKey(WindowOf(game), "space");
        menu = game.WaitForLog("New State set as current State in StateManager: MainMenuState", 10.0);
    }
    GameRun run = Stop(game);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(menu) << run.log;
    EXPECT_NE(run.log.find("TapeWorldState created."), std::string::npos);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_NE(ReadWholeFile(world.dir.File("user/save")).find("forest_VISITED"), std::string::npos);
}

TEST(TapeWorldStateGlTest, TheCoastsExitPromptOpensAfterTenSecondsAndIsRemembered) {
    World world("coast");
    GameProcess game(world.dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", kStartTimeout)) << game.ReadLog();
    const auto created = std::chrono::steady_clock::now();
    bool saved = false;
    for (int look = 0; look < 600 && !saved; ++look) {
        usleep(100000);
        saved = ReadWholeFile(world.dir.File("user/save")).find("INSTRUCTIONGIVEN_TAPE") != std::string::npos;
    }
    // Never before its ten seconds of the game's time (less a frame).
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - created).count();
    EXPECT_GT(after * GameProcess::ClockScale(), 9.5);
    GameRun run = Stop(game);
    EXPECT_TRUE(saved) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

TEST(TapeWorldStateGlTest, TheStreamsCameraRides) {
    World world("stream");
    GameProcess game(world.dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", kStartTimeout)) << game.ReadLog();
    usleep(3000000);
    long first = 0, second = 0;
    const auto dark = [](const Rgb& p) { return p.r + p.g + p.b < 300; };
    const int before = Picture(game, world.dir.Path()).Count(kWhole, dark, &first);
    usleep(3000000);
    const int after = Picture(game, world.dir.Path()).Count(kWhole, dark, &second);
    GameRun run = Stop(game);
    EXPECT_GE(before, 0);
    EXPECT_TRUE(before != after || first != second) << before << " " << first;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

TEST(TapeWorldStateGlTest, TheOrientationShowsItsGrownHead) {
    World world("orientation", "hexFactory");
    GameProcess game(world.dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", kStartTimeout)) << game.ReadLog();
    // The head stands left of the stage's middle, in its warm skin against
    // the blue-grey sky and floor. It has no size until the tape goes in,
    // 17 s in; from 18 s it stands full grown (a busy machine draws it
    // later).
    const Box head{125, 65, 165, 100};
    const auto grey = [](const Rgb& p) {
        return p.r > 80 && std::abs(p.r - p.b) < 20 && std::abs(p.r - p.g) < 20;
    };
    const auto skin = [](const Rgb& p) { return p.r > 90 && p.r > p.g + 20 && p.g > p.b + 8; };
    // Looked at until it has grown, once the world has come in from its
    // white entry (its blue-grey sky along the top, and the floor in front
    // no longer whitened to grey); before that, the fewest grey pixels any
    // look saw there.
    const Box sky{0, 0, 320, 30};
    const Box floor{100, 140, 220, 170};
    int early = -1, grown = 0;
    const auto shown = [&] {
        Picture look(game, world.dir.Path());
        if (look.Count(sky, [](const Rgb& p) { return p.b > p.r + 15; }) < 320 * 30 / 2) return false;
        if (look.Count(floor, grey) > 0) return false;
        grown = look.Count(head, skin);
        if (grown > 150) return true;
        if (grown >= 0 && (early < 0 || grown < early)) early = grown;
        return false;
    };
    const bool seen = PollUntil(shown, 60.0);
    GameRun run = Stop(game);
    EXPECT_GE(early, 0);
    EXPECT_LT(early, 50);
    EXPECT_TRUE(seen) << grown;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("does not exist"), std::string::npos) << run.log;
}

}  // namespace
