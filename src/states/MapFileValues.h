#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <rapidjson/document.h>

// Reads the keys of one object of the world map's file. A key of the wrong
// kind, a value out of its range or an array too short is logged, naming
// the file, the factory and the key, and the default stays; the map goes on
// with what is left. A null or non-object value reads as all defaults.
class MapFileValues {
public:
    // where names the object for the log, e.g. "res/map.json, factory
    // \"FACTORY0\", room \"room_factory0_a3\"".
    MapFileValues(const rapidjson::Value* object, const std::string& where);

    bool IsObject() const { return object != nullptr; }
    const std::string& Where() const { return where; }

    // A JSON integer or real, finite and in [min, max].
    float Number(const char* key, float fallback, float min, float max) const;
    // A JSON integer in [min, max].
    int Integer(const char* key, int fallback, int min, int max) const;
    std::string String(const char* key, const std::string& fallback) const;
    // The first two elements of an array of numbers, each finite and in
    // [-limit, limit] (positions) or [min, limit] when min is given.
    glm::vec2 Pair(const char* key, const glm::vec2& fallback, float min, float limit) const;
    // The array, or null when absent or not an array (logged). More than
    // maxCount elements are logged; the caller reads the first maxCount.
    const rapidjson::Value* Array(const char* key, size_t maxCount) const;

    // The log line for this object: where + ": " + what + ".".
    void Report(const std::string& what) const;

private:
    const rapidjson::Value* Find(const char* key) const;

    const rapidjson::Value* object;
    std::string where;
};
