/*
 * Pins down the text format and the failure behaviour of the key-value stores that hold the save
 * and the settings. The tests fill a store or write a raw file, then compare the file's bytes or
 * the typed values a load yields. A fixture gives each test its own temporary directory, a store
 * in it and a captured log. Later tests follow queued values to the write at shutdown, settings
 * into the window and volume globals, and the shorthands into the global stores. Those global
 * stores outlive a test, so the tests that use them erase them on entry and again at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppGlobals.h"
#include "app/DataFile.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/SettingsIO.h"
#include "audio/AudioManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Every map that holds the key, e.g. "b:true i:3"; empty when none does.
std::string Describe(const GameIO& store, const std::string& key) {
    // Parts are added in the order bool, float, int, string, so a key held by three maps reads
    // "f:0 i:1 s:x". The expected texts below depend on that order.
    std::string out;
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
    if (store.HasBool(key)) add(std::string("b:") + (store.GetBool(key) ? "true" : "false"));
    if (store.HasFloat(key)) {
        char number[64];
        // %g drops trailing zeros: 0.5 gives "f:0.5" and 0.0 gives "f:0", while the file itself
        // holds six decimals.
        std::snprintf(number, sizeof number, "f:%g", static_cast<double>(store.GetFloat(key)));
        add(number);
    }
    if (store.HasInt(key)) add("i:" + std::to_string(store.GetInt(key)));
    if (store.HasString(key)) add("s:" + store.GetString(key));
    return out;
}

// The overloads pick the record type from the argument. A bare string literal would convert to
// bool before std::string, so callers wrap text as std::string("p").
SettingValue Value(const std::string& key, bool v) {
    SettingValue s(key, "bool");
    s.boolValue = v;
    return s;
}
SettingValue Value(const std::string& key, int v) {
    SettingValue s(key, "int");
    s.intValue = v;
    return s;
}
SettingValue Value(const std::string& key, const std::string& v) {
    SettingValue s(key, "string");
    s.stringValue = v;
    return s;
}

// Deterministic noise for the binary fixtures.
std::string NoiseBytes(size_t count, uint32_t seed) {
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 32 bits, so a given seed yields the same bytes on every
        // run. The shift takes the higher bits, and the cast keeps eight of them.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 23);
    }
    return bytes;
}

// Works on a store whose directory is only named here, not created. A test that needs a file calls
// WriteSave or lets the store write one; tests that need an untouched store build a fresh GameIO
// on the same path.
class StoreTest : public ::testing::Test {
protected:
    // userDir ends in a slash, which this plain concatenation relies on.
    std::string SavePath() const { return userDir + "save"; }
    std::string SaveText() const { return ReadWholeFile(SavePath()); }
    void WriteSave(const std::string& text) {
        // The raw write bypasses the store, so the directory the store would otherwise create has
        // to be made here.
        fs::create_directories(userDir);
        WriteWholeFile(SavePath(), text);
    }
    std::vector<std::string> UserFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(userDir)) names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared with a list. The iterator throws when the directory is missing.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in the order they are declared: userDir needs dir, and store needs
    // userDir, so these three must keep their order.
    TempDir dir;
    std::string userDir = dir.Path() + "/user/";
    GameIO store{userDir, "save"};
    LogCapture logCapture;
};

// ---- The file format, byte for byte ----

TEST_F(StoreTest, WritesTheExactFormat) {
    struct Case {
        const char* name;
        std::function<void(GameIO&)> fill;
        std::string expected;
    };
    // Values are written by type, first bools, then floats, ints and strings, and by key within
    // each type. That puts C before B in the second case. A carriage return separates entries, and
    // none follows the last one.
    const Case cases[] = {
        {"empty store", [](GameIO&) {}, ""},
        {"one of each type",
         [](GameIO& s) {
             // With false as the last argument a setter changes only the memory; the file is
             // written later, by WriteFile. With true it is written at once.
             s.SetBool("A", true, false);
             s.SetInt("B", 3, false);
             s.SetFloat("C", 0.5f, false);
             s.SetString("D", "room_x", false);
         },
         "A true\rC 0.500000\rB 3\rD room_x"},
        {"fixed six decimals",
         [](GameIO& s) {
             // The fourth float digit onward is rounded, not cut: 0.1234567 becomes 0.123457.
             // Anything below half a millionth, such as 0.0000001, is written as zero.
             s.SetFloat("F1", 0.1234567f, false);
             s.SetFloat("F2", 0.0000001f, false);
             s.SetFloat("F3", -2.5f, false);
             s.SetFloat("F4", 1.0f, false);
         },
         "F1 0.123457\rF2 0.000000\rF3 -2.500000\rF4 1.000000"},
        {"negative int", [](GameIO& s) { s.SetInt("N", -5, false); }, "N -5"},
        {"empty string", [](GameIO& s) { s.SetString("S", "", false); }, "S "},
        {"byte-wise key order",
         [](GameIO& s) {
             // Keys compare as unsigned bytes: B (0x42) comes before a (0x61), a before the longer
             // a0, and the byte 0xC3 after every ASCII letter.
             for (const char* key : {"b", "\xC3\xA9", "a0", "B", "a"}) s.SetBool(key, false, false);
         },
         "B false\ra false\ra0 false\rb false\r\xC3\xA9 false"},
        {"one key in every map",
         [](GameIO& s) {
             s.SetString("K", "x", false);
             s.SetInt("K", 1, false);
             s.SetFloat("K", 2.0f, false);
             s.SetBool("K", true, false);
         },
         "K true\rK 2.000000\rK 1\rK x"},
        {"replaced value",
         [](GameIO& s) {
             s.SetInt("A", 1, false);
             s.SetInt("A", 2, false);
         },
         "A 2"},
        {"queued values",
         [](GameIO& s) {
             s.SetBool("A", true, false);
             // Q is queued before P and also written before it, but because it is an int and P a
             // string, not because of the queue order.
             s.QueueBacklog(Value("Q", 7));
             s.QueueBacklog(Value("P", std::string("p")));
             s.ProcessBacklog();
         },
         "A true\rQ 7\rP p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases write to the same path, so each write must also replace the text the case
        // before left there.
        GameIO fresh(userDir, "save");
        c.fill(fresh);
        EXPECT_TRUE(fresh.WriteFile());
        EXPECT_EQ(SaveText(), c.expected);
    }
}

TEST_F(StoreTest, ReadsAndTypesEveryEntry) {
    struct Case {
        std::string file;
        std::vector<std::pair<std::string, std::string>> expected;  // key, Describe()
    };
    // The file carries no types, so a load infers them from the text. Digits that fit an int make
    // an int, a number with a point makes a float, and true or false, all lower or all upper case,
    // makes a bool. The rest stays a string, "-5" and "1e5" included. For a repeated key the last
    // value of each type wins, so "A 1", "A x", "A 0.0" leaves A in three maps.
    const Case cases[] = {
        {"A true\rC 0.500000\rB 3\rD room_x", {{"A", "b:true"}, {"B", "i:3"}, {"C", "f:0.5"}, {"D", "s:room_x"}}},
        {"F1 0.123457\rF2 0.000000", {{"F1", "f:0.123457"}, {"F2", "f:0"}}},
        {"N -5", {{"N", "s:-5"}}},
        {"S 42\rT 2.5", {{"S", "i:42"}, {"T", "f:2.5"}}},
        {"S \rT x", {{"S", "s:"}, {"T", "s:x"}}},
        {"T TRUE\rF FALSE\rU True\rV false", {{"T", "b:true"}, {"F", "b:false"}, {"U", "s:True"}, {"V", "b:false"}}},
        {"A 1\rA 2", {{"A", "i:2"}}},
        {"B 1\rA 2\rC x\rB 3\rA 4\rC y", {{"A", "i:4"}, {"B", "i:3"}, {"C", "s:y"}}},
        {"A 1\rA x\rA 0.0", {{"A", "f:0 i:1 s:x"}}},
        {"X 1.5x\rY .5\rZ +1.5\rI 007\rE 1e5", {{"X", "f:1.5"}, {"Y", "f:0.5"}, {"Z", "f:1.5"}, {"I", "i:7"}, {"E", "s:1e5"}}},
        // Readings of our own choosing: what is no number stays a string.
        {"D a.b\rO 99999999999\rH 1e99.0\rM 2147483647\rQ nan.0\rP .",
         {{"D", "s:a.b"}, {"O", "s:99999999999"}, {"H", "s:1e99.0"}, {"M", "i:2147483647"}, {"Q", "s:nan.0"}, {"P", "s:."}}},
        {"A 1\r\nB 2\n", {{"A", "i:1"}, {"B", "i:2"}}},
        {"A  B 1", {{"A", "s:"}, {"B", "i:1"}, {"", ""}}},
        {"A 1\rB", {{"A", "i:1"}, {"B", ""}}},
        {"A 1\r", {{"A", "i:1"}, {"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteSave(c.file);
        GameIO fresh(userDir, "save");
        EXPECT_TRUE(fresh.Load());
        // An expected "" means that no map holds the key. A last key without a value, as in "A
        // 1\rB", leaves nothing, and neither does the empty key after a closing separator.
        for (const auto& [key, described] : c.expected) EXPECT_EQ(Describe(fresh, key), described) << key;
    }
    // A missing int reads as -1 but the other types as zero, false or empty, so only the Has calls
    // tell a missing key from one stored with that value.
    EXPECT_EQ(store.GetInt("missing"), -1);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_FALSE(store.GetBool("missing"));
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(StoreTest, LoadReplacesEverythingButAnEmptyFileChangesNothing) {
    store.SetString("old", "x", false);
    WriteSave("new 1");
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(Describe(store, "old"), "");
    EXPECT_EQ(Describe(store, "new"), "i:1");

    // The load of an empty file reports failure and leaves the memory as it was, so "new" from the
    // load before must still be there.
    WriteSave("");
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(Describe(store, "new"), "i:1");
    EXPECT_NE(logCapture.Text().find("Settings file empty. No settings loaded."), std::string::npos);
}

// ---- Bad files ----

TEST_F(StoreTest, BadFilesLoadWhatTheyCanAndStayStable) {
    std::string manyEntries;
    for (int i = 0; i < 300000; ++i) manyEntries += "K" + std::to_string(i) + " " + std::to_string(i) + "\r";
    // Drops the last separator, since a written file does not end in one.
    manyEntries.pop_back();

    struct Case {
        const char* name;
        // Run only after the directory has been wiped, so each case starts with neither file nor
        // directory and "missing" has nothing to do.
        std::function<void()> prepare;
        bool loads;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"missing", [] {}, false, {{"keep", "s:yes"}}},
        {"empty", [&] { WriteSave(""); }, false, {{"keep", "s:yes"}}},
        {"line feeds only", [&] { WriteSave("\n\n\n"); }, false, {{"keep", "s:yes"}}},
        {"a directory", [&] { fs::create_directories(SavePath()); }, false, {{"keep", "s:yes"}}},
        {"truncated in a value", [&] { WriteSave("A true\rB 12\rC ro"); }, true,
         {{"keep", ""}, {"A", "b:true"}, {"B", "i:12"}, {"C", "s:ro"}}},
        {"truncated after a key", [&] { WriteSave("A true\rB"); }, true, {{"A", "b:true"}, {"B", ""}}},
        {"binary", [&] { WriteSave(NoiseBytes(65536, 1)); }, true, {{"keep", ""}}},
        {"scrambled noise", [&] { WriteSave("___DRUV___" + NoiseBytes(65536, 2)); }, true, {{"keep", ""}}},
        {"marker alone", [&] { WriteSave("___DRUV___"); }, true, {{"keep", ""}}},
        {"several MB of noise", [&] { WriteSave(NoiseBytes(4 << 20, 3)); }, true, {{"keep", ""}}},
        {"several MB of entries", [&] { WriteSave(manyEntries); }, true,
         {{"K0", "i:0"}, {"K123456", "i:123456"}, {"K299999", "i:299999"}}},
        {"one huge number", [&] { WriteSave("A " + std::string(3 << 20, '7') + "\rB " + std::string(3 << 20, '7') + ".5"); },
         true, {{"A", "s:" + std::string(3 << 20, '7')}, {"B", "s:" + std::string(3 << 20, '7') + ".5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(userDir);
        GameIO fresh(userDir, "save");
        // This value shows what the load did to the memory: it is still "s:yes" after a failed
        // load and gone after one that succeeded, even if that one found no usable entry.
        fresh.SetString("keep", "yes", false);
        c.prepare();
        EXPECT_EQ(fresh.Load(), c.loads);
        for (const auto& [key, described] : c.expected) EXPECT_EQ(Describe(fresh, key), described) << key;
        if (!c.loads) continue;

        // Whatever was read must write back into a file that reads the same.
        ASSERT_TRUE(fresh.WriteFile());
        // The first write may differ from the damaged input, for it holds only what was
        // understood. From then on the text must be stable: reading it and writing it again gives
        // the same bytes.
        const std::string once = SaveText();
        GameIO again(userDir, "save");
        again.Load();
        ASSERT_TRUE(again.WriteFile());
        // Compared inside EXPECT_TRUE so that a failure does not print several megabytes of text.
        EXPECT_TRUE(SaveText() == once);
    }
}

TEST_F(StoreTest, UnreadableFileKeepsTheDefaults) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    WriteSave("A true");
    chmod(SavePath().c_str(), 0);
    // The default contradicts the file on purpose: A could only turn true if the load had read it.
    store.SetBool("A", false, false);
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(Describe(store, "A"), "b:false");
}

TEST_F(StoreTest, ScrambledFileLoadsEvenWhenItsBytesHoldLineFeeds) {
    std::string plain;
    for (int i = 0; i < 200; ++i) plain += "K" + std::to_string(i) + " v" + std::to_string(i) + "\r";
    plain += "last true";
    // Unscramble is used here to scramble, so the test relies on it undoing itself. The result
    // comes back without the marker, which is put in front again before the file is written.
    const std::string scrambled = Unscramble("___DRUV___" + plain);
    // The plain text has no line feeds, so those found here come from scrambling. A loader that
    // dropped line feeds before unscrambling would lose real characters, and the entries would
    // come out wrong.
    ASSERT_NE(scrambled.find('\n'), std::string::npos);  // the case that matters
    WriteSave("___DRUV___" + scrambled);

    ASSERT_TRUE(store.Load());
    EXPECT_EQ(Describe(store, "K0"), "s:v0");
    EXPECT_EQ(Describe(store, "K199"), "s:v199");
    EXPECT_EQ(Describe(store, "last"), "b:true");
}

// ---- Writing safely ----

TEST_F(StoreTest, WriteReplacesTheFileAndNeverRewritesItInPlace) {
    store.SetBool("A", true, true);
    // A second name for the old file: rewriting in place would change it too.
    fs::create_hard_link(SavePath(), userDir + "old");
    store.SetInt("B", 2, true);
    // The hard link still names the old content, which shows that the new text went into another
    // file that then took over the name "save".
    EXPECT_EQ(ReadWholeFile(userDir + "old"), "A true");
    EXPECT_EQ(SaveText(), "A true\rB 2");
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"old", "save"}));
}

TEST_F(StoreTest, FailedWriteLeavesTheOldFileWholeAndTheNextWriteSucceeds) {
    store.SetBool("A", true, true);
    // The store writes to save.tmp first, and a directory of that name makes opening it fail
    // before the real file is touched.
    fs::create_directory(SavePath() + ".tmp");  // nothing can be written there

    store.SetBool("B", true, true);
    EXPECT_FALSE(store.SaveCurrent());
    EXPECT_EQ(SaveText(), "A true");
    // A failed write costs nothing in memory: B stays set, and the next successful write carries
    // it to the file.
    EXPECT_TRUE(store.GetBool("B"));
    EXPECT_NE(logCapture.Text().find("Unable to open file at " + SavePath()), std::string::npos);

    fs::remove(SavePath() + ".tmp");
    EXPECT_TRUE(store.SaveCurrent());
    EXPECT_EQ(SaveText(), "A true\rB true");
}

TEST_F(StoreTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
    WriteSave("A true");
    WriteWholeFile(SavePath() + ".tmp", "A fal");  // a write cut short by a crash
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.GetBool("A"));
    EXPECT_TRUE(store.WriteFile());
    // The write reuses the temporary name and moves the result into place, so the stale file is
    // gone as well.
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"save"}));
}

TEST_F(StoreTest, MissingDirectoryIsCreatedOrTheFailureLogged) {
    struct Case {
        std::string directory;
        std::function<void()> prepare;
        bool written;
        std::string logged;
    };
    const std::string root = dir.Path() + "/";
    // Only the last level of the path is created. "user/" succeeds because its parent exists,
    // "no/such/user/" fails for lack of parents, and "file/" fails because a plain file has the
    // name.
    const Case cases[] = {
        {root + "user/", [] {}, true, "'user' directory path not found. Creating folder: " + root + "user/"},
        {root + "no/such/user/", [] {}, false, "Error creating directory at filepath " + root + "no/such/user/: ERROR_PATH_NOT_FOUND"},
        {root + "file/", [&] { WriteWholeFile(root + "file", "x"); }, false,
         "Error creating directory at filepath " + root + "file/: ERROR_ALREADY_EXISTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        c.prepare();
        GameIO fresh(c.directory, "save");
        fresh.SetInt("A", 1, false);
        EXPECT_EQ(fresh.WriteFile(), c.written);
        // ReadWholeFile gives "" for a file that does not exist, so this line also checks that the
        // failed cases wrote nothing.
        EXPECT_EQ(ReadWholeFile(c.directory + "save"), c.written ? "A 1" : "");
        // The log grows from case to case; the directory in each expected text ties the message to
        // its own case.
        EXPECT_NE(logCapture.Text().find(c.logged + "\n"), std::string::npos);
        EXPECT_EQ(fresh.GetInt("A"), 1);
    }
}

TEST_F(StoreTest, EraseLeavesAnEmptyFileAndDropsQueuedValues) {
    store.SetString("lastState", "FactoryState", true);
    store.QueueBacklog(Value("DOOR_3_VISITED", true));
    store.Erase();
    EXPECT_TRUE(FileExists(SavePath()));
    EXPECT_EQ(SaveText(), "");
    EXPECT_EQ(Describe(store, "lastState"), "");

    // Had Erase kept the queue, this write would bring DOOR_3_VISITED back into a save the player
    // has just erased.
    store.ProcessBacklog();  // shutdown
    EXPECT_EQ(SaveText(), "");
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"save"}));

    // Without a directory Erase clears the memory only. It must not create the directory just to
    // put an empty file in it.
    GameIO noDirectory(dir.Path() + "/absent/", "save");
    noDirectory.SetBool("A", true, false);
    noDirectory.Erase();
    EXPECT_FALSE(noDirectory.HasBool("A"));
    EXPECT_FALSE(FileExists(dir.Path() + "/absent"));
}

// ---- What the format cannot hold ----

TEST_F(StoreTest, KeysAndTextsTheFormatCannotHoldAreRefused) {
    struct Case {
        const char* name;
        std::string key;
        std::function<void(GameIO&)> act;
    };
    // A space or carriage return ends a key or value on reading, and line feeds are dropped, so
    // text holding one of them could not come back as it was written. The setters, ApplyValues and
    // the queue must each refuse it, since each is a way into the store.
    const Case cases[] = {
        {"bool key with space", "a b", [](GameIO& s) { s.SetBool("a b", true, true); }},
        {"int key with carriage return", "a\rb", [](GameIO& s) { s.SetInt("a\rb", 1, true); }},
        {"float key with line feed", "a\nb", [](GameIO& s) { s.SetFloat("a\nb", 1.0f, true); }},
        {"string key with space", "k k", [](GameIO& s) { s.SetString("k k", "v", true); }},
        {"key beginning with the scramble marker", "___DRUV___A",
         [](GameIO& s) { s.SetBool("___DRUV___A", true, true); }},
        {"text with space", "k", [](GameIO& s) { s.SetString("k", "two words", true); }},
        {"text with carriage return", "k", [](GameIO& s) { s.SetString("k", "a\rb", true); }},
        {"text with line feed", "k", [](GameIO& s) { s.SetString("k", "a\nb", true); }},
        {"applied record", "k", [](GameIO& s) { s.ApplyValues({Value("k", std::string("x y")), Value("ok", 4)}); }},
        {"queued record", "k", [](GameIO& s) {
             s.QueueBacklog(Value("k", std::string("x\ry")));
             s.QueueBacklog(Value("k k", true));
             s.ProcessBacklog();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(userDir);
        GameIO fresh(userDir, "save");
        fresh.SetBool("A", true, false);
        // The true writes A and Z together, giving the file a known text that a refused value must
        // leave unchanged.
        fresh.SetString("Z", "z", true);
        // Starting a new log ensures that "refused" comes from this case and not from an earlier
        // one.
        fs::remove(Log::FilePath());

        c.act(fresh);
        EXPECT_EQ(Describe(fresh, c.key), "");
        EXPECT_NE(logCapture.Text().find("refused"), std::string::npos);
        const std::string text = SaveText();
        // The second text belongs to the applied records: the bad one is refused, yet the good one
        // beside it is stored. As an int, "ok 4" lands between the bool and the string.
        EXPECT_TRUE(text == "A true\rZ z" || text == "A true\rok 4\rZ z") << text;
    }
}

// A hand-edited entry whose key begins with the scramble marker would be
// written first and turn the next reading into garbage: it is dropped.
TEST_F(StoreTest, AKeyBeginningWithTheScrambleMarkerIsDroppedOnLoading) {
    WriteSave("lastState room_x\r___DRUV___A true\rINVENTORY_GEMS 2");
    ASSERT_TRUE(store.Load());
    // Only the one entry is lost; the entries before and after it load and are written again
    // below.
    EXPECT_FALSE(store.HasBool("___DRUV___A"));
    EXPECT_TRUE(logCapture.Contains("Key refused: a key may not begin with the scramble marker."));
    ASSERT_TRUE(store.SaveCurrent());
    EXPECT_EQ(SaveText(), "INVENTORY_GEMS 2\rlastState room_x");
    GameIO reread(userDir, "save");
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetString("lastState"), "room_x");
}

// The temporary file of a write is made afresh: a link planted at its name
// must not carry the write out of user/.
TEST_F(StoreTest, ALinkAtTheTemporaryNameIsNotFollowed) {
    const std::string outside = dir.File("outside");
    WriteWholeFile(outside, "untouched");
    fs::create_directories(userDir);
    fs::create_symlink(outside, SavePath() + ".tmp");
    store.SetBool("A", true, true);
    EXPECT_EQ(ReadWholeFile(outside), "untouched");
    // Moving the link itself into place would pass the check above but leave "save" pointing
    // outside the directory.
    EXPECT_FALSE(fs::is_symlink(SavePath()));
    EXPECT_EQ(SaveText(), "A true");
    // symlink_status looks at the link and not at its target, so a leftover link would be noticed
    // even if it led nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath() + ".tmp")));
}

// ---- Values queued until shutdown ----

TEST_F(StoreTest, QueuedValuesReachTheFileOnlyAtShutdown) {
    store.SetBool("X", false, true);
    // Two records for one key with different types: the queue keeps one record per key, not one
    // per key and type.
    store.QueueBacklog(Value("X", 1));
    store.QueueBacklog(Value("X", true));  // replaces the int record
    store.QueueBacklog(Value("Y", 5));
    // Queued values are invisible to the getters until they are processed, so X still reads false
    // and Y is absent.
    EXPECT_FALSE(store.GetBool("X"));
    EXPECT_FALSE(store.HasInt("Y"));

    store.SetInt("Y", 9, false);  // the queued record must not undo this
    store.SetBool("Z", true, true);
    EXPECT_EQ(SaveText(), "X false\rZ true\rY 9");

    store.ProcessBacklog();
    // X takes the queued true. Y was set to 9 after its record was queued, and the later direct
    // value wins over the queued 5.
    EXPECT_EQ(SaveText(), "X true\rZ true\rY 9");
    EXPECT_FALSE(store.HasInt("X"));

    fs::remove(SavePath());
    store.ProcessBacklog();  // written even with nothing queued
    EXPECT_EQ(SaveText(), "X true\rZ true\rY 9");

    SettingsIO settings(userDir);
    settings.QueueBacklog(Value("MUSIC", 2));
    settings.ProcessBacklog();
    EXPECT_EQ(ReadWholeFile(userDir + "settings"), "MUSIC 2");
}

TEST_F(StoreTest, ApplyValuesWritesOnceWhenAsked) {
    // A type name the store does not know is skipped without making the call fail.
    SettingValue odd("skipped", "double");
    EXPECT_TRUE(store.ApplyValues({Value("A", true), Value("B", 2), odd}));
    EXPECT_EQ(SaveText(), "A true\rB 2");

    SettingsIO settings(userDir);
    // With false the values stay in memory and the call still succeeds. The next write therefore
    // holds RES_W as well as RES_H.
    EXPECT_TRUE(settings.ApplyValues({Value("RES_W", 640)}, false));
    EXPECT_FALSE(FileExists(userDir + "settings"));
    EXPECT_EQ(settings.GetInt("RES_W"), 640);
    EXPECT_TRUE(settings.ApplyValues({Value("RES_H", 360)}, true));
    EXPECT_EQ(ReadWholeFile(userDir + "settings"), "RES_H 360\rRES_W 640");

    GameIO unwritable(dir.Path() + "/no/such/", "save");
    // False reports the failed write only; the value has been applied to the memory all the same.
    EXPECT_FALSE(unwritable.ApplyValues({Value("A", true)}));
    EXPECT_TRUE(unwritable.GetBool("A"));
}

TEST_F(StoreTest, LastStateNeedsTheFileAndAName) {
    // The global stores use paths relative to the working directory, so the test moves into its
    // own directory to keep away from real saves.
    ScopedWorkingDirectory inside(dir.Path());
    GameIO* save = GameIO::GetInstance();
    save->Erase();
    save->SetString("lastState", "MapState", false);
    // The name alone is not enough: it was set without a write, and no save file exists yet.
    EXPECT_FALSE(save->HasLastState());
    EXPECT_TRUE(save->SaveCurrent());
    EXPECT_TRUE(save->HasLastState());
    save->SetString("lastState", "", true);
    EXPECT_FALSE(save->HasLastState());
    EXPECT_TRUE(save->IsSaveThreadIdle());
    save->Erase();
}

TEST_F(StoreTest, KeyNames) {
    // The samples take the first and last index, the step from tapes to inventory at 15 and 16,
    // and one index past each end. Out of range gives an empty name.
    const std::pair<int, const char*> saveKeys[] = {
        {0, "TAPE_FOREST"}, {15, "TAPE_DRUV"}, {16, "INVENTORY_GEMS"}, {22, "INVENTORY_WRENCHES"},
        {27, "INSTRUCTIONGIVEN_MAP"}, {28, ""}, {-1, ""},
    };
    for (const auto& [index, name] : saveKeys) EXPECT_EQ(GameIO::KeyName(index), name) << index;
    const std::pair<int, const char*> settingsKeys[] = {{0, "RES_W"}, {1, "RES_H"}, {2, ""}, {-1, ""}};
    for (const auto& [index, name] : settingsKeys) EXPECT_EQ(SettingsKeyName(index), name) << index;
}

// ---- The settings taken into the game ----

class FillGameValuesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // These values are global and shared with other tests, so they are kept here and put back
        // in TearDown. The initialiser depends on the order of the fields in Game.
        saved = {WindowWidth, WindowHeight, FullscreenSetting, audio->GetSoundVolume(), audio->GetMusicVolume()};
    }
    // The game as start-up finds it.
    void ResetGame() {
        // Every value here differs from the "every setting" file below, so a setting that is not
        // taken over shows.
        WindowWidth = 1280;
        WindowHeight = 720;
        FullscreenSetting = false;
        audio->SetSoundVolume(1.0f);
        audio->SetMusicVolume(1.0f);
    }
    void TearDown() override {
        WindowWidth = saved.width;
        WindowHeight = saved.height;
        FullscreenSetting = saved.fullscreen;
        audio->SetSoundVolume(saved.sound);
        audio->SetMusicVolume(saved.music);
        StoreTest::TearDown();
    }

    struct Game {
        int width, height;
        bool fullscreen;
        float sound, music;
    };
    AudioManager* audio = AudioManager::GetInstance();
    Game saved{};
};

TEST_F(FillGameValuesTest, TakesSettingsAndKeepsDefaultsForTheRest) {
    const std::string defaults =
        "FULLSCREEN false\rMUSIC_VOLUME 1.000000\rSOUND_VOLUME 1.000000\rRES_H 720\rRES_W 1280";
    const std::string full = "FULLSCREEN true\rMUSIC_VOLUME 0.250000\rSOUND_VOLUME 0.500000\rRES_H 360\rRES_W 640";
    struct Case {
        const char* name;
        const char* file;  // null: no file
        Game game;
        std::string written;
    };
    // Game lists sound before music while the file names MUSIC_VOLUME first: 0.5f, 0.25f means
    // sound 0.5 and music 0.25. In the mistyped file RES_W -5 reads as a string and SOUND_VOLUME 1
    // as an int, so neither counts as the setting wanted.
    const Case cases[] = {
        {"no file", nullptr, {1280, 720, false, 1.0f, 1.0f}, defaults},
        {"every setting", full.c_str(), {640, 360, true, 0.5f, 0.25f}, full},
        // Wrong types count as absent; the odd entries stay beside the defaults.
        {"mistyped", "RES_W -5\rSOUND_VOLUME 1\rSTART_STATE MapState", {1280, 720, false, 1.0f, 1.0f},
         defaults + "\rSOUND_VOLUME 1\rRES_W -5\rSTART_STATE MapState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        fs::remove_all(userDir);
        if (c.file) {
            fs::create_directories(userDir);
            WriteWholeFile(userDir + "settings", c.file);
        }
        SettingsIO settings(userDir);
        EXPECT_EQ(settings.Load(), c.file != nullptr);
        // Called even when the load found no file. Missing settings keep the game's current
        // values, which are queued for the file.
        settings.FillGameValues();
        EXPECT_EQ(ReadWholeFile(userDir + "settings"), c.file ? c.file : "");  // nothing written yet

        EXPECT_EQ(WindowWidth, c.game.width);
        EXPECT_EQ(WindowHeight, c.game.height);
        EXPECT_EQ(FullscreenSetting, c.game.fullscreen);
        EXPECT_EQ(audio->GetSoundVolume(), c.game.sound);
        EXPECT_EQ(audio->GetMusicVolume(), c.game.music);

        // Queued defaults reach the file here. In the mistyped case RES_W appears twice, once as
        // the int 1280 and once as the string -5.
        settings.ProcessBacklog();  // the write at shutdown
        EXPECT_EQ(ReadWholeFile(userDir + "settings"), c.written);
    }
    const std::string log = logCapture.Text();
    EXPECT_NE(log.find("Filling game values from loaded settings.\n"), std::string::npos);
    EXPECT_NE(log.find("Game values successfully filled from loaded settings.\n"), std::string::npos);
}

// ---- The shorthands reach the game's own stores under the working directory ----

TEST_F(StoreTest, ShorthandsUseTheGameStores) {
    ScopedWorkingDirectory inside(dir.Path());
    GameIO::GetInstance()->Erase();  // no user/ yet: only the memory is emptied
    SettingsIO::GetInstance()->Erase();
    SetSavedBool("DOOR_1_VISITED", true);
    EXPECT_EQ(ReadWholeFile(dir.File("user/save")), "DOOR_1_VISITED true");
    EXPECT_TRUE(GetSavedBool("DOOR_1_VISITED"));
    // Kept in memory only; the ApplySavedValues call below writes the whole store and takes this
    // value along.
    SetSavedString("lastState", "MapState", false);
    EXPECT_EQ(GetSavedString("lastState"), "MapState");
    EXPECT_TRUE(ApplySavedValues({Value("INVENTORY_GEMS", 3)}));
    EXPECT_EQ(ReadWholeFile(dir.File("user/save")), "DOOR_1_VISITED true\rINVENTORY_GEMS 3\rlastState MapState");
    EXPECT_TRUE(GameIO::GetInstance()->HasLastState());

    SettingsIO::GetInstance()->SetString("START_ROOM", "room_2", false);
    EXPECT_EQ(GetSettingString("START_ROOM"), "room_2");
    // The relative paths are the reason for changing the working directory first.
    EXPECT_EQ(SettingsIO::GetInstance()->GetFilePath(), "user/settings");
    EXPECT_EQ(GameIO::GetInstance()->GetFilePath(), "user/save");

    GameIO::GetInstance()->Erase();
    SettingsIO::GetInstance()->Erase();
}

// The main menu asks the settings store as well: the name of the last state
// is always the save store's.
TEST_F(StoreTest, LastStateIsTheSaveStoresWhicheverStoreIsAsked) {
    ScopedWorkingDirectory inside(dir.Path());
    GameIO* save = GameIO::GetInstance();
    SettingsIO* settings = SettingsIO::GetInstance();
    save->Erase();
    settings->Erase();
    settings->SetString("lastState", "FactoryState", true);
    // The settings file exists and holds a name, yet the answer is no, because the save store has
    // none.
    EXPECT_FALSE(settings->HasLastState());

    save->SetString("lastState", "MapState", false);
    settings->SetString("lastState", "", true);
    // No save file has been written here, so the file that must exist is the settings store's own,
    // while the name comes from the save store's memory.
    EXPECT_TRUE(settings->HasLastState());

    save->Erase();
    settings->Erase();
}

}  // namespace
