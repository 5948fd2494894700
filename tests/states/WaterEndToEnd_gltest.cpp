// Water in the real binary, driven with xdotool as a player would: the
// cylinder factory's basin room with four of its five flags saved, whose
// wall fan turns and ground fog drifts, and whose big button (the fifth)
// turns the drains' lights from red-orange to pale cyan and lets the water,
// and the raft on it, sink; the fall of b3, whose
// picture moves inside it and stands still beside it; the coast's sea,
// which lifts and drops the cassette floating on it; the stream's river and
// pool, which fill the lower part of its view. One game each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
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
const double kLookTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Where a point of a room shows while the pointer rests at (px, py): the
// pointer's offset from the middle moves the eye, which keeps looking at
// the room's middle (cx, cy, 20) from z -5 (the model of WhereSeen, for a
// point the pointer does not rest on). A room's own point (x, y, z) stands
// at (x, y, 30 + z).
SDL_Point SeenFrom(int px, int py, float cx, float cy, const glm::vec3& local) {
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    const glm::vec3 eye(cx + (px - kWidth / 2.0f) * 1280.0f / kWidth * 0.025f,
                        cy + (py - kHeight / 2.0f) * 720.0f / kHeight * 0.025f, -5.0f);
    const glm::vec4 clip = projection * glm::lookAt(eye, glm::vec3(cx, cy, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                           glm::vec4(local.x, local.y, 30.0f + local.z, 1.0f);
    return SDL_Point{static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
                     static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
}

// The box round two room points, as seen with the pointer at (px, py),
// kept inside the window.
Box BoxFrom(int px, int py, float cx, float cy, const glm::vec3& a, const glm::vec3& b) {
    const SDL_Point p = SeenFrom(px, py, cx, cy, a), q = SeenFrom(px, py, cx, cy, b);
    return Box{std::max(0, std::min(p.x, q.x)), std::max(0, std::min(p.y, q.y)), std::min(kWidth, std::max(p.x, q.x)),
               std::min(kHeight, std::max(p.y, q.y))};
}

std::string Describe(const Box& box) {
    std::ostringstream out;
    out << "(" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ")";
    return out.str();
}

// The mean of each channel over a box of a picture.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanOf(SDL_Surface* picture, const Box& box) {
    Mean m;
    long n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb p = PixelAt(picture, x, y);
            m.r += p.r;
            m.g += p.g;
            m.b += p.b;
            ++n;
        }
    if (n > 0) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// How many 8 x 8 blocks of the box differ in their mean level by more than
// 3 (or the given level) between two pictures (film grain averages out
// within a block), and how many blocks there are.
int BlocksApart(SDL_Surface* a, SDL_Surface* b, const Box& box, int& blocks, long level = 3) {
    int apart = 0;
    blocks = 0;
    for (int by = box.y0; by + 8 <= box.y1; by += 8)
        for (int bx = box.x0; bx + 8 <= box.x1; bx += 8) {
            long sa = 0, sb = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                    sa += p.r + p.g + p.b;
                    sb += q.r + q.g + q.b;
                }
            ++blocks;
            apart += std::labs(sa - sb) > 3L * level * 64;
        }
    return apart;
}

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// ---------------------------------------------------------------------------
// The basin room, room_factory3_c2 (50 x 30, its middle (-25, -15)).

const float kC2X = -25.0f, kC2Y = -15.0f;

// The big button's yellow cap.
bool Yellow(const Rgb& p) { return p.r > 150 && p.g > 150 && p.b < 110; }
// The raft's boards and barrels under the pale cyan light (under the
// red-orange one the pale doors behind it pass too).
bool Wood(const Rgb& p) { return p.r > 40 && p.r > p.g + 10 && p.g > p.b; }

class WaterEndToEnd : public OwnDisplayTest {
protected:
    // Rests the pointer on the big button: the view leans toward the
    // pointer, so the yellow cap is looked for where the pointer is until
    // it stands under it in a still view (bounded).
    void RestOnButton(const GameProcess& game, const std::string& window, SDL_Point& at) {
        SDL_Point last{-1000, -1000};
        for (int i = 0; i < 12; ++i) {
            Pointer(window, at.x, at.y);
            usleep(1500000);
            Picture picture(game, dir.Path());
            SDL_Point centre = at;
            if (picture.Count(Box{at.x - 30, at.y - 30, at.x + 30, at.y + 30}, Yellow, nullptr, &centre) <= 20) continue;
            const bool still = std::abs(centre.x - last.x) <= 2 && std::abs(centre.y - last.y) <= 2;
            last = centre;
            if (!still) continue;
            if (std::abs(centre.x - at.x) <= 3 && std::abs(centre.y - at.y) <= 3) break;
            at = centre;
            last = SDL_Point{-1000, -1000};
        }
        Pointer(window, at.x, at.y);
        usleep(1500000);
    }
};

// Flags 1, 2, 4 and 5 saved: the basin is full and its drains shine
// red-orange. The button raises flag 3: the controller runs the drains at
// once (pale cyan), and the water falls at 0.1 of its level a second, so
// that within 12 s the water and the raft riding it stand clearly lower.
TEST_F(WaterEndToEnd, TheBasinRoomsButtonTurnsTheDrainsCyanAndLowersTheWaterAndTheRaft) {
    ASSERT_TRUE(GameProcess::PrepareUser(
        dir.Path(), RoomViewSettings("cylinderFactory", "room_factory3_c2", kWidth, kHeight),
        "CYLINDER_LOCK_SWITCH_1 true\rCYLINDER_LOCK_SWITCH_2 true\rCYLINDER_LOCK_SWITCH_4 true\r"
        "CYLINDER_LOCK_SWITCH_5 true\r"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    // The button (object 0) at (-5, -14), its cap 0.6 in front of the wall.
    int bx = 0, by = 0;
    WhereSeen(kWidth, kHeight, kC2X, kC2Y, glm::vec3(-5.0f, -14.0f, 29.4f), bx, by);
    SDL_Point at{bx, by};
    RestOnButton(game, window, at);

    // With the pointer resting there: the back wall over the water between
    // the two drains' lights, and the raft's place.
    const Box wall = BoxFrom(at.x, at.y, kC2X, kC2Y, {-46.0f, -24.0f, 0.0f}, {-30.0f, -19.0f, 0.0f});
    const Box raft = BoxFrom(at.x, at.y, kC2X, kC2Y, {-45.0f, -31.0f, -4.5f}, {-25.0f, -21.0f, -4.5f});
    const std::string where = "wall " + Describe(wall) + ", raft " + Describe(raft);

    // Full, once the room has faded in and the view rests (two looks agree
    // on the wall): the wall over the water is warm, red over blue.
    Mean before, last;
    ASSERT_TRUE(PollUntil(
        [&] {
            SDL_Surface* picture = FreshScreenshot(game, dir.Path());
            if (!picture) return false;
            last = before;
            before = MeanOf(picture, wall);
            SDL_FreeSurface(picture);
            return before.r > 20 && std::fabs(before.r - last.r) < 2 && std::fabs(before.b - last.b) < 2;
        },
        kLookTimeout))
        << where << ": the wall " << before.r << ", " << before.g << ", " << before.b;
    EXPECT_GT(before.r, before.b) << "red-orange light on the wall over the water: " << before.r << ", " << before.g
                                  << ", " << before.b << " at " << where;

    // The view at rest, the wall fan's blades turn and the ground fog by the
    // doors drifts: later pictures differ from this one there, while the
    // wall between them stands still. The fog is a faint haze: a block of it
    // counts when its mean level moved by more than 1.
    {
        const Box blades = BoxFrom(at.x, at.y, kC2X, kC2Y, {-10.0f, -8.0f, -1.2f}, {-6.0f, -4.0f, -1.2f});
        const Box fog = BoxFrom(at.x, at.y, kC2X, kC2Y, {-16.0f, -29.5f, -2.5f}, {-2.0f, -23.0f, -2.5f});
        const Box still = BoxFrom(at.x, at.y, kC2X, kC2Y, {-30.0f, -12.0f, 0.0f}, {-24.0f, -7.0f, 0.0f});
        SDL_Surface* first = FreshScreenshot(game, dir.Path());
        ASSERT_NE(first, nullptr);
        int bladeBlocks = 0, fogBlocks = 0, stillBlocks = 0, bladesApart = 0, fogApart = 0, stillApart = 0;
        const bool moved = PollUntil(
            [&] {
                SDL_Surface* later = FreshScreenshot(game, dir.Path());
                if (!later) return false;
                bladesApart = BlocksApart(first, later, blades, bladeBlocks);
                fogApart = BlocksApart(first, later, fog, fogBlocks, 1);
                stillApart = BlocksApart(first, later, still, stillBlocks);
                SDL_FreeSurface(later);
                return bladesApart >= 2 && fogApart >= 4;
            },
            30.0);
        SDL_FreeSurface(first);
        const std::string boxes = "blades " + Describe(blades) + ", fog " + Describe(fog) + ", wall " + Describe(still);
        EXPECT_TRUE(moved) << bladesApart << " of " << bladeBlocks << " blade blocks and " << fogApart << " of "
                           << fogBlocks << " fog blocks apart at " << boxes;
        EXPECT_LE(stillApart * 10, stillBlocks) << stillApart << " of " << stillBlocks << " wall blocks at " << boxes;
    }

    // The press saves flag 3 (a click the game missed is made again; one it
    // took is not, as that would not undo it but would waste the bound).
    bool pressed = false;
    for (int attempt = 0; attempt < 4 && !pressed; ++attempt) {
        if (attempt > 0) RestOnButton(game, window, at);
        Pointer(window, at.x, at.y);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(1000000);
        Shell("xdotool mouseup --window " + window + " 1");
        pressed = PollUntil([&] { return SaveHas(dir.Path(), "CYLINDER_LOCK_SWITCH_3 true"); }, 15.0);
    }
    ASSERT_TRUE(pressed) << "the button at " << at.x << ", " << at.y << "\n" << game.ReadLog();
    const Clock::time_point press = Clock::now();

    // Pale cyan: blue over red on the same wall. The lights change on the
    // frame after the controller sees the flag; the look is bounded by a
    // busy machine's frames, not by the game's 2 s.
    Mean after;
    EXPECT_TRUE(PollUntil(
        [&] {
            SDL_Surface* picture = FreshScreenshot(game, dir.Path());
            if (!picture) return false;
            after = MeanOf(picture, wall);
            SDL_FreeSurface(picture);
            return after.b > after.r + 2.0 && after.b - after.r > before.b - before.r + 6.0;
        },
        20.0))
        << "the wall " << before.r << ", " << before.g << ", " << before.b << " then " << after.r << ", " << after.g
        << ", " << after.b << " at " << where;
    const double cyanAfter = Since(press);

    // The raft now, under the light it keeps: the level has barely begun to
    // fall (the ease is slow at its ends).
    SDL_Point raftBefore{0, 0};
    const int wood = Picture(game, dir.Path()).Count(raft, Wood, nullptr, &raftBefore);
    ASSERT_GT(wood, 500) << "the raft's boards at " << where;

    // Lower: the raft rides 2 above the water's surface (it reads the
    // surface's height every frame), so its boards go down the window by a
    // set margin as the level falls. The level takes 10 s of game time to
    // fall; a slow machine stretches that.
    SDL_Point raftAfter = raftBefore;
    const int margin = 12;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture(game, dir.Path()).Count(raft, Wood, nullptr, &raftAfter);
            return raftAfter.y >= raftBefore.y + margin;
        },
        90.0))
        << "the raft's boards at " << raftBefore.y << " then " << raftAfter.y << ", at " << where;
    std::cout << "cyan " << cyanAfter << " s and lowered " << Since(press) << " s after the press\n";

    StopCleanly(game, kExitTimeout);
}

// The fall of b3 (40 x 30, its middle (-20, -15)) pours down the back wall
// at x -34: its streaks scroll, so two pictures half a second apart differ
// inside it, while the wall beside the entrance door, far from it, stays as
// it was.
TEST_F(WaterEndToEnd, TheFallOfB3MovesInsideAndStandsStillOutside) {
    ASSERT_TRUE(GameProcess::PrepareUser(
        dir.Path(), RoomViewSettings("cylinderFactory", "room_factory3_b3", kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    // The pointer rests on the fall's middle; once the view rests there,
    // the fall (8 wide at scale 0.8, from 17.56 above to 23.15 below its
    // place at scale 0.6) and a stretch of wall on the other side.
    int px = 0, py = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-34.0f, -15.0f, 27.0f), px, py);
    PointInWindow(window, px, py);
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kLookTimeout));
    const Box fall = BoxFrom(px, py, -20.0f, -15.0f, {-36.5f, -26.0f, -3.0f}, {-31.5f, -6.0f, -3.0f});
    const Box beside = BoxFrom(px, py, -20.0f, -15.0f, {-12.0f, -12.0f, 0.0f}, {-2.0f, -2.0f, 0.0f});

    // Pairs of pictures about half a second apart, until one pair shows
    // both (bounded): the fall moving, the wall still.
    int fallApart = 0, fallBlocks = 0, besideApart = 0, besideBlocks = 0;
    const bool seen = PollUntil(
        [&] {
            SDL_Surface* first = FreshScreenshot(game, dir.Path());
            usleep(500000);
            SDL_Surface* second = FreshScreenshot(game, dir.Path());
            bool both = false;
            if (first && second) {
                fallApart = BlocksApart(first, second, fall, fallBlocks);
                besideApart = BlocksApart(first, second, beside, besideBlocks);
                both = fallApart * 5 >= fallBlocks && besideApart * 50 <= besideBlocks;
            }
            if (first) SDL_FreeSurface(first);
            if (second) SDL_FreeSurface(second);
            return both;
        },
        kLookTimeout);
    EXPECT_TRUE(seen) << fallApart << " of " << fallBlocks << " blocks of the fall " << Describe(fall) << " and "
                      << besideApart << " of " << besideBlocks << " beside it " << Describe(beside) << " changed";
    StopCleanly(game, kExitTimeout);
}

// ---------------------------------------------------------------------------
// Tape worlds, started as the developer start does, the pointer in the
// middle where the following cameras hold their resting view.

class WaterWorldEndToEnd : public OwnDisplayTest {
protected:
    std::string Start(GameProcess*& game, const std::string& world, const std::string& factory) {
        if (!GameProcess::PrepareUser(dir.Path(), "START_STATE TapeWorldState\rSTART_TAPE " + world +
                                                      "\rSTART_FACTORY " + factory + "\rRES_W " +
                                                      std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight)))
            return "";
        game = new GameProcess(dir.Path(), {"-log"});
        if (!game->WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
            return "";
        const std::string window = WindowOf(*game);
        if (!window.empty()) PointInWindow(window, kWidth / 2, kHeight / 2);
        return window;
    }
};

// The coast's cassette (the red of its skin) on the sea's swell, which
// comes round about every 3 s: over 3 s its boards' middle rises and falls
// by several pixels in the window.
bool CassetteRed(const Rgb& p) { return p.r > 150 && p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20; }

TEST_F(WaterWorldEndToEnd, TheCoastsCassetteRisesAndFallsWithTheSea) {
    GameProcess* started = nullptr;
    const std::string window = Start(started, "coast", "squareFactory");
    std::unique_ptr<GameProcess> game(started);
    ASSERT_TRUE(game) << "the game did not start";
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    // The cassette floats just left of the middle (+x is to the left, the
    // camera looking along +z), on the near sea below the horizon; the
    // flag's red band stands further right.
    const Box sea{kWidth * 5 / 16, kHeight / 3, kWidth * 9 / 16, kHeight * 3 / 5};
    // Seen once the entry's burst of brightness has gone: its red shows.
    int red = 0;
    ASSERT_TRUE(PollUntil([&] { return (red = Picture(*game, dir.Path()).Count(sea, CassetteRed)) > 150; },
                          kLookTimeout))
        << red << " red pixels in " << Describe(sea);
    // Its middle over 3 s and more, until the heights it took span the
    // margin (bounded).
    int lowest = kHeight, highest = 0, looks = 0;
    const Clock::time_point start = Clock::now();
    const bool bobbed = PollUntil(
        [&] {
            SDL_Point centre{0, 0};
            if (Picture(*game, dir.Path()).Count(sea, CassetteRed, nullptr, &centre) > 100) {
                ++looks;
                lowest = std::min(lowest, centre.y);
                highest = std::max(highest, centre.y);
            }
            return Since(start) >= 3.0 && highest - lowest >= 4;
        },
        kLookTimeout);
    EXPECT_TRUE(bobbed) << "the cassette's middle between " << lowest << " and " << highest << " over " << looks
                        << " looks";
    StopCleanly(*game, kExitTimeout);
}

// The stream's river (green-teal) and pool (blue) under the ride: the
// lower third of the view is mostly water, not grass.
bool WaterHue(const Rgb& p) { return p.b > p.r + 35 && p.g > p.r + 20; }

TEST_F(WaterWorldEndToEnd, TheStreamsRiverAndPoolFillTheLowerBand) {
    GameProcess* started = nullptr;
    const std::string window = Start(started, "stream", "triangleFactory");
    std::unique_ptr<GameProcess> game(started);
    ASSERT_TRUE(game) << "the game did not start";
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    const Box band{0, kHeight * 2 / 3, kWidth, kHeight};
    const int area = kWidth * (kHeight - kHeight * 2 / 3);
    int water = 0;
    EXPECT_TRUE(PollUntil([&] { return (water = Picture(*game, dir.Path()).Count(band, WaterHue)) * 3 >= area; },
                          kLookTimeout))
        << water << " water pixels of " << area << " in the lower band";
    StopCleanly(*game, kExitTimeout);
}

}  // namespace
