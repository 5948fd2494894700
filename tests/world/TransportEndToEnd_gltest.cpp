// The exterior's vehicles and the basin room's raft in the real binary, as
// a developer starts them: the triangle factory's bridge after its intro,
// its cable-car towers standing raised once the factory is finished, and a
// click on the bridge taking the player back to the hub; the square
// factory's flag waving beside its still building; the raft in its room.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

// At 640 x 360, once the triangle factory's intro has ended: the bridge's
// deck runs off to the right near the bottom, the first tower of a raised
// line stands up through the middle (looked at above the ground's stones).
const Box kDeck{500, 288, 630, 302};
const Box kTowerColumn{340, 40, 380, 250};
// The square factory's flag at the roof's left corner; the building's
// front below and right of it.
const Box kFlag{235, 60, 305, 135};
const Box kBuilding{330, 140, 390, 220};
// The raft's deck and barrels in front of the basin room's third door.
const Box kRaft{330, 272, 520, 315};

std::string Settings(const std::string& state, const std::string& factory, const std::string& room = "") {
    return "START_STATE " + state + "\rSTART_FACTORY " + factory + (room.empty() ? "" : "\rSTART_ROOM " + room) +
           "\rRES_W 640\rRES_H 360";
}

bool Grab(const GameProcess& game, WindowImage& image) {
    return GrabWindowOf(game.Pid(), image) && image.width == 640 && image.height == 360;
}

// Pixels of the box that differ between two pictures by more than a shade.
int Changed(const WindowImage& a, const WindowImage& b, const Box& box) {
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40;
        }
    return changed;
}

int Count(const WindowImage& image, const Box& box, bool (*test)(int r, int g, int b)) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const auto p = image.At(x, y);
            n += test(p[0], p[1], p[2]);
        }
    return n;
}

// The bridge and the towers draw dark against the exterior's warm haze,
// its building and its plume.
bool Dark(int r, int g, int b) { return r + g + b < 420; }
// The raft's wood, dim in the room's light: warm, red over green over blue.
bool Wood(int r, int g, int b) { return r > 40 && r > g + 10 && g > b; }

// Grabs until the box has held still over three looks a second apart (the
// intro's camera has come to rest) and at least minSeconds of the game's
// time have passed; false when the time is up. Before each look the game
// draws a frame for a screenshot: a busy machine's frames may take longer
// than a second, and two looks at one frame would pass for a still view.
bool WaitForStill(const GameProcess& game, const std::string& dir, const Box& box, double minSeconds,
                  double timeoutSeconds, WindowImage& last) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    int still = 0;
    WindowImage previous;
    bool have = false;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        SDL_FreeSurface(FreshScreenshot(game, dir));
        if (!Grab(game, last)) continue;
        still = have && Changed(previous, last, box) == 0 ? still + 1 : 0;
        previous = last;
        have = true;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (still >= 2 && elapsed * GameProcess::ClockScale() >= minSeconds) return true;
    }
    return false;
}

bool LogWithin(const GameProcess& game, const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (game.ReadLog().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

TEST(TransportEndToEnd, TheTrianglesBridgeTakesThePlayerBackAndItsFinishedLineStandsRaised) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir freshDir, finishedDir;
    ASSERT_TRUE(GameProcess::PrepareUser(freshDir.Path(), Settings("FactoryState", "triangleFactory")));
    ASSERT_TRUE(GameProcess::PrepareUser(finishedDir.Path(), Settings("FactoryState", "triangleFactory"),
                                         "FACTORY1_FINISHED true"));
    const std::string ready = "New State set as current State in StateManager: FACTORY_STATE";
    const int deckArea = (kDeck.x1 - kDeck.x0) * (kDeck.y1 - kDeck.y0);
    // One after the other: two windows on one display would cover each
    // other. After the 13-second intro the view rests with the bridge in it.
    WindowImage freshPicture, finishedPicture;
    {
        GameProcess fresh(freshDir.Path(), {"-log"});
        ASSERT_TRUE(fresh.WaitForLog(ready, kStartTimeout)) << fresh.ReadLog();
        ASSERT_TRUE(WaitForStill(fresh, freshDir.Path(), kDeck, 13.0, 90.0, freshPicture));
        EXPECT_GT(Count(freshPicture, kDeck, Dark), deckArea / 2);
        fresh.Signal(SIGTERM);
        GameRun freshRun = fresh.Wait(kExitTimeout);
        EXPECT_FALSE(freshRun.timedOut);
        EXPECT_EQ(freshRun.log.find("was not found"), std::string::npos) << freshRun.log;
    }
    GameProcess finished(finishedDir.Path(), {"-log"});
    ASSERT_TRUE(finished.WaitForLog(ready, kStartTimeout)) << finished.ReadLog();
    ASSERT_TRUE(WaitForStill(finished, finishedDir.Path(), kDeck, 13.0, 90.0, finishedPicture));
    EXPECT_GT(Count(finishedPicture, kDeck, Dark), deckArea / 2);
    // The finished factory's towers stand up through the view; a fresh
    // factory's line waits below the ground.
    EXPECT_GT(Count(finishedPicture, kTowerColumn, Dark), 1000);
    EXPECT_LT(Count(freshPicture, kTowerColumn, Dark), 200);
    EXPECT_GT(Changed(freshPicture, finishedPicture, kTowerColumn), 1000);

    // A click on a section starts the trip back; a slow frame may miss one
    // click, so a few are tried, each given its ten seconds.
    const std::string window = WindowOf(finished);
    ASSERT_FALSE(window.empty());
    bool between = false;
    for (int attempt = 0; attempt < 3 && !between; ++attempt) {
        ClickInWindow(window, 565, 295);
        between = LogWithin(finished, "BetweenState created.", 10.0);
    }
    EXPECT_TRUE(between) << finished.ReadLog();
    finished.Signal(SIGTERM);
    GameRun run = finished.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

TEST(TransportEndToEnd, TheSquareFactorysFlagWavesBesideItsStillBuilding) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), Settings("FactoryState", "squareFactory")));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    // The 19-second intro ends with the building at rest.
    WindowImage before, after;
    ASSERT_TRUE(WaitForStill(game, dir.Path(), kBuilding, 19.0, 120.0, before));
    // Looked at again until the flag has moved: a busy machine draws few
    // frames, and a look a second later may show the same one (bounded).
    int flag = 0, building = 0;
    const auto looking = std::chrono::steady_clock::now();
    do {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(Grab(game, after));
        flag = Changed(before, after, kFlag);
        building = Changed(before, after, kBuilding);
    } while ((flag <= 20 || flag <= building) && std::chrono::steady_clock::now() - looking < std::chrono::seconds(30));
    EXPECT_GT(flag, 20) << flag << " against " << building;
    EXPECT_GT(flag, building) << flag << " against " << building;
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("No builder for type \"FLAG\""), std::string::npos) << run.log;
}

TEST(TransportEndToEnd, TheRaftFloatsInTheBasinRoom) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         Settings("RoomNavigationState", "cylinderFactory", "room_factory3_c2")));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout))
        << game.ReadLog();
    const int area = (kRaft.x1 - kRaft.x0) * (kRaft.y1 - kRaft.y0);
    int wood = 0;
    WindowImage picture;
    EXPECT_TRUE(PollUntil([&] { return Grab(game, picture) && (wood = Count(picture, kRaft, Wood)) > area / 4; },
                          60.0))
        << wood << " of " << area;
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("No builder for type \"RAFT\""), std::string::npos) << run.log;
}

}  // namespace
