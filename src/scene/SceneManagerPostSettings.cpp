// The "postprocess" object of a scene file: each key it names overwrites
// one setting of the scene, everything else keeps its value.
#include <rapidjson/document.h>

#include <string>

#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "scene/SceneManager.h"

namespace {

// The expected text completes the sentence "is not ...", so callers pass a phrase with its own
// article, such as "a number a float can hold".
void LogSkipped(const char* key, const char* expected) {
    Log::Write(std::string("Post-processing key \"") + key + "\" is not " + expected + "; it is skipped.");
}

}  // namespace

// Three tables pair a key with a pointer to a member of the scene, and one loop for each value
// type looks the key up, checks the value and stores it. An absent key is passed over silently. A
// value of the wrong type is logged and skipped, so one bad entry neither changes its field nor
// stops the keys after it.
void SceneManager::LoadPostProcessSettings(const rapidjson::Value& root) {
    // FindMember may only be called on an object, so this test has to come first.
    if (!root.IsObject()) return;
    const auto member = root.FindMember("postprocess");
    if (member == root.MemberEnd()) return;
    const rapidjson::Value& pp = member->value;
    if (!pp.IsObject()) {
        Log::Write("The \"postprocess\" member is not an object; the settings are unchanged.");
        return;
    }

    const struct {
        const char* key;
        bool SceneManager::*field;
    } switches[] = {{"DOF_Enabled", &SceneManager::dofOn},
                    {"Scanlines_Enabled", &SceneManager::scanlinesOn},
                    {"Displace_Enabled", &SceneManager::displaceOn},
                    {"Chroma_Enabled", &SceneManager::chromaOn},
                    {"CSB_Enabled", &SceneManager::colorBalanceOn}};
    for (const auto& entry : switches) {
        const auto it = pp.FindMember(entry.key);
        if (it == pp.MemberEnd()) continue;
        // Numbers don't count as switches: "DOF_Enabled": 1 is logged and dofOn keeps its value.
        if (!it->value.IsBool()) {
            LogSkipped(entry.key, "true or false");
            continue;
        }
        this->*entry.field = it->value.IsTrue();
    }

    // In this order: of the three blur keys the last one present wins.
    const struct {
        const char* key;
        float SceneManager::*field;
    } numbers[] = {{"DOF_nearblurAmount", &SceneManager::dofBlurAmount},
                   {"DOF_farBlurAmount", &SceneManager::dofBlurAmount},
                   {"DOF_blurAmount", &SceneManager::dofBlurAmount},
                   {"DOF_focusStart", &SceneManager::dofFocusStart},
                   {"DOF_focusEnd", &SceneManager::dofFocusEnd},
                   {"DOF_focusFalloff", &SceneManager::dofFocusFalloff},
                   {"DOF_threshold", &SceneManager::dofThreshold},
                   {"DOF_gain", &SceneManager::dofGain},
                   {"DOF_bias", &SceneManager::dofBias},
                   {"Chroma_magnitude", &SceneManager::chromaMagnitude},
                   {"Scanline_offset", &SceneManager::scanlineOffset},
                   {"Scanline_scale", &SceneManager::scanlineScale},
                   {"Scanline_alpha", &SceneManager::scanlineAlpha},
                   {"CSB_contrast", &SceneManager::colorBalanceContrast},
                   {"CSB_saturation", &SceneManager::colorBalanceSaturation},
                   {"CSB_brightness", &SceneManager::colorBalanceBrightness}};
    for (const auto& entry : numbers) {
        const auto it = pp.FindMember(entry.key);
        if (it == pp.MemberEnd()) continue;
        float value = 0.0f;
        // Only a value that converts takes part in the blur order: with DOF_nearblurAmount 0.2 and
        // a string in DOF_blurAmount, dofBlurAmount ends at 0.2.
        if (!JsonToFloat(it->value, value)) {
            LogSkipped(entry.key, "a number a float can hold");
            continue;
        }
        this->*entry.field = value;
    }

    const struct {
        const char* key;
        glm::vec2 SceneManager::*field;
    } pairs[] = {{"Displacement_offset", &SceneManager::displacementOffset},
                 {"Displacement_scale", &SceneManager::displacementScale},
                 {"Displacement_magnitude", &SceneManager::displacementMagnitude}};
    for (const auto& entry : pairs) {
        const auto it = pp.FindMember(entry.key);
        if (it == pp.MemberEnd()) continue;
        const rapidjson::Value& v = it->value;
        glm::vec2 pair(0.0f);
        // The order of the tests matters: Size needs an array, and v[0] and v[1] need two
        // elements. Further elements are ignored, so [1, 2, 3] gives (1, 2). Reading into a local
        // keeps the field whole when x converts and y doesn't.
        if (!v.IsArray() || v.Size() < 2 || !JsonToFloat(v[0], pair.x) || !JsonToFloat(v[1], pair.y)) {
            LogSkipped(entry.key, "an array of two numbers a float can hold");
            continue;
        }
        this->*entry.field = pair;
    }

    // Its presence is the noise pass's only switch.
    const auto noise = pp.FindMember("Noise_alpha");
    // An alpha of 0 still turns the noise on. Nothing here turns it off: without the key, or with
    // an unreadable value, noiseOn and noiseAlpha both stay as they were.
    if (noise != pp.MemberEnd()) {
        float value = 0.0f;
        if (JsonToFloat(noise->value, value)) {
            noiseOn = true;
            noiseAlpha = value;
        } else {
            LogSkipped("Noise_alpha", "a number a float can hold");
        }
    }
}
