/*
 * Turns raw stick input and stored settings into slider values that stay within 0 and 1.
 */
#include "menus/OptionsRules.h"

#include <algorithm>
#include <cmath>

#include "app/GameIO.h"

namespace OptionsRules {

// At 0.98 a full push gives 1.03, which is cut to 1; 0.15 itself still counts as rest.
float StepByStick(float value, float stickX) {
    if (stickX == 0.0f || std::fabs(stickX) <= 0.15f) return value;
    return std::min(1.0f, std::max(0.0f, value + 0.05f * stickX));
}

float StoredVolume(const GameIO& settings, const std::string& key, float inUse) {
    float value = inUse;
    if (settings.HasFloat(key))
        value = settings.GetFloat(key);
    else if (settings.HasInt(key))
        value = static_cast<float>(settings.GetInt(key));
    if (!std::isfinite(value)) value = inUse;
    return std::min(1.0f, std::max(0.0f, value));
}

}  // namespace OptionsRules
