#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

// The points of a path file's "nodes" array, each from the first three
// numbers of its element. Elements that are not arrays of at least three
// numbers within a float's range are skipped with a log line; a document without the array gives
// no points.
std::vector<glm::vec3> LoadPathNodes(const rapidjson::Document& document);

// "res/json/emitters/paths/" + name + ".json".
std::string PathFileOf(const std::string& name);

// The nodes of the named path file, through LoadPathNodes. A name that is
// not plain (IsPlainName) would lead the reader out of the paths' folder:
// no file is read and the answer is false, for the caller to log what it
// does instead. A file missing, empty or not JSON is logged by the JSON
// reader and gives no nodes; nodes skipped are counted against their file.
bool ReadPathFile(const std::string& name, std::vector<glm::vec3>& nodes);

// The point at fraction f of a path of those nodes and segment lengths
// (node k to k + 1) whose sum is length. A segment of no length is passed
// over, since there is nothing to divide; f at or below 0 gives the first
// node, at or above 1 (or past the last segment by rounding, or no number)
// the last; no nodes give the origin.
glm::vec3 PointAlongPath(const std::vector<glm::vec3>& nodes, const std::vector<float>& segmentLengths, float length,
                         float f);
