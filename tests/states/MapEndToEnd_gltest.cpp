// The map, the revisit screen and the factory picker in the real binary,
// driven with xdotool as a player would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 60.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

void Key(const std::string& window, const std::string& key) {
    HoldKey(window, key, 400000);
    usleep(200000);
}

// x, y from the window centre.
void MoveTo(const std::string& window, int x, int y) {
    PointInWindow(window, kWidth / 2 + x, kHeight / 2 + y);
}

void Click(const std::string& window, int x, int y) {
    ClickInWindow(window, kWidth / 2 + x, kHeight / 2 + y);
}

// Repeats the step until the log holds the text that many times: under load
// a frame may miss a short press. Bounded.
bool RepeatUntilLogged(GameProcess& game, const std::string& text, const std::function<void()>& step, int times = 1) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        step();
        for (int wait = 0; wait < 60; ++wait) {
            if (Occurrences(game.ReadLog(), text) >= times) return true;
            usleep(100000);
        }
    }
    return false;
}

// A second run in the same directory must not read the first one's log.
void RemoveLogs(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("_log", 0) == 0) std::filesystem::remove(entry.path());
}


int Count(SDL_Surface* rgba, const std::function<bool(const Rgb&)>& test, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(rgba->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(rgba->w, x1); ++x) n += test(PixelAt(rgba, x, y));
    return n;
}

// The map lies under a quarter black (its backdrop, drawn over it once it
// has come in), and under more while it fades in: no colour of it is full.
bool Green(const Rgb& p) { return p.g > p.r + 15 && p.g > p.b + 15 && p.g > 40; }
bool White(const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; }
bool Reddish(const Rgb& p) { return p.r > 150 && p.g < 110 && p.b < 110; }

// Of the three channels, over the whole picture.
int MeanBrightness(SDL_Surface* rgba) {
    long sum = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            sum += p.r + p.g + p.b;
        }
    return static_cast<int>(sum / (3L * rgba->w * rgba->h));
}

class MapEndToEnd : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        GameProcess::LinkContent(dir.Path());
        ASSERT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
    }
    void Settings(const std::string& extra) {
        WriteWholeFile(dir.File("user/settings"), extra + "\rRES_W " + std::to_string(kWidth) + "\rRES_H " +
                                                      std::to_string(kHeight));
    }
};

// M opens the map on the room, in green amid the factory's outline; M again
// shows the room; quitting with the map open (the shared map deleted before
// the states) ends cleanly under the sanitizers. The close-up itself lies
// under the fade from black; the map state's test follows the camera
// through it.
TEST_F(MapEndToEnd, MInARoomOpensTheMapOnTheRoomThenTheWholeFactory) {
    Settings("START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(1500000);
    ASSERT_TRUE(RepeatUntilLogged(game, "MapState created.", [&] { Key(window, "m"); })) << game.ReadLog();
    // Past the fade from black, which takes 1.25 s of the game's time: a
    // busy machine's frames come late, so the pictures are looked at until
    // they show what is checked (bounded).
    int middleGreen = 0;
    EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* open) {
        middleGreen = Count(open, Green, kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4);
        return middleGreen > 20;
    })) << "the green room in the middle: " << middleGreen;

    int green = 0, white = 0;
    EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* far) {
        green = Count(far, Green, 0, 0, kWidth, kHeight);
        // The outline, above and left of the prompt in the bottom right corner.
        white = Count(far, White, 0, 0, kWidth * 3 / 4, kHeight * 13 / 20);
        return green > 0 && white > 100;
    })) << "the small room: " << green << "; the white outline around it: " << white;

    // The map state's scene goes with it.
    const std::string gone = "A SceneManager has been destroyed.";
    const int scenesGone = Occurrences(game.ReadLog(), gone);
    ASSERT_TRUE(RepeatUntilLogged(game, gone, [&] { Key(window, "m"); }, scenesGone + 1)) << game.ReadLog();
    // The whole room is in view: its blue-grey back plate fills the middle.
    int plate = 0;
    EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* room) {
        plate = Count(
            room, [](const Rgb& p) { return p.b > p.r + 4 && p.b > 25; }, kWidth / 4, kHeight / 4, kWidth * 3 / 4,
            kHeight * 3 / 4);
        return plate > 2000;
    })) << "the room again, not the black map: " << plate;

    ASSERT_TRUE(RepeatUntilLogged(game, "MapState created.", [&] { Key(window, "m"); }, 2)) << game.ReadLog();
    usleep(500000);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    // The opening and closing sounds played: the mixer names any it could not.
    EXPECT_EQ(run.log.find("res/audio/sound/ui/map_"), std::string::npos) << run.log;
}

TEST_F(MapEndToEnd, TheRevisitScreenShowsTheHoveredCardAndLoadsAFinishedFactory) {
    Settings("START_STATE RevisitState");
    WriteWholeFile(dir.File("user/save"), "FACTORY0_FINISHED true");
    {
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("RevisitState created.", kStartTimeout)) << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        // The pointer is put back at each look: a move sent before the
        // screen took the pointer is lost.
        const int squareX = static_cast<int>(-0.175f * kWidth), buttonY = kHeight / 2 - 198;
        int red = 0;
        EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* square) {
            MoveTo(window, squareX, buttonY);
            red = Count(square, Reddish, 0, 0, kWidth, kHeight);
            return red > 500;
        })) << "the red square card: " << red;
        EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* triangle) {
            MoveTo(window, squareX + static_cast<int>(0.0875f * kWidth), buttonY);
            red = Count(triangle, Reddish, 0, 0, kWidth, kHeight);
            return red < 50;
        })) << "no card for the unfinished triangle: " << red;
        EXPECT_TRUE(RepeatUntilLogged(game, "MainMenuState created.", [&] { Key(window, "m"); })) << game.ReadLog();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(kExitTimeout).exitCode, 0);
    }
    RemoveLogs(dir.Path());
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("RevisitState created.", kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(2500000);
    EXPECT_TRUE(RepeatUntilLogged(game, "FactoryState created.", [&] {
        Click(window, static_cast<int>(-0.175f * kWidth), kHeight / 2 - 198);
    })) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

TEST_F(MapEndToEnd, TheDebugMenuStartsThePickerWhoseFirstIconLoadsTheSquareFactory) {
    Settings("START_STATE MainMenuState\rDEBUG_MENU true");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("MainMenuState created.", kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(1500000);
    ASSERT_TRUE(RepeatUntilLogged(game, "FactorySelectState created.", [&] { Click(window, 0, 0); }))
        << game.ReadLog();
    // Five white icons in a row on black, once the picker has come in.
    int icons = 0;
    Rgb corner{};
    EXPECT_TRUE(LookUntil(game, dir.Path(), kStepTimeout, [&](SDL_Surface* picker) {
        icons = 0;
        for (int i = 0; i < 5; ++i) {
            const int x = kWidth / 2 + static_cast<int>(kWidth / 8.0f * i - kWidth / 4.0f);
            icons += Count(picker, White, x - 12, kHeight / 2 - 12, x + 12, kHeight / 2 + 12) > 20;
        }
        corner = PixelAt(picker, 20, 20);
        return icons == 5 && corner.r + corner.g + corner.b < 30;
    })) << icons << " icons; the corner " << corner.r << " " << corner.g << " " << corner.b;

    EXPECT_TRUE(RepeatUntilLogged(game, "LoadingState created.", [&] { Click(window, -kWidth / 4, 0); }))
        << game.ReadLog();
    EXPECT_TRUE(game.WaitForLog("FactoryState created.", kStepTimeout)) << game.ReadLog();
    EXPECT_TRUE(game.WaitForLog("ResourceManager section \"HEXFACTORY\" loaded.", kStepTimeout)) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

// With a game saved the menu stays up under the picker: one Escape closes
// the picker alone, and the menu answers again.
TEST_F(MapEndToEnd, OneEscapeClosesOnlyThePickerOverTheMenu) {
    Settings("START_STATE MainMenuState\rDEBUG_MENU true");
    WriteWholeFile(dir.File("user/save"),
                   "lastState RoomNavigationState\rlastStateID room_factory0_a3\rlastStateSection squareFactory");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("MainMenuState created.", kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(1500000);
    // Past the prompt, then the start button: second of four below the
    // title at half the full size.
    Click(window, 0, 0);
    usleep(1500000);
    const auto start = [&] { Click(window, -33, 99); };
    ASSERT_TRUE(RepeatUntilLogged(game, "FactorySelectState created.", start)) << game.ReadLog();
    usleep(1000000);

    // Pressed again only while the picker still shows after a good while: a
    // press that reached no frame.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        Key(window, "Escape");
        // The menu's coloured backdrop, not the picker's black.
        closed = LookUntil(game, dir.Path(), 10.0, [](SDL_Surface* shot) { return MeanBrightness(shot) > 20; });
    }
    EXPECT_TRUE(closed) << game.ReadLog();
    usleep(2000000);
    EXPECT_EQ(game.ReadLog().find("DialogNotification created."), std::string::npos)
        << "the menu asked to quit on the same press";
    EXPECT_TRUE(RepeatUntilLogged(game, "FactorySelectState created.", start, 2)) << game.ReadLog();

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

}  // namespace
