/*
 * Turns a tape world's JSON into its skin, colours, fog, music and camera settings. Read handles
 * the top level and passes the camera object to ReadCamera, which fills the TapeCamera and the
 * view values. Values are checked one by one: a bad one is logged and replaced by a default, and
 * reading goes on. A camera mode whose own data is unusable drops to REGULAR, so the modes that
 * remain have what they need to run.
 */
#include "states/TapeWorldFile.h"

#include <cmath>

#include "app/JsonNumbers.h"
#include "app/Log.h"

namespace {

void Missing(const std::string& source, const std::string& key, const std::string& what) {
    Log::Write("The tape world " + source + " has no usable \"" + key + "\" (" + what + "); its default is used.");
}

// The result is written only after all three parts pass, so a bad colour leaves the old one whole.
// For example, 255, 51, 0 becomes 1, 0.2, 0 with full alpha.
bool ReadColor(const rapidjson::Value& value, Color& out) {
    if (!value.IsArray() || value.Size() != 3) return false;
    float rgb[3];
    for (rapidjson::SizeType i = 0; i < 3; ++i)
        if (!JsonToFloat(value[i], rgb[i]) || rgb[i] < 0.0f || rgb[i] > 255.0f) return false;
    out = Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    return true;
}

// An optional number: absent is silent, anything but a finite number is logged.
bool ReadNumber(const rapidjson::Value& object, const char* key, float& out, const std::string& source) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return false;
    float value;
    if (!JsonToFloat(member->value, value)) {
        Missing(source, key, std::string("it ") + JsonFloatProblem(member->value));
        return false;
    }
    // Reached only with a good number; on every false return the caller's value is untouched and
    // serves as the default.
    out = value;
    return true;
}

}  // namespace

void TapeWorldFile::Read(const rapidjson::Value& document, const std::string& source) {
    // Returning here leaves all members at the values they had before the call.
    if (!document.IsObject()) {
        Log::Write("The tape world " + source + " is not a JSON object; an empty white world is shown.");
        return;
    }
    auto member = document.FindMember("skin");
    if (member != document.MemberEnd() && member->value.IsString())
        skin = member->value.GetString();
    else
        Missing(source, "skin", "a text");
    member = document.FindMember("bgColor");
    if (member == document.MemberEnd() || !ReadColor(member->value, background)) {
        background = Color(1.0f, 1.0f, 1.0f, 1.0f);
        Missing(source, "bgColor", "three numbers 0 to 255");
    }
    hasFogDensity = ReadNumber(document, "fogDensity", fogDensity, source);
    member = document.FindMember("fogColor");
    // The fog keys are optional, so an absent colour passes silently and only a malformed one is
    // logged. The flags tell a value from the file apart from a default.
    if (member != document.MemberEnd()) {
        hasFogColor = ReadColor(member->value, fogColor);
        if (!hasFogColor) Missing(source, "fogColor", "three numbers 0 to 255");
    }
    hasFogFalloff = ReadNumber(document, "fogFalloffHeight", fogFalloffHeight, source);
    hasFogStart = ReadNumber(document, "fogStartHeight", fogStartHeight, source);

    member = document.FindMember("camera");
    if (member != document.MemberEnd() && member->value.IsObject())
        ReadCamera(member->value, source);
    else
        Missing(source, "camera", "an object");

    member = document.FindMember("music");
    if (member != document.MemberEnd() && member->value.IsString())
        musicName = member->value.GetString();
    else
        Missing(source, "music", "a text");
}

// The order matters: the type is settled first, because it decides which later keys are read, and
// the mode is tested again at each step since an earlier one may have reset it.
void TapeWorldFile::ReadCamera(const rapidjson::Value& object, const std::string& source) {
    // The first letter of the key selects the field it fills, so another key starting with p would
    // land in cameraPosition.
    for (const char* key : {"position", "look"}) {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd()) continue;
        glm::vec3 value;
        if (JsonToVec3(member->value, value) && std::isfinite(value.x) && std::isfinite(value.y) &&
            std::isfinite(value.z))
            (key[0] == 'p' ? camera.cameraPosition : camera.lookPoint) = value;
        else
            Missing(source, std::string("camera.") + key, "three numbers");
    }
    auto type = object.FindMember("type");
    // Without a type nothing further is read: planes, zoom and modifier keep their defaults as
    // well.
    if (type == object.MemberEnd()) return;
    const std::string name = type->value.IsString() ? type->value.GetString() : "";
    // The index is cast straight to the mode, so this list must follow the enum's order, with
    // ORBIT at 1 and TRAIN at 4. A name that matches none leaves the mode as it was.
    static const char* kNames[] = {"REGULAR", "ORBIT", "ROTATE", "PATH", "TRAIN"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i]) camera.mode = static_cast<TapeCameraMode>(i);

    float value;
    // Zero is accepted quietly and keeps the default; only a negative value is logged.
    if (ReadNumber(object, "nearPlane", value, source)) {
        if (value > 0.0f)
            nearPlane = value;
        else if (value != 0.0f)
            Missing(source, "camera.nearPlane", "above 0");
    }
    if (ReadNumber(object, "farPlane", value, source)) {
        if (value > 0.0f)
            farPlane = value;
        else if (value != 0.0f)
            Missing(source, "camera.farPlane", "above 0");
    }
    // Planes in the wrong order are dropped as a pair: near 10 with far 5 sets both to 0 and keeps
    // neither.
    if (nearPlane > 0.0f && farPlane > 0.0f && farPlane <= nearPlane) {
        Missing(source, "camera.farPlane", "beyond the near plane");
        nearPlane = farPlane = 0.0f;
    }
    if (camera.mode == TapeCameraMode::ORBIT) ReadNumber(object, "bottomLimit", camera.bottomLimit, source);

    if (camera.mode == TapeCameraMode::PATH || camera.mode == TapeCameraMode::TRAIN) {
        const float before = camera.mode == TapeCameraMode::PATH ? camera.pathSpeed : camera.trainSpeed;
        float speed = before;
        if (!ReadNumber(object, "speed", speed, source)) {
            Missing(source, "camera.speed", "a number");
            // Falling back here also skips the node or radius block further down.
            camera.mode = TapeCameraMode::REGULAR;
        }
        (camera.mode == TapeCameraMode::TRAIN ? camera.trainSpeed : camera.pathSpeed) = speed;
    }
    if (camera.mode == TapeCameraMode::PATH) {
        // Cleared first, so reading again replaces the old path and starts at its beginning.
        camera.pathNodes.clear();
        camera.pathIndex = 0;
        camera.pathFraction = 0.0f;
        auto nodes = object.FindMember("nodes");
        bool good = nodes != object.MemberEnd() && nodes->value.IsArray();
        if (good) {
            camera.pathNodes.reserve(nodes->value.Size());
            for (const rapidjson::Value& node : nodes->value.GetArray()) {
                glm::vec3 point;
                if (!JsonToVec3(node, point) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
                    !std::isfinite(point.z)) {
                    // One bad node rejects the whole list, so the path never quietly skips a
                    // point.
                    good = false;
                    break;
                }
                camera.pathNodes.push_back(point);
            }
        }
        // The camera interpolates between a node and the next one, hence the minimum of two.
        if (!good || camera.pathNodes.size() < 2) {
            Missing(source, "camera.nodes", "two points or more");
            camera.pathNodes.clear();
            camera.mode = TapeCameraMode::REGULAR;
        }
    }
    // The radius is looked up only while the mode is still TRAIN, so a train without a usable
    // speed is not reported for its radius too.
    if (camera.mode == TapeCameraMode::TRAIN && !ReadNumber(object, "radius", camera.trainRadius, source)) {
        Missing(source, "camera.radius", "a number");
        camera.mode = TapeCameraMode::REGULAR;
    }
    if (ReadNumber(object, "zoom", value, source)) {
        // The field of view is divided by it.
        if (value > 0.0f)
            zoom = value;
        else
            Missing(source, "camera.zoom", "above 0");
    }
    // Any finite number is taken, including zero and negatives; a failed read keeps the default,
    // so the result is not checked.
    ReadNumber(object, "modifier", camera.modifier, source);
}
