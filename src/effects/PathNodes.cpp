#include "effects/PathNodes.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "app/Log.h"

namespace {

// A number beyond a float's range would become an infinite point, and every
// length and point along the path would follow it to infinity.
bool IsFloat(const rapidjson::Value& v) {
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

}  // namespace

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
        if (node.IsArray() && node.Size() >= 3 && IsFloat(node[0]) && IsFloat(node[1]) && IsFloat(node[2])) {
            points.emplace_back(node[0].GetFloat(), node[1].GetFloat(), node[2].GetFloat());
        } else {
            Log::Write("Path node " + std::to_string(index) +
                       " is not an array of three finite numbers; it was skipped.");
        }
        ++index;
    }
    return points;
}
