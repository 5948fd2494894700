#pragma once
#include <rapidjson/document.h>

#include <glm/vec3.hpp>

// Numbers of data files as the game stores them. A value past a float's
// range, or not a number, is refused rather than turned into an infinity
// that would spread through every transform it reaches.
bool JsonToFloat(const rapidjson::Value& value, float& out);
// The first three elements of an array of at least three such numbers.
bool JsonToVec3(const rapidjson::Value& value, glm::vec3& out);
