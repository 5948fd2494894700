#include "effects/PathNodes.h"

#include <string>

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
        if (node.IsArray() && node.Size() >= 3 && node[0].IsNumber() && node[1].IsNumber() && node[2].IsNumber()) {
            points.emplace_back(node[0].GetFloat(), node[1].GetFloat(), node[2].GetFloat());
        } else {
            Log::Write("Path node " + std::to_string(index) + " is not an array of three numbers; it was skipped.");
        }
        ++index;
    }
    return points;
}
