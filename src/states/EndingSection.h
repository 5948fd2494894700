#pragma once
#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "render/Color.h"

// One section file of the ending film, parsed and checked: what the ending
// applies when the section begins. A key the file leaves out is empty here
// and keeps the value the scene already has. The document itself is kept
// for the scene readers (objects, lights, emitters, "postprocess").
class EndingSection {
public:
    // Parses the text of the file name. False, logged, for a section that
    // cannot be played: no JSON object, or "bgColor", "postprocess" or
    // "cameraPath" missing or unusable. A bad optional key is logged and
    // left out.
    bool Read(const std::string& text, const std::string& fileName);

    // The camera path file of a section ("res/json/" + name, ".json" added
    // when the name lacks it) may lie in any folder under res/json but never
    // outside it.
    static bool IsUsablePathName(const std::string& name);

    rapidjson::Document document;
    bool fadeIn = false;
    bool fadeOut = false;
    std::optional<float> fadeInDelay;
    float scalePreviousScene = 1.0f;
    // Kept as the scene had it when the file's colour is too short.
    std::optional<Color> background;
    std::optional<float> fogDensity;
    std::optional<float> fogHeightStart;
    std::optional<float> fogHeightFalloff;
    std::optional<Color> fogColor;
    std::optional<float> evolveSize;
    std::optional<float> evolveFrequency;
    std::optional<float> evolveFade;
    std::optional<int> evolveMode;
    // Its presence alone switches the kaleidoscope's strength on.
    bool kaleidoscope = false;
    std::optional<bool> kaleidoscopeInvert;
    std::optional<int> kaleidoscopeSteps;
    std::string cameraPath;

private:
    std::string Where(const char* key) const;
    bool ReadBool(const rapidjson::Value& object, const char* key, bool& out) const;
    std::optional<float> ReadNumber(const rapidjson::Value& object, const char* key) const;
    std::optional<int> ReadInt(const rapidjson::Value& object, const char* key) const;

    std::string fileName;
};
