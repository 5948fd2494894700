// The rooms' hard-wired controllers and the orientation's head in the real
// binary, driven as a player would: b2's door follows b1's wall switch, d2's
// switch lights its dome and brightens the picture, and the orientation
// world grows a head in its own colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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

// The head's texture: warm skin, red well above green above blue.
bool Skin(const Rgb& p) { return p.r > 90 && p.r > p.g + 20 && p.g > p.b + 8; }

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
    // The mean level of a fresh picture's channels; -1 without one.
    double MeanLevel(const GameProcess& game) {
        Picture picture(game, dir.Path(), true);
        long sum = 0;
        if (picture.Count(kWhole, Any, &sum) <= 0) return -1.0;
        return static_cast<double>(sum) / (3.0 * kWidth * kHeight);
    }
};

// With b1's switch saved on, b2's controller powers the indicator of door
// 1, which unlocks (saved) and opens the door: a click in its doorway walks
// on into c0.
TEST_F(RoomControllersEndToEnd, B1sSwitchOnOpensB2sDoorOne) {
    std::unique_ptr<GameProcess> game =
        Start(RoomViewSettings("triangleFactory", "room_factory1_b2", kWidth, kHeight),
              "room_factory1_b1_WALLSWITCH1_STATE true", "RoomNavigationState");
    ASSERT_NE(game, nullptr);
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForSave(dir.Path(), "LOCK_room_factory1_b2_1_UNLOCKED true", kStepTimeout))
        << game->ReadLog();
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
        SDL_FreeSurface(StillScreenshot(*game, dir.Path(), kStepTimeout));
        ClickInWindow(window, x, y);
        walked = WaitForSave(dir.Path(), "lastStateID room_factory1_c0", 15.0);
    }
    EXPECT_TRUE(walked) << game->ReadLog();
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

// The orientation grows its head at the end of its second step (17 s in):
// the picture then holds a patch in the head's own skin colours, where
// before it held none (the head stands some 150 units from the camera).
TEST_F(RoomControllersEndToEnd, TheOrientationsHeadShowsItsColours) {
    std::unique_ptr<GameProcess> game =
        Start(TapeWorldSettings("orientation", "hexFactory", kWidth, kHeight), "", "TapeWorldState");
    ASSERT_NE(game, nullptr);
    Picture first(*game, dir.Path());
    const int before = first.Count(kWhole, Skin);
    ASSERT_GE(before, 0);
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
