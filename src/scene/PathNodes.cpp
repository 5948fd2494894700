#include "scene/PathNodes.h"

#include <string>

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
        ++index;
    }
    return points;
}
