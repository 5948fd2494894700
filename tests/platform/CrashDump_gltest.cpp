// A fatal signal in the middle of play, sent to the real game: it asks
// through a box of its own whether to keep the diagnostic file, and ends
// whatever becomes of the box. Each test has a display of its own, so that
// its box is the only one of that title.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
// From the signal to the question on the screen.
const double kQuestionTimeout = 60.0;
// Well inside the minute after which an unanswered box closes by itself, so
// an answer that went unheard fails rather than passing as none.
const double kAnswerTimeout = 20.0;
// From the question on the screen to the game's end. The last box gone,
// the sanitized game still gives back its memory, which took over 25 s on a
// loaded machine.
const double kEndTimeout = 120.0;
const char kCaption[] = "DRUV_minidump";
const char kNoBox[] = "no question came up (a box needs the X server's core fonts: xfonts-base)";

// The game in dir, crashed once play is under way; null when it did not
// get that far.
std::unique_ptr<GameProcess> CrashDuringPlay(const TempDir& dir, int run) {
    GameProcess::LinkContent(dir.Path());
    auto game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"},
                                              std::map<std::string, std::string>{{"TMPDIR", dir.Path()}});
    if (!game->WaitForLog("SplashState created.", kStartTimeout)) {
        ADD_FAILURE() << "the game did not start\n" << game->ReadLog();
        return nullptr;
    }
    // Each run lands the signal at another point of the frame loop, inside
    // or outside the X calls of a swap.
    usleep(static_cast<useconds_t>(200000 + 370000 * run));
    game->Signal(SIGSEGV);
    return game;
}

// Presses the key on whichever box of the game is up until the game has
// ended: Return answers the question Yes and then closes the box that shows
// where the dump went. False when a box stays up kAnswerTimeout under the
// key, or the game has not ended kEndTimeout after this began.
bool AnswerUntilEnded(const GameProcess& game, const std::string& key) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(kEndTimeout);
    std::string box;
    Clock::time_point boxSince;
    while (Clock::now() < deadline) {
        if (ProcessEnded(game.Pid())) return true;
        const std::string up = WindowNamed(kCaption, 0.5);
        if (up != box) boxSince = Clock::now();
        box = up;
        if (!box.empty()) {
            if (Clock::now() - boxSince > std::chrono::duration<double>(kAnswerTimeout)) return false;
            Shell("xdotool key --window " + box + " " + key + " 2>/dev/null");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return ProcessEnded(game.Pid());
}

int ParentOf(int pid) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return -1;
    return std::atoi(stat.c_str() + close + 4);  // after ") S "
}

// Every process below pid, found by walking /proc.
std::vector<int> DescendantsOf(int pid) {
    std::vector<int> all;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc))
            if (const int p = std::atoi(entry->d_name); p > 0) all.push_back(p);
        closedir(proc);
    }
    std::vector<int> found = {pid};
    for (size_t i = 0; i < found.size(); ++i)
        for (int p : all)
            if (ParentOf(p) == found[i]) found.push_back(p);
    found.erase(found.begin());
    return found;
}

// Still running as a box: pid may have been handed to another process since.
bool BoxRunning(int pid) {
    return !ProcessEnded(pid) &&
           ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline").find("--crash-dialog") != std::string::npos;
}

// What each box process below the game shows, for a failure's message.
std::string BoxesOf(int game) {
    std::string shown;
    for (int pid : DescendantsOf(game)) {
        std::string line = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
        for (char& c : line)
            if (c == '\0') c = ' ';
        shown += "\n" + std::to_string(pid) + ": " + line;
    }
    return shown.empty() ? "nothing" : shown;
}

TEST(CrashDumpEndToEnd, ASegmentationFaultDuringPlayEndsTheGameAsTheQuestionIsAnswered) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    const struct {
        const char* key;
        bool dumpKept;
    } runs[] = {{"Escape", false}, {"Return", true}, {"Escape", false}};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(std::string("run ") + std::to_string(run) + ", answered with " + runs[run].key);
        TempDir dir;
        const std::unique_ptr<GameProcess> game = CrashDuringPlay(dir, run);
        ASSERT_TRUE(game);
        ASSERT_FALSE(WindowNamed(kCaption, kQuestionTimeout).empty()) << kNoBox;
        EXPECT_TRUE(AnswerUntilEnded(*game, runs[run].key))
            << "the crashed game did not end when answered; still up: " << BoxesOf(game->Pid());
        // The thread group's leader shows ended before the last thread has
        // given back the memory.
        const GameRun ended = game->Wait(kEndTimeout);
        ASSERT_FALSE(ended.timedOut) << "the crashed game hung";
        EXPECT_EQ(ended.termSignal, SIGSEGV);
        const std::string dump = dir.File("DRUV_minidump.dmp");
        if (runs[run].dumpKept)
            EXPECT_NE(ReadWholeFile(dump).find("Fatal signal 11"), std::string::npos) << ReadWholeFile(dump);
        else
            EXPECT_FALSE(FileExists(dump)) << "No must remove the dump";
    }
}

// Killed while its question is up, the game takes the box and whatever the
// box started with it: nothing is left waiting on a display that may be
// gone.
TEST(CrashDumpEndToEnd, AGameKilledWhileItAsksLeavesNoBoxBehind) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    const std::unique_ptr<GameProcess> game = CrashDuringPlay(dir, 0);
    ASSERT_TRUE(game);
    ASSERT_FALSE(WindowNamed(kCaption, kQuestionTimeout).empty()) << kNoBox;
    const std::vector<int> boxes = DescendantsOf(game->Pid());
    ASSERT_FALSE(boxes.empty());
    for (int pid : boxes) EXPECT_TRUE(BoxRunning(pid)) << pid;

    game->Signal(SIGKILL);
    EXPECT_EQ(game->Wait(kEndTimeout).termSignal, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<int> left = boxes;
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left.clear();
        for (int pid : boxes)
            if (BoxRunning(pid)) left.push_back(pid);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " of the " << boxes.size() << " box processes outlived the game";
    for (int pid : left) kill(pid, SIGKILL);
}

}  // namespace
