#pragma once
#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "render/Color.h"

// The [r, g, b] of whole numbers 0..255 that the states' data files give
// colours as. Absent is silent; anything else is logged under `named` (the
// caller's words for the key) and gives nothing, so the colour is kept; a
// value outside 0..255 is clamped, logged.
std::optional<Color> ReadWholeColour(const rapidjson::Value& object, const char* key, const std::string& named);
