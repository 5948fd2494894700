/*
 * Tests the crash path at three depths. The filter tests call the dump filter directly with a
 * signal number, so nothing really crashes, and record what it would ask and report. The dialog
 * tests let the real question function start a shell script and check how its ending becomes an
 * answer, a timeout or a cleanup. The last test covers the fixed-size text buffer by itself. The
 * filter tests share one global pointer to the running fixture's record, because the hooks are
 * bare function pointers that carry no context.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "mdump/mdump.h"
#include "platform/CrashHandler.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// The crash path asks and reports through plain function pointers (it runs
// in a signal handler); these record both.
struct Recorded {
    // Returned to the filter by the recorder; a test that wants another path sets it before
    // calling the filter.
    CrashHandler::Answer answer = CrashHandler::Answer::Yes;
    std::vector<std::string> questions, messages;
    std::string dumpPath;
    // Sampled while the question is being asked, since a check after the filter returns could not
    // tell whether the dump came before the question or after it.
    bool dumpExistedWhenAsked = false;
};
// Set only between SetUp and TearDown. The recorders dereference it unchecked, so they must not
// stay hooked in once it is cleared.
Recorded* g_recorded = nullptr;

CrashHandler::Answer RecordQuestion(const char* caption, const char* text) {
    g_recorded->questions.push_back(std::string(caption) + "|" + text);
    g_recorded->dumpExistedWhenAsked = FileExists(g_recorded->dumpPath);
    return g_recorded->answer;
}

void RecordMessage(const char* caption, const char* text) {
    g_recorded->messages.push_back(std::string(caption) + "|" + text);
}

class CrashDumpTest : public ::testing::Test {
protected:
    // TMPDIR is redirected for each test although the install happens once per process: the filter
    // looks the directory up when it runs, so every dump lands in the current test's own
    // directory. The install is guarded by the name because a second one aborts.
    void SetUp() override {
        savedAsk = CrashHandler::AskYesNo;
        savedShow = CrashHandler::ShowMessage;
        const char* old = std::getenv("TMPDIR");
        savedTmp = old ? old : "";
        // Keeps an unset TMPDIR apart from one set to an empty string, as savedTmp is empty in
        // both cases.
        hadTmp = old != nullptr;
        setenv("TMPDIR", dir.Path().c_str(), 1);
        g_recorded = &recorded;
        recorded.dumpPath = dir.Path() + "/DRUV_minidump.dmp";
        CrashHandler::AskYesNo = RecordQuestion;
        CrashHandler::ShowMessage = RecordMessage;
        if (!CrashDumpAppName()) InstallCrashDump("DRUV_minidump");
    }
    void TearDown() override {
        // The real hooks go back before the record is cleared, so no recorder can run on a null
        // pointer.
        CrashHandler::AskYesNo = savedAsk;
        CrashHandler::ShowMessage = savedShow;
        g_recorded = nullptr;
        if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1); else unsetenv("TMPDIR");
        // The handlers stay installed for the rest of the run; restore the
        // defaults so a real failure in a later test is not intercepted.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, SIG_DFL);
    }

    TempDir dir;
    Recorded recorded;
    CrashHandler::Answer (*savedAsk)(const char*, const char*) = nullptr;
    void (*savedShow)(const char*, const char*) = nullptr;
    std::string savedTmp;
    bool hadTmp = false;
};

TEST_F(CrashDumpTest, YesKeepsTheDumpWrittenBeforeTheQuestionAndReportsItsPath) {
    // The filter returns 1 when a dump is left on disk and 0 when none is, either removed on
    // request or never created.
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 1);
    ASSERT_EQ(recorded.questions.size(), 1u);
    EXPECT_EQ(recorded.questions[0],
              "DRUV_minidump|Something bad happened in your program, would you like to save a diagnostic file?");
    EXPECT_TRUE(recorded.dumpExistedWhenAsked);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0], "DRUV_minidump|Saved dump file to '" + recorded.dumpPath + "'");
    const std::string dump = ReadWholeFile(recorded.dumpPath);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check. The header is 37 + 11 = 48 bytes, and the size check below therefore asks for at
    // least 13 bytes of backtrace.
    EXPECT_EQ(dump.rfind("Fatal signal 11 (Segmentation fault)\nBacktrace:\n", 0), 0u) << dump;
    EXPECT_GT(dump.size(), 60u);  // the backtrace follows
}

TEST_F(CrashDumpTest, SecondCrashReplacesTheFirstDump) {
    // The old file is made far longer than a new dump. Writing over it without cutting it off
    // would leave a long tail of x, which both the search and the size check would catch.
    WriteWholeFile(recorded.dumpPath, std::string(100000, 'x'));
    EXPECT_EQ(CrashDumpFilter(SIGFPE), 1);
    const std::string dump = ReadWholeFile(recorded.dumpPath);
    EXPECT_EQ(dump.find(std::string(64, 'x')), std::string::npos);
    EXPECT_LT(dump.size(), 100000u);
    EXPECT_NE(dump.find("Fatal signal 8"), std::string::npos);
}

TEST_F(CrashDumpTest, OnlyAnExplicitNoRemovesTheDump) {
    recorded.answer = CrashHandler::Answer::No;
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 0);
    EXPECT_FALSE(FileExists(recorded.dumpPath));
    EXPECT_TRUE(recorded.messages.empty());

    // No box could be shown, or nobody answered: the dump stays, and no box
    // is tried for the outcome either.
    recorded.answer = CrashHandler::Answer::None;
    // The first call removed its dump, so the file read next can only come from this one.
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 1);
    EXPECT_NE(ReadWholeFile(recorded.dumpPath).find("Fatal signal 11"), std::string::npos);
    EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(CrashDumpTest, UncreatableFileIsReportedWithTheError) {
    // The parent directory does not exist, so creating the file fails with ENOENT, the error 2 in
    // the message.
    setenv("TMPDIR", (dir.Path() + "/missing").c_str(), 1);
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 0);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0],
              "DRUV_minidump|Failed to create dump file '" + dir.Path() + "/missing/DRUV_minidump.dmp' (error 2)");
}

// A link planted at the dump's fixed name in a shared directory must not
// make the crash overwrite what it points at.
TEST_F(CrashDumpTest, ALinkAtTheDumpsNameIsNotFollowed) {
    const std::string victim = dir.File("victim");
    WriteWholeFile(victim, "precious");
    // The dump's name is now a link to an existing file. The refusal must look like any failed
    // creation, with 0 returned and one message, while the target keeps its content. Only the
    // message's start is compared, which leaves the error number open.
    ASSERT_EQ(symlink(victim.c_str(), recorded.dumpPath.c_str()), 0);
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 0);
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].rfind("DRUV_minidump|Failed to create dump file", 0), 0u);
}

TEST(CrashDumpDeathTest, ASecondInstallBreaksItsPrecondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. It installs first if nothing has yet, so the second
    // call is the one that dies, whichever tests ran before. The pattern is searched for in the
    // child's error output.
    EXPECT_DEATH(
        {
            if (!CrashDumpAppName()) InstallCrashDump("DRUV_minidump");
            InstallCrashDump("DRUV_minidump");
        },
        "m_szAppName==NULL");
}

// The boxes come from a separate program, which answers through its exit
// status; a stand-in script plays it here.
class CrashDialogTest : public ::testing::Test {
protected:
    void TearDown() override { CrashHandler::SetDialogProgram("", 60); }
    // Writes body as an executable shell script and makes it the dialog program. The time limit is
    // in seconds.
    void UseDialog(const std::string& body, int timeoutSeconds = 10) {
        const std::string script = dir.File("dialog.sh");
        WriteWholeFile(script, "#!/bin/sh\n" + body + "\n");
        chmod(script.c_str(), 0755);
        CrashHandler::SetDialogProgram(script.c_str(), timeoutSeconds);
    }
    TempDir dir;
};

TEST_F(CrashDialogTest, TheAnswerIsTheDialogsExitStatus) {
    using CrashHandler::Answer;
    // Status 10 means yes and 11 means no; any other ending tried here, another status or death by
    // a signal, counts as no answer. The first script also checks its arguments: if they differ it
    // exits with 1 and the expected Yes fails.
    const struct {
        std::string body;
        Answer answer;
    } cases[] = {
        {"[ \"$1 $2 $3 $4\" = \"--crash-dialog question Cap Text?\" ] && exit 10; exit 1", Answer::Yes},
        {"exit 11", Answer::No},
        {"exit 13", Answer::None},
        {"kill -KILL $$", Answer::None},
    };
    for (const auto& c : cases) {
        UseDialog(c.body);
        EXPECT_EQ(CrashHandler::AskYesNo("Cap", "Text?"), c.answer) << c.body;
    }
    // A program that cannot be started gives no answer rather than a No, so the dump would be
    // kept.
    CrashHandler::SetDialogProgram(dir.File("missing").c_str(), 10);
    EXPECT_EQ(CrashHandler::AskYesNo("Cap", "Text?"), Answer::None);
    CrashHandler::SetDialogProgram("", 10);
    EXPECT_EQ(CrashHandler::AskYesNo("Cap", "Text?"), Answer::None);
}

// Waits (bounded) for the process whose pid the dialog wrote into file to end.
bool EndsSoon(const std::string& file) {
    const int pid = std::atoi(ReadWholeFile(file).c_str());
    // A missing or empty file reads as 0, and kill with pid 0 would signal the test's own process
    // group.
    if (pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ProcessEnded(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ProcessEnded(pid)) return true;
    // The process is ended so that it does not outlive the test, but the result is still a
    // failure.
    kill(pid, SIGKILL);
    return false;
}

// Waits up to 200 x 50 ms = 10 s for content, not mere existence: the shell creates the file
// before echo writes the pid into it.
bool WaitForFile(const std::string& path) {
    for (int attempt = 0; attempt < 200 && ReadWholeFile(path).empty(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !ReadWholeFile(path).empty();
}

// The box's own children go with it: SDL shows a box from a process it
// starts.
TEST_F(CrashDialogTest, ABoxNobodyAnswersIsClosedAfterItsTimeLimitWithWhatItStarted) {
    // The script records its own pid and that of a background sleep, then waits on it. Left alone
    // it would run for 30 s, so returning within 10 s shows that the limit of 1 s ended it.
    UseDialog("echo $$ > " + dir.File("pid") + "; sleep 30 & echo $! > " + dir.File("child") + "; wait", 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CrashHandler::AskYesNo("Cap", "Text?"), CrashHandler::Answer::None);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::string pid = ReadWholeFile(dir.File("pid"));
    // A killed process keeps its /proc entry until it is reaped, so this checks that the dialog
    // was also waited for. The pid is cut at the newline echo adds. The grandchild is reaped by
    // another process, perhaps a little later, hence the bounded wait for it.
    EXPECT_FALSE(FileExists("/proc/" + pid.substr(0, pid.find('\n'))));
    EXPECT_TRUE(EndsSoon(dir.File("child")));
}

// Killed while it asks, the crashed process takes the box with it.
TEST_F(CrashDialogTest, ABoxEndsWithTheProcessThatAsked) {
    // With exec the sleep takes over the shell's pid, so the recorded pid is that of the
    // long-lived process. Neither the 30 s sleep nor the 60 s limit can run out within the 10 s
    // EndsSoon allows, which leaves the asker's death as the cause.
    UseDialog("echo $$ > " + dir.File("pid") + "; exec sleep 30", 60);
    const pid_t asker = fork();
    ASSERT_GE(asker, 0);
    if (asker == 0) {
        CrashHandler::AskYesNo("Cap", "Text?");
        // Leaves without running the test framework's exit code a second time in the forked copy.
        _exit(0);
    }
    const bool asked = WaitForFile(dir.File("pid"));
    // The asker is killed and reaped before the assertion, which would otherwise return early and
    // leave it running.
    kill(asker, SIGKILL);
    waitpid(asker, nullptr, 0);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(EndsSoon(dir.File("pid")));
}

TEST(CrashTextTest, NumbersAndCutOffText) {
    CrashHandler::FixedText text;
    text.Add("error ").Add(0L).Add(" ").Add(-42L).Add(" ").Add(2147483647L);
    EXPECT_STREQ(text.Get(), "error 0 -42 2147483647");
    EXPECT_FALSE(text.Truncated());
    CrashHandler::FixedText full;
    // Asks for 300 x 4 = 1200 characters; the text stops at 1023 and remembers that it was cut.
    for (int i = 0; i < 300; ++i) full.Add("abcd");
    EXPECT_TRUE(full.Truncated());
    EXPECT_EQ(full.Length(), 1023u);
}

}  // namespace
