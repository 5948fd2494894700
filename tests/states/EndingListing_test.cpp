// The ending's listing read from a damaged file: each line it logs names the
// listing's file, and what it could read of the file stays usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "states/EndingListing.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Writes one damaged listing per row, reads it with a new EndingListing, and looks at the messages
// that read added to the shared log. Damage to one key leaves the others usable: a mistyped
// autorun falls back to true while the names are still taken, and a bad section name keeps its
// place as an empty string.
TEST(EndingListingTest, EveryLineAboutADamagedListingNamesItsFile) {
    struct Row {
        const char* what;
        std::string text;  // "-": no file
        const char* said;
        std::vector<std::string> names;
        bool autorun;
    };
    // Ten thousand arrays inside one another, valid as JSON, so a reader that recurses once per
    // level is put under strain.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const Row rows[] = {
        {"no file", "-", "cannot be read", {}, true},
        {"not an object", "[\"A.json\"]", "is not a JSON object", {}, true},
        {"no sections", R"({"autorun": false})", "has no \"sections\"; it lists no sections.", {}, false},
        {"sections a string", R"({"sections": "A.json"})", "'s \"sections\" is not an array", {}, true},
        {"sections deeply nested", "{\"sections\": {\"a\": " + deep + "}}", "'s \"sections\" is not an array", {},
         true},
        {"autorun a string", R"({"autorun": "no", "sections": ["A.json"]})",
         "'s \"autorun\" is not true or false; the film runs.", {"A.json"}, true},
        {"autorun a huge number", R"({"autorun": 1e39, "sections": ["A.json"]})",
         "'s \"autorun\" is not true or false", {"A.json"}, true},
        {"a section a number", R"({"sections": [7, "A.json"]})",
         "names a section by something that is not a name; it is skipped.", {"", "A.json"}, true},
        {"a section deeply nested", "{\"sections\": [\"A.json\", " + deep + "]}",
         "names a section by something that is not a name", {"A.json", ""}, true},
        {"a section a huge number", R"({"sections": [1e39]})", "not a name", {""}, true},
    };
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.Path());
    std::filesystem::create_directories(EndingListing::kFolder);
    LogCapture log;
    int files = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A file name of its own for each row, so a message naming another row's file fails the
        // path check; the ".json" ending keeps listing1 from matching listing10.
        const std::string name = "listing" + std::to_string(++files);
        const std::string path = EndingListing::kFolder + name + ".json";
        if (r.text != "-") WriteWholeFile(path, r.text);
        // The log gathers over all rows; the messages from this index on belong to this row.
        const size_t before = log.Messages().size();
        EndingListing listing;
        listing.Read(name);
        const std::vector<std::string> messages = log.Messages();
        ASSERT_GT(messages.size(), before) << "nothing was logged";
        bool said = false;
        for (size_t i = before; i < messages.size(); ++i) {
            // Each new message must name the file, while the expected wording need appear in just
            // one of them.
            EXPECT_NE(messages[i].find(path), std::string::npos) << messages[i];
            said = said || messages[i].find(r.said) != std::string::npos;
        }
        EXPECT_TRUE(said) << log.Text();
        EXPECT_EQ(listing.names, r.names);
        EXPECT_EQ(listing.autorun, r.autorun);
    }
}

}  // namespace
