// The end of a factory in the real binary, as a player reaches it: from the
// square factory's exterior in through its last port, out through the exit
// door, the outro's long flight and the hub at its end; and every other
// factory's exterior starting, showing its building and, beside it, what
// moves by itself there.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/FactoryWalk.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;
// An intro is up to 19 s of the game's time, which a busy machine stretches.
const double kIntroTimeout = 120.0;

void StartIn(TempDir& dir, const std::string& factory, const std::string& save) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         "START_STATE FactoryState\rSTART_FACTORY " + factory + "\rRES_W " +
                                             std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight),
                                         save));
}

bool Grab(const GameProcess& game, WindowImage& image) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (GrabWindowOf(game.Pid(), image) && image.width == kWidth) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

double Brightness(const WindowImage& im) {
    double sum = 0.0;
    for (const auto& p : im.rgb) sum += p[0] + p[1] + p[2];
    return im.rgb.empty() ? 0.0 : sum / (3.0 * static_cast<double>(im.rgb.size()));
}

// Pixels across the middle band that stand out from the background colour
// of the factory's file: its building and whatever stands before it. At
// gives the colour of a pixel.
template <typename At>
int StandingIn(int width, int height, const std::array<int, 3>& background, At at) {
    int count = 0;
    for (int y = height / 2 - 20; y <= height / 2 + 20; y += 4)
        for (int x = width / 4; x < width * 3 / 4; x += 4) {
            const std::array<int, 3> p = at(x, y);
            count += std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                         std::abs(p[2] - background[2]) > 60;
        }
    return count;
}

int Standing(const WindowImage& im, const std::array<int, 3>& background) {
    return StandingIn(im.width, im.height, background, [&im](int x, int y) {
        const auto p = im.At(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    });
}

int Standing(SDL_Surface* picture, const std::array<int, 3>& background) {
    return StandingIn(picture->w, picture->h, background, [picture](int x, int y) {
        const Rgb p = PixelAt(picture, x, y);
        return std::array<int, 3>{p.r, p.g, p.b};
    });
}

// A rectangle of the window, in pixels from its top-left corner, right and
// bottom edges excluded.
struct Box {
    int x0, y0, x1, y1;
};

// The mean levels of the box's blocks of 8 x 8 pixels: the film grain
// averages out, a moving thing does not.
std::vector<long> BoxMeans(SDL_Surface* picture, const Box& box) {
    std::vector<long> means;
    for (int by = box.y0; by + 8 <= std::min(box.y1, picture->h); by += 8)
        for (int bx = box.x0; bx + 8 <= std::min(box.x1, picture->w); bx += 8) {
            long sum = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const Rgb p = PixelAt(picture, x, y);
                    sum += p.r + p.g + p.b;
                }
            means.push_back(sum / (8 * 8 * 3));
        }
    return means;
}

// How many blocks of the box differ by more than level between the two.
int BlocksMoved(SDL_Surface* a, SDL_Surface* b, const Box& box, long level) {
    const std::vector<long> before = BoxMeans(a, box), after = BoxMeans(b, box);
    int moved = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) moved += std::labs(after[i] - before[i]) > level;
    return moved;
}

// Light and nearly grey: white as the exterior's grading leaves it, which
// the warm background (a spread of 74 between its channels) is not.
bool White(SDL_Surface* picture, int x, int y) {
    const Rgb p = PixelAt(picture, x, y);
    const int low = std::min({p.r, p.g, p.b}), high = std::max({p.r, p.g, p.b});
    return low > 150 && high - low < 40;
}

// The pale cyan of the spiral's flanking motes: greener and bluer than the
// light bars' blue (about 118, 158, 255) and the tower's lilac.
int Motes(SDL_Surface* picture, const Box& box) {
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb p = PixelAt(picture, x, y);
            count += p.r > 100 && p.g > 190 && p.b > 190;
        }
    return count;
}

// Fresh pictures until the box has held still (all but one in fifty of its
// blocks within 3 of a picture taken at least span seconds before, and of
// every picture since) and the last passes ready; bounded. The rest of the
// window may move as it likes. An intro may hold its first view for a few
// seconds before it moves: span outlasts that. The last picture, null when
// none came.
SDL_Surface* RestingScreenshot(const GameProcess& game, const std::string& dir, double timeoutSeconds,
                               const Box& box, double spanSeconds, const std::function<bool(SDL_Surface*)>& ready) {
    using Clock = std::chrono::steady_clock;
    SDL_Surface* last = nullptr;
    SDL_Surface* anchor = nullptr;
    Clock::time_point anchoredAt;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
        SDL_Surface* now = FreshScreenshot(game, dir);
        if (!now) break;
        if (last != anchor) SDL_FreeSurface(last);
        last = now;
        if (!anchor || BlocksMoved(anchor, now, box, 3) * 50 > static_cast<int>(BoxMeans(now, box).size())) {
            SDL_FreeSurface(anchor);
            anchor = now;
            anchoredAt = Clock::now();
            continue;
        }
        if (Clock::now() - anchoredAt >= std::chrono::duration<double>(spanSeconds) && ready(now)) break;
    }
    if (anchor != last) SDL_FreeSurface(anchor);
    return last;
}

bool WaitForLogLine(GameProcess& game, const std::string& line, double seconds) {
    return game.WaitForLog(line, seconds);
}

TEST(FactoryStateEndToEnd, TheLastPortsExitPlaysTheOutroAndLeadsToTheHub) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    // Only the third side is open: the view holds on port 2.
    StartIn(dir, "squareFactory", "FACTORY0_NORMAL_2_UNLOCKED true");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    // The camera sinks onto the building for 19 s of the game's time (after
    // two still seconds on the sky), which a busy machine stretches: looked
    // at until the view rests on the building.
    const SDL_Rect aboveRing = SquareExteriorStillRegion(kWidth, kHeight);
    SDL_FreeSurface(StillScreenshot(
        game, dir.Path(), kIntroTimeout, [](SDL_Surface* p) { return Standing(p, {150, 190, 222}) > 40; },
        &aboveRing));
    WindowImage after;
    ASSERT_TRUE(Grab(game, after));
    EXPECT_GT(Standing(after, {150, 190, 222}), 40) << "the building, not the background, after the intro";

    // Port 2 under the centre of the view, 30 pixels below it; a click a
    // slow frame missed is made again (bounded).
    const std::string entered = "RoomNavigationState created.";
    const auto clicking = std::chrono::steady_clock::now();
    while (game.ReadLog().find(entered) == std::string::npos &&
           std::chrono::steady_clock::now() - clicking < std::chrono::seconds(60)) {
        ClickInWindow(window, kWidth / 2, kHeight / 2 + 30);
        game.WaitForLog(entered, 8.0);
    }
    ASSERT_NE(game.ReadLog().find(entered), std::string::npos) << game.ReadLog();
    // Into room_factory0_c3, the whole room in view once the view rests.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kIntroTimeout));

    // The door the port led to stands open low on the right, its heavy leaf
    // swung back right of the doorway: a click on the leaf shuts it, a click
    // on the shut door opens it and passes (again, should a slow frame miss
    // one). The points are where leaf and shut door lie with the view
    // leaning toward a pointer resting on them.
    const int leafX = 452, leafY = 252, doorX = 415, doorY = 250;
    for (int attempt = 0; attempt < 5 && game.ReadLog().find("Starting outro...") == std::string::npos; ++attempt) {
        PointInWindow(window, leafX, leafY);
        usleep(1500000);
        ClickInWindow(window, leafX, leafY);
        usleep(2000000);
        PointInWindow(window, doorX, doorY);
        usleep(1500000);
        ClickInWindow(window, doorX, doorY);
        game.WaitForLog("Starting outro...", 8.0);
    }
    ASSERT_TRUE(game.WaitForLog("Starting outro...", 1.0)) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("Scrubbing inventory...", 30.0)) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("Finished initializing outro.", 30.0)) << game.ReadLog();

    // Toward the chain's end the brightness goes down: looked at until it
    // has, while the outro still shows (bounded).
    WindowImage late;
    bool darkened = false;
    const auto outroStart = std::chrono::steady_clock::now();
    while (!darkened && game.ReadLog().find("BetweenState created.") == std::string::npos &&
           std::chrono::steady_clock::now() - outroStart < std::chrono::seconds(90)) {
        darkened = Grab(game, late) && Brightness(late) < Brightness(after) - 20.0 &&
                   game.ReadLog().find("BetweenState created.") == std::string::npos;
        if (!darkened) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(darkened) << Brightness(late) << " vs " << Brightness(after);

    EXPECT_TRUE(WaitForLogLine(game, "BetweenState created.", 40.0)) << game.ReadLog();
    const std::string save = ReadWholeFile(dir.File("user/save"));
    EXPECT_NE(save.find("FACTORY0_FINISHED true"), std::string::npos) << save;
    EXPECT_NE(save.find("INVENTORY_GEMS 0"), std::string::npos) << save;

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(FactoryStateEndToEnd, EveryOtherFactoryStartsAndShowsItsBuilding) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    // What moves by itself beside the building once the view rests on it,
    // and where the building rests: a part of it with an edge against the
    // background (the intro moves the view up and down) and nothing else.
    // The spiral's turning section rings the tower over the building's foot,
    // and under it the emitter frame's motes rise on either side of the
    // tower (only where the exterior has lifted the frame to its view);
    // the triangle's plume rises above its roof; the cylinder's metaballs
    // rise round its sides and in the lowest quarter, clear of its top.
    enum Motion { kNone, kTurningSection, kPlume, kMetaballs };
    const struct {
        const char* factory;
        std::array<int, 3> background;
        Motion motion;
        Box building;
    } rows[] = {{"triangleFactory", {214, 178, 140}, kPlume, {200, 140, 440, 250}},
                {"hexFactory", {196, 226, 170}, kNone, {210, 100, 430, 250}},
                {"cylinderFactory", {230, 206, 120}, kMetaballs, {230, 90, 410, 140}},
                {"spiralFactory", {40, 36, 52}, kTurningSection, {250, 140, 390, 250}}};
    const Box sectionBox{150, 0, 490, 128};
    const Box aboveTriangle{0, 0, kWidth, 120}, lowerQuarter{0, kHeight * 3 / 4, kWidth, kHeight};
    const double kMotionTimeout = 60.0;
    for (const auto& row : rows) {
        const char* factory = row.factory;
        SCOPED_TRACE(factory);
        TempDir dir;
        StartIn(dir, factory, "");
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
            << game.ReadLog();
        // Past the intro, 15 s of the game's time at most here: the view
        // rests on the building. Only the building is watched: the tower
        // turns, the plume steps and the metaballs rise meanwhile.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rested(
            RestingScreenshot(game, dir.Path(), kIntroTimeout, row.building, 3.5,
                              [&row](SDL_Surface* p) { return Standing(p, row.background) > 40; }),
            SDL_FreeSurface);
        ASSERT_NE(rested, nullptr);
        const auto restedAt = std::chrono::steady_clock::now();
        switch (row.motion) {
        case kTurningSection: {
            // Over two seconds the section has turned and its bars have
            // flickered; the building below it is as it was.
            int sectionMoved = 0, buildingMoved = 0;
            EXPECT_TRUE(LookUntil(game, dir.Path(), kMotionTimeout, [&](SDL_Surface* now) {
                sectionMoved = BlocksMoved(rested.get(), now, sectionBox, 8);
                buildingMoved = BlocksMoved(rested.get(), now, row.building, 3);
                return sectionMoved >= 20 && std::chrono::steady_clock::now() - restedAt >= std::chrono::seconds(2);
            })) << sectionMoved << " blocks of the section moved";
            EXPECT_LE(buildingMoved, 1);
            // Across the view from each other, clear of the building.
            const Box leftOfTower{195, 120, 248, 205}, rightOfTower{392, 120, 445, 205};
            int left = 0, right = 0;
            EXPECT_TRUE(LookUntil(game, dir.Path(), kMotionTimeout, [&](SDL_Surface* now) {
                left = Motes(now, leftOfTower);
                right = Motes(now, rightOfTower);
                return left >= 20 && right >= 20;
            })) << left << " mote pixels left of the tower, " << right << " right of it";
            break;
        }
        case kPlume: {
            // The funnel's white steps above the roof move on.
            int changed = 0, white = 0;
            EXPECT_TRUE(LookUntil(game, dir.Path(), kMotionTimeout, [&](SDL_Surface* now) {
                changed = white = 0;
                for (int y = aboveTriangle.y0; y < aboveTriangle.y1; ++y)
                    for (int x = aboveTriangle.x0; x < aboveTriangle.x1; ++x) {
                        white += White(now, x, y);
                        changed += White(now, x, y) != White(rested.get(), x, y);
                    }
                return white > 200 && changed > 100;
            })) << white << " white pixels, " << changed << " changed";
            break;
        }
        case kMetaballs: {
            int moved = 0;
            EXPECT_TRUE(LookUntil(game, dir.Path(), kMotionTimeout, [&](SDL_Surface* now) {
                moved = BlocksMoved(rested.get(), now, lowerQuarter, 8);
                return moved >= 4;
            })) << moved << " blocks of the lower screen moved";
            break;
        }
        case kNone:
            break;
        }
        WindowImage image;
        ASSERT_TRUE(Grab(game, image));
        EXPECT_GT(Standing(image, row.background), 40) << "not all background";
        game.Signal(SIGTERM);
        const GameRun run = game.Wait(kExitTimeout);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.log.find("FactoryState created."), std::string::npos);
        EXPECT_NE(run.log.find("Finished creating FactoryState."), std::string::npos);
        EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    }
}

}  // namespace
