// The room view in the real binary, driven with xdotool as a player would:
// started on the square factory's map room with the forest tape owned, it
// saves where the player is, leans toward the pointer, walks through the
// first door into the next room, opens the tape shelf on Space and the map
// on M; the doorway of the open door it came in by takes the player back
// through with one click.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const double kStepTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;


// Mean difference of the three channels over the picture.
double Difference(SDL_Surface* a, SDL_Surface* b) {
    long sum = 0;
    for (int y = 0; y < a->h; y += 2)
        for (int x = 0; x < a->w; x += 2) {
            const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return static_cast<double>(sum) / (3.0 * (a->w / 2) * (a->h / 2));
}

class RoomViewEndToEnd : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(GameProcess::PrepareUser(
            dir.Path(),
            "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0"
            "\rRES_W " + std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight),
            "TAPE_FOREST_STATE 0"));
    }
};

TEST_F(RoomViewEndToEnd, TheMapRoomSavesLeansWalksOnOpensTheShelfAndTheMap) {
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    EXPECT_NE(game.ReadLog().find("RoomNavigationState created."), std::string::npos);
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory0_b0", kStepTimeout));
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory0_b0_VISITED true"));
    EXPECT_TRUE(SaveHas(dir.Path(), "INSTRUCTIONGIVEN_MAP true"));
    EXPECT_TRUE(SaveHas(dir.Path(), "TAPE_FOREST_STATE 0"));  // nothing of the old save lost

    // The pointer to the left and then to the right: the view leans after it
    // (and is looked at once it rests there).
    PointInWindow(window, kWidth / 8, kHeight / 2);
    SDL_Surface* left = StillScreenshot(game, dir.Path(), kStepTimeout);
    PointInWindow(window, kWidth * 7 / 8, kHeight / 2);
    SDL_Surface* right = StillScreenshot(game, dir.Path(), kStepTimeout);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_GT(Difference(left, right), 4.0) << "the picture follows the pointer";
    SDL_FreeSurface(left);

    // Space: the shelf comes down and the deck light comes on.
    HoldKey(window, "space", 500000);
    SDL_Surface* shelf = StillScreenshot(game, dir.Path(), kStepTimeout,
                                         [right](SDL_Surface* p) { return Difference(right, p) > 2.0; });
    ASSERT_NE(shelf, nullptr);
    EXPECT_GT(Difference(right, shelf), 2.0) << "the shelf and its light";
    SDL_FreeSurface(right);
    SDL_FreeSurface(shelf);
    HoldKey(window, "space", 500000);
    // The shelf gone again: the view at rest.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kStepTimeout));

    // M opens the map; M again closes it, and the map's scene goes with it.
    for (int i = 0; i < 5 && game.ReadLog().find("MapState created.") == std::string::npos; ++i) {
        HoldKey(window, "m", 400000);
        game.WaitForLog("MapState created.", 6.0);
    }
    ASSERT_NE(game.ReadLog().find("MapState created."), std::string::npos) << game.ReadLog();
    const std::string sceneGone = "A SceneManager has been destroyed.";
    const int scenesGone = Occurrences(game.ReadLog(), sceneGone);
    for (int i = 0; i < 5 && Occurrences(game.ReadLog(), sceneGone) == scenesGone; ++i) {
        usleep(1500000);  // the map has come in, and answers M
        HoldKey(window, "m", 400000);
        PollUntil([&] { return Occurrences(game.ReadLog(), sceneGone) > scenesGone; }, 6.0);
    }
    ASSERT_GT(Occurrences(game.ReadLog(), sceneGone), scenesGone) << game.ReadLog();

    // Door 0 of the map room stands at (-16, -30) on the floor of a room
    // whose middle is (-20, -15), 30 in front of the eye's plane; the player
    // came in by it, so it stands open, its panel swung to the left of the
    // doorway. A click on the panel shuts the door, the next, on the shut
    // panel, opens it and walks through.
    int px = 0, py = 0, dx = 0, dy = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-13.3f, -28.0f, 30.0f), px, py);    // the open panel
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-16.85f, -26.05f, 30.0f), dx, dy);  // the shut one
    // A click a slow frame missed leaves the door as it was, so the pair is
    // tried again; where the open panel stood, a shut door shows wall. Each
    // click waits for the view to rest where the pointer leans it (and the
    // door to have swung).
    bool walked = false;
    for (int attempt = 0; attempt < 4 && !walked; ++attempt) {
        PointInWindow(window, px, py);
        SDL_FreeSurface(StillScreenshot(game, dir.Path(), kStepTimeout));
        ClickInWindow(window, px, py);
        PointInWindow(window, dx, dy);
        SDL_FreeSurface(StillScreenshot(game, dir.Path(), kStepTimeout));
        ASSERT_FALSE(SaveHas(dir.Path(), "lastStateID room_factory0_a3")) << "shut, not passed";
        ClickInWindow(window, dx, dy);
        walked = WaitForSave(dir.Path(), "lastStateID room_factory0_a3", 20.0);
    }
    EXPECT_TRUE(walked) << "door 0 at " << px << ", " << py << " then " << dx << ", " << dy << "\n" << game.ReadLog();
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory0_a3_VISITED true"));

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("could not be loaded"), std::string::npos) << run.log;
}

// The player came in by door 0, which stands open: one click in its
// doorway, beside the panel swung aside, walks back through into a3.
TEST_F(RoomViewEndToEnd, OneClickInTheDoorwayOfAnOpenDoorWalksThrough) {
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory0_b0", 30.0));
    int x = 0, y = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-17.3f, -25.5f, 30.0f), x, y);
    // A click the game missed (a slow frame, the arrival still holding the
    // view) leaves everything as it was and is made again; one it took
    // holds the view until the next room and is waited out.
    bool walked = false;
    for (int attempt = 0; attempt < 4 && !walked; ++attempt) {
        PointInWindow(window, x, y);
        ClickInWindow(window, x, y);
        walked = WaitForSave(dir.Path(), "lastStateID room_factory0_a3", 15.0);
    }
    EXPECT_TRUE(walked) << "the doorway at " << x << ", " << y << "\n" << game.ReadLog();
    StopCleanly(game, kExitTimeout);
}

}  // namespace
