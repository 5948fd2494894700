// A fatal signal in the middle of play, sent to the real game: the process
// must always end, and with no box to ask through the dump stays.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
// A crash that asks nobody must not keep the process alive for longer.
const double kCrashExitTimeout = 8.0;

TEST(CrashDumpEndToEnd, ASegmentationFaultDuringPlayEndsTheGameAndLeavesTheDump) {
    // Each run lands the signal at another point of the frame loop, inside
    // or outside the X calls of a swap.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        GameProcess::LinkContent(dir.Path());
        GameProcess game(dir.Path(), {"-log"}, {{"TMPDIR", dir.Path()}});
        ASSERT_TRUE(game.WaitForLog("SplashState created.", kStartTimeout)) << game.ReadLog();
        usleep(static_cast<useconds_t>(200000 + 370000 * run));
        game.Signal(SIGSEGV);
        GameRun ended = game.Wait(kCrashExitTimeout);

        ASSERT_FALSE(ended.timedOut) << "the crashed game hung";
        EXPECT_EQ(ended.termSignal, SIGSEGV);
        const std::string dump = ReadWholeFile(dir.File("DRUV_minidump.dmp"));
        EXPECT_NE(dump.find("Fatal signal 11"), std::string::npos) << dump;
    }
}

}  // namespace
