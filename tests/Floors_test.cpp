// src/ is built in floors (src/Floors.txt). These tests hold every include
// of src/ to that table, so an include that climbs a floor fails here with
// its file, line and the rule it breaks, before it can tie two floors into a
// circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The place of a floor in floors is its height, which FloorIndex turns into the number that
// CheckIncludes compares. ReadTable fills all four members and goes on after a fault, so a table
// with problems still holds entries, and a test has to look at problems itself.
struct FloorTable {
    std::vector<std::string> floors;             // bottom first
    std::map<std::string, std::string> floorOf;  // folder -> floor
    // Maps a folder to the folders of its own floor that it may include. Lower floors need no
    // entry here, since CheckIncludes lets every downward include pass.
    std::map<std::string, std::set<std::string>> sameFloorUses;
    std::vector<std::string> problems;           // the table's own faults
};

// Each line reads "floor folder used...", with the floors in order from the bottom up. The order
// of the lines carries meaning twice: it sets the height of the floors, and it limits which
// folders a line may name as used.
FloorTable ReadTable(const std::string& text) {
    FloorTable table;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string floor, folder, used;
        if (!(words >> floor >> folder)) continue;
        const std::string where = "Floors.txt:" + std::to_string(number) + ": ";
        if (table.floorOf.count(folder)) table.problems.push_back(where + folder + " is listed twice");
        // The lines of one floor must stand together. With "a x", "b y", "a z", the third line
        // finds b at the back while a is already in the list, so a is reported as split.
        if (!table.floors.empty() && table.floors.back() != floor &&
            std::find(table.floors.begin(), table.floors.end(), floor) != table.floors.end())
            table.problems.push_back(where + "floor " + floor + " is split by another floor");
        if (table.floors.empty() || table.floors.back() != floor) table.floors.push_back(floor);
        // Entered before the uses are read, so a folder that names itself would be found in the
        // map; the used == folder test below is what turns it away.
        table.floorOf[folder] = floor;
        while (words >> used) {
            // Only folders listed before it: same-floor uses then run one
            // way and can never close a circle.
            auto found = table.floorOf.find(used);
            if (found == table.floorOf.end() || used == folder)
                table.problems.push_back(where + folder + " may use only folders listed above it, not " + used);
            else if (found->second != floor)
                table.problems.push_back(where + used + " is not on floor " + floor);
            // Kept even when a problem was noted just above.
            table.sameFloorUses[folder].insert(used);
        }
    }
    return table;
}

// Both folders must be in the table, as at() throws for an unknown one. CheckIncludes makes sure
// of that before it calls this.
int FloorIndex(const FloorTable& table, const std::string& folder) {
    return static_cast<int>(std::find(table.floors.begin(), table.floors.end(), table.floorOf.at(folder)) -
                            table.floors.begin());
}

// Looks up direct permission only: if a may use b and b may use c, a still needs c on its own
// line.
bool SameFloorUse(const FloorTable& table, const std::string& folder, const std::string& used) {
    auto found = table.sameFloorUses.find(folder);
    return found != table.sameFloorUses.end() && found->second.count(used) > 0;
}

// Every include of a source file under root that names a folder, checked
// against the table; one line per broken rule.
std::vector<std::string> CheckIncludes(const FloorTable& table, const fs::path& root) {
    std::vector<std::string> broken;
    // Captures the first folder of the path. <vector> has no slash and does not match;
    // <glm/vec3.hpp> matches as glm and is dropped later because the table has no such folder.
    const std::regex include(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/[^">]+[">])");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order, and the tests compare the whole list of reports, so
    // the files are sorted first.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The generic form has forward slashes on every platform, which the search for '/' and the
        // expected messages depend on.
        const std::string relative = fs::relative(file, root).generic_string();
        const auto slash = relative.find('/');
        if (slash == std::string::npos) continue;  // the table itself
        const std::string folder = relative.substr(0, slash);
        if (!table.floorOf.count(folder)) {
            broken.push_back(relative + ": the folder " + folder + " is on no floor of Floors.txt");
            // A file in an unlisted folder gets this one report, and its includes are not read,
            // since there is no floor to compare them with.
            continue;
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string used = match[1];
            if (used == folder || !table.floorOf.count(used)) continue;  // its own, or a library's
            const int from = FloorIndex(table, folder);
            const int to = FloorIndex(table, used);
            const std::string where = relative + ":" + std::to_string(number) + ": ";
            // A higher index is a higher floor. An include of a lower floor meets neither branch
            // and passes without a report.
            if (to > from) {
                broken.push_back(where + folder + " (floor " + table.floorOf.at(folder) + ") may not use " + used +
                                 " (floor " + table.floorOf.at(used) + ", above it)");
            } else if (to == from && !SameFloorUse(table, folder, used)) {
                broken.push_back(where + folder + " may not use " + used + ": Floors.txt does not list " + used +
                                 " among the folders of floor " + table.floorOf.at(folder) + " it uses");
            }
        }
    }
    return broken;
}

// A file that cannot be opened gives an empty string, which ReadTable turns into a table without
// floors.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // CheckIncludes opens the file.
    std::ofstream(path) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(FloorsTest, NoIncludeOfTheGameClimbsAFloor) {
    const fs::path src = fs::path(HARROWTONE_SOURCE_DIR) / "src";
    const FloorTable table = ReadTable(ReadFile(src / "Floors.txt"));
    EXPECT_TRUE(table.problems.empty()) << Joined(table.problems);
    // An assertion that stops the test, because front() and back() below are undefined on an empty
    // list, as a missing Floors.txt would leave it.
    ASSERT_GE(table.floors.size(), 7u);
    EXPECT_EQ(table.floors.front(), "platform");
    EXPECT_EQ(table.floors.back(), "game");
    EXPECT_EQ(table.floorOf.at("game"), "game");  // start-up alone on top
    const std::vector<std::string> broken = CheckIncludes(table, src);
    EXPECT_TRUE(broken.empty()) << Joined(broken);
}

TEST(FloorsTest, EachKindOfBreakIsReportedWithItsFileLineAndRule) {
    TempDir dir;
    const fs::path src = fs::path(dir.Path()) / "src";
    const FloorTable table = ReadTable(
        "# floor folder uses\n"
        "low    core\n"
        "mid    things\n"
        "mid    places  things\n"
        "top    game\n");
    ASSERT_TRUE(table.problems.empty()) << Joined(table.problems);
    // Sits directly under src, so it has no folder and is skipped. Its content does not matter,
    // because the table in use was read from the string above.
    WriteFile(src / "Floors.txt", "");
    WriteFile(src / "core/Log.cpp", "#include \"core/Log.h\"\n#include <vector>\n");
    WriteFile(src / "things/Lamp.cpp",
              "#include \"core/Log.h\"\n\n#include \"places/Room.h\"\n#include \"game/Startup.h\"\n");
    // Both includes are allowed: the table lists things behind places, and glm is not one of its
    // folders.
    WriteFile(src / "places/Room.cpp", "#include \"things/Lamp.h\"\n#include <glm/vec3.hpp>\n");
    WriteFile(src / "stray/Odd.cpp", "#include \"core/Log.h\"\n");

    const std::vector<std::string> broken = CheckIncludes(table, src);
    const std::vector<std::string> expected = {
        "stray/Odd.cpp: the folder stray is on no floor of Floors.txt",
        "things/Lamp.cpp:3: things may not use places: Floors.txt does not list places among the folders of floor "
        "mid it uses",
        "things/Lamp.cpp:4: things (floor mid) may not use game (floor top, above it)",
    };
    EXPECT_EQ(broken, expected);
}

TEST(FloorsTest, ATableThatCouldCloseACircleIsRefused) {
    struct Case {
        const char* table;
        const char* problem;
    };
    // In the first case y names z before z is listed, while z naming y on the next line is in
    // order; so of two folders that use each other, one is always refused.
    const Case cases[] = {
        {"a x\na y z\na z y\n", "Floors.txt:2: y may use only folders listed above it, not z"},
        {"a x\nb y x\n", "Floors.txt:2: x is not on floor b"},
        {"a x\nb y\na z\n", "Floors.txt:3: floor a is split by another floor"},
        {"a x\na x\n", "Floors.txt:2: x is listed twice"},
        {"a x x\n", "Floors.txt:1: x may use only folders listed above it, not x"},
    };
    for (const Case& c : cases) {
        const FloorTable table = ReadTable(c.table);
        ASSERT_FALSE(table.problems.empty()) << c.table;
        EXPECT_EQ(table.problems.front(), c.problem) << c.table;
    }
}

}  // namespace
