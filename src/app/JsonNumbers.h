#pragma once
#include <rapidjson/document.h>

#include <glm/vec3.hpp>

// Numbers of data files as the game stores them. A value past a float's
// range, or not a number, is refused rather than turned into an infinity
// that would spread through every transform it reaches.
bool JsonToFloat(const rapidjson::Value& value, float& out);
// The first three elements of an array of at least three such numbers.
bool JsonToVec3(const rapidjson::Value& value, glm::vec3& out);

// Why JsonToFloat refuses the value, worded to follow a key in a log line:
// "is not a number" or "is beyond the range of a float"; null when it takes
// it. A reader that logs a refused number says it through here, so that a
// number too large is never called no number.
const char* JsonFloatProblem(const rapidjson::Value& value);
// The same for JsonToVec3: "is not three numbers" or "holds a number beyond
// the range of a float"; null when it takes it.
const char* JsonVec3Problem(const rapidjson::Value& value);
