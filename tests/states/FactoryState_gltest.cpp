// The square factory in the real binary, as a developer starts it: from
// outside, the building on its background colour; from inside, the second
// room through its first door, with the player's location saved; and played
// through xdotool: in through a port, out through the door it led to, and
// in through a port again.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/FactoryWalk.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
// The first visit's intro is 19 s of the game's time, which a busy machine
// stretches.
const double kSettleTimeout = 120.0;

struct Shot {
    GameRun run;
    std::string save;
    SDL_Surface* picture = nullptr;
};

// Starts the game on the state with the square factory, waits for the
// state, takes pictures until the view holds still on what ready looks for
// (the camera at rest, an intro played out) and ends the game with the last
// of them.
Shot RunAndShoot(const std::string& startState, const std::string& readyLine,
                 const std::function<bool(SDL_Surface*)>& ready) {
    Shot shot;
    // No other test's pointer leans the view.
    PrivateDisplay display;
    EXPECT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    EXPECT_TRUE(GameProcess::PrepareUser(dir.Path(),
            "START_STATE " + startState + "\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0\r"
            "RES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    // The exterior's horizon ring breathes along the bottom of its view.
    const SDL_Rect aboveRing = SquareExteriorStillRegion(320, 180);
    const SDL_Rect* still = startState == "FactoryState" ? &aboveRing : nullptr;
    if (game.WaitForLog(readyLine, kStartTimeout))
        shot.picture = StillScreenshot(game, dir.Path(), kSettleTimeout, ready, still);
    game.Signal(SIGTERM);
    shot.run = game.Wait(kExitTimeout);
    shot.save = ReadWholeFile(dir.File("user/save"));
    return shot;
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The file's "backgroundColor" [150, 190, 222].
const Rgb kSky{150, 190, 222};

// Samples of the middle of the picture unlike the sky: the building, 300 of
// the view's 1280 units wide, once the intro has brought it there.
int BuildingIn(SDL_Surface* p, int& samples) {
    int building = 0;
    samples = 0;
    for (int y = p->h / 2 - 15; y <= p->h / 2 + 15; y += 3)
        for (int x = p->w / 2 - 25; x <= p->w / 2 + 25; x += 5, ++samples)
            building += Distance(PixelAt(p, x, y), kSky) > 60;
    return building;
}

// Samples above the floor line of the room state's clear grey.
int ClearIn(SDL_Surface* p, int& samples) {
    const Rgb grey{16, 16, 16};
    int clear = 0;
    samples = 0;
    for (int y = 10; y < p->h * 3 / 4; y += 4)
        for (int x = 40; x < p->w - 40; x += 4, ++samples) clear += Distance(PixelAt(p, x, y), grey) <= 6;
    return clear;
}

TEST(FactoryStateGlTest, TheExteriorShowsTheBuildingOnItsBackgroundColour) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    // After the first visit's 19-second intro, which ends on the free view
    // (its first two seconds stand still on the sky).
    Shot shot = RunAndShoot("FactoryState", "New State set as current State in StateManager: FACTORY_STATE",
                            [](SDL_Surface* p) {
                                int samples = 0;
                                return BuildingIn(p, samples) > samples * 3 / 4;
                            });
    ASSERT_FALSE(shot.run.timedOut);
    EXPECT_EQ(shot.run.exitCode, 0);
    EXPECT_NE(shot.run.log.find("FactoryState created."), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("was not found"), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("Factory file"), std::string::npos) << shot.run.log;
    ASSERT_NE(shot.picture, nullptr) << shot.run.log;
    SDL_Surface* p = shot.picture;
    // The background colour, as the chain's colour balance brightens it,
    // evenly left and right of the building (the overlay darkens the
    // corners); the building in the middle.
    const Rgb side = PixelAt(p, p->w / 8, p->h / 2);
    EXPECT_GT(side.b, side.r + 60);
    for (const auto& [x, y] : {std::pair<int, int>{p->w / 8, p->h / 2}, {p->w * 7 / 8, p->h / 2}}) {
        EXPECT_LE(Distance(PixelAt(p, x, y), kSky), 72) << x << "," << y;
        EXPECT_LE(Distance(PixelAt(p, x, y), side), 10) << x << "," << y;
    }
    int samples = 0;
    const int building = BuildingIn(p, samples);
    EXPECT_GT(building, samples * 3 / 4) << building << " of " << samples;
    SDL_FreeSurface(p);
}

TEST(FactoryStateGlTest, TheRoomStateEntersTheStartRoomOfTheFactoryAndSavesWhereThePlayerIs) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    Shot shot = RunAndShoot("RoomNavigationState", "New State set as current State in StateManager: RoomNavigationState",
                            [](SDL_Surface* p) {
                                int samples = 0;
                                return ClearIn(p, samples) < samples / 10;
                            });
    ASSERT_FALSE(shot.run.timedOut);
    EXPECT_EQ(shot.run.exitCode, 0);
    EXPECT_NE(shot.run.log.find("RoomNavigationState created."), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("was not found"), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("Factory file"), std::string::npos) << shot.run.log;
    EXPECT_NE(shot.save.find("room_factory0_b0_VISITED true"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastState RoomNavigationState"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastStateID room_factory0_b0"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastStateSection squareFactory"), std::string::npos) << shot.save;
    ASSERT_NE(shot.picture, nullptr) << shot.run.log;
    // The room's shell fills the view: little of the room state's clear grey.
    int samples = 0;
    const int clear = ClearIn(shot.picture, samples);
    EXPECT_LT(clear, samples / 10) << clear << " of " << samples;
    SDL_FreeSurface(shot.picture);
}

// Polls the window until the picture passes the test; false after timeout.
bool WaitForPicture(const GameProcess& game, int width, double seconds,
                    const std::function<bool(const WindowImage&)>& ok) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    WindowImage image;
    while (std::chrono::steady_clock::now() < deadline) {
        if (GrabWindowOf(game.Pid(), image) && image.width == width && ok(image)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(FactoryStateGlTest, OutThroughTheDoorAPortLedToThePlayerCanTakeAPortAgain) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    // At 640 x 360 the free view shows the first side with port 0 (a hatch
    // 30 pixels below the centre); inside, the whole room is in view and the
    // door it leads to stands open low on the left, its leaf swung back left
    // of the doorway. The points are where leaf and shut door lie with the
    // view leaning toward a pointer resting on them.
    const int kWidth = 640, kHeight = 360;
    // The exterior's horizon ring breathes along the bottom of its view.
    const SDL_Rect aboveRing = SquareExteriorStillRegion(kWidth, kHeight);
    const int portX = 320, portY = 210, leafX = 220, leafY = 267, doorwayX = 242, doorY = 257;
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
            "START_STATE FactoryState\rSTART_FACTORY squareFactory\rRES_W " + std::to_string(kWidth) + "\r"
            "RES_H " + std::to_string(kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    const auto sky = [](const WindowImage& im) {
        for (const auto& [x, y] : {std::pair<int, int>{im.width / 8, im.height / 2}, {im.width * 7 / 8, im.height / 2},
                                   {im.width / 2, im.height / 8}})
            if (im.At(x, y)[2] < im.At(x, y)[0] + 60) return false;
        return true;
    };
    // The room's own picture: its left edge lies in the dark beyond the shell.
    const auto room = [](const WindowImage& im) {
        for (int y = 20; y < im.height - 20; y += 20)
            if (im.At(20, y)[0] > 30 || im.At(20, y)[1] > 30 || im.At(20, y)[2] > 30) return false;
        return true;
    };
    const std::string entered = "RoomNavigationState created.";
    // A frame that is slow to take input may miss a click: clicked again
    // until the room state is there, within a bound.
    // The view leans after a pointer resting on it, so the pointer goes
    // back to the corner it starts from, and the view settles there, before
    // a click is made again.
    const auto takePort = [&](int rooms) {
        for (int attempt = 0; attempt < 6 && Occurrences(game.ReadLog(), entered) < rooms; ++attempt) {
            if (attempt > 0) {
                PointInWindow(window, 0, 0);
                SDL_FreeSurface(StillScreenshot(game, dir.Path(), 30.0, nullptr, &aboveRing));
            }
            ClickInWindow(window, portX, portY);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (Occurrences(game.ReadLog(), entered) < rooms && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return Occurrences(game.ReadLog(), entered) >= rooms;
    };

    ASSERT_TRUE(WaitForPicture(game, kWidth, 60.0, sky));
    // Ports take the pointer once the first visit's intro is over: it ends
    // with the view at rest on the building (after two still seconds on the
    // sky at its start).
    SDL_FreeSurface(StillScreenshot(
        game, dir.Path(), kSettleTimeout,
        [](SDL_Surface* p) {
            int samples = 0;
            return BuildingIn(p, samples) > samples * 3 / 4;
        },
        &aboveRing));
    ASSERT_TRUE(takePort(1)) << game.ReadLog();
    ASSERT_TRUE(WaitForPicture(game, kWidth, 30.0, room));
    // The view settles on the door.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kSettleTimeout));

    // Out as a player goes: the leaf swings shut, and a click on the shut
    // door opens it and passes. A missed click leaves the door as it was,
    // so the pair is simply tried again.
    bool out = false;
    for (int attempt = 0; attempt < 5 && !out; ++attempt) {
        PointInWindow(window, leafX, leafY);
        usleep(1500000);
        ClickInWindow(window, leafX, leafY);
        usleep(2000000);
        PointInWindow(window, doorwayX, doorY);
        usleep(1500000);
        ClickInWindow(window, doorwayX, doorY);
        out = WaitForPicture(game, kWidth, 10.0, [&room](const WindowImage& im) { return !room(im); });
    }
    ASSERT_TRUE(out) << game.ReadLog();
    EXPECT_TRUE(WaitForPicture(game, kWidth, 15.0, sky)) << "the view backs out of the port to the whole building";
    EXPECT_TRUE(takePort(2)) << "a port can be taken again";

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
