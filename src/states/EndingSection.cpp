/*
 * Parses the text of one section and copies what the film needs into typed members. Read checks
 * the required keys first and rejects the section if one fails, then collects the optional keys
 * through small readers that log a bad value and report it as absent. The parsed document stays in
 * the object, so the object must live as long as other readers use the document.
 */
#include "states/EndingSection.h"

#include <climits>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "states/WholeColour.h"

namespace {

const std::string kJsonSuffix = ".json";

bool EndsWithJson(const std::string& name) {
    return name.size() > kJsonSuffix.size() && name.compare(name.size() - kJsonSuffix.size(), kJsonSuffix.size(), kJsonSuffix) == 0;
}

}  // namespace

// The suffix comes off before the check, so "a/b" and "a/b.json" are judged alike.
bool EndingSection::IsUsablePathName(const std::string& name) {
    const std::string stem = EndsWithJson(name) ? name.substr(0, name.size() - kJsonSuffix.size()) : name;
    return IsPlainRelativePath(stem);
}

std::string EndingSection::Where(const char* key) const {
    return "The ending section \"" + LogValue(fileName) + "\"'s \"" + key + "\"";
}

// Leaves out untouched when the key is absent or of the wrong type, so the caller's default
// survives. The result tells whether a value was read.
bool EndingSection::ReadBool(const rapidjson::Value& object, const char* key, bool& out) const {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return false;
    if (!member->value.IsBool()) {
        Log::Write(Where(key) + " is not true or false; it counts as absent.");
        return false;
    }
    out = member->value.IsTrue();
    return true;
}

std::optional<float> EndingSection::ReadNumber(const rapidjson::Value& object, const char* key) const {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return std::nullopt;
    float value = 0.0f;
    if (!JsonToFloat(member->value, value)) {
        Log::Write(Where(key) + " is not a number a float can hold; the scene keeps its value.");
        return std::nullopt;
    }
    return value;
}

std::optional<int> EndingSection::ReadInt(const rapidjson::Value& object, const char* key) const {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return std::nullopt;
    // RapidJSON's IsInt goes by how the number was written: 3 passes, while 3.0 and a value too
    // large for an int do not.
    if (!member->value.IsInt()) {
        Log::Write(Where(key) + " is not a whole number; the scene keeps its value.");
        return std::nullopt;
    }
    return member->value.GetInt();
}

bool EndingSection::Read(const std::string& text, const std::string& name) {
    // Set before the checks because Where builds its log text from it.
    fileName = name;
    if (text.empty()) {
        Log::Write("The ending section \"" + LogValue(name) + "\" is missing or empty; it is skipped.");
        return false;
    }
    if (!ParseJsonText(text, document, "res/json/ending/" + name)) {
        Log::Write("The ending section \"" + LogValue(name) + "\" is not valid JSON; it is skipped.");
        return false;
    }
    if (!document.IsObject()) {
        Log::Write("The ending section \"" + LogValue(name) + "\" is not a JSON object; it is skipped.");
        return false;
    }
    // Presence has to be settled before the lookups by document[key] below, since RapidJSON
    // asserts on a member that does not exist.
    for (const char* key : {"bgColor", "postprocess", "cameraPath"})
        if (!document.HasMember(key)) {
            Log::Write(Where(key) + " is missing; the section is skipped.");
            return false;
        }
    if (!document["postprocess"].IsObject()) {
        Log::Write(Where("postprocess") + " is not an object; the section is skipped.");
        return false;
    }
    const rapidjson::Value& path = document["cameraPath"];
    if (!path.IsString() || !IsUsablePathName(path.GetString())) {
        Log::Write(Where("cameraPath") + " is not the name of a file under res/json; the section is skipped.");
        return false;
    }
    // The required parts are settled here; nothing below rejects the section.
    cameraPath = path.GetString();

    ReadBool(document, "fadeOut", fadeOut);
    ReadBool(document, "fadeIn", fadeIn);
    fadeInDelay = ReadNumber(document, "fadeInDelay");
    // Without the key the scale stays 1, which the film treats as a plain crossfade.
    if (const std::optional<float> scale = ReadNumber(document, "scalePreviousSceneTo")) scalePreviousScene = *scale;
    background = ReadWholeColour(document, "bgColor", Where("bgColor"));
    fogDensity = ReadNumber(document, "fogDensity");
    fogHeightStart = ReadNumber(document, "fogHeightStart");
    fogHeightFalloff = ReadNumber(document, "fogHeightFalloff");
    fogColor = ReadWholeColour(document, "fogColor", Where("fogColor"));

    const rapidjson::Value& post = document["postprocess"];
    evolveSize = ReadNumber(post, "Evolve_size");
    evolveFrequency = ReadNumber(post, "Evolve_freq");
    evolveFade = ReadNumber(post, "Evolve_fade");
    evolveMode = ReadInt(post, "Evolve_mode");
    kaleidoscope = post.HasMember("Kaleido_enabled");
    if (kaleidoscope) {
        bool invert = false;
        // ReadBool fills a plain bool, so a local one stands in between and the optional stays
        // empty when the key is absent.
        if (ReadBool(post, "Kaleido_invert", invert)) kaleidoscopeInvert = invert;
        kaleidoscopeSteps = ReadInt(post, "Kaleido_steps");
        // A count of 0 or -3 is dropped like a missing one, so the warning below then covers it
        // too.
        if (kaleidoscopeSteps && *kaleidoscopeSteps < 1) {
            Log::Write(Where("Kaleido_steps") + " is below 1; the scene keeps its value.");
            kaleidoscopeSteps.reset();
        }
        if (!kaleidoscopeInvert || !kaleidoscopeSteps)
            Log::Write("The ending section \"" + LogValue(name) +
                       "\" switches the kaleidoscope on without \"Kaleido_invert\" and \"Kaleido_steps\"; the scene keeps what it lacks.");
    }
    return true;
}
