// The map, the revisit screen and the factory picker in the real binary,
// driven with xdotool as a player would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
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
    Shell("xdotool windowraise " + window);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(kWidth / 2 + x) + " " +
          std::to_string(kHeight / 2 + y));
    usleep(300000);
}

void Click(const std::string& window, int x, int y) {
    MoveTo(window, x, y);
    Shell("xdotool mousedown --window " + window + " 1");
    usleep(300000);
    Shell("xdotool mouseup --window " + window + " 1");
    usleep(200000);
}

bool RepeatUntilLogged(GameProcess& game, const std::string& text, const std::function<void()>& step) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        step();
        if (game.WaitForLog(text, 6.0)) return true;
    }
    return false;
}

// A fresh screenshot, or null.
SDL_Surface* Shot(const GameProcess& game, const std::string& dir) {
    for (const std::string old = FindScreenshot(dir); !old.empty() && std::filesystem::exists(old);)
        std::filesystem::remove(old);
    if (!TakeScreenshot(game, dir)) return nullptr;
    usleep(500000);
    return LoadScreenshot(FindScreenshot(dir));
}

int Count(SDL_Surface* rgba, const std::function<bool(const Rgb&)>& test, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(rgba->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(rgba->w, x1); ++x) n += test(PixelAt(rgba, x, y));
    return n;
}

bool Green(const Rgb& p) { return p.g > p.r + 25 && p.g > p.b + 25 && p.g > 60; }
bool White(const Rgb& p) { return p.r > 190 && p.g > 190 && p.b > 190; }
bool Reddish(const Rgb& p) { return p.r > 150 && p.g < 110 && p.b < 110; }

class MapEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
        GameProcess::LinkContent(dir.Path());
        ASSERT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
    }
    void Settings(const std::string& extra) {
        WriteWholeFile(dir.File("user/settings"), extra + "\rRES_W " + std::to_string(kWidth) + "\rRES_H " +
                                                      std::to_string(kHeight));
    }
    TempDir dir;
};

// M opens the map on the room, which then pulls back to the factory's
// outline; M again shows the room; quitting with the map open (the shared
// map deleted before the states) ends cleanly under the sanitizers.
TEST_F(MapEndToEnd, MInARoomOpensTheMapOnTheRoomThenTheWholeFactory) {
    Settings("START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(1500000);
    ASSERT_TRUE(RepeatUntilLogged(game, "MapState created.", [&] { Key(window, "m"); })) << game.ReadLog();

    SDL_Surface* close = Shot(game, dir.Path());
    ASSERT_NE(close, nullptr);
    const int middleGreen = Count(close, Green, kWidth / 2 - 40, kHeight / 2 - 40, kWidth / 2 + 40, kHeight / 2 + 40);
    SDL_FreeSurface(close);
    EXPECT_GT(middleGreen, 20) << "the green room in the middle";

    usleep(2000000);
    SDL_Surface* far = Shot(game, dir.Path());
    ASSERT_NE(far, nullptr);
    const int green = Count(far, Green, 0, 0, kWidth, kHeight);
    // The outline, left of the prompt in the bottom right corner.
    const int white = Count(far, White, 0, 0, kWidth * 3 / 4, kHeight * 3 / 4);
    SDL_FreeSurface(far);
    EXPECT_GT(green, 0) << "the small room";
    EXPECT_LT(green, middleGreen) << "pulled back, the room is smaller";
    EXPECT_GT(white, 100) << "the white outline around it";

    Key(window, "m");
    usleep(1500000);
    SDL_Surface* room = Shot(game, dir.Path());
    ASSERT_NE(room, nullptr);
    const Rgb middle = PixelAt(room, kWidth / 2, kHeight / 2);
    SDL_FreeSurface(room);
    EXPECT_GT(middle.r + middle.g + middle.b, 60) << "the room again, not the black map";

    ASSERT_TRUE(RepeatUntilLogged(game, "MapState created.\n", [&] { Key(window, "m"); }) ||
                game.ReadLog().find("MapState created.") != std::string::npos);
    usleep(500000);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

TEST_F(MapEndToEnd, TheRevisitScreenShowsTheHoveredCardAndLoadsAFinishedFactory) {
    Settings("START_STATE RevisitState");
    WriteWholeFile(dir.File("user/save"), "FACTORY0_FINISHED true");
    {
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("RevisitState created.", kStartTimeout)) << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        usleep(2500000);
        const int squareX = static_cast<int>(-0.175f * kWidth), buttonY = kHeight / 2 - 198;
        MoveTo(window, squareX, buttonY);
        usleep(800000);
        SDL_Surface* square = Shot(game, dir.Path());
        ASSERT_NE(square, nullptr);
        const int red = Count(square, Reddish, 0, 0, kWidth, kHeight);
        SDL_FreeSurface(square);
        EXPECT_GT(red, 500) << "the red square card";
        MoveTo(window, squareX + static_cast<int>(0.0875f * kWidth), buttonY);
        usleep(800000);
        SDL_Surface* triangle = Shot(game, dir.Path());
        ASSERT_NE(triangle, nullptr);
        EXPECT_LT(Count(triangle, Reddish, 0, 0, kWidth, kHeight), 50) << "no card for the unfinished triangle";
        SDL_FreeSurface(triangle);
        EXPECT_TRUE(RepeatUntilLogged(game, "MainMenuState created.", [&] { Key(window, "m"); })) << game.ReadLog();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(kExitTimeout).exitCode, 0);
    }
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("RevisitState created.", kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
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
    usleep(1000000);
    SDL_Surface* picker = Shot(game, dir.Path());
    ASSERT_NE(picker, nullptr);
    // Five white icons in a row on black.
    int icons = 0;
    for (int i = 0; i < 5; ++i) {
        const int x = kWidth / 2 + static_cast<int>(kWidth / 8.0f * i - kWidth / 4.0f);
        icons += Count(picker, White, x - 12, kHeight / 2 - 12, x + 12, kHeight / 2 + 12) > 20;
    }
    const Rgb corner = PixelAt(picker, 20, 20);
    SDL_FreeSurface(picker);
    EXPECT_EQ(icons, 5);
    EXPECT_LT(corner.r + corner.g + corner.b, 30);

    // Escape closing the picker is shown over a state stack in
    // RevisitState_gltest; here the first icon loads the square factory.
    EXPECT_TRUE(RepeatUntilLogged(game, "LoadingState created.", [&] { Click(window, -kWidth / 4, 0); }))
        << game.ReadLog();
    EXPECT_TRUE(game.WaitForLog("FactoryState created.", kStepTimeout)) << game.ReadLog();
    EXPECT_TRUE(game.WaitForLog("ResourceManager section \"HEXFACTORY\" loaded.", kStepTimeout)) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

}  // namespace
