#include "app/JsonNumbers.h"

#include <cfloat>
#include <cmath>

bool JsonToFloat(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber()) return false;
    const double d = value.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonToVec3(const rapidjson::Value& value, glm::vec3& out) {
    glm::vec3 v;
    if (!value.IsArray() || value.Size() < 3 || !JsonToFloat(value[0], v.x) || !JsonToFloat(value[1], v.y) ||
        !JsonToFloat(value[2], v.z))
        return false;
    out = v;
    return true;
}
