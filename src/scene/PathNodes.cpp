/*
 * Reads the points of a path from JSON and finds the position at a fraction of its length.
 * ReadPathFile checks the name, parses the file and passes the document to LoadPathNodes.
 * PointAlongPath reads no file; it works on such nodes and on segment lengths its caller supplies.
 */
#include "scene/PathNodes.h"

#include <string>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"

std::vector<glm::vec3> LoadPathNodes(const rapidjson::Document& document) {
    std::vector<glm::vec3> points;
    const rapidjson::Value* nodes = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("nodes");
        if (member != document.MemberEnd() && member->value.IsArray()) nodes = &member->value;
    }
    if (!nodes) {
        Log::Write("Path file has no \"nodes\" array.");
        return points;
    }
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& node : nodes->GetArray()) {
        // A number beyond a float's range would become an infinite point, and
        // every length and point along the path would follow it to infinity.
        glm::vec3 point;
        if (JsonToVec3(node, point)) {
            points.push_back(point);
        } else {
            Log::Write("Path node " + std::to_string(index) +
                       " is not an array of three finite numbers; it was skipped.");
        }
        // Skipped elements are counted too, so the logged index is the element's place in the
        // file's array, from 0.
        ++index;
    }
    return points;
}

std::string PathFileOf(const std::string& name) { return "res/json/emitters/paths/" + name + ".json"; }

bool ReadPathFile(const std::string& name, std::vector<glm::vec3>& nodes) {
    // Cleared first, so no failure leaves the previous path's points behind. A result of true says
    // only that the name was acceptable; a caller has to test nodes for being empty.
    nodes.clear();
    // The name comes from a scene file, and becomes a path.
    if (!IsPlainName(name)) return false;
    const std::string path = PathFileOf(name);
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) return true;
    const rapidjson::Value* listed = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("nodes");
        if (member != document.MemberEnd() && member->value.IsArray()) listed = &member->value;
    }
    if (!listed) {
        Log::Write("Path file \"" + path + "\" has no \"nodes\" array.");
        return true;
    }
    nodes = LoadPathNodes(document);
    // The reader names the elements it skips; this names their file.
    if (listed->Size() > nodes.size())
        Log::Write("Path file \"" + path + "\": " + std::to_string(listed->Size() - nodes.size()) +
                   " of its nodes were skipped.");
    return true;
}

glm::vec3 PointAlongPath(const std::vector<glm::vec3>& nodes, const std::vector<float>& segmentLengths, float length,
                         float f) {
    if (nodes.empty()) return glm::vec3(0.0f);
    if (f <= 0.0f) return nodes.front();
    if (!(f < 1.0f)) return nodes.back();
    // r is the distance still to walk. With segments 10 and 30 and f 0.5 it starts at 20, falls to
    // 10 and then to -20, so g is (30 - 20) / 30: a third of the way along the second segment.
    float r = length * f;
    for (size_t k = 0; k < segmentLengths.size() && k + 1 < nodes.size(); ++k) {
        const float segment = segmentLengths[k];
        r -= segment;
        if (r <= 0.0f && segment > 0.0f) {
            const float g = (segment + r) / segment;
            return nodes[k] + (nodes[k + 1] - nodes[k]) * g;
        }
    }
    return nodes.back();
}
