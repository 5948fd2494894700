/*
 * Exercises the table of translated texts: loading it from JSON, looking a key up by language, and
 * falling back when there is no text. Most tests write their own strings.json, construct a
 * database on it, call Load and then query it. A key without text answers itself, so a lookup
 * gives something to show even after a failed load. The last test instead loads the shared
 * instance from the shipped file and reads it through GetLocalString.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/LocalStringDatabase.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Writes the strings file into a temporary directory and captures the log, so
// a case can see what it logged.
class LocalStringsTest : public ::testing::Test {
protected:
    // The returned database is not loaded yet; the caller runs Load and checks its result. Each
    // call overwrites the same strings.json, so an earlier database that loads again reads the new
    // content.
    LocalStringDatabase Write(const std::string& content) {
        WriteWholeFile(dir.File("strings.json"), content);
        return LocalStringDatabase(dir.Path() + "/", "strings.json");
    }

    TempDir dir;
    LogCapture logCapture;
};

TEST_F(LocalStringsTest, LooksUpTextsWithTheKeyAsFallback) {
    LocalStringDatabase db = Write(R"({"strings": [
        {"id": "CONTINUE_BUTTON", "english": "Continue", "french": "Continuer"},
        {"id": "EXIT_BUTTON", "english": "Quit"},
        {"id": "EXIT_BUTTON", "english": "Exit"},
        {"id": "OK_BUTTON", "english": "OK"},
        {"id": "OK_BUTTON", "french": "D'accord"},
        {"id": "ONLY_FRENCH", "french": "Seulement"},
        {"id": "NOTHING"},
        {"id": "ESCAPED", "english": "Caf\u00e9\n\"two\"\tlines"},
        {"id": "WITH_NUL", "english": "a\u0000b"}
    ]})");
    ASSERT_TRUE(db.Load());

    struct Case {
        const char* key;
        int language;
        // A std::string rather than a char pointer, so that the expected text of WITH_NUL can
        // carry its zero byte and be compared over all 3 bytes.
        std::string text;
    };
    // Language 0 is English and 1 is French. French falls back to English and then to the key, but
    // English does not fall back to French: ONLY_FRENCH answers its own key in language 0. Keys
    // are case-sensitive. Duplicate ids merge per language, so the second OK_BUTTON adds French
    // without clearing "OK".
    const Case cases[] = {
        {"CONTINUE_BUTTON", 0, "Continue"},
        {"CONTINUE_BUTTON", 1, "Continuer"},
        {"MISSING_KEY", 0, "MISSING_KEY"},
        {"MISSING_KEY", 1, "MISSING_KEY"},
        {"", 0, ""},
        {"continue_button", 0, "continue_button"},
        {"EXIT_BUTTON", 0, "Exit"},          // the later entry wins
        {"EXIT_BUTTON", 1, "Exit"},          // no French: the English answer
        {"OK_BUTTON", 0, "OK"},              // a later French-only entry keeps it
        {"OK_BUTTON", 1, "D'accord"},
        {"ONLY_FRENCH", 0, "ONLY_FRENCH"},
        {"ONLY_FRENCH", 1, "Seulement"},
        {"NOTHING", 0, "NOTHING"},
        {"ESCAPED", 0, "Caf\xC3\xA9\n\"two\"\tlines"},
        {"WITH_NUL", 0, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(db.GetText(c.key, c.language), c.text) << c.key;
    // Duplicates, entries in one language and an entry with no text at all are accepted without a
    // complaint about the file.
    EXPECT_EQ(logCapture.Text().find("Strings file"), std::string::npos);
}

// An undefined empty key answers an empty string, being its own fallback. This shows that the key
// is really looked up and not answered early.
TEST_F(LocalStringsTest, EmptyKeyAnswersItsTextWhenTheFileDefinesIt) {
    LocalStringDatabase db = Write(R"({"strings": [{"id": "", "english": "blank"}]})");
    ASSERT_TRUE(db.Load());
    EXPECT_EQ(db.GetText("", 0), "blank");
}

// A bad file or entry is logged and skipped; what is sound still loads and
// every key still answers.
TEST_F(LocalStringsTest, BadInputIsLoggedAndSkipped) {
    // Nested 100000 levels deep, to prove that loading does not run out of call stack, whether the
    // nesting is one value or the whole file.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string content;
        bool loads;
        const char* key;       // a key that must resolve to text
        const char* text;
        const char* skipped;   // a key that must answer itself
    };
    // When the root or "strings" has the wrong shape, the whole load fails and no key is given.
    // When only an entry is bad, Load still succeeds and B must resolve. The skipped key shows
    // that nothing was salvaged: the numeric id 7 does not become "7", and an entry without an id
    // is not filed under its text.
    const Case cases[] = {
        {"malformed", R"({"strings": [{"id": "A", "english": "a"})", false, nullptr, nullptr, "A"},
        {"empty file", "", false, nullptr, nullptr, "A"},
        {"root is an array", R"([{"id": "A", "english": "a"}])", false, nullptr, nullptr, "A"},
        {"no strings", R"({"texts": [{"id": "A", "english": "a"}]})", false, nullptr, nullptr, "A"},
        {"strings is an object", R"({"strings": {"id": "A", "english": "a"}})", false, nullptr, nullptr, "A"},
        {"strings is a string", R"({"strings": "A"})", false, nullptr, nullptr, "A"},
        {"id is a number", R"({"strings": [{"id": 7, "english": "a"}, {"id": "B", "english": "b"}]})",
         true, "B", "b", "7"},
        {"id missing", R"({"strings": [{"english": "a"}, {"id": "B", "english": "b"}]})", true, "B", "b", "a"},
        {"english is an array", R"({"strings": [{"id": "A", "english": ["a"]}, {"id": "B", "english": "b"}]})",
         true, "B", "b", "A"},
        {"english is null", R"({"strings": [{"id": "A", "english": null}, {"id": "B", "english": "b"}]})",
         true, "B", "b", "A"},
        {"entry is not an object", R"({"strings": ["A", null, 3, [], {"id": "B", "english": "b"}]})",
         true, "B", "b", "A"},
        {"deep value", R"({"strings": [{"id": "A", "english": )" + deep + R"(}, {"id": "B", "english": "b"}]})",
         true, "B", "b", "A"},
        {"deep file", deep, false, nullptr, nullptr, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture keeps growing over the cases, so the old length marks where this case's
        // messages begin. Without it, an earlier case's message could satisfy the check below.
        const size_t logBefore = logCapture.Text().size();
        LocalStringDatabase db = Write(c.content);
        EXPECT_EQ(db.Load(), c.loads);
        if (c.key) {
            EXPECT_EQ(db.GetText(c.key, 0), c.text);
        }
        EXPECT_EQ(db.GetText(c.skipped, 0), c.skipped);
        EXPECT_EQ(db.GetText(c.skipped, 1), c.skipped);
        const std::string logged = logCapture.Text().substr(logBefore);
        // Holds for the cases that load too: a skipped entry must still be logged with the path of
        // its file.
        EXPECT_NE(logged.find(dir.File("strings.json")), std::string::npos) << logged;
    }
}

TEST_F(LocalStringsTest, MissingFileAndFailedReloadKeepTheKeysAnswering) {
    LocalStringDatabase missing(dir.Path() + "/", "absent.json");
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.GetText("OK_BUTTON", 0), "OK_BUTTON");
    EXPECT_NE(logCapture.Text().find("absent.json"), std::string::npos);

    LocalStringDatabase db = Write(R"({"strings": [{"id": "A", "english": "a"}]})");
    ASSERT_TRUE(db.Load());
    // Valid JSON of the wrong shape. The failed reload must leave the texts of the first load in
    // place.
    WriteWholeFile(dir.File("strings.json"), "{\"strings\": 3}");
    EXPECT_FALSE(db.Load());
    EXPECT_EQ(db.GetText("A", 0), "a");
}

TEST_F(LocalStringsTest, LargeFileLoadsWhole) {
    std::string content = "{\"strings\": [";
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
        if (i) content += ",";
        content += "{\"id\": \"K" + std::to_string(i) + "\", \"english\": \"T" + std::to_string(i) + "\"}";
    }
    // 1 << 22 is 4194304 characters, so this one value takes the file past 4 MiB.
    const std::string longText(1 << 22, 'x');
    content += ", {\"id\": \"LONG\", \"english\": \"" + longText + "\"}]}";
    LocalStringDatabase db = Write(content);
    ASSERT_TRUE(db.Load());
    // The first, last and longest entries together show that nothing was cut off at either end.
    EXPECT_EQ(db.GetText("K0", 0), "T0");
    EXPECT_EQ(db.GetText("K" + std::to_string(count - 1), 0), "T" + std::to_string(count - 1));
    EXPECT_EQ(db.GetText("LONG", 0), longText);
}

// The shipped file, read from the working directory as the game does.
TEST(LocalStringsShipped, EveryMenuAndPromptKeyHasText) {
    LocalStringDatabase* db = LocalStringDatabase::GetInstance();
    ASSERT_TRUE(db->Load());
    const char* keys[] = {
        "OK_BUTTON", "CANCEL_BUTTON", "STARTOVER_BUTTON", "CONTINUE_BUTTON", "REVISIT_BUTTON",
        "OPTIONS_BUTTON", "EXIT_BUTTON", "BACK_BUTTON", "RESUME_BUTTON", "UNSAVED_PROGRESS",
        "QUIT_CONFIRM", "ERASE_PROGRESS_CONFIRM", "RESOLUTION_CONFIRM", "RESOLUTION_COUNTDOWN",
        "REVISIT_UNLOCKED_A", "REVISIT_UNLOCKED_B",
        "SETTING_FULLSCREEN", "SETTING_RESOLUTION", "SETTING_SOUNDVOLUME", "SETTING_MUSICVOLUME",
        "CLICK_TO_START", "PRESS_TO_START", "MAPBACK_INSTRUCTION", "FPS_MOVE", "FPS_LOOK",
        "EXITTAPE_INSTRUCTION", "TAPECOLLECTION_INSTRUCTION", "FACTORY_INSTRUCTION",
        "FACTORY_INSTRUCTION_XBONE", "INVENTORY_INSTRUCTION", "BETWEEN_INSTRUCTION", "MAP_OPEN",
    };
    for (const char* key : keys) {
        const std::string text = GetLocalString(key);
        EXPECT_FALSE(text.empty()) << key;
        // A missing key answers itself, so a text equal to its key means the shipped file has no
        // entry for it.
        EXPECT_NE(text, key) << key;
    }
    EXPECT_EQ(GetLocalString("Back"), "Back");
}

}  // namespace
