// Vines in the real binary, driven with xdotool as a player would: the hex
// factory's a2, where a new player's first switch makes the two vines of
// the left half climb the wall, each saved grown at once; the game quit
// and started again shows them grown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;
const std::string kRoomView = "New State set as current State in StateManager: RoomNavigationState";

// a2 is 70 x 30, its middle (-35, -15); switch 1's plate stands 0.4 before
// the back wall at (-17, -18).
const float kMiddleX = -35.0f, kMiddleY = -15.0f;
const glm::vec3 kPlate(-17.0f, -18.0f, 29.6f);

// Where a room point shows while the pointer rests at (px, py): the
// pointer's offset from the middle moves the eye, which keeps looking at
// the room's middle from z -5. A room's own point (x, y, z) stands at
// (x, y, 30 + z).
SDL_Point SeenFrom(const SDL_Point& pointer, const glm::vec3& local) {
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    const glm::vec3 eye(kMiddleX + (pointer.x - kWidth / 2.0f) * 1280.0f / kWidth * 0.025f,
                        kMiddleY + (pointer.y - kHeight / 2.0f) * 720.0f / kHeight * 0.025f, -5.0f);
    const glm::vec4 clip = projection *
                           glm::lookAt(eye, glm::vec3(kMiddleX, kMiddleY, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                           glm::vec4(local.x, local.y, 30.0f + local.z, 1.0f);
    return SDL_Point{static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
                     static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
}

// The wall behind vines 1 and 2 (x -20 and -35, climbing 20 from the
// floor), as seen with the pointer on the plate.
Box VineWall(const SDL_Point& pointer) {
    const SDL_Point a = SeenFrom(pointer, {-39.0f, -29.5f, -1.0f}), b = SeenFrom(pointer, {-16.0f, -10.0f, -1.0f});
    return Box{std::max(0, std::min(a.x, b.x)), std::max(0, std::min(a.y, b.y)), std::min(kWidth, std::max(a.x, b.x)),
               std::min(kHeight, std::max(a.y, b.y))};
}

std::string Describe(const Box& box) {
    return "(" + std::to_string(box.x0) + ", " + std::to_string(box.y0) + ")-(" + std::to_string(box.x1) + ", " +
           std::to_string(box.y1) + ")";
}

// The vine's bark and its leaves: clearly green.
bool VineGreen(const Rgb& p) { return p.g > p.r + 18 && p.g > p.b + 18; }

class VineEndToEnd : public OwnDisplayTest {
protected:
    std::unique_ptr<GameProcess> Start() {
        // Each sitting's log is the only one, so that it is the log read.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().find("_log") != std::string::npos)
                std::filesystem::remove(entry.path());
        auto game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"});
        if (!game->WaitForLog(kRoomView, kStartTimeout)) ADD_FAILURE() << game->ReadLog();
        return game;
    }
    // Green pixels of the vines' wall in fresh pictures until there are
    // more than least (bounded); the last count.
    int WaitForVines(const GameProcess& game, const Box& wall, int least, double seconds) {
        int green = 0;
        PollUntil([&] { return (green = Picture(game, dir.Path()).Count(wall, VineGreen)) > least; }, seconds);
        return green;
    }
};

TEST_F(VineEndToEnd, TheFirstSwitchClimbsTwoVinesThatComeBackGrown) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         RoomViewSettings("hexFactory", "room_factory2_a2", kWidth, kHeight)));
    std::unique_ptr<GameProcess> game = Start();
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    SDL_Point plate{};
    WhereSeen(kWidth, kHeight, kMiddleX, kMiddleY, kPlate, plate.x, plate.y);
    PointInWindow(window, plate.x, plate.y);
    const Box wall = VineWall(plate);
    // The room faded in and the view at rest: the vines start shrunk away.
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), 60.0));
    const int before = Picture(*game, dir.Path()).Count(wall, VineGreen);
    EXPECT_FALSE(SaveHas(dir.Path(), "room_factory2_a2_VINE1_STATE"));

    // A click the game missed is made again; one it took never is (it
    // would switch the lights back off).
    bool pressed = false;
    for (int attempt = 0; attempt < 4 && !pressed; ++attempt) {
        PointInWindow(window, plate.x, plate.y);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(600000);
        Shell("xdotool mouseup --window " + window + " 1");
        pressed = WaitForSave(dir.Path(), "room_factory2_a2_WALLSWITCH1_STATE true", 15.0);
    }
    ASSERT_TRUE(pressed) << "switch at " << plate.x << ", " << plate.y << "\n" << game->ReadLog();

    // The vines show within the first seconds of their four-second climb.
    const int least = before + 300;
    const int climbing = WaitForVines(*game, wall, least, 6.0);
    EXPECT_GT(climbing, least) << "green on the vines' wall " << Describe(wall) << ": " << before << " then "
                               << climbing;
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory2_a2_VINE1_STATE true")) << ReadWholeFile(dir.File("user/save"));
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory2_a2_VINE2_STATE true")) << ReadWholeFile(dir.File("user/save"));
    EXPECT_FALSE(SaveHas(dir.Path(), "room_factory2_a2_VINE3_STATE"));
    // Grown, with their leaves open: more green than while climbing.
    const int grown = WaitForVines(*game, wall, climbing, 30.0);
    StopCleanly(*game, kExitTimeout);

    // The next sitting starts in the same room with the vines grown.
    game = Start();
    const std::string again = WindowOf(*game);
    ASSERT_FALSE(again.empty());
    PointInWindow(again, plate.x, plate.y);
    const int restored = WaitForVines(*game, wall, least, 60.0);
    EXPECT_GT(restored, least) << "green on the vines' wall after the restart: " << restored << ", grown " << grown;
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory2_a2_VINE1_STATE true"));
    std::cout << "green on the vines' wall " << Describe(wall) << ": " << before << " shrunk, " << climbing
              << " climbing, " << grown << " grown, " << restored << " after the restart\n";
    StopCleanly(*game, kExitTimeout);
}

}  // namespace
