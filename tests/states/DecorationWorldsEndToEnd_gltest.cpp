// The spiral factory's tape worlds, whose decoration is generated, opened
// in the real binary as the developer start does it for a new player: each
// kind of decoration they carry is built as its own kind (the log names
// none of them as built plain), and each world shows its own: the beta's
// light cube shows and a click pulses its turning web, the alpha's colony of
// cubes shows, the gamma's sky of noise changes with the gem over it, its
// snake of lights pools light on the ground and its path tube crawls. One
// game per world.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kLookTimeout = 60.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;
const Box kWhole{0, 0, kWidth, kHeight};

// Where a game on the frame clock counts the frames it swapped.
std::string SwapsFile(const std::string& dir) { return dir + "/swaps"; }

using Look = std::function<void(GameProcess&, const std::string& dir, const std::string& window)>;

// The log's lines that build one of the kinds as a plain entity.
std::vector<std::string> PlainLines(const std::string& log, const std::vector<const char*>& kinds) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("built as a plain entity") == std::string::npos) continue;
        for (const char* kind : kinds)
            if (line.find(std::string("\"") + kind + "\"") != std::string::npos) found.push_back(line);
    }
    return found;
}

// ---------------------------------------------------------------------------
// The beta: an amber web round the turning camera, among blue cubes, a blue
// floor and a dark blue sky. A sphere's lit side runs from orange to
// yellow; its shaded side is still far redder than blue.
bool Amber(int r, int g, int b) { return r >= 90 && r - b >= 70 && r >= g; }

// The amber pixels of the window within x0 .. x1 and y0 .. y1 (all of it
// by default); -1 without a picture.
int AmberArea(const WindowImage& image, int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight) {
    if (image.width != kWidth || image.height != kHeight) return -1;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, kHeight); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, kWidth); ++x) {
            const auto p = image.At(x, y);
            n += Amber(p[0], p[1], p[2]);
        }
    return n;
}

// The largest amber area the window shows over the given seconds (or until
// it reaches enough), read as often as it can be: a pulse's swell lasts a
// tenth of a second, which pictures taken seldom would miss.
int LargestAmberArea(const GameProcess& game, double seconds, int enough = -1) {
    int largest = -1;
    WindowImage image;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        if (GrabWindowOf(game.Pid(), image)) {
            largest = std::max(largest, AmberArea(image));
            if (enough >= 0 && largest >= enough) break;
        }
    return largest;
}

// Whether a sphere fills the square round the place, within two seconds.
bool SphereUnder(const GameProcess& game, const SDL_Point& place) {
    const int kHalf = 12, kSide = 2 * kHalf + 1;
    WindowImage image;
    return PollUntil(
        [&] {
            return GrabWindowOf(game.Pid(), image) &&
                   AmberArea(image, place.x - kHalf, place.y - kHalf, place.x + kHalf + 1, place.y + kHalf + 1) *
                           10 >=
                       kSide * kSide * 9;
        },
        2.0, 0.05);
}

// The pointer turns the camera (its x the heading, its y the height), so a
// sphere is waited for under the pointer at a few places in turn, the web
// turning meanwhile. The largest amber area is measured once the view has
// come round to the pointer, then a click pulses every sphere (they share
// the web's picking colour): each swells to half again its size and
// springs back, and the pulses running through the web swell them again
// and again, so the amber area then passes the largest it reached before
// by a good margin.
void BetaWebPulses(GameProcess& game, const std::string& dir, const std::string& window) {
    const SDL_Point places[] = {{kWidth / 4, kHeight / 2},     {3 * kWidth / 4, kHeight / 2},
                                {kWidth / 2, kHeight / 2},     {kWidth / 4, kHeight / 3},
                                {3 * kWidth / 4, kHeight / 3}, {kWidth / 2, kHeight / 3}};
    SDL_Point under{-1, -1};
    auto findSphere = [&] {
        for (int round = 0; round < 3; ++round)
            for (const SDL_Point& place : places) {
                PointInWindow(window, place.x, place.y);
                if (SphereUnder(game, place)) {
                    under = place;
                    return true;
                }
            }
        return false;
    };
    findSphere();
    ASSERT_GE(under.x, 0) << "no sphere of the web came under the pointer";
    // Measured while the view still turned to the pointer, a loaded
    // machine's area came out twice a quiet one's; a sphere under the
    // pointer says the view has come round. The web turns on meanwhile, so
    // its sphere is looked for again before the click.
    int before = LargestAmberArea(game, 3.0);
    // A web filling more than half the window leaves its swollen spheres
    // little room to show: a loaded machine's run measured 58 % before the
    // clicks and 61 % after. The web turns on, so it is measured again,
    // bounded, until it fills less.
    for (int again = 0; again < 8 && before > kWidth * kHeight / 2; ++again) before = LargestAmberArea(game, 3.0);
    ASSERT_GT(before, kWidth * kHeight / 100) << "the web shows too little to measure";
    // Three tenths more amber, or three tenths of the window's other pixels
    // turned amber where the web already fills more than half of it:
    // swollen spheres cover each other and cannot grow past the window.
    const int enough = before + std::min(before, kWidth * kHeight - before) * 3 / 10;
    // A click a slow frame missed, or made as the turning web took its
    // sphere from under the pointer, is made again (bounded), once a sphere
    // is under the pointer again; a loaded machine's pictures come seconds
    // apart, so each click is watched long enough for several to catch the
    // swelling.
    int after = -1;
    for (int attempt = 0; attempt < 5 && after < enough; ++attempt) {
        if (!SphereUnder(game, under)) findSphere();
        // Held down until the game has swapped two frames, so that one of
        // them reads it down: a busy machine's sanitized game drew a frame
        // every half second, and a button pressed and let go between two
        // frames was never seen.
        const long pressed = SwapCount(SwapsFile(dir));
        Shell("xdotool mousedown --window " + window + " 1");
        PollUntil([&] { return SwapCount(SwapsFile(dir)) >= pressed + 2; }, 10.0, 0.01);
        Shell("xdotool mouseup --window " + window + " 1");
        after = std::max(after, LargestAmberArea(game, 6.0, enough));
    }
    std::cout << "amber area at most " << before << " before the click, " << after << " after (pointer at "
              << under.x << ", " << under.y << ")\n";
    EXPECT_GE(after, enough) << "the web's area went from " << before << " to " << after << " pixels";
}

// The beta's magenta light cube spins up and left of the first look, at
// the web's rim (flat magenta: it is drawn unlit); a sphere of the turning
// web may pass before it for a while.
bool Magenta(int r, int g, int b) { return r >= 150 && b >= 120 && r - g >= 80 && b - g >= 60; }

void BetaLightCubeShows(GameProcess& game) {
    int shown = 0;
    const bool shows = PollUntil(
        [&] {
            WindowImage image;
            if (!GrabWindowOf(game.Pid(), image) || image.width != kWidth || image.height != kHeight) return false;
            shown = 0;
            for (const auto& p : image.rgb) shown += Magenta(p[0], p[1], p[2]);
            return shown >= 1000;
        },
        kLookTimeout);
    EXPECT_TRUE(shows) << "at most " << shown << " pixels of the light cube";
}

void BetaCubeShowsAndWebPulses(GameProcess& game, const std::string& dir, const std::string& window) {
    BetaLightCubeShows(game);
    BetaWebPulses(game, dir, window);
}

// ---------------------------------------------------------------------------
// The alpha: a hollow cube of pale lavender cubes ahead of the ride, between
// rainbow pillars (whose pale parts are yellow or cyan, never light in all
// three channels with blue above red) over a purple floor and a dark sky.
bool Lavender(int r, int g, int b) { return std::min({r, g, b}) >= 120 && b >= r; }

// The ride moves the camera: the colony is waited for in the window.
void AlphaColonyShows(GameProcess& game, const std::string&, const std::string&) {
    int shown = 0;
    const bool shows = PollUntil(
        [&] {
            WindowImage image;
            if (!GrabWindowOf(game.Pid(), image) || image.width != kWidth || image.height != kHeight) return false;
            shown = 0;
            for (const auto& p : image.rgb) shown += Lavender(p[0], p[1], p[2]);
            return shown >= 400;
        },
        kLookTimeout);
    EXPECT_TRUE(shows) << "at most " << shown << " pixels of the colony's cubes";
}

// ---------------------------------------------------------------------------
// The gamma: a sky of coloured noise, drawn first and without depth,
// re-seeded every second; the world's green gem floats below the middle of
// the view, in front of it.
const Box kGammaSky{0, 0, kWidth, kHeight / 3};
const Box kGammaGem{kWidth * 29 / 64, kHeight * 31 / 64, kWidth * 35 / 64, kHeight * 41 / 64};

int Apart(const std::array<unsigned char, 3>& a, const std::array<unsigned char, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Pixels of the sky unlike their right-hand neighbour: most of them in
// noise, hardly any in a plain sky or the dark of a fade.
int NoisyPixels(const WindowImage& image) {
    int n = 0;
    for (int y = kGammaSky.y0; y < kGammaSky.y1; ++y)
        for (int x = kGammaSky.x0; x + 1 < kGammaSky.x1; ++x) n += Apart(image.At(x, y), image.At(x + 1, y)) > 60;
    return n;
}

// Most of the sky's pixels are other than they were a second and a half
// earlier (a busy machine may take longer to draw the frames between); the
// gem is not painted over.
void GammaSkyChanges(GameProcess& game, const std::string&, const std::string&) {
    const int skyPixels = (kGammaSky.x1 - kGammaSky.x0) * (kGammaSky.y1 - kGammaSky.y0);
    WindowImage first, later;
    ASSERT_TRUE(PollUntil([&] { return GrabWindowOf(game.Pid(), first) && first.width == kWidth; }, kLookTimeout));
    EXPECT_GE(NoisyPixels(first) * 10, skyPixels * 3) << "the sky shows no noise";
    const auto start = std::chrono::steady_clock::now();
    int changed = 0;
    const bool changes = PollUntil(
        [&] {
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) return false;
            if (!GrabWindowOf(game.Pid(), later) || later.width != kWidth) return false;
            changed = 0;
            for (int y = kGammaSky.y0; y < kGammaSky.y1; ++y)
                for (int x = kGammaSky.x0; x < kGammaSky.x1; ++x) changed += Apart(first.At(x, y), later.At(x, y)) > 60;
            return changed * 2 > skyPixels;
        },
        kLookTimeout);
    EXPECT_TRUE(changes) << changed << " of " << skyPixels << " sky pixels changed";
    int gem = 0;
    for (int y = kGammaGem.y0; y < kGammaGem.y1; ++y)
        for (int x = kGammaGem.x0; x < kGammaGem.x1; ++x) {
            const auto p = later.At(x, y);
            gem += p[1] >= 170 && p[1] > p[0] + 60 && p[1] > p[2] + 40;
        }
    EXPECT_GE(gem, 40) << "the gem shows " << gem << " pixels";
}

// The gamma's snake of lights lies low across the left of the view, its
// lights a unit and a half over the ground: their orange pools the ground
// below it warm, where the ground elsewhere stays green, and they swell and
// shrink with the snake's wave and its random factors. The warm ground is
// told from the tube itself (flat orange, green channel 140) by being
// below it.
const Box kSnakeGround{kWidth * 6 / 64, kHeight * 51 / 72, kWidth * 33 / 64, kHeight * 60 / 72};
const Box kOtherGround{kWidth * 40 / 64, kHeight * 51 / 72, kWidth * 60 / 64, kHeight * 60 / 72};

int WarmPixels(const WindowImage& image, const Box& box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const auto p = image.At(x, y);
            n += p[0] > 100 && p[0] * 10 > p[1] * 9 && p[0] > p[2] + 60;
        }
    return n;
}

void GammaSnakeLightsTheGround(GameProcess& game) {
    const int boxPixels = (kSnakeGround.x1 - kSnakeGround.x0) * (kSnakeGround.y1 - kSnakeGround.y0);
    int least = boxPixels + 1, most = -1, other = 0;
    const bool lit = PollUntil(
        [&] {
            WindowImage image;
            if (!GrabWindowOf(game.Pid(), image) || image.width != kWidth || image.height != kHeight) return false;
            const int warm = WarmPixels(image, kSnakeGround);
            other = std::max(other, WarmPixels(image, kOtherGround));
            least = std::min(least, warm);
            most = std::max(most, warm);
            return most * 10 >= boxPixels && most * 5 >= least * 6 && other * 5 <= most;
        },
        kLookTimeout, 0.2);
    std::cout << "warm ground under the snake: " << least << " to " << most << " pixels of " << boxPixels
              << "; elsewhere at most " << other << "\n";
    EXPECT_TRUE(lit) << "the ground under the snake showed " << least << " to " << most
                     << " warm pixels, the ground beside it up to " << other;
}

// The path tube crawls along its path right of the gem, from the ground
// beside the monoliths down towards the camera: of two pictures a second
// apart, many pixels of that part of the ground differ (the part is below
// the noise sky and the monoliths, and the flickering light alone changes
// the dark ground there by far less).
const Box kTubeRegion{kWidth * 42 / 64, kHeight * 41 / 72, kWidth, kHeight * 68 / 72};

void GammaTubeCrawls(GameProcess& game) {
    WindowImage first, later;
    ASSERT_TRUE(PollUntil([&] { return GrabWindowOf(game.Pid(), first) && first.width == kWidth; }, kLookTimeout));
    auto start = std::chrono::steady_clock::now();
    int changed = 0, most = 0;
    const bool crawls = PollUntil(
        [&] {
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return false;
            if (!GrabWindowOf(game.Pid(), later) || later.width != kWidth || later.height != kHeight) return false;
            changed = 0;
            for (int y = kTubeRegion.y0; y < kTubeRegion.y1; ++y)
                for (int x = kTubeRegion.x0; x < kTubeRegion.x1; ++x)
                    changed += Apart(first.At(x, y), later.At(x, y)) > 60;
            most = std::max(most, changed);
            // The next pair starts here, a second before its second picture.
            first = later;
            start = std::chrono::steady_clock::now();
            return changed >= 400;
        },
        kLookTimeout, 0.1);
    EXPECT_TRUE(crawls) << "at most " << most << " pixels of the tube's part of the view changed in a second";
}

void GammaSkyChangesAndSnakeLights(GameProcess& game, const std::string& dir, const std::string& window) {
    GammaSkyChanges(game, dir, window);
    GammaSnakeLightsTheGround(game);
    GammaTubeCrawls(game);
}

struct WorldRow {
    const char* world;
    std::vector<const char*> kinds;  // built as their own kinds
    Look look;
    // Each frame the same short step of the game's time, however slowly
    // the machine draws it, so that a short-lived change lasts as many
    // pictures: the web's swell is over within a tenth of a second, one
    // frame at the usual pace, which a loaded machine's pictures missed.
    bool frameClock = false;
};

const WorldRow kWorlds[] = {
    {"beta", {"BETAWEB", "BLUE_COLONY", "BLUE_DISTRIBUTOR", "METABALL_PLANE", "LIGHT_CUBE"}, BetaCubeShowsAndWebPulses, true},
    {"alpha", {"MORPH_COLONY"}, AlphaColonyShows},
    {"gamma", {"NOISE_SKY", "NOISE_SCREEN", "NOISETUBE", "LIGHT_SNAKE", "PATHTUBE"}, GammaSkyChangesAndSnakeLights},
};

class DecorationWorldsEndToEnd : public OwnDisplayTest, public ::testing::WithParamInterface<WorldRow> {};

TEST_P(DecorationWorldsEndToEnd, BuildsItsDecorationAndShowsIt) {
    const WorldRow& row = GetParam();
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), TapeWorldSettings(row.world, "spiralFactory", kWidth, kHeight)));
    std::map<std::string, std::string> env;
    if (row.frameClock)
        env = {{"HARROWTONE_FRAME_CLOCK", "1"},
               {"HARROWTONE_FRAME_PACE_MS", "40"},
               {"HARROWTONE_CLOCK_SCALE", "1"},
               {"HARROWTONE_SWAP_COUNT", SwapsFile(dir.Path())}};
    GameProcess game(dir.Path(), {"-log"}, env);
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    // The world's objects are all made before its state becomes current.
    std::string plain;
    for (const std::string& line : PlainLines(game.ReadLog(), row.kinds)) plain += "  " + line + "\n";
    EXPECT_TRUE(plain.empty()) << row.world << " built its decoration as plain entities:\n" << plain;

    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, kWidth / 2, kHeight / 2);
    // The world comes out of the fade it enters by: two pictures in a row
    // (each of a later frame) agree on the mean level.
    double level = -100.0, previous = -100.0;
    ASSERT_TRUE(PollUntil(
        [&] {
            long brightness = 0;
            if (Picture(game, dir.Path()).Count(kWhole, [](const Rgb&) { return true; }, &brightness) <= 0)
                return false;
            previous = level;
            level = static_cast<double>(brightness) / (3.0 * kWidth * kHeight);
            return level > 5.0 && std::abs(level - previous) <= 3.0;
        },
        kLookTimeout))
        << "the mean level went " << previous << " then " << level;
    row.look(game, dir.Path(), window);
    StopCleanly(game, kExitTimeout);
}

std::string WorldName(const ::testing::TestParamInfo<WorldRow>& info) { return info.param.world; }

void PrintTo(const WorldRow& row, std::ostream* out) { *out << row.world; }

INSTANTIATE_TEST_SUITE_P(Spiral, DecorationWorldsEndToEnd, ::testing::ValuesIn(kWorlds), WorldName);

}  // namespace
