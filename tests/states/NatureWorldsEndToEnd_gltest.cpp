// The tape worlds that carry nature, opened in the real binary as the
// developer start does it: every plant, cloud, bird, goose, leaf and snow
// kind of their files is built as its own kind (the log names none of them
// as built plain), the world runs and the game ends cleanly. The tundra's
// white flakes fall between two pictures; a tree of the forest, dragged with
// the mouse held down, bends its crown away from where it stands once let
// go. One game per world, each a test of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kLookTimeout = 60.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;

// The nature kinds these worlds carry.
const char* const kNatureTags[] = {"WAVING_TREE",  "WAVING_GRASS", "WAVING_OBJECT", "WAVING_LEAVES", "WHEAT_STALK",
                                   "WHEAT_SPIRAL", "CLOUD",        "GOOSE",         "GOOSE_FLOCK",   "BIRD_FLOCK",
                                   "LEAF_VOLUME",  "LEAF_PLANE",   "SNOW_VOLUME",   "WINDSOCK",      "LEAF_GOBO"};

// The log's lines that build one of them as a plain entity.
std::vector<std::string> PlainNatureLines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("built as a plain entity") == std::string::npos) continue;
        for (const char* tag : kNatureTags)
            if (line.find(std::string("\"") + tag + "\"") != std::string::npos) found.push_back(line);
    }
    return found;
}

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// ---------------------------------------------------------------------------
// What a world shows once it runs.

using Look = std::function<void(GameProcess&, const std::string& dir, const std::string& window)>;

// A flake: the snow is unlit white, brighter than the overcast sky, the
// snowy ground and the frosted trees under the day's light.
bool Flake(const Rgb& p) { return std::min({p.r, p.g, p.b}) >= 246; }

// The sky over the tundra's horizon: flakes near the camera pass through it
// whichever way the ride faces.
const Box kTundraSky{0, 0, kWidth, kHeight * 2 / 5};

struct Mask {
    std::vector<bool> on;
    int count = 0;
};

Mask FlakesOf(const GameProcess& game, const std::string& dir) {
    Mask mask;
    SDL_Surface* picture = FreshScreenshot(game, dir);
    if (!picture) return mask;
    for (int y = kTundraSky.y0; y < kTundraSky.y1; ++y)
        for (int x = kTundraSky.x0; x < kTundraSky.x1; ++x) {
            const bool flake = Flake(PixelAt(picture, x, y));
            mask.on.push_back(flake);
            mask.count += flake;
        }
    SDL_FreeSurface(picture);
    return mask;
}

// Two pictures in a row each hold flakes, and most flake pixels of the
// first are no flake pixels in the second: the snow falls. Snow that hangs
// still (or a volume that draws nothing) fails it.
void TundraSnowFalls(GameProcess& game, const std::string& dir, const std::string&) {
    int first = 0, second = 0, moved = 0;
    const bool falls = PollUntil(
        [&] {
            const Mask a = FlakesOf(game, dir);
            const Mask b = FlakesOf(game, dir);
            first = a.count;
            second = b.count;
            moved = 0;
            if (a.on.size() != b.on.size()) return false;
            for (size_t i = 0; i < a.on.size(); ++i) moved += a.on[i] && !b.on[i];
            return first >= 40 && second >= 40 && moved * 2 >= first;
        },
        kLookTimeout);
    EXPECT_TRUE(falls) << first << " then " << second << " flake pixels in the sky, " << moved
                       << " of the first gone from the second";
    std::cout << first << " then " << second << " flake pixels, " << moved << " of the first gone\n";
}

// A crown's leaves: green, with little red and blue. The sky is blue, the
// lit ground yellow-green (a red over a third of its green), the bark and
// the dust's motes brown and cream.
bool Leafy(const Rgb& p) { return p.g > 60 && p.r * 3 < p.g && p.b * 2 < p.g; }

// The forest's right-hand tree (x -7, z 6, scale 1.4; +x shows to the left,
// the camera looking along +z) stands apart from the other two, which stand
// about the middle; the gem and its green sparkle float in the middle.
const Box kCrownBox{kWidth * 17 / 32, kHeight / 6, kWidth * 3 / 4, kHeight * 3 / 5};

// The middle of the crown's pixels; its x is -1 when there are too few.
SDL_Point CrownOf(const GameProcess& game, const std::string& dir, int& count) {
    SDL_Point centre{-1, -1};
    count = Picture(game, dir).Count(kCrownBox, Leafy, nullptr, &centre);
    if (count < 100) centre.x = -1;
    return centre;
}

// Waits (bounded) until two looks in a row put the crown's middle within a
// pixel of each other; the last look.
SDL_Point StillCrown(const GameProcess& game, const std::string& dir, int& count) {
    SDL_Point crown{-1, -1}, last{-1000, -1000};
    PollUntil(
        [&] {
            crown = CrownOf(game, dir, count);
            const bool still = crown.x >= 0 && std::abs(crown.x - last.x) <= 1 && std::abs(crown.y - last.y) <= 1;
            last = crown;
            return still;
        },
        kLookTimeout);
    return crown;
}

// Pressed on the crown and dragged some 380 pixels to the left, the tree
// leans toward the drag: with the pointer held still at the drag's end, its
// crown stands apart from where it stands once let go and settled, the
// pointer in the same place (the regular camera follows the pointer, so the
// two pictures are taken from one place).
void ForestTreeBends(GameProcess& game, const std::string& dir, const std::string& window) {
    int count = 0;
    const SDL_Point crown = StillCrown(game, dir, count);
    ASSERT_GE(crown.x, 0) << count << " crown pixels in the box";
    const SDL_Point press = crown;
    const SDL_Point end{10, press.y};

    SDL_Point bent{-1, -1}, settled{-1, -1};
    bool apart = false;
    for (int attempt = 0; attempt < 3 && !apart; ++attempt) {
        PointInWindow(window, press.x, press.y);
        usleep(800000);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(800000);
        for (int step = 1; step <= 6; ++step) {
            Pointer(window, press.x + (end.x - press.x) * step / 6, end.y);
            usleep(150000);
        }
        usleep(800000);
        bent = CrownOf(game, dir, count);
        Shell("xdotool mouseup --window " + window + " 1");
        // Let go, the tree springs back (an elastic second) and its burst
        // of leaves dies; the crown comes to rest where it stands.
        settled = StillCrown(game, dir, count);
        apart = bent.x >= 0 && settled.x >= 0 && std::abs(bent.x - settled.x) >= 6;
        Pointer(window, kWidth / 2, kHeight / 2);
    }
    std::cout << "the crown's middle held at " << bent.x << ", " << bent.y << " and let go at " << settled.x << ", "
              << settled.y << "\n";
    EXPECT_TRUE(apart) << "the crown's middle held at " << bent.x << ", " << bent.y << " and let go at " << settled.x
                       << ", " << settled.y << " (pressed at " << press.x << ", " << press.y << ")";
}

struct WorldRow {
    const char* world;
    const char* factory;  // whose rooms play the tape: its section is loaded
    Look look;            // what else the world must show; none for most
};

const WorldRow kWorlds[] = {
    {"field", "triangleFactory", nullptr},
    {"arboretum", "triangleFactory", nullptr},
    {"stream", "triangleFactory", nullptr},
    {"mountain", "cylinderFactory", nullptr},
    {"tundra", "cylinderFactory", TundraSnowFalls},
    {"coast", "squareFactory", nullptr},
    {"forest", "squareFactory", ForestTreeBends},
};

class NatureWorldsEndToEnd : public OwnDisplayTest, public ::testing::WithParamInterface<WorldRow> {};

TEST_P(NatureWorldsEndToEnd, BuildsItsNatureAsItsOwnKindsAndRuns) {
    const WorldRow& row = GetParam();
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), TapeWorldSettings(row.world, row.factory, kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    // The world's objects are all made before its state becomes current.
    std::string plain;
    for (const std::string& line : PlainNatureLines(game.ReadLog())) plain += "  " + line + "\n";
    EXPECT_TRUE(plain.empty()) << row.world << " built nature as plain entities:\n" << plain;

    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, kWidth / 2, kHeight / 2);
    // The world runs frames with its nature in it, and comes out of the
    // burst of brightness it enters by: two looks in a row agree on the
    // mean level.
    double level = -100.0, previous = -100.0;
    ASSERT_TRUE(PollUntil(
        [&] {
            long brightness = 0;
            if (Picture(game, dir.Path()).Count(Box{0, 0, kWidth, kHeight}, [](const Rgb&) { return true; },
                                                &brightness) <= 0)
                return false;
            previous = level;
            level = static_cast<double>(brightness) / (3.0 * kWidth * kHeight);
            return std::abs(level - previous) <= 3.0;
        },
        kLookTimeout))
        << "the mean level went " << previous << " then " << level;
    if (row.look) row.look(game, dir.Path(), window);
    StopCleanly(game, kExitTimeout);
}

std::string WorldName(const ::testing::TestParamInfo<WorldRow>& info) { return info.param.world; }

void PrintTo(const WorldRow& row, std::ostream* out) { *out << row.world << " (" << row.factory << ")"; }

INSTANTIATE_TEST_SUITE_P(Shipped, NatureWorldsEndToEnd, ::testing::ValuesIn(kWorlds), WorldName);

}  // namespace
