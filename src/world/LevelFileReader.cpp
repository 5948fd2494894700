/*
 * Looks up keys of one JSON object and turns their values into C++ types. The typed reads go
 * through Find and return false in two cases: silently for an absent key, and by way of Report,
 * which logs, for a value of the wrong type. The object is held by reference, so the JSON document
 * must outlive the reader.
 */
#include "world/LevelFileReader.h"

#include "app/JsonNumbers.h"
#include "app/Log.h"

const rapidjson::Value* LevelFileReader::Find(const char* key) const {
    auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

bool LevelFileReader::Float(const char* key, float& out) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return false;
    if (JsonToFloat(*value, out)) return true;
    return Report(key, "is not a number a float can hold");
}

bool LevelFileReader::Int(const char* key, int& out) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return false;
    // A number written as 3.0 is parsed as a double and fails here, as does 3000000000, which is
    // past the int range.
    if (value->IsInt()) {
        out = value->GetInt();
        return true;
    }
    return Report(key, "is not a 32-bit integer");
}

bool LevelFileReader::Bool(const char* key, bool& out) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return false;
    if (value->IsBool()) {
        out = value->GetBool();
        return true;
    }
    return Report(key, "is not true or false");
}

bool LevelFileReader::String(const char* key, std::string& out) const {
    const rapidjson::Value* value = Find(key);
    if (!value) return false;
    if (value->IsString()) {
        // Passing the length keeps a text whole even when it contains a null character.
        out.assign(value->GetString(), value->GetStringLength());
        return true;
    }
    return Report(key, "is not a string");
}

// The result is false in every case, so that a read can log and fail in one return statement.
bool LevelFileReader::Report(const char* key, const std::string& problem) const {
    Log::Write(kind + " " + file + ": " + where + "\"" + key + "\" " + problem + "; it is not used.");
    return false;
}

std::string Element(const char* array, rapidjson::SizeType index) {
    return std::string(array) + "[" + std::to_string(index) + "] ";
}

const rapidjson::Value* FindArray(const LevelFileReader& reader, const char* key, bool required) {
    const rapidjson::Value* value = reader.Find(key);
    if (!value) {
        if (required) reader.Report(key, "is missing");
        return nullptr;
    }
    if (!value->IsArray()) {
        reader.Report(key, "is not an array");
        return nullptr;
    }
    return value;
}
