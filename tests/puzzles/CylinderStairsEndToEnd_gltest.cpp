// The cylinder factory's end in the real binary: out of room_factory3_e4
// through its door 1 the outro begins and the exterior raises its stairs,
// whose models ship.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <string>

#include <glm/glm.hpp>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;

using CylinderStairsEndToEnd = OwnDisplayTest;

TEST_F(CylinderStairsEndToEnd, LeavingTheLastRoomByDoorOneRaisesTheStairs) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         RoomViewSettings("cylinderFactory", "room_factory3_e4", kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), 60.0));
    // Door 1 stands at x -26.67 on the floor line of the 40 x 30 room; a
    // click opens it and passes (again, should a slow frame miss one).
    int dx = 0, dy = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-26.67f, -25.0f, 30.0f), dx, dy);
    const auto clicking = std::chrono::steady_clock::now();
    while (game.ReadLog().find("Starting outro...") == std::string::npos &&
           std::chrono::steady_clock::now() - clicking < std::chrono::seconds(60)) {
        PointInWindow(window, dx, dy);
        ClickInWindow(window, dx, dy);
        game.WaitForLog("Starting outro...", 6.0);
    }
    ASSERT_TRUE(game.WaitForLog("Starting outro...", 1.0)) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("The cylinder stairs rise.", 60.0)) << game.ReadLog();
    StopCleanly(game, kExitTimeout);
    EXPECT_EQ(game.ReadLog().find("cylinder stairs' model"), std::string::npos) << game.ReadLog();
}

}  // namespace
