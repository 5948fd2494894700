#pragma once
#include <string>
#include <vector>

// Names a scene file may give where the plain name of a data file belongs,
// for the tests of each reader that turns one into a path.
struct HostileName {
    std::string name;
    // Stays below its folder: only a camera path, which may name one of
    // res/json/'s subfolders, reads it.
    bool subfolder = false;
};
const std::vector<HostileName>& HostileNames();

// Writes text where a reader that took the name unchecked would open
// prefix + name + suffix, as the system resolves it (a NUL ends the path),
// with the folders on the way. The prefix is relative to the working
// directory or lies inside a test's own folder.
void PlantWhereUncheckedReads(const std::string& prefix, const std::string& name, const std::string& suffix,
                              const std::string& text);

// The name as a test's trace shows it: control bytes escaped.
std::string Printable(const std::string& name);
