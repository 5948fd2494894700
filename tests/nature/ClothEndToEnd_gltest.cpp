// The arboretum's cloth in the real binary, as a developer opens a tape
// world: the world loads with its cloth built as a cloth, nothing of it
// missing, and the net hangs in its coral where the file puts it, in front
// of the camera.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const Box kWhole{0, 0, 640, 360};

// The file's coral (235, 90, 60), unlit, as the colour balance leaves it:
// red well above green and blue. The sky and the ground are neither.
bool Coral(const Rgb& p) { return p.r > 150 && p.r > p.g + 60 && p.r > p.b + 80; }

TEST(ClothEndToEnd, TheArboretumsClothHangsInFrontOfTheCamera) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(
        dir.Path(), "START_STATE TapeWorldState\rSTART_FACTORY squareFactory\rSTART_TAPE arboretum\rRES_W 640\rRES_H 360"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();

    // The net, 4 x 2 around (0, 2.5, 0) seen from 10 in front: a broad
    // patch about the middle of the picture, once it has come to hang.
    int coral = 0;
    SDL_Point at{-1, -1};
    EXPECT_TRUE(PollUntil([&] { return (coral = Picture(game, dir.Path()).Count(kWhole, Coral, nullptr, &at)) > 4000; },
                          30.0))
        << coral;
    EXPECT_NEAR(at.x, 320, 60) << coral;
    EXPECT_GT(at.y, 60);
    EXPECT_LT(at.y, 200);

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("Tape world \"arboretum\" loaded with 2 objects"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("No builder for type \"CLOTH\""), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

}  // namespace
