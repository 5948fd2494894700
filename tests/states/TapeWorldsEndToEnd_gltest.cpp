// Every tape world the game ships, opened in the real binary as the
// developer start does it: the world is built, its log names no missing
// file, no resource, no object it could not make and no kind it built as a
// plain entity, the game shows more than the world's background colour, the
// worlds whose decoration moves are seen moving, and it ends cleanly when
// asked. One game per world, each a test of its own, so that ctest runs
// them side by side.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kLookTimeout = 60.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;

struct WorldRow {
    const char* world;
    // The factory whose rooms play the tape: its resource section is the
    // one loaded while the world shows.
    const char* factory;
    // Its decoration keeps moving (a road that scrolls, rocks that orbit,
    // fog that drifts): two pictures a second apart differ.
    bool moves = false;
};

// The fifteen worlds of the tapes, their warps, the world of FinalState's
// tape and the developer's fifth orientation warp.
const WorldRow kWorlds[] = {
    {"forest", "squareFactory"},
    {"forest_warp_0", "squareFactory"},
    {"road", "squareFactory", true},
    {"road_warp_0", "squareFactory"},
    {"coast", "squareFactory"},
    {"coast_warp_0", "squareFactory"},
    {"arboretum", "triangleFactory", true},
    {"arboretum_warp_0", "triangleFactory"},
    {"arboretum_warp_1", "triangleFactory"},
    {"field", "triangleFactory"},
    {"field_warp_0", "triangleFactory"},
    {"field_warp_1", "triangleFactory"},
    {"stream", "triangleFactory"},
    {"stream_warp_0", "triangleFactory"},
    {"stream_warp_1", "triangleFactory"},
    {"orientation", "hexFactory", true},
    {"orientation_warp_0", "hexFactory"},
    {"orientation_warp_1", "hexFactory"},
    {"orientation_warp_5", "hexFactory"},
    {"train", "hexFactory"},
    {"train_warp_0", "hexFactory"},
    {"train_warp_1", "hexFactory"},
    {"cave", "hexFactory", true},
    {"cave_warp_0", "hexFactory"},
    {"cave_warp_1", "hexFactory"},
    {"mountain", "cylinderFactory", true},
    {"mountain_warp_0", "cylinderFactory"},
    {"mountain_warp_1", "cylinderFactory"},
    {"tundra", "cylinderFactory", true},
    {"tundra_warp_0", "cylinderFactory"},
    {"tundra_warp_1", "cylinderFactory"},
    {"ice", "cylinderFactory", true},
    {"ice_warp_0", "cylinderFactory"},
    {"ice_warp_1", "cylinderFactory"},
    {"alpha", "spiralFactory", true},
    {"alpha_warp_0", "spiralFactory"},
    {"beta", "spiralFactory", true},
    {"beta_warp_0", "spiralFactory"},
    {"gamma", "spiralFactory", true},
    {"gamma_warp_0", "spiralFactory"},
    {"druv", "spiralFactory"},
};

// What the game logs when a world's file, a resource it names, or one of
// its objects, emitters or lights cannot be had, or a kind of its objects
// is built as a plain entity: a world that shows with any of these shows
// less than its file asks for.
const char* const kTroubles[] = {
    "is missing",                  // a JSON file, a model or texture of a part
    "was not found",               // a model, texture, cube map or section
    "ould not",                    // a file that could not be opened or read
    "not a JSON object",           // a file that is not one
    "JSON parse error",
    "has no usable",               // a key of the world file it could not use
    "the world closes",
    "not a plain name",
    "uses the default definition", // an emitter without its file
    "Path file",                   // a path emitter's nodes
    "Camera path",
    "which the manifest does not name",
    "ResourceManager: ",           // a resource file that failed to decode
    "In objects[",                 // part of an object the reader refused
    "In emitters[",
    "In lights[",
    "No builder for type",
};

// The log's lines that tell of a trouble: those above, and the record
// readers' complaints about an object's key ("A GEM's ...", "A TAPE has no ...").
std::vector<std::string> TroubleLines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t mark = line.find(" --- ");
        const std::string message = mark == std::string::npos ? line : line.substr(mark + 5);
        bool trouble = false;
        for (const char* text : kTroubles) trouble = trouble || message.find(text) != std::string::npos;
        const bool record = (message.rfind("A ", 0) == 0 || message.rfind("An ", 0) == 0) &&
                            (message.find("'s \"") != std::string::npos || message.find(" has no \"") != std::string::npos);
        if (trouble || record) found.push_back(message);
    }
    return found;
}

// A pixel the world's own things give: away from its background colour,
// neither the black of the loading screen that fades out over it nor the
// white the entry's burst of brightness blows everything to.
bool OwnPixel(const Rgb& p, const std::array<int, 3>& background) {
    const int apart = std::abs(p.r - background[0]) + std::abs(p.g - background[1]) + std::abs(p.b - background[2]);
    return apart > 60 && std::min({p.r, p.g, p.b}) < 235 && std::max({p.r, p.g, p.b}) > 24;
}

int Apart(const std::array<unsigned char, 3>& a, const std::array<unsigned char, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The world moves: a picture taken a second of the game's clock after a
// first differs from it in one pixel of two hundred or more, by more than
// the last of the entry's fade could change it.
void SeenMoving(const GameProcess& game, const char* world) {
    WindowImage first, later;
    ASSERT_TRUE(PollUntil([&] { return GrabWindowOf(game.Pid(), first) && first.width == kWidth; }, kLookTimeout));
    const auto start = std::chrono::steady_clock::now();
    const auto second = std::chrono::milliseconds(static_cast<int>(1000.0 / GameProcess::ClockScale()));
    int changed = 0;
    const bool moved = PollUntil(
        [&] {
            if (std::chrono::steady_clock::now() - start < second) return false;
            if (!GrabWindowOf(game.Pid(), later) || later.width != kWidth || later.height != first.height)
                return false;
            changed = 0;
            for (int y = 0; y < first.height; ++y)
                for (int x = 0; x < kWidth; ++x) changed += Apart(first.At(x, y), later.At(x, y)) > 40;
            return changed * 200 >= kWidth * first.height;
        },
        kLookTimeout);
    EXPECT_TRUE(moved) << world << " stood still: " << changed << " pixels changed";
}

class TapeWorldsEndToEnd : public OwnDisplayTest, public ::testing::WithParamInterface<WorldRow> {};

TEST_P(TapeWorldsEndToEnd, TheWorldOpensWholeAndShowsMoreThanItsBackground) {
    const WorldRow row = GetParam();
    std::array<int, 3> background{0, 0, 0};
    std::string problem;
    ASSERT_TRUE(WorldBackground(row.world, background, problem)) << problem;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), TapeWorldSettings(row.world, row.factory, kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    EXPECT_NE(game.ReadLog().find("TapeWorldState created."), std::string::npos);
    // The pointer in the middle, where the cameras that follow it hold
    // their resting view.
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    PointInWindow(window, kWidth / 2, kHeight / 2);

    // Looked at until the world has come out of its entry: the burst of
    // brightness it emerges from has faded (two looks in a row agree on the
    // mean level) and its own things stand out from the background in one
    // pixel of fifty or more.
    int own = 0, looks = 0;
    double level = -100.0, previousLevel = -100.0;
    const bool shown = PollUntil(
        [&] {
            ++looks;
            Picture picture(game, dir.Path(), true);
            long brightness = 0;
            own = picture.Count(Box{0, 0, kWidth, kHeight}, [&](const Rgb& p) { return OwnPixel(p, background); },
                                &brightness);
            previousLevel = level;
            level = static_cast<double>(brightness) / (3.0 * kWidth * kHeight);
            return own * 50 >= kWidth * kHeight && std::abs(level - previousLevel) <= 4.0;
        },
        kLookTimeout);
    EXPECT_TRUE(shown) << own << " pixels apart from the background (" << background[0] << ", " << background[1]
                       << ", " << background[2] << ") in the last of " << looks << " looks, its mean level " << level
                       << " after " << previousLevel;
    if (row.moves) SeenMoving(game, row.world);

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << "signal " << run.termSignal << "\n" << run.log;
    std::string troubles;
    for (const std::string& line : TroubleLines(run.log)) troubles += "  " + line + "\n";
    EXPECT_TRUE(troubles.empty()) << "the world " << row.world << " logged:\n" << troubles;
}

std::string WorldName(const ::testing::TestParamInfo<WorldRow>& info) { return info.param.world; }

// The row as ctest lists it.
void PrintTo(const WorldRow& row, std::ostream* out) { *out << row.world << " (" << row.factory << ")"; }

INSTANTIATE_TEST_SUITE_P(Shipped, TapeWorldsEndToEnd, ::testing::ValuesIn(kWorlds), WorldName);

}  // namespace
