// The square factory's field room in the real binary, as a player with the
// forest and road tapes would find it: a click on the field turns the view,
// warps the picture and tumbles the tapes back onto the shelf; both are
// saved warped by field 0, the room's door 1 opens, and the forest tape
// played from the shelf in the next room opens its warped world.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/FactoryWalk.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = kWalkWidth;
const int kHeight = kWalkHeight;
const Box kWhole{0, 0, kWidth, kHeight};
const std::string kRoomView = "New State set as current State in StateManager: RoomNavigationState";

// The field room's view rests on (-29, -7.5) until a run moves it halfway
// between doors 0 (x -10) and 1 (x -29). The field stands at (-29, -12),
// 29 deep; its column climbs 11 from there.
const float kViewX = -29.0f, kViewY = -7.5f;
const glm::vec3 kColumn(-29.0f, -6.5f, 28.5f);

// The forest skin's bright magenta, told from the road skin's pink beside
// it on the shelf by its hue.
bool ForestSkin(const Rgb& p) { return p.r > 150 && OfHue(p.r, p.g, p.b, TapeHue("forest"), 8.0); }

std::vector<Rgb> Pixels(const GameProcess& game, const std::string& dir) {
    std::vector<Rgb> pixels;
    Picture(game, dir).Count(kWhole, [&](const Rgb& p) {
        pixels.push_back(p);
        return true;
    });
    return pixels;
}

// The share of pixels that changed clearly between two pictures.
double ShareMoved(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.empty() || a.size() != b.size()) return 0.0;
    size_t moved = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 60) ++moved;
    return static_cast<double>(moved) / static_cast<double>(a.size());
}

class MagneticFieldEndToEnd : public OwnDisplayTest {};

TEST_F(MagneticFieldEndToEnd, TheFieldWarpsTheShelfsTapesAndOpensTheWayOn) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         RoomViewSettings("squareFactory", "room_factory0_c4", kWidth, kHeight),
                                         "TAPE_FOREST_STATE 0\rTAPE_ROAD_STATE 0"));
    // Each frame the same fifth of a second of the game's time however
    // slowly a busy machine draws it, so that the field's run lasts as many
    // pictures there as on a quiet machine, each pair of them as far apart:
    // a busy run on the wall's clock caught only the run's last pictures,
    // which moved less.
    GameProcess game(dir.Path(), {"-log"}, {{"HARROWTONE_FRAME_CLOCK", "1"}, {"HARROWTONE_CLOCK_SCALE", "2"}});
    ASSERT_TRUE(game.WaitForLog(kRoomView, kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    SDL_Point column{};
    WhereSeen(kWidth, kHeight, kViewX, kViewY, kColumn, column.x, column.y);
    PointInWindow(window, column.x, column.y);
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), 60.0));
    const double resting = ShareMoved(Pixels(game, dir.Path()), Pixels(game, dir.Path()));

    // A click the game missed is made again; one that took starts a run,
    // during which the picture keeps moving under the resting pointer.
    double running = 0.0;
    bool warped = false;
    for (int attempt = 0; attempt < 4 && !warped; ++attempt) {
        PointInWindow(window, column.x, column.y);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(600000);
        Shell("xdotool mouseup --window " + window + " 1");
        warped = PollUntil(
            [&] {
                running = std::max(running, ShareMoved(Pixels(game, dir.Path()), Pixels(game, dir.Path())));
                return running > std::max(0.04, 4.0 * resting);
            },
            6.0);
        if (SaveHas(dir.Path(), "TAPE_FOREST_STATE 1")) break;
    }
    EXPECT_TRUE(warped) << "share of the picture moving between two looks: " << resting << " at rest, " << running
                        << " after the click at " << column.x << ", " << column.y;
    ASSERT_TRUE(WaitForSave(dir.Path(), "TAPE_FOREST_STATE 1", 60.0))
        << ReadWholeFile(dir.File("user/save")) << "\n" << game.ReadLog();
    EXPECT_TRUE(SaveHas(dir.Path(), "TAPE_ROAD_STATE 1")) << ReadWholeFile(dir.File("user/save"));

    // Door 1 opened with the run's end; the view holds the point between
    // doors 0 and 1 from then on.
    RoomLayout c4 = ReadRoomLayout("room_factory0_c4");
    ASSERT_TRUE(c4.ok) << c4.problem;
    c4.cx = (-10.0f + -29.0f) / 2.0f;
    c4.cy = kViewY;
    std::string trail;
    ASSERT_TRUE(PassDoor(game, dir.Path(), window, c4, 1,
                         [&] { return SaveHas(dir.Path(), "lastStateID room_factory0_c0_b"); }, 120.0, trail))
        << trail << "\n" << ReadWholeFile(dir.File("user/save")) << "\n" << game.ReadLog();

    // Space opens the shelf (a press a slow frame missed is made again);
    // the forest tape stands on it right of the centre, and a click plays
    // its warped world.
    SDL_Point tape{-1, -1};
    int seen = 0;
    bool shelved = false;
    for (int attempt = 0; attempt < 4 && !shelved; ++attempt) {
        HoldKey(WindowOf(game), "space", 2000000);
        int previous = -1;
        shelved = PollUntil(
            [&] {
                seen = Picture(game, dir.Path()).Count(kWhole, ForestSkin, nullptr, &tape);
                const bool still = seen >= 200 && tape.x > kWidth / 2 && Settled(previous, seen);
                previous = seen;
                return still;
            },
            seen >= 50 ? 30.0 : 8.0);
    }
    ASSERT_TRUE(shelved) << seen << " forest pixels, last at " << tape.x << ", " << tape.y << "\n" << game.ReadLog();
    bool played = false;
    for (int attempt = 0; attempt < 4 && !played; ++attempt) {
        PointInWindow(WindowOf(game), tape.x, tape.y);
        usleep(500000);
        ClickInWindow(WindowOf(game), tape.x, tape.y);
        played = WaitForSave(dir.Path(), "forest_warp_0_VISITED true", 45.0);
    }
    EXPECT_TRUE(played) << ReadWholeFile(dir.File("user/save")) << "\n" << game.ReadLog();
    EXPECT_FALSE(SaveHas(dir.Path(), "forest_VISITED")) << "the plain world is not the one played";
    StopCleanly(game, kExitTimeout);
}

}  // namespace
