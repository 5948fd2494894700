// The tape world viewer in the real binary: started on the forest world as
// a developer would, it loads the file without a missing resource and shows
// the lit ground under the file's sky colour.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

TEST(TapeWorldStateGlTest, TheForestLoadsAndShowsItsLitGround) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
            "START_STATE TapeWorldState\rSTART_FACTORY squareFactory\rSTART_TAPE forest\rRES_W 320\r"
            "RES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    // A few frames, so the screenshot holds the world and not the first clear.
    usleep(1000000);
    const bool shot = TakeScreenshot(game, dir.Path());
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);

    for (const char* line : {"TapeWorldState created.", "ResourceManager section \"SQUAREFACTORY\" loaded.",
                             "Tape world \"forest\" loaded with 8 objects, 1 emitters and 5 lights."})
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;

    ASSERT_TRUE(shot) << run.log;
    SDL_Surface* rgba = LoadScreenshot(FindScreenshot(dir.Path()));
    ASSERT_NE(rgba, nullptr) << IMG_GetError();
    ASSERT_EQ(rgba->w, 320);
    // The sky is the file's "bgColor" (150, 190, 205) as the default colour
    // balance makes it (146, 209, 232), on a row the scan lines may darken
    // by up to a tenth. The dust drifts through it, so most of the top row,
    // not one pixel, must show it.
    int skyPixels = 0;
    for (int x = 0; x < rgba->w; ++x) {
        const Rgb p = PixelAt(rgba, x, 1);
        const double line = p.g / 209.0;
        if (line > 0.9 && line < 1.02 && std::abs(p.r - 146 * line) <= 4 && std::abs(p.b - 232 * line) <= 4)
            ++skyPixels;
    }
    EXPECT_GT(skyPixels, rgba->w * 3 / 4) << skyPixels << " of " << rgba->w;
    // The ground fills the lower part: green-brown, not the sky and not the
    // black of an unlit or missing floor.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = rgba->h * 3 / 4; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; x += 4, ++n) {
            const Rgb p = PixelAt(rgba, x, y);
            r += p.r, g += p.g, b += p.b;
        }
    SDL_FreeSurface(rgba);
    EXPECT_GT(g / n, b / n + 8) << r / n << " " << g / n << " " << b / n;
    EXPECT_GT((r + g + b) / n, 40) << r / n << " " << g / n << " " << b / n;
    EXPECT_LT(b / n, 120);
}

}  // namespace
