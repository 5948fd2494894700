/*
 * Tests the log file's life and the helpers that format values for it. The fixture tests switch
 * logging through the LoggingEnabled global and send output to a temporary directory; Open then
 * starts an empty file and Write appends stamped messages, returning whether they were written.
 * The formatting tests need no file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "support/TempDir.h"

namespace {

// Points the log into a fresh directory and puts the switch and the
// directory back afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LoggingEnabled is global, so a value left changed would carry over into later tests.
        saved = LoggingEnabled;
        Log::SetDirectory(dir.Path() + "/");
    }
    void TearDown() override {
        LoggingEnabled = saved;
        Log::SetDirectory("");
    }
    int FilesInDir() const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            (void)entry;
            ++n;
        }
        return n;
    }

    TempDir dir;
    bool saved = false;
};

TEST_F(LogTest, NothingIsMadeOrWrittenWhileLoggingIsOff) {
    LoggingEnabled = false;
    Log::Open();
    EXPECT_FALSE(Log::Write("a message"));
    EXPECT_FALSE(Log::Write("x"));
    EXPECT_EQ(FilesInDir(), 0);
}

TEST_F(LogTest, OpenEmptiesThisRunsFileAndEveryLineIsStamped) {
    LoggingEnabled = true;
    Log::Open();
    const std::string path = Log::FilePath();
    EXPECT_TRUE(std::regex_match(path, std::regex(".*/_log\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d")))
        << path;
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(path), "");

    // An empty message is refused and leaves no stamp behind, as the match on the whole file below
    // confirms.
    EXPECT_FALSE(Log::Write(""));
    EXPECT_TRUE(Log::Write("x"));
    EXPECT_TRUE(Log::Write("first\nsecond"));
    const std::string stamp = R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d --- )";
    // The stamp is put once per message, not per line: "second" follows without one.
    EXPECT_TRUE(std::regex_match(ReadWholeFile(path), std::regex(stamp + "x\n" + stamp + "first\nsecond\n")))
        << ReadWholeFile(path);

    // A second start within the same second reuses the name and empties it.
    WriteWholeFile(path, "an older run");
    Log::Open();
    // If the clock ticked over in between, the name differs and there is nothing to compare.
    if (Log::FilePath() == path) {
        EXPECT_EQ(ReadWholeFile(path), "");
    }
}

TEST_F(LogTest, UnwritableFileMakesWriteFail) {
    LoggingEnabled = true;
    // This subdirectory does not exist, and Write must fail rather than create it.
    Log::SetDirectory(dir.Path() + "/missing/");
    EXPECT_FALSE(Log::Write("lost"));
}

TEST(LogFormatTest, UnsignedNumbersInDecimal) {
    EXPECT_EQ(FormatUnsigned(0u), "0");
    EXPECT_EQ(FormatUnsigned(UINT32_MAX), "4294967295");
    EXPECT_EQ(FormatUnsigned64(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(FormatUnsigned64(16u << 20), "16777216");
}

// Values from files are quoted at most kLoggedValueLimit bytes long, cut
// between characters, on one line.
TEST(LogFormatTest, LoggedValuesAreCutAndKeptOnOneLine) {
    const std::string limit(kLoggedValueLimit, 'a');
    // One byte over the limit. Cutting exactly there would split the two-byte é, so the whole
    // character goes.
    const std::string accented = std::string(kLoggedValueLimit - 1, 'a') + "\xc3\xa9";  // é across the cut
    // The dots come on top of the limit. Each control byte, such as a zero, newline or tab,
    // becomes one question mark.
    struct Case {
        std::string value, shown;
    } cases[] = {
        {"", ""},
        {"room_factory0_a0", "room_factory0_a0"},
        {limit, limit},
        {limit + "b", limit + "..."},
        {std::string(1 << 20, 'x'), std::string(kLoggedValueLimit, 'x') + "..."},
        {accented, std::string(kLoggedValueLimit - 1, 'a') + "..."},
        {std::string("a\0b\nc\rd\x7f\te", 10), "a?b?c?d??e"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogValue(c.value), c.shown) << c.value.size();
}

}  // namespace
