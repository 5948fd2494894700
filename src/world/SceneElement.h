#pragma once
#include <string>

// Which element of which array of a scene file is being read, so that a log
// line about damaged data can point at it: "objects[3]".
struct SceneElement {
    const char* array = "objects";
    int index = -1;

    std::string Describe() const;
    // Logs "In objects[3], "key" <problem>."
    void Report(const std::string& key, const std::string& problem) const;
};
