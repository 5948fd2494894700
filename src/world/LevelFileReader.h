#pragma once
#include <string>

#include <rapidjson/document.h>

// Reads of one JSON object of a level file (a room or a factory). Every
// problem is logged with the kind of file, the file and the key, and the
// caller keeps its default.
class LevelFileReader {
public:
    LevelFileReader(const std::string& kind, const std::string& file, const std::string& where,
                    const rapidjson::Value& object)
        : kind(kind), file(file), where(where), object(object) {}

    const rapidjson::Value* Find(const char* key) const;
    bool Float(const char* key, float& out) const;
    bool Int(const char* key, int& out) const;
    bool Bool(const char* key, bool& out) const;
    bool String(const char* key, std::string& out) const;
    // A required key: its absence is logged too.
    template <typename T>
    bool Need(bool (LevelFileReader::*read)(const char*, T&) const, const char* key, T& out) const {
        if ((this->*read)(key, out)) return true;
        if (!Find(key)) Report(key, "is missing");
        return false;
    }
    bool Report(const char* key, const std::string& problem) const;

private:
    std::string kind;
    std::string file;
    std::string where;
    const rapidjson::Value& object;
};

// "array[index] ", the prefix of the keys of one element.
std::string Element(const char* array, rapidjson::SizeType index);

// An array member, or null; one that is there but no array is logged.
const rapidjson::Value* FindArray(const LevelFileReader& reader, const char* key, bool required);
