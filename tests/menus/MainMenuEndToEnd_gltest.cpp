// The title screen in the real binary, played through xdotool as a player
// would: the title and the prompt on screen, a click into a new game, the
// saved game's buttons, continue, quit, and a volume set in the options.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/TitleScreen.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 60.0;
const double kExitTimeout = 60.0;
// Full size: the start prompt sits 240 plain pixels below the centre.
const int kWidth = 1280;
const int kHeight = 720;

void Key(const std::string& window, const std::string& key) {
    HoldKey(window, key, 400000);
    usleep(200000);
}

// x, y from the window centre, as the menus lay themselves out.
void MoveTo(const std::string& window, int x, int y) {
    PointInWindow(window, kWidth / 2 + x, kHeight / 2 + y);
}

void Click(const std::string& window, int x, int y) {
    ClickInWindow(window, kWidth / 2 + x, kHeight / 2 + y);
}

// Repeats the step until the log holds the text: under load a frame may not
// yet take input when the first event arrives. False after the bound.
template <typename Step>
bool RepeatUntilLogged(GameProcess& game, const std::string& text, Step step) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        step();
        if (game.WaitForLog(text, 6.0)) return true;
    }
    return false;
}

bool Bright(SDL_Surface* rgba, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return p[0] > 190 && p[1] > 190 && p[2] > 190;
}

// Bright pixels in a box around (cx, cy), window pixels from the top left.
int BrightIn(SDL_Surface* rgba, int cx, int cy, int half) {
    int count = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x)
            if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h && Bright(rgba, x, y)) ++count;
    return count;
}

int DarkIn(SDL_Surface* rgba, int cx, int cy, int half) {
    int count = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= rgba->w || y >= rgba->h) continue;
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            if (p[0] < 50 && p[1] < 50 && p[2] < 50) ++count;
        }
    return count;
}

class MainMenuEndToEnd : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                "START_STATE MainMenuState\rRES_W " + std::to_string(kWidth) + "\r"
                "RES_H " + std::to_string(kHeight)));
    }
    void SaveRoom() {
        WriteWholeFile(dir.File("user/save"),
                       "lastState RoomNavigationState\rlastStateID room_factory0_a3\rlastStateSection squareFactory");
    }
    // Started and past the fade in.
    std::string Start(std::unique_ptr<GameProcess>& game) {
        game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"});
        if (!game->WaitForLog("MainMenuState created.", kStartTimeout)) return {};
        usleep(1500000);
        return WindowOf(*game);
    }
    // Started with a saved room, past the prompt, the buttons in place.
    std::string StartAtTheButtons(std::unique_ptr<GameProcess>& game) {
        SaveRoom();
        const std::string window = Start(game);
        if (window.empty()) return {};
        Click(window, 0, 0);
        usleep(1500000);
        return window;
    }
};

TEST_F(MainMenuEndToEnd, TheTitleAndPromptShowAndAClickStartsANewGame) {
    std::unique_ptr<GameProcess> game;
    const std::string window = Start(game);
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    // Under load the first frames come slowly: shots are taken until the
    // letters have grown in and the prompt has faded in (bounded).
    const float t = kHeight / 720.0f;
    int title = 0;
    int prompt = 0;
    LookUntil(*game, dir.Path(), kStepTimeout, [&](SDL_Surface* shot) {
        // The title across the middle, the prompt's dark text below it.
        title = 0;
        for (int x = kWidth / 4; x < kWidth * 3 / 4; x += 2)
            title += BrightIn(shot, x, kHeight / 2 + static_cast<int>(11 * t), 0);
        prompt = DarkIn(shot, kWidth / 2, kHeight / 2 + 240, 40);
        return title > 10 && prompt > 20;
    });
    EXPECT_GT(title, 10) << game->ReadLog();
    EXPECT_GT(prompt, 20) << "the start prompt's dark text";

    EXPECT_TRUE(StartNewGame(*game, window, kWidth, kHeight)) << game->ReadLog();
    EXPECT_TRUE(game->WaitForLog("FactoryState created.", kStepTimeout)) << game->ReadLog();
    game->Signal(SIGTERM);
    const GameRun run = game->Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(MainMenuEndToEnd, ASavedRoomGivesTheButtonsAndEnterContinuesIntoIt) {
    std::unique_ptr<GameProcess> game;
    const std::string window = StartAtTheButtons(game);
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    const float s = kWidth / 1280.0f;
    const int y = kHeight / 2 + static_cast<int>(198.0f * kHeight / 720.0f);
    // Continue, start over, options and exit: their white rings and icons.
    // Under load the click that shows them or their grow-in comes late:
    // shots are taken again, the click repeated at the corner where no
    // button lies (bounded).
    std::vector<float> missing;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SDL_Surface* shot = FreshScreenshot(*game, dir.Path());
        ASSERT_NE(shot, nullptr) << game->ReadLog();
        missing.clear();
        for (float x : {-200.0f, -66.667f, 66.667f, 200.0f})
            if (BrightIn(shot, kWidth / 2 + static_cast<int>(x * s), y, static_cast<int>(40 * s)) == 0)
                missing.push_back(x);
        SDL_FreeSurface(shot);
        if (missing.empty()) break;
        Click(window, 0, 0);
        usleep(1000000);
    }
    for (float x : missing) ADD_FAILURE() << "no button at " << x;

    EXPECT_TRUE(ContinueSavedGame(*game, window, kWidth, kHeight)) << game->ReadLog();
    EXPECT_TRUE(game->WaitForLog("RoomNavigationState created.", kStepTimeout)) << game->ReadLog();
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(kExitTimeout).exitCode, 0);
}

TEST_F(MainMenuEndToEnd, EscapeThenEnterQuits) {
    std::unique_ptr<GameProcess> game;
    const std::string window = StartAtTheButtons(game);
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    EXPECT_TRUE(RepeatUntilLogged(*game, "ConfirmQuitState created.", [&] { Key(window, "Escape"); }));
    for (int attempt = 0; attempt < 20 && !ProcessEnded(game->Pid()); ++attempt) {
        Key(window, "Return");
        usleep(1000000);
    }
    const GameRun run = game->Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut) << run.log;
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(MainMenuEndToEnd, ASoundVolumeDraggedInTheOptionsLandsInTheSettings) {
    std::unique_ptr<GameProcess> game;
    const std::string window = StartAtTheButtons(game);
    ASSERT_FALSE(window.empty()) << game->ReadLog();
    const float s = kWidth / 1280.0f;
    const float t = kHeight / 720.0f;
    ASSERT_TRUE(RepeatUntilLogged(*game, "OptionState created.", [&] {
        Click(window, static_cast<int>(66.667f * s), static_cast<int>(198.0f * t));
    })) << game->ReadLog();
    usleep(500000);
    // The sound slider's rail: the knob starts at its right end (volume 1);
    // dragged to the left end it reads 0.
    const int railLeft = static_cast<int>(178.0f * s) + 24;
    const int railY = static_cast<int>(226.0f * t) + 1;
    // Twice: a drag that a slow frame missed is made again; both end at 0.
    for (int drag = 0; drag < 2; ++drag) {
        MoveTo(window, railLeft + 210, railY);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(300000);
        for (int x = railLeft + 200; x >= railLeft - 20; x -= 20) MoveTo(window, x, railY);
        Shell("xdotool mouseup --window " + window + " 1");
        usleep(500000);
    }
    // Closing writes the volumes: Escape until they are written (a second
    // Escape at most opens the quit question over the menu; bounded).
    const auto written = [&] { return ReadWholeFile(dir.File("user/settings")).find("SOUND_VOLUME 0.") != std::string::npos; };
    for (int attempt = 0; attempt < 2 && !written(); ++attempt) {
        Key(window, "Escape");
        for (int look = 0; look < 100 && !written(); ++look) usleep(100000);
    }
    game->Signal(SIGTERM);
    const GameRun run = game->Wait(kExitTimeout);
    EXPECT_EQ(run.exitCode, 0);
    const std::string settings = ReadWholeFile(dir.File("user/settings"));
    EXPECT_NE(settings.find("SOUND_VOLUME 0."), std::string::npos) << settings;
}

}  // namespace
