// The spiral factory's b1 in the real binary: its airlock keeps sliding
// open and slamming shut, so two pictures of the resting view differ at the
// airlock while the doors beside it hold.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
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
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;

// b1 is 40 x 30, its middle (-20, -35). With the pointer resting in the
// middle of the window the eye looks at the room's middle (z 20) from z -5;
// a room's own point stands at z 30 + its local z.
const float kCx = -20.0f, kCy = -35.0f;

SDL_Point Seen(const glm::vec3& local) {
    // The room camera's 45 is read as radians, as the game reads it.
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    const glm::vec4 clip = projection *
                           glm::lookAt(glm::vec3(kCx, kCy, -5.0f), glm::vec3(kCx, kCy, 20.0f), glm::vec3(0, 1, 0)) *
                           glm::vec4(local.x, local.y, 30.0f + local.z, 1.0f);
    return SDL_Point{static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
                     static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
}

Box Around(const glm::vec3& a, const glm::vec3& b) {
    const SDL_Point p = Seen(a), q = Seen(b);
    return Box{std::max(0, std::min(p.x, q.x)), std::max(0, std::min(p.y, q.y)), std::min(kWidth, std::max(p.x, q.x)),
               std::min(kHeight, std::max(p.y, q.y))};
}

// The box's pixels of a picture, row by row.
std::vector<Rgb> Crop(SDL_Surface* picture, const Box& box) {
    std::vector<Rgb> pixels;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) pixels.push_back(PixelAt(picture, x, y));
    return pixels;
}

// Pixels whose colour moved by more than 40 levels in a channel.
int Changed(const std::vector<Rgb>& before, const std::vector<Rgb>& after) {
    int changed = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const Rgb &a = before[i], &b = after[i];
        changed += std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
    }
    return changed;
}

std::string Describe(const Box& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + "-" + std::to_string(b.x1) + "," + std::to_string(b.y1) + " ";
}

using AirlockEndToEnd = OwnDisplayTest;

TEST_F(AirlockEndToEnd, TheAirlockMovesWhileTheDoorsBesideItHold) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), RoomViewSettings("spiralFactory", "room_factory4_b1", kWidth,
                                                                      kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, kWidth / 2, kHeight / 2);
    // The airlock stands at x -36 on the left wall, 6 wide and 20 high; doors
    // 0 and 1 stand at x -10 and -20 on the floor line (-50), clear of the
    // field, the globe and the crate.
    const Box airlock = Around({-39.0f, -49.0f, -1.0f}, {-33.0f, -32.0f, -1.0f});
    const Box doors = Around({-22.0f, -49.0f, 0.0f}, {-18.0f, -42.0f, 0.0f});
    // Once the entry has faded in, the doors hold from picture to picture.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), 60.0));
    SDL_Surface* first = FreshScreenshot(game, dir.Path());
    ASSERT_NE(first, nullptr);
    const std::vector<Rgb> doorsFirst = Crop(first, doors);
    // Every two pictures are compared: against the first alone, a first
    // caught half open changes only half the way, which a loaded machine's
    // few pictures left short of the mark.
    std::vector<std::vector<Rgb>> airlocks{Crop(first, airlock)};
    SDL_FreeSurface(first);
    int moved = 0, held = 0;
    const bool seen = LookUntil(game, dir.Path(), 30.0, [&](SDL_Surface* now) {
        const std::vector<Rgb> airlockNow = Crop(now, airlock);
        for (const std::vector<Rgb>& earlier : airlocks) moved = std::max(moved, Changed(earlier, airlockNow));
        airlocks.push_back(airlockNow);
        held = Changed(doorsFirst, Crop(now, doors));
        return moved > 150;
    });
    EXPECT_TRUE(seen) << Describe(airlock) << moved << " pixels of the airlock changed";
    EXPECT_LT(held, 20) << "pixels of the doors beside it changed";
    StopCleanly(game, kExitTimeout);
    EXPECT_EQ(game.ReadLog().find("airlock's model"), std::string::npos) << game.ReadLog();
}

}  // namespace
