#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "mdump/mdump.h"
#include "platform/CrashHandler.h"
#include "support/TempDir.h"

namespace {

// The crash path asks the user and reports through boxes; these record both.
class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAsk = CrashHandler::AskYesNo;
        savedShow = CrashHandler::ShowMessage;
        const char* old = std::getenv("TMPDIR");
        savedTmp = old ? old : "";
        hadTmp = old != nullptr;
        setenv("TMPDIR", dir.Path().c_str(), 1);
        CrashHandler::AskYesNo = [this](const std::string& caption, const std::string& text) {
            questions.push_back(caption + "|" + text);
            return answer;
        };
        CrashHandler::ShowMessage = [this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + "|" + text);
        };
        if (!CrashDumpAppName()) InstallCrashDump("DRUV_minidump");
    }
    void TearDown() override {
        CrashHandler::AskYesNo = savedAsk;
        CrashHandler::ShowMessage = savedShow;
        if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1); else unsetenv("TMPDIR");
        // The handlers stay installed for the rest of the run; restore the
        // defaults so a real failure in a later test is not intercepted.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, SIG_DFL);
    }

    TempDir dir;
    bool answer = true;
    std::vector<std::string> questions, messages;
    std::function<bool(const std::string&, const std::string&)> savedAsk;
    std::function<void(const std::string&, const std::string&)> savedShow;
    std::string savedTmp;
    bool hadTmp = false;
};

TEST_F(CrashDumpTest, YesWritesTheDumpAndReportsItsPath) {
    const std::string path = dir.Path() + "/DRUV_minidump.dmp";
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "DRUV_minidump|Something bad happened in your program, would you like to save a diagnostic file?");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "DRUV_minidump|Saved dump file to '" + path + "'");
    const std::string dump = ReadWholeFile(path);
    EXPECT_NE(dump.find("Fatal signal 11"), std::string::npos);
    EXPECT_NE(dump.find("Backtrace:"), std::string::npos);
}

TEST_F(CrashDumpTest, SecondCrashReplacesTheFirstDump) {
    const std::string path = dir.Path() + "/DRUV_minidump.dmp";
    WriteWholeFile(path, std::string(100000, 'x'));
    EXPECT_EQ(CrashDumpFilter(SIGFPE), 1);
    const std::string dump = ReadWholeFile(path);
    EXPECT_EQ(dump.find(std::string(64, 'x')), std::string::npos);
    EXPECT_LT(dump.size(), 100000u);
    EXPECT_NE(dump.find("Fatal signal 8"), std::string::npos);
}

TEST_F(CrashDumpTest, NoLeavesNoFileAndShowsNothingMore) {
    answer = false;
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 0);
    EXPECT_FALSE(FileExists(dir.Path() + "/DRUV_minidump.dmp"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CrashDumpTest, UncreatableFileIsReportedWithTheError) {
    setenv("TMPDIR", (dir.Path() + "/missing").c_str(), 1);
    EXPECT_EQ(CrashDumpFilter(SIGSEGV), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("DRUV_minidump|Failed to create dump file '" + dir.Path() + "/missing/DRUV_minidump.dmp' (error ", 0), 0u);
}

TEST(CrashDumpDeathTest, ASecondInstallBreaksItsPrecondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CrashHandler::AskYesNo = [](const std::string&, const std::string&) { return false; };
            if (!CrashDumpAppName()) InstallCrashDump("DRUV_minidump");
            InstallCrashDump("DRUV_minidump");
        },
        "m_szAppName==NULL");
}

}  // namespace
