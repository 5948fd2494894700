#include <gtest/gtest.h>

#include <string>

#include "app/DataFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const std::string kMarker = "___DRUV___";

class DataFileTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture logCapture;
};

TEST_F(DataFileTest, PlainFilesComeBackByteForByte) {
    const std::string cases[] = {
        "{\"a\": 1,\r\n \"b\": [true]}\r\n",
        std::string("bin\0ary\xff\x80\r\r\n", 13),
        kMarker,                 // the marker alone is not scrambled text
        "__DRUV___{}",           // nearly the marker
        " ___DRUV___{}",         // the marker counts only at the very start
        "",
    };
    for (const std::string& content : cases) {
        WriteWholeFile(dir.File("data.json"), content);
        EXPECT_EQ(ReadDataFile(dir.File("data.json")), content);
        EXPECT_EQ(Unscramble(content), content);
    }
}

TEST_F(DataFileTest, ScrambledFilesReadBackPlain) {
    std::string plain = "{\"strings\":[{\"id\":\"x\",\"english\":\"Hello\r\n\"}]}";
    plain += std::string(3000, 'a');  // positions well past any short key period
    const std::string scrambled = Unscramble(kMarker + plain);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled, plain);
    EXPECT_EQ(Unscramble(kMarker + scrambled), plain);

    WriteWholeFile(dir.File("scrambled.json"), kMarker + scrambled);
    EXPECT_EQ(ReadDataFile(dir.File("scrambled.json")), plain);
}

// Files scrambled by the packing tool only stay readable while the
// per-position values never change.
TEST_F(DataFileTest, ScrambleValuesArePinned) {
    const std::string scrambled = Unscramble(kMarker + std::string(8, '\0'));
    EXPECT_EQ(scrambled, "\xEB\xCA\xEE\x12\xCB\xF0\x9B\x42");
}

TEST_F(DataFileTest, UnreadablePathsGiveEmptyTextSilently) {
    EXPECT_EQ(ReadDataFile(dir.File("missing.json")), "");
    EXPECT_EQ(ReadDataFile(dir.Path()), "");  // a directory
    EXPECT_EQ(ReadDataFile(""), "");
    EXPECT_EQ(logCapture.Text(), "");
}

}  // namespace
