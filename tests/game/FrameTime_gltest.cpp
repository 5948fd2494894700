// How long the real binary's frames take at 1280 x 720 on this machine: the
// title screen, the test state, a room of the square factory, the credits,
// the square factory's exterior and the first-person plateau, each for a few
// seconds after it has settled, timed by a preloaded recorder at every
// buffer swap. Each place reports its median frame (in the output and as a
// test property); it fails only when the game does not get there or its
// frames take longer than any machine that runs the suite should need:
// longer than the game took to start in the same run, which a busy machine
// slows alike.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
// After the state is set: the first frames, which build it, are left out.
const double kSettle = 1.5;
const size_t kSettleFrames = 3;
// Recorded for at least this long and this many frames: a busy machine
// draws few, so the count is waited for (bounded), not a fixed time.
const double kRecorded = 3.0;
const size_t kRecordedFrames = 6;
const double kRecordTimeout = 60.0;
// Not a speed target: a sanitized build on a busy software rasterizer is
// slow, and the figure is what the test is for.
const double kSaneMedianMs = 3000.0;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::int64_t> SwapTimes(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    std::vector<std::int64_t> times(bytes.size() / sizeof(std::int64_t));
    if (!times.empty()) std::memcpy(times.data(), bytes.data(), times.size() * sizeof(std::int64_t));
    return times;
}

struct Place {
    const char* name;
    const char* settings;
    const char* ready;
};

// Runs the game on the place's settings until its ready line, lets the
// state settle, records its frames and reports their median.
void ReportMedianFrame(const Place& place) {
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), std::string(place.settings) + "\rRES_W 1280\rRES_H 720"));
    const std::string swaps = dir.File("swaps");
    GameProcess game(dir.Path(), {"-log"},
                     {{"LD_PRELOAD", HARROWTONE_SWAP_RECORDER},
                      {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"},
                      {"HARROWTONE_SWAP_LOG", swaps}});
    const bool ready = game.WaitForLog(place.ready, kStartTimeout);
    const double startup = game.SecondsSinceStart();
    size_t first = 0;
    if (ready) {
        const size_t atReady = SwapTimes(swaps).size();
        const auto readyAt = std::chrono::steady_clock::now();
        while ((Since(readyAt) < kSettle || SwapTimes(swaps).size() < atReady + kSettleFrames) &&
               Since(readyAt) < kRecordTimeout && !ProcessEnded(game.Pid()))
            usleep(50000);
        first = SwapTimes(swaps).size();
        const auto recording = std::chrono::steady_clock::now();
        while ((Since(recording) < kRecorded || SwapTimes(swaps).size() < first + kRecordedFrames) &&
               Since(recording) < kRecordTimeout && !ProcessEnded(game.Pid()))
            usleep(50000);
    }
    const std::vector<std::int64_t> times = SwapTimes(swaps);
    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    ASSERT_TRUE(ready) << place.name << ": " << run.log;
    EXPECT_FALSE(run.timedOut) << place.name;

    std::vector<double> frames;
    for (size_t i = first + 1; i < times.size(); ++i) frames.push_back(double(times[i] - times[i - 1]) / 1e6);
    ASSERT_GE(frames.size(), 2u) << place.name << ": too few frames swapped in " << kRecordTimeout << " s";
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    std::printf("Median frame, %s: %.1f ms over %zu frames (fastest %.1f, slowest %.1f); started in %.1f s.\n",
                place.name, median, frames.size(), frames.front(), frames.back(), startup);
    ::testing::Test::RecordProperty(std::string("median_ms_") + place.name, std::to_string(median));
    EXPECT_LT(median, std::max(kSaneMedianMs, 1000.0 * startup)) << place.name << ", started in " << startup << " s";
}

TEST(FrameTimeEndToEnd, TheTitleTheTestStateARoomAndTheCreditsReportTheirMedianFrame) {
    const Place places[] = {
        {"title", "START_STATE MainMenuState", "MainMenuState created."},
        {"test state", "START_STATE TestState", "TestState created."},
        {"room", "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0",
         "New State set as current State in StateManager: RoomNavigationState"},
        {"credits", "START_STATE CreditsState", "CreditsState created."},
    };
    for (const Place& place : places) ReportMedianFrame(place);
}

// Apart from the four above, so that each test's game runs end well within
// ctest's limit on a busy machine: the exterior loads a whole factory first.
// The states are named for what they show, not after their classes.
TEST(FrameTimeEndToEnd, TheFactoryExteriorAndThePlateauReportTheirMedianFrame) {
    const Place places[] = {
        {"factory exterior", "START_STATE FactoryState\rSTART_FACTORY squareFactory",
         "New State set as current State in StateManager: FACTORY_STATE"},
        {"plateau", "START_STATE FirstPersonState", "New State set as current State in StateManager: plateau"},
    };
    for (const Place& place : places) ReportMedianFrame(place);
}

}  // namespace
