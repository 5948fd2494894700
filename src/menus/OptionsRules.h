#pragma once
#include <string>

class GameIO;

// The options screen's value handling, apart from its widgets.
namespace OptionsRules {

// One frame of the right stick on a slider: beyond 0.15 it moves 0.05 x per
// frame, kept within [0, 1].
float StepByStick(float value, float stickX);
// The stored volume of key, or inUse when the settings lack it or hold
// something that is not a number (a whole number is a volume too); the
// sliders never show a volume the player does not hear.
float StoredVolume(const GameIO& settings, const std::string& key, float inUse);

}  // namespace OptionsRules
