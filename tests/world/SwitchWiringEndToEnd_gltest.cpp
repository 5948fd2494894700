// Wall switches wired to their rooms in the real binary, driven with
// xdotool as a player would: the square factory's b0 lights up and lets the
// player on to c1; the hex factory's b3 saves its lock flag; the triangle
// factory's b1 display flickers and goes black when switched off; the
// square factory's c1, quit and continued, is as the player left it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomPlay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/TitleScreen.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;
const std::string kRoomView = "New State set as current State in StateManager: RoomNavigationState";

bool White(const Rgb& p) { return p.r > 180 && p.g > 180 && p.b > 180; }

// The rooms below are 40 x 30 with their middle at (-20, -15), their back
// wall 30 in front of the eye's plane; a switch plate stands 0.4 before it.
SDL_Point Seen(const glm::vec3& point) {
    SDL_Point at{};
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, point, at.x, at.y);
    return at;
}

class SwitchWiringEndToEnd : public OwnDisplayTest {
protected:
    bool Prepare(const std::string& factory, const std::string& room) {
        return GameProcess::PrepareUser(dir.Path(), RoomViewSettings(factory, room, kWidth, kHeight));
    }
    static void Stop(GameProcess& game) { StopCleanly(game, kExitTimeout); }
};

// A new player finds b0 dim with its way on shut; its switch brings the
// lights up, and door 1 then leads on to c1.
TEST_F(SwitchWiringEndToEnd, TheEntryRoomsSwitchLightsItAndOpensTheWayOn) {
    ASSERT_TRUE(Prepare("squareFactory", "room_factory0_b0"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog(kRoomView, kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    const SDL_Point plate = Seen(glm::vec3(-12.0f, -24.0f, 29.6f));
    PointInWindow(window, plate.x, plate.y);
    const Box whole{0, 0, kWidth, kHeight};
    const long dim = RestingBrightness(game, dir.Path(), whole, 60.0);
    ASSERT_GT(dim, 0);
    ASSERT_TRUE(PressSwitch(game, dir.Path(), window, plate, "room_factory0_b0_WALLSWITCH1_STATE true"))
        << "switch at " << plate.x << ", " << plate.y << "\n" << game.ReadLog();
    std::string seen;
    EXPECT_TRUE(LightsComeUp(game, dir.Path(), whole, dim, seen)) << seen;

    // Door 1, shut until now, opens and walks through to c1.
    const SDL_Point door = Seen(glm::vec3(-24.0f, -26.0f, 30.0f));
    bool walked = false;
    for (int attempt = 0; attempt < 4 && !walked; ++attempt) {
        PointInWindow(window, door.x, door.y);
        ClickInWindow(window, door.x, door.y);
        walked = WaitForSave(dir.Path(), "room_factory0_c1_VISITED true", 6.0);
    }
    EXPECT_TRUE(walked) << "door 1 at " << door.x << ", " << door.y << "\n" << game.ReadLog();
    Stop(game);
}

// b3's switch sets the hex lock's flag in the save at once.
TEST_F(SwitchWiringEndToEnd, TheHexRoomsSwitchSavesItsFlag) {
    ASSERT_TRUE(Prepare("hexFactory", "room_factory2_b3"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog(kRoomView, kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    const SDL_Point plate = Seen(glm::vec3(-8.0f, -18.0f, 29.6f));
    PointInWindow(window, plate.x, plate.y);
    RestingBrightness(game, dir.Path(), Box{0, 0, kWidth, kHeight}, 60.0);
    EXPECT_FALSE(SaveHas(dir.Path(), "HEX_LOCK_SWITCH"));
    ASSERT_TRUE(PressSwitch(game, dir.Path(), window, plate, "room_factory2_b3_WALLSWITCH1_STATE true"))
        << "switch at " << plate.x << ", " << plate.y << "\n" << game.ReadLog();
    EXPECT_TRUE(SaveHas(dir.Path(), "HEX_LOCK_SWITCH true")) << ReadWholeFile(dir.File("user/save"));
    Stop(game);
}

// b1's display shows new cells at each look while on; its switch, turned
// on and then off, leaves it black.
TEST_F(SwitchWiringEndToEnd, TheDisplayFlickersAndGoesBlackWhenSwitchedOff) {
    ASSERT_TRUE(Prepare("triangleFactory", "room_factory1_b1"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog(kRoomView, kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    const SDL_Point plate = Seen(glm::vec3(-12.0f, -20.0f, 29.6f));
    PointInWindow(window, plate.x, plate.y);
    RestingBrightness(game, dir.Path(), Box{0, 0, kWidth, kHeight}, 60.0);
    // The display hangs right of the middle, up the wall: its white cells
    // are the only near white there.
    const SDL_Point middle = Seen(glm::vec3(-26.0f, -14.0f, 29.0f));
    const Box screen{middle.x - 35, middle.y - 50, middle.x + 45, middle.y + 30};
    SDL_Point first{}, second{};
    int white = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            first = second;
            Picture picture(game, dir.Path());
            white = picture.Count(screen, White, nullptr, &second);
            // The mean place of the white moves as its cells are drawn anew.
            return white > 100 && first.x != 0 && (first.x != second.x || first.y != second.y);
        },
        20.0))
        << "the screen about " << middle.x << ", " << middle.y << ": " << white << " white";

    ASSERT_TRUE(PressSwitch(game, dir.Path(), window, plate, "room_factory1_b1_WALLSWITCH1_STATE true"))
        << "switch at " << plate.x << ", " << plate.y << "\n" << game.ReadLog();
    ASSERT_TRUE(PressSwitch(game, dir.Path(), window, plate, "room_factory1_b1_WALLSWITCH1_STATE false")) << game.ReadLog();
    EXPECT_TRUE(PollUntil([&] { return (white = Picture(game, dir.Path()).Count(screen, White)) < 5; }, 10.0))
        << white << " white left";
    Stop(game);
}

// The square factory's c1, played over three sittings, each continued
// from the main menu: the right and middle switches turned on; then the
// right one off, which solves the room, and its way on walked to c2 and
// back; then that way on taken again. The room continued is the room left.
TEST_F(SwitchWiringEndToEnd, TheBulbRoomContinuedIsAsThePlayerLeftIt) {
    ASSERT_TRUE(Prepare("squareFactory", "room_factory0_c1"));
    // c1's camera looks at (-22.5, -22.5); its switches stand at y -30, its
    // door 1 at x -35 on the floor at y -37.5. c2's looks at (-12.5, -37.5),
    // its door 0 at x -6 on the floor at y -52.5.
    auto inC1 = [](float x, float y, float z) {
        SDL_Point at{};
        WhereSeen(kWidth, kHeight, -22.5f, -22.5f, glm::vec3(x, y, z), at.x, at.y);
        return at;
    };
    SDL_Point c2Door{};
    WhereSeen(kWidth, kHeight, -12.5f, -37.5f, glm::vec3(-6.6f, -48.0f, 30.0f), c2Door.x, c2Door.y);
    const SDL_Point right = inC1(-18.0f, -30.0f, 29.6f), middle = inC1(-21.0f, -30.0f, 29.6f);
    const SDL_Point door = inC1(-35.0f, -33.0f, 30.0f);
    const std::string prefix = "room_factory0_c1_WALLSWITCH";
    // A click on a door is made again until the player is through: one the
    // game missed left the door as it was, one it took holds the view until
    // the next room.
    auto walk = [&](const GameProcess& game, const std::string& window, const SDL_Point& at,
                    const std::string& room) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            RestOn(game, dir.Path(), window, at);
            ClickInWindow(window, at.x, at.y);
            if (WaitForSave(dir.Path(), "lastStateID " + room, 15.0)) return true;
        }
        return false;
    };
    // At the wall's pace: with its clock at twice the wall's, the sanitized
    // game has missed every press of c1's switches in some runs, for a
    // reason not found yet; at the wall's pace it takes them.
    const std::map<std::string, std::string> wallPace{{"HARROWTONE_CLOCK_SCALE", "1"}};
    // From the main menu: Return on its first button, continue. The log of the
    // sitting before goes first, so that this one's is the log read.
    auto resume = [&](std::unique_ptr<GameProcess>& game, std::string& window) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().rfind("_log", 0) == 0) std::filesystem::remove(entry.path());
        WriteWholeFile(dir.File("user/settings"), "START_STATE MainMenuState\rRES_W " + std::to_string(kWidth) +
                                                      "\rRES_H " + std::to_string(kHeight));
        game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"}, wallPace);
        ASSERT_TRUE(game->WaitForLog("MainMenuState created.", kStartTimeout)) << game->ReadLog();
        window = WindowOf(*game);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(ContinueSavedGame(*game, window, kWidth, kHeight)) << game->ReadLog();
        ASSERT_TRUE(game->WaitForLog(kRoomView, kStartTimeout)) << game->ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory0_c1", 30.0));
    };

    {
        GameProcess game(dir.Path(), {"-log"}, wallPace);
        ASSERT_TRUE(game.WaitForLog(kRoomView, kStartTimeout)) << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory0_c1", 30.0));
        ASSERT_TRUE(PressSwitch(game, dir.Path(), window, right, prefix + "3_STATE true")) << game.ReadLog();
        ASSERT_TRUE(PressSwitch(game, dir.Path(), window, middle, prefix + "2_STATE true"))
            << ReadWholeFile(dir.File("user/save")) << "\n" << game.ReadLog();
        Stop(game);
    }
    {
        std::unique_ptr<GameProcess> game;
        std::string window;
        resume(game, window);
        if (HasFatalFailure()) return;
        // The right switch still answers: turned off, it solves the room.
        ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, right, prefix + "3_STATE false")) << game->ReadLog();
        ASSERT_TRUE(walk(*game, window, door, "room_factory0_c2")) << "c1's door 1\n" << game->ReadLog();
        ASSERT_TRUE(walk(*game, window, c2Door, "room_factory0_c1")) << "c2's door 0\n" << game->ReadLog();
        Stop(*game);
    }
    std::unique_ptr<GameProcess> game;
    std::string window;
    resume(game, window);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SaveHas(dir.Path(), prefix + "2_STATE true"));
    EXPECT_TRUE(SaveHas(dir.Path(), prefix + "3_STATE false"));
    EXPECT_TRUE(walk(*game, window, door, "room_factory0_c2")) << "c1's door 1 after continuing\n" << game->ReadLog();
    Stop(*game);
}

}  // namespace
