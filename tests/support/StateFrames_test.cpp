/*
 * Plays the part of a running game: state changes are appended to a log as text, frame times to
 * the work log as raw numbers, and StateFrames is asked which state got which frames. Each wait
 * lets the follower take in the frames so far before the next state line is written, since a frame
 * belongs to the state on top at that moment.
 */
#include "support/StateFrames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <thread>

#include "support/TempDir.h"

namespace {

void Append(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

void AppendFrame(const std::string& path, double ms) {
    // Whole nanoseconds, written as eight raw bytes: 10.0 ms is stored as 10000000.
    const std::int64_t ns = static_cast<std::int64_t>(ms * 1e6);
    std::ofstream(path, std::ios::app | std::ios::binary).write(reinterpret_cast<const char*>(&ns), sizeof ns);
}

// Bounded: the follower looks four times a second.
bool Until(const std::function<bool()>& done) {
    // 400 looks 25 ms apart, so about ten seconds before giving up.
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

}  // namespace

// Frames go to the state on top when they were drawn, however it got there;
// an earlier game's log and a line half written are not read as this
// game's states.
TEST(StateFrames, GivesEachFrameToTheStateOnTopAndReadsOnlyWholeLines) {
    TempDir dir;
    Append(dir.File("_log2026-01-01-00-00-00"), "x --- New State set as current State in StateManager: Earlier\n");
    StateFrames frames(dir.Path());
    const std::string log = dir.File("_log2026-01-01-00-00-09");
    Append(log, "x --- New State set as current State in StateManager: FACTORY_STATE\n");
    AppendFrame(frames.WorkLog(), 10.0);
    AppendFrame(frames.WorkLog(), 30.0);
    frames.Follow(getpid());
    ASSERT_TRUE(Until([&] { return frames.Frames()["FACTORY_STATE"].size() == 2; }));

    // The second line breaks off inside a word with no newline, so RoomNavigationState must still
    // get the 50 ms frame.
    Append(log, "x --- State pushed onto the StateManager: RoomNavigationState.\nx --- State popped from the Sta");
    AppendFrame(frames.WorkLog(), 50.0);
    ASSERT_TRUE(Until([&] { return frames.Frames()["RoomNavigationState"].size() == 1; }));
    Append(log, "teManager, back to: FACTORY_STATE.\n");
    AppendFrame(frames.WorkLog(), 20.0);
    // Nothing waits for the 20 ms frame, so the checks below also need Stop to take in what is
    // still unread.
    frames.Stop();

    const auto seen = frames.Frames();
    EXPECT_EQ(seen.count("Earlier"), 0u);
    EXPECT_EQ(seen.at("RoomNavigationState"), std::vector<double>{50.0});
    EXPECT_EQ(seen.at("FACTORY_STATE"), (std::vector<double>{10.0, 30.0, 20.0}));
    // Sorted, the frames are 10, 20, 30; the middle one by arrival would be 30.
    EXPECT_DOUBLE_EQ(Median(seen.at("FACTORY_STATE")), 20.0);
    EXPECT_GT(frames.PeakKilobytes(), 0);
}
