#pragma once
#include <map>
#include <string>
#include <vector>

// The ending film's listing ("res/json/ending/" + name + ".json": the
// section files in playing order and "autorun") and the text of every
// listed file, read once when the film is built so that no section change
// touches the disk. A name listed twice is read once and shares its text.
class EndingListing {
public:
    static constexpr const char* kFolder = "res/json/ending/";

    // Every problem is logged; a listing that cannot be used lists nothing.
    void Read(const std::string& listingName);
    void Preload();

    // A listed name must be a plain file name ending in ".json", so that a
    // listing cannot lead the reader out of its folder.
    static bool IsUsableName(const std::string& name);
    // The preloaded text of a listed file; empty for one that could not be
    // read or was never listed.
    const std::string& TextOf(const std::string& name) const;

    // In order, duplicates kept; an entry that is no name is kept as an
    // empty one, so the entries after it keep their places.
    std::vector<std::string> names;
    std::map<std::string, std::string> texts;
    bool autorun = true;
};
