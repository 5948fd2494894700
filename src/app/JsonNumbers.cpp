/*
 * Narrows JSON numbers to floats and words the reason for a refusal, with one shared range test,
 * so a reason is given exactly when the conversion fails, and a refused value leaves the output
 * untouched.
 */
#include "app/JsonNumbers.h"

#include <cfloat>
#include <cmath>

namespace {

// 1e39 is a finite double but lies past FLT_MAX, about 3.4e38, so it is refused.
bool FitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= FLT_MAX; }

}  // namespace

bool JsonToFloat(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber()) return false;
    const double d = value.GetDouble();
    if (!FitsFloat(d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonToVec3(const rapidjson::Value& value, glm::vec3& out) {
    // Filled aside, so a bad third element cannot leave out half written.
    glm::vec3 v;
    if (!value.IsArray() || value.Size() < 3 || !JsonToFloat(value[0], v.x) || !JsonToFloat(value[1], v.y) ||
        !JsonToFloat(value[2], v.z))
        return false;
    out = v;
    return true;
}

const char* JsonFloatProblem(const rapidjson::Value& value) {
    if (!value.IsNumber()) return "is not a number";
    return FitsFloat(value.GetDouble()) ? nullptr : "is beyond the range of a float";
}

const char* JsonVec3Problem(const rapidjson::Value& value) {
    if (!value.IsArray() || value.Size() < 3) return "is not three numbers";
    // Types are checked before ranges: [1e39, "a", 0] "is not three numbers".
    for (rapidjson::SizeType i = 0; i < 3; ++i)
        if (!value[i].IsNumber()) return "is not three numbers";
    for (rapidjson::SizeType i = 0; i < 3; ++i)
        if (JsonFloatProblem(value[i])) return "holds a number beyond the range of a float";
    return nullptr;
}
