/*
 * Checks how JSON is read from files, plain or scrambled, and from text in memory, and what a
 * failed read puts in the log. Each test has its own directory and log capture, and parses into
 * one document again and again, so a failed parse must not spoil the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class JsonFileTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture logCapture;
};

TEST_F(JsonFileTest, ReadsPlainAndScrambledFiles) {
    rapidjson::Document doc;
    WriteWholeFile(dir.File("plain.json"), "{\"a\": [1, 2]}\r\n");
    ASSERT_TRUE(ParseJsonFile(dir.File("plain.json"), doc));
    EXPECT_EQ(doc["a"].Size(), 2u);

    const std::string marker = "___DRUV___";
    // The scrambled body is made with Unscramble itself, so this case relies on a second pass
    // giving the JSON text back.
    WriteWholeFile(dir.File("scrambled.json"), marker + Unscramble(marker + "{\"b\": true}"));
    ASSERT_TRUE(ParseJsonFile(dir.File("scrambled.json"), doc));
    EXPECT_TRUE(doc["b"].IsTrue());
    EXPECT_EQ(logCapture.Text(), "");
}

TEST_F(JsonFileTest, FailuresNameTheSourceAndTheOffset) {
    rapidjson::Document doc;
    // Counting from 0, the stray x is the character at offset 6, where a comma or a bracket should
    // stand.
    EXPECT_FALSE(ParseJsonText("[1, 2 x]", doc, "res/broken.json"));
    const std::string log = logCapture.Text();
    EXPECT_NE(log.find("res/broken.json"), std::string::npos) << log;
    EXPECT_NE(log.find("offset 6"), std::string::npos) << log;
    EXPECT_NE(log.find("Missing a comma"), std::string::npos) << log;

    EXPECT_FALSE(ParseJsonFile(dir.File("absent.json"), doc));
    EXPECT_NE(logCapture.Text().find(dir.File("absent.json") + " is missing or empty"), std::string::npos);

    WriteWholeFile(dir.File("empty.json"), "");
    EXPECT_FALSE(ParseJsonFile(dir.File("empty.json"), doc));
}

TEST_F(JsonFileTest, DeepNestingDoesNotExhaustTheStack) {
    const int depth = 200000;
    rapidjson::Document doc;
    EXPECT_TRUE(ParseJsonText(std::string(depth, '[') + std::string(depth, ']'), doc, "deep"));
    EXPECT_FALSE(ParseJsonText(std::string(depth, '['), doc, "deep-open"));
    // The second brace stands where a member name must be, so this input is malformed from there
    // on.
    EXPECT_FALSE(ParseJsonText(std::string(depth, '{'), doc, "deep-object"));
}

}  // namespace
