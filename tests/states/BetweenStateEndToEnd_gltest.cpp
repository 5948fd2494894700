// The home hub in the real binary, driven through xdotool as a player
// would: started on the second visit with the third laser lit before, the
// dark room shows that laser's beam and the radio's red lamp; the radio
// clicked lights the room, the lens dragged onto this visit's holder lights
// its laser and is saved, and once the radio has talked the way on leads
// to the next factory. With all four lasers solved before, the radio's click
// wakes the gem, which turns green.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/glm.hpp>

#include "states/HubStaging.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/HubScreen.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

// Where a point of the home room lands in the window, seen by the camera
// of that visit at rest.
glm::ivec2 OnScreen(unsigned hub, const glm::vec3& point) { return HubPointOnScreen(hub, point, kWidth, kHeight); }

Box Around(const glm::ivec2& a, const glm::ivec2& b, int margin) {
    return Box{std::max(0, std::min(a.x, b.x) - margin), std::max(0, std::min(a.y, b.y) - margin),
               std::min(kWidth, std::max(a.x, b.x) + margin), std::min(kHeight, std::max(a.y, b.y) + margin)};
}

bool Red(const Rgb& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
bool Blue(const Rgb& p) { return p.b > 150 && p.b > p.r + 60; }
bool Green(const Rgb& p) { return p.g > 150 && p.g > p.r + 60 && p.g > p.b + 40; }
bool Any(const Rgb&) { return true; }

// The home file's places (tools/gen_home.py): the gem, the beams' height,
// lasers B and C, the radio of hub 1 and holder B's seated lens.
const glm::vec3 kGem(0.0f, 40.95f, 0.0f);
const glm::vec3 kLaserB(7.8f, 40.95f, 0.0f);
const glm::vec3 kLaserC(5.5154f, 40.95f, 5.5154f);
// A point of the radio's model (the cabinet's middle, the red lamp) where
// the hub stands and turns it for the visit.
glm::vec3 OnRadio(unsigned hub, const glm::vec3& local) {
    const HubStaging staging = HubStaging::Of(hub);
    const float c = std::cos(staging.radioYaw), s = std::sin(staging.radioYaw);
    return staging.radioPosition + glm::vec3(local.x * c + local.z * s, local.y, -local.x * s + local.z * c);
}
const glm::vec3 kRadioBody(-0.6f, 1.95f, -1.2f);
const glm::vec3 kRadioLamp(-0.63f, 4.2f, -0.791f);
const glm::vec3 kHolderB(19.0f, 38.1f - 0.25f, 11.0f - 0.15f);

TEST(HubEndToEnd, TheSecondVisitLightsItsLaserAndLeadsToTheNextFactory) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE BetweenState\rRES_W 640\rRES_H 360",
                                         "INVENTORY_LENSES 1\rBETWEEN_LASER_C_SOLVED true"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: BetweenState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, 5, 5);

    // The dark room: laser C's blue beam from its head to the gem, the
    // radio's red lamp, and little else lit.
    const Box beamC = Around(OnScreen(1, kLaserC), OnScreen(1, kGem), 12);
    const Box lamp = Around(OnScreen(1, OnRadio(1, kRadioLamp)), OnScreen(1, OnRadio(1, kRadioLamp)), 20);
    const Box floor{0, kHeight * 3 / 4, kWidth, kHeight};
    int blue = 0, red = 0;
    long darkFloor = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture picture(game, dir.Path());
            blue = picture.Count(beamC, Blue);
            red = picture.Count(lamp, Red);
            picture.Count(floor, Any, &darkFloor);
            return blue > 150 && red > 40;
        },
        60.0))
        << blue << " " << red;

    // The radio clicked: the room comes up over two seconds.
    const glm::ivec2 radio = OnScreen(1, OnRadio(1, kRadioBody));
    long litFloor = 0;
    bool lit = false;
    for (int attempt = 0; attempt < 3 && !lit; ++attempt) {
        ClickInWindow(window, radio.x, radio.y);
        PointInWindow(window, 5, 5);
        lit = PollUntil(
            [&] {
                Picture(game, dir.Path()).Count(floor, Any, &litFloor);
                return litFloor > darkFloor * 2 + 20000;
            },
            20.0);
    }
    EXPECT_TRUE(lit) << darkFloor << " " << litFloor;

    // The lens rests in the row 7 ahead of the eye and 2 below; dragged onto
    // holder B it is seated and laser B shines green toward the gem.
    const HubStaging staging = HubStaging::Of(1);
    const glm::vec3 forward = glm::normalize(staging.cameraTarget - staging.cameraPosition);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const glm::ivec2 lens = OnScreen(1, staging.cameraPosition + 7.0f * forward - 2.0f * up);
    const glm::ivec2 holder = OnScreen(1, kHolderB);
    const Box beamB = Around(OnScreen(1, kLaserB), OnScreen(1, kGem), 10);
    int green = 0;
    bool placed = false;
    for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
        PointInWindow(window, lens.x, lens.y);
        usleep(1000000);
        Shell("xdotool mousedown --window " + window + " 1");
        for (int step = 1; step <= 10; ++step) {
            Shell("xdotool mousemove --window " + window + " " + std::to_string(lens.x + (holder.x - lens.x) * step / 10) +
                  " " + std::to_string(lens.y + (holder.y - lens.y) * step / 10));
            usleep(150000);
        }
        placed = PollUntil([&] { return (green = Picture(game, dir.Path()).Count(beamB, Green)) > 150; }, 20.0);
        Shell("xdotool mouseup --window " + window + " 1");
        PointInWindow(window, 5, 5);
    }
    EXPECT_TRUE(placed) << green;
    EXPECT_TRUE(PollUntil(
        [&] { return ReadWholeFile(dir.File("user/save")).find("BETWEEN_LASER_B_SOLVED true") != std::string::npos; },
        10.0));

    // Space skips the radio's lines until the prompt opens; a click then
    // goes on, through the loading screen, to the next factory.
    bool gone = false;
    for (int press = 0; press < 60 && !gone; ++press) {
        if (press < 24) HoldKey(window, "space", 300000);
        else ClickInWindow(window, kWidth / 2, kHeight / 2);
        gone = game.WaitForLog("FactoryState created.", press < 24 ? 0.2 : 1.5);
    }
    EXPECT_TRUE(gone) << game.ReadLog();
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("BetweenState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

// One fresh picture and the game's clock when it was taken: the game names
// its screenshots by its own milliseconds.
struct TimedPicture {
    SDL_Surface* rgba = nullptr;
    long milliseconds = -1;
    TimedPicture(const GameProcess& game, const std::string& dir) {
        if (!TakeScreenshot(game, dir)) return;
        const std::string path = FindScreenshot(dir);
        const std::string name = path.substr(path.rfind('/') + 1);
        milliseconds = std::atol(name.c_str() + std::string("screen").size());
        rgba = LoadScreenshot(path);
        std::remove(path.c_str());
    }
    ~TimedPicture() { SDL_FreeSurface(rgba); }
    int Count(const Box& box, bool (*test)(const Rgb&)) const {
        int n = 0;
        for (int y = box.y0; rgba && y < box.y1 && y < rgba->h; ++y)
            for (int x = box.x0; x < box.x1 && x < rgba->w; ++x) n += test(PixelAt(rgba, x, y)) ? 1 : 0;
        return n;
    }
};

// Every laser solved before: the hub lights all four at once, and once the
// radio is clicked the gem wakes and turns green within twelve seconds of
// the game's clock.
TEST(HubEndToEnd, WithEveryLaserSolvedTheRadioWakesTheGem) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    const int width = 320, height = 180;
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE BetweenState\rRES_W 320\rRES_H 180",
                                         "BETWEEN_LASER_A_SOLVED true\rBETWEEN_LASER_B_SOLVED true\r"
                                         "BETWEEN_LASER_C_SOLVED true\rBETWEEN_LASER_D_SOLVED true"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: BetweenState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, 5, 5);

    const glm::ivec2 gem = HubPointOnScreen(1, kGem, width, height);
    const Box gemBox{gem.x - 8, gem.y - 8, gem.x + 8, gem.y + 8};
    const glm::ivec2 lampAt = HubPointOnScreen(1, OnRadio(1, kRadioLamp), width, height);
    const Box lamp{lampAt.x - 10, lampAt.y - 10, lampAt.x + 10, lampAt.y + 10};
    const Box floor{0, height * 3 / 4, width, height};
    const auto brightness = [&](const TimedPicture& picture) {
        long sum = 0;
        for (int y = floor.y0; picture.rgba && y < floor.y1; ++y)
            for (int x = floor.x0; x < floor.x1; ++x) {
                const Rgb p = PixelAt(picture.rgba, x, y);
                sum += p.r + p.g + p.b;
            }
        return sum;
    };

    // The dark room at rest, the radio's lamp red, the gem not green.
    int baseline = 0, red = 0;
    long darkFloor = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            TimedPicture picture(game, dir.Path());
            red = picture.Count(lamp, Red);
            baseline = picture.Count(gemBox, Green);
            darkFloor = brightness(picture);
            return red > 10;
        },
        60.0))
        << red;
    EXPECT_LT(baseline, 30);

    const glm::ivec2 radio = HubPointOnScreen(1, OnRadio(1, kRadioBody), width, height);
    long clicked = -1;
    bool lit = false;
    for (int attempt = 0; attempt < 3 && !lit; ++attempt) {
        clicked = TimedPicture(game, dir.Path()).milliseconds;
        ClickInWindow(window, radio.x, radio.y);
        PointInWindow(window, 5, 5);
        lit = PollUntil([&] { return brightness(TimedPicture(game, dir.Path())) > darkFloor * 2 + 5000; }, 20.0);
    }
    ASSERT_TRUE(lit) << darkFloor;
    ASSERT_GE(clicked, 0);

    int green = 0;
    long woke = -1;
    EXPECT_TRUE(PollUntil(
        [&] {
            TimedPicture picture(game, dir.Path());
            green = picture.Count(gemBox, Green);
            woke = picture.milliseconds;
            return green > baseline + 60;
        },
        60.0))
        << baseline << " " << green;
    EXPECT_LE(woke - clicked, 12000) << clicked << " " << woke;

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

}  // namespace
