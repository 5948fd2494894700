/*
 * Looks up keys in one JSON object and hands back checked values, so the map's constructors need
 * no error handling of their own. Each reader goes through Find: an absent key gives the fallback
 * silently, while a present but unusable one is reported through Report first. Fallbacks are
 * returned as given, without a check against the range.
 */
#include "states/MapFileValues.h"

#include <cmath>
#include <sstream>

#include "app/JsonNumbers.h"
#include "app/Log.h"

namespace {

// A stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
std::string Shown(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

}  // namespace

// Only the pointer to the JSON value is kept, so the document must outlive this reader; where is
// copied.
MapFileValues::MapFileValues(const rapidjson::Value* value, const std::string& where)
    : object(value && value->IsObject() ? value : nullptr), where(where) {}

void MapFileValues::Report(const std::string& what) const { Log::Write(where + ": " + what + "."); }

const rapidjson::Value* MapFileValues::Find(const char* key) const {
    if (!object) return nullptr;
    auto it = object->FindMember(key);
    return it == object->MemberEnd() ? nullptr : &it->value;
}

float MapFileValues::Number(const char* key, float fallback, float min, float max) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return fallback;
    float out = 0.0f;
    if (!JsonToFloat(*value, out)) {
        Report(Quoted(key) + " " + JsonFloatProblem(*value) + "; " + Shown(fallback) + " is kept");
        return fallback;
    }
    // Both ends are allowed. A value outside is replaced by the fallback, not clamped: a zoom of
    // 2000 with a range up to 1000 gives the fallback 1, not 1000.
    if (out < min || out > max) {
        Report(Quoted(key) + " is " + Shown(out) + ", outside " + Shown(min) + " to " + Shown(max) + "; " +
               Shown(fallback) + " is kept");
        return fallback;
    }
    return out;
}

int MapFileValues::Integer(const char* key, int fallback, int min, int max) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return fallback;
    // The number must be written as an integer and fit an int, so 4.0 is refused as well as 4.5.
    if (!value->IsInt()) {
        Report(Quoted(key) + " is not an integer; " + std::to_string(fallback) + " is kept");
        return fallback;
    }
    const int out = value->GetInt();
    if (out < min || out > max) {
        Report(Quoted(key) + " is " + std::to_string(out) + ", outside " + std::to_string(min) + " to " +
               std::to_string(max) + "; " + std::to_string(fallback) + " is kept");
        return fallback;
    }
    return out;
}

std::string MapFileValues::String(const char* key, const std::string& fallback) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return fallback;
    if (!value->IsString()) {
        Report(Quoted(key) + " is not a string; it is left empty");
        return fallback;
    }
    // The length is passed along, so a string with a zero character inside is not cut short there.
    return std::string(value->GetString(), value->GetStringLength());
}

// Both numbers are taken or neither: [3, "x"] gives the whole fallback, not 3 with a default
// beside it. Elements after the second are ignored, so [1, 2, 9] reads as (1, 2).
glm::vec2 MapFileValues::Pair(const char* key, const glm::vec2& fallback, float min, float limit) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return fallback;
    const std::string kept = "; [" + Shown(fallback.x) + ", " + Shown(fallback.y) + "] is kept";
    if (!value->IsArray() || value->Size() < 2) {
        Report(Quoted(key) + " is not an array of two numbers" + kept);
        return fallback;
    }
    glm::vec2 out(0.0f);
    for (rapidjson::SizeType i = 0; i < 2; ++i) {
        const rapidjson::Value& element = (*value)[i];
        // The kind is tested apart from the conversion so that the log can tell a non-number from
        // a number too large for a float.
        if (!element.IsNumber()) {
            Report(Quoted(key) + " is not an array of two numbers" + kept);
            return fallback;
        }
        if (!JsonToFloat(element, out[static_cast<int>(i)])) {
            Report(Quoted(key) + " holds a number beyond the range of a float" + kept);
            return fallback;
        }
        if (out[static_cast<int>(i)] < min || out[static_cast<int>(i)] > limit) {
            Report(Quoted(key) + " holds " + Shown(out[static_cast<int>(i)]) + ", outside " + Shown(min) + " to " +
                   Shown(limit) + kept);
            return fallback;
        }
    }
    return out;
}

const rapidjson::Value* MapFileValues::Array(const char* key, size_t maxCount) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return nullptr;
    if (!value->IsArray()) {
        Report(Quoted(key) + " is not an array; there are none");
        return nullptr;
    }
    if (value->Size() > maxCount)
        Report(Quoted(key) + " has " + std::to_string(value->Size()) + " entries; only the first " +
               std::to_string(maxCount) + " are used");
    // Returned uncut even when too long, and it points into the document, so the caller bounds its
    // own loop and must not keep it longer than the document.
    return value;
}
