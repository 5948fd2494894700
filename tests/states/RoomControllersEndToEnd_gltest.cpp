// The rooms' hard-wired controllers and the orientation's head in the real
// binary, driven as a player would: b2's door follows b1's wall switch and
// its banner runs its pages, c0's dragged slide lights its gear puzzle's
// left lamp, d2's switch lights its dome and brightens the picture, d2's
// lock takes a gem once the dark room's gears turn, and the orientation
// world grows a head in its own colours.
#include <gtest/gtest.h>

#include <unistd.h>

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
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 60.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;
const Box kWhole{0, 0, kWidth, kHeight};

bool Any(const Rgb&) { return true; }

// A lamp's tube while its lamp burns: drawn unlit in near white.
bool Burning(const Rgb& p) { return p.r > 170 && p.g > 170 && p.b > 170; }

// The head's texture: warm skin, red well above green above blue.
bool Skin(const Rgb& p) { return p.r > 90 && p.r > p.g + 20 && p.g > p.b + 8; }

int Area(const Box& box) { return (box.x1 - box.x0) * (box.y1 - box.y0); }

// Pixels of the box whose colour moved by more than a trace between two
// pictures.
int Changed(SDL_Surface* a, SDL_Surface* b, const Box& box) {
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    return count;
}

// The box two room points span in a room's view (centred on (cx, -15), b2's
// on -20) while the pointer rests at (px, py): the view leans toward the
// pointer as WhereSeen models it.
Box SeenWithPointerAt(int px, int py, const glm::vec3& a, const glm::vec3& b, float cx = -20.0f) {
    const float cy = -15.0f;
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    const glm::vec3 eye(cx + (px - kWidth / 2.0f) * 1280.0f / kWidth * 0.025f,
                        cy + (py - kHeight / 2.0f) * 720.0f / kHeight * 0.025f, -5.0f);
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(cx, cy, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    int x[2], y[2];
    for (int i = 0; i < 2; ++i) {
        const glm::vec4 clip = projection * view * glm::vec4(i == 0 ? a : b, 1.0f);
        x[i] = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
        y[i] = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight);
    }
    return Box{std::min(x[0], x[1]), std::min(y[0], y[1]), std::max(x[0], x[1]), std::max(y[0], y[1])};
}

// Waits until two pictures in a row agree over the box (clipped to the
// window): the view has come to rest there.
bool HoldsStill(const GameProcess& game, const std::string& dir, Box box, double timeoutSeconds) {
    box = Box{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, kWidth), std::min(box.y1, kHeight)};
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> before(FreshScreenshot(game, dir), SDL_FreeSurface);
    return before && PollUntil(
                         [&] {
                             std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> now(FreshScreenshot(game, dir),
                                                                                      SDL_FreeSurface);
                             if (!now) return false;
                             const bool still = Changed(before.get(), now.get(), box) * 50 <= Area(box);
                             before = std::move(now);
                             return still;
                         },
                         timeoutSeconds);
}

class RoomControllersEndToEnd : public OwnDisplayTest {
protected:
    std::unique_ptr<GameProcess> Start(const std::string& settings, const std::string& save,
                                       const std::string& state) {
        if (!GameProcess::PrepareUser(dir.Path(), settings, save)) {
            ADD_FAILURE() << "no user directory";
            return nullptr;
        }
        auto game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"});
        if (!game->WaitForLog("New State set as current State in StateManager: " + state, kStartTimeout)) {
            ADD_FAILURE() << game->ReadLog();
            return nullptr;
        }
        return game;
    }
    void SlideLightsTheLeftLamp(const GameProcess& game, const std::string& window);
    // The mean level of a fresh picture's channels; -1 without one.
    double MeanLevel(const GameProcess& game) {
        Picture picture(game, dir.Path(), true);
        long sum = 0;
        if (picture.Count(kWhole, Any, &sum) <= 0) return -1.0;
        return static_cast<double>(sum) / (3.0 * kWidth * kHeight);
    }
};

// c0's gear puzzle (its middle (-30, -15)): 11 turns by itself, and 12
// turns the other way only through the slide's gear and the arm's; the
// slide's gear, pushed from the rail's middle (-38) to its -x end (the
// view's right), closes the train, and the left lamp's tube (x -45, 4
// below the ceiling line) goes from dark to burning white. Looked at each
// time with the pointer resting where the slide's gear began, so the view
// leans alike.
void RoomControllersEndToEnd::SlideLightsTheLeftLamp(const GameProcess& game, const std::string& window) {
    int gx = 0, gy = 0;
    WhereSeen(kWidth, kHeight, -30.0f, -15.0f, glm::vec3(-38.0f, -15.0f, 28.25f), gx, gy);
    // The tube's middle stretch and a little above and below it.
    const Box tube = SeenWithPointerAt(gx, gy, {-48.0f, -3.0f, 28.5f}, {-42.0f, -5.0f, 28.5f}, -30.0f);
    ASSERT_GT(Area(tube), 0);
    auto burning = [&] { return Picture(game, dir.Path(), true).Count(tube, Burning); };
    PointInWindow(window, gx, gy);
    EXPECT_TRUE(HoldsStill(game, dir.Path(), tube, kStepTimeout));
    const int dark = burning();
    EXPECT_LT(dark, 10) << "the left tube burns before the train is closed";
    int lit = dark;
    for (int attempt = 0; attempt < 3 && lit < 40; ++attempt) {
        PointInWindow(window, gx, gy);
        Shell("xdotool mousedown --window " + window + " 1");
        for (int step = 1; step <= 10; ++step) {
            Shell("xdotool mousemove --window " + window + " " + std::to_string(std::min(gx + 15 * step, kWidth - 2)) +
                  " " + std::to_string(gy));
            usleep(150000);
        }
        usleep(4000000);
        Shell("xdotool mouseup --window " + window + " 1");
        // Let go where it ended: a pointer back at the start while the
        // button still reads down would pull the gear back.
        usleep(1500000);
        PointInWindow(window, gx, gy);
        HoldsStill(game, dir.Path(), tube, kStepTimeout);
        PollUntil([&] { return (lit = burning()) >= 40; }, 15.0);
    }
    EXPECT_GE(lit, 40) << "near-white pixels of the left tube; " << dark << " before, in " << tube.x0 << ","
                       << tube.y0 << " - " << tube.x1 << "," << tube.y1 << "\n"
                       << game.ReadLog();
}

// With b1's switch saved on, b2's controller powers the indicator of door
// 1, which unlocks (saved) and opens the door: a click in its doorway walks
// on into c0, where the slide's gear is dragged into the gear train.
TEST_F(RoomControllersEndToEnd, B1sSwitchOpensB2sDoorAndC0sSlideLightsItsLamp) {
    std::unique_ptr<GameProcess> game =
        Start(RoomViewSettings("triangleFactory", "room_factory1_b2", kWidth, kHeight),
              "room_factory1_b1_WALLSWITCH1_STATE true", "RoomNavigationState");
    ASSERT_NE(game, nullptr);
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForSave(dir.Path(), "LOCK_room_factory1_b2_1_UNLOCKED true", kStepTimeout))
        << game->ReadLog();
    // The banner (object 3, at (-20, -4, -1), scale 0.2: its screen 10.6 x
    // 2.4 at z 28.6, its frame's lower bar y -6.4 to -5.26 at z 28.48) runs
    // its pages while the switch is on: with the pointer resting on it, its
    // screen changes from one picture to a later one while the bar stays as
    // it was. A bar that moved means the view was still leaning: the later
    // picture becomes the one to compare with.
    int bx = 0, by = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-20.0f, -4.0f, 28.6f), bx, by);
    PointInWindow(window, bx, by);
    const Box screen = SeenWithPointerAt(bx, by, {-24.5f, -3.1f, 28.6f}, {-15.5f, -4.9f, 28.6f});
    const Box bar = SeenWithPointerAt(bx, by, {-24.5f, -5.5f, 28.48f}, {-15.5f, -6.2f, 28.48f});
    ASSERT_GT(bar.y1, bar.y0);
    ASSERT_LT(screen.y1, bar.y0) << "the screen above the bar";
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> before(FreshScreenshot(*game, dir.Path()), SDL_FreeSurface);
    ASSERT_NE(before, nullptr);
    int screenChanged = 0, barChanged = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> now(FreshScreenshot(*game, dir.Path()),
                                                                     SDL_FreeSurface);
            if (!now) return false;
            screenChanged = Changed(before.get(), now.get(), screen);
            barChanged = Changed(before.get(), now.get(), bar);
            if (barChanged * 20 > Area(bar)) {
                before = std::move(now);
                return false;
            }
            return screenChanged * 10 > Area(screen);
        },
        kStepTimeout))
        << screenChanged << " of the screen's " << Area(screen) << " pixels changed, " << barChanged << " of the bar's "
        << Area(bar);
    // Door 1 (swinging right, at x -26.67 on the floor of a room whose
    // middle is (-20, -15)) stands open, its panel swung aside: the doorway
    // beside it leads on. A click a slow frame missed is made again; a
    // little to either side if the first place shows the panel.
    const float across[] = {-25.4f, -25.9f, -24.9f, -25.4f};
    bool walked = false;
    for (int attempt = 0; attempt < 4 && !walked; ++attempt) {
        int x = 0, y = 0;
        WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(across[attempt], -25.5f, 30.0f), x, y);
        PointInWindow(window, x, y);
        // The banner above never holds still: only the doorway has to. Not
        // a check, only a wait for the view to lean: on a loaded machine the
        // pictures may never agree, and the click is still made and judged.
        HoldsStill(*game, dir.Path(), Box{x - 40, y - 30, x + 40, y + 30}, kStepTimeout);
        ClickInWindow(window, x, y);
        walked = WaitForSave(dir.Path(), "lastStateID room_factory1_c0", 15.0);
    }
    EXPECT_TRUE(walked) << game->ReadLog();
    if (walked) SlideLightsTheLeftLamp(*game, window);
    StopCleanly(*game, kExitTimeout);
}

// d2 starts with its switch saved off, the dome dark; the switch turns the
// dome's spot and point up and flashes the picture, which settles brighter
// than it was.
TEST_F(RoomControllersEndToEnd, D2sSwitchBrightensThePicture) {
    std::unique_ptr<GameProcess> game = Start(RoomViewSettings("hexFactory", "room_factory2_d2", kWidth, kHeight),
                                              "room_factory2_d2_WALLSWITCH1_STATE false", "RoomNavigationState");
    ASSERT_NE(game, nullptr);
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    // The switch's plate stands 0.4 before the back wall at (-6, -18).
    int px = 0, py = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-6.0f, -18.0f, 29.6f), px, py);
    PointInWindow(window, px, py);
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), kStepTimeout));
    const double dark = MeanLevel(*game);
    ASSERT_GE(dark, 0.0);

    bool pressed = false;
    for (int attempt = 0; attempt < 4 && !pressed; ++attempt) {
        PointInWindow(window, px, py);
        ClickInWindow(window, px, py);
        pressed = WaitForSave(dir.Path(), "room_factory2_d2_WALLSWITCH1_STATE true", 15.0);
    }
    ASSERT_TRUE(pressed) << "switch at " << px << ", " << py << "\n" << game->ReadLog();
    // The flash eases out over two seconds; the lit dome stays.
    double lit = dark;
    PollUntil([&] { return (lit = MeanLevel(*game)) > dark + 3.0; }, kStepTimeout);
    EXPECT_GT(lit, dark + 3.0) << "the picture's mean level: " << dark << " dark";
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), kStepTimeout));
    const double settled = MeanLevel(*game);
    EXPECT_GT(settled, dark + 1.0) << "settled at " << settled << ", dark " << dark;
    StopCleanly(*game, kExitTimeout);
}

// d2 dark from the save: its vine drops, cog 525 turns 420, and the lock of
// door 1 takes the one gem of the save, dragged from the row onto it. The
// gears need a while to free the lock, so the drag is tried again until the
// lock is saved open.
TEST_F(RoomControllersEndToEnd, D2sLockTakesAGemOnceTheDarkRoomsGearsTurn) {
    std::unique_ptr<GameProcess> game =
        Start(RoomViewSettings("hexFactory", "room_factory2_d2", kWidth, kHeight),
              "room_factory2_d2_WALLSWITCH1_STATE false\rINVENTORY_GEMS 1", "RoomNavigationState");
    ASSERT_NE(game, nullptr);
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    // The lock stands 0.5 before the back wall at (-32, -18); the gem lies
    // alone in the inventory's row.
    int lx = 0, ly = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-32.0f, -18.0f, 29.5f), lx, ly);
    const int gx = 318, gy = 328;
    PointInWindow(window, lx, ly);
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), kStepTimeout));

    const std::string key = "LOCK_room_factory2_d2_1_UNLOCKED true";
    bool unlocked = false;
    for (int attempt = 0; attempt < 6 && !unlocked; ++attempt) {
        DragInWindow(window, gx, gy, lx, ly);
        unlocked = WaitForSave(dir.Path(), key, 10.0);
    }
    EXPECT_TRUE(unlocked) << "lock at " << lx << ", " << ly << "\n" << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "INVENTORY_GEMS 0", 10.0));
    StopCleanly(*game, kExitTimeout);
}

// The orientation grows its head at the end of its second step (17 s in):
// the picture then holds a patch in the head's own skin colours, where
// before it held none (the head stands some 150 units from the camera).
// In the same moment its tape goes into the deck, the headset's cable
// running there, and no step of the presentation is skipped.
TEST_F(RoomControllersEndToEnd, TheOrientationsHeadShowsItsColoursAndItsTapeGoesIntoTheDeck) {
    std::unique_ptr<GameProcess> game =
        Start(TapeWorldSettings("orientation", "hexFactory", kWidth, kHeight), "", "TapeWorldState");
    ASSERT_NE(game, nullptr);
    Picture first(*game, dir.Path());
    const int before = first.Count(kWhole, Skin);
    ASSERT_GE(before, 0);
    // 17 s of the game's clock: within 25 s, which a slow machine's long
    // frames may stretch on the wall.
    EXPECT_TRUE(game->WaitForLog("The orientation's tape goes into its deck.", 60.0))
        << game->ReadLog();
    EXPECT_EQ(game->ReadLog().find("The orientation world"), std::string::npos) << game->ReadLog();
    int skin = before;
    PollUntil(
        [&] {
            Picture picture(*game, dir.Path());
            return (skin = picture.Count(kWhole, Skin)) > before + 400;
        },
        90.0, 0.5);
    EXPECT_GT(skin, before + 400) << "skin-coloured pixels: " << before << " before the head grew";
    StopCleanly(*game, kExitTimeout);
}

}  // namespace
