/*
 * Supplies the names that tests feed to readers of data files, plants a file where an unchecked
 * reader would look, and renders such names legibly.
 */
#include "support/HostileNames.h"

#include <cstdio>
#include <filesystem>

#include "support/TempDir.h"

const std::vector<HostileName>& HostileNames() {
    static const std::vector<HostileName> names = {
        {"../x"},
        {"/etc/passwd"},
        {"a/b", true},
        {""},
        {".."},
        {std::string("x\0y", 3)},
        {"a\\b"},
        {"a b"},
        {"x\ny"},
        {"x.y"},
        {std::string(129, 'a')},
    };
    return names;
}

void PlantWhereUncheckedReads(const std::string& prefix, const std::string& name, const std::string& suffix,
                              const std::string& text) {
    const std::string whole = prefix + name + suffix;
    // Going through c_str() cuts the path at an embedded NUL: prefix "d/", the name x NUL y and
    // suffix ".json" plant the file d/x.
    const std::filesystem::path path(whole.c_str());
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path.string(), text);
}

std::string Printable(const std::string& name) {
    std::string shown;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would be
        // escaped as control bytes.
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return "\"" + shown + "\"";
}
