#pragma once
#include <rapidjson/document.h>

#include <vector>

#include <glm/vec3.hpp>

// The points of a path file's "nodes" array, each from the first three
// numbers of its element. Elements that are not arrays of at least three
// numbers within a float's range are skipped with a log line; a document without the array gives
// no points.
std::vector<glm::vec3> LoadPathNodes(const rapidjson::Document& document);
