#include "scene/CameraPath.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "scene/PathHandle.h"

namespace {

const std::string kExtension = ".json";
const glm::vec3 kDefaultLook(0.0f, 0.0f, 1.0f);
const glm::vec3 kDefaultUp(0.0f, 1.0f, 0.0f);

// Scene files give the name with its extension, while one caller appends
// another: the stem with one extension covers every form. The name comes
// from a scene file and may lead into a subfolder ("ending/..."), never up
// or out; empty for any other.
std::string FilePathFor(const std::string& name) {
    std::string stem = name;
    while (stem.size() >= kExtension.size() &&
           stem.compare(stem.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
        stem.erase(stem.size() - kExtension.size());
    if (!IsPlainRelativePath(stem)) return std::string();
    return "res/json/" + stem + kExtension;
}

// The unit vector along v, or fallback when v has no direction. Scaled by
// its largest component first, so that huge components do not overflow the
// length.
glm::vec3 Direction(const glm::vec3& v, const glm::vec3& fallback) {
    const float largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
    if (!(largest > 0.0f) || !std::isfinite(largest)) return fallback;
    return glm::normalize(v / largest);
}

// Reads one element of "cameraPath"; false when it cannot place a camera.
bool ReadKeyframe(const rapidjson::Value& element, const std::string& where, CameraPathKeyframe& keyframe) {
    if (!element.IsObject()) {
        Log::Write(where + " is not an object; skipped.");
        return false;
    }
    const auto find = [&](const char* key) -> const rapidjson::Value* {
        const auto member = element.FindMember(key);
        return member == element.MemberEnd() ? nullptr : &member->value;
    };
    for (auto [key, target] : {std::pair<const char*, glm::vec3*>{"position", &keyframe.position},
                                {"look", &keyframe.look}}) {
        const rapidjson::Value* value = find(key);
        if (!value || !JsonToVec3(*value, *target)) {
            Log::Write(where + " has no \"" + key + "\" array of three numbers; skipped.");
            return false;
        }
    }
    if (Direction(keyframe.look, glm::vec3(0.0f)) == glm::vec3(0.0f)) {
        Log::Write(where + " looks along a zero \"look\"; (0, 0, 1) used.");
        keyframe.look = kDefaultLook;
    }
    if (const rapidjson::Value* value = find("free")) {
        if (value->IsBool())
            keyframe.free = value->GetBool();
        else
            Log::Write(where + ": \"free\" is not a bool; false used.");
    } else {
        Log::Write(where + " has no \"free\"; false used.");
    }
    if (const rapidjson::Value* value = find("up")) {
        if (!JsonToVec3(*value, keyframe.up) || Direction(keyframe.up, glm::vec3(0.0f)) == glm::vec3(0.0f)) {
            Log::Write(where + ": \"up\" is not a non-zero array of three numbers; (0, 1, 0) used.");
            keyframe.up = kDefaultUp;
        }
    }
    if (const rapidjson::Value* value = find("speed")) {
        // A speed of 0 or below would stall the path or run it backwards.
        if (!JsonToFloat(*value, keyframe.speed) || !(keyframe.speed > 0.0f)) {
            // Only a number too large is named apart; all else is no speed.
            const char* problem = value->IsNumber() ? JsonFloatProblem(*value) : nullptr;
            Log::Write(where + ": \"speed\" " + (problem ? problem : "is not a number above 0") + "; 1 used.");
            keyframe.speed = 1.0f;
        }
    }
    if (const rapidjson::Value* value = find("enableKaleidoscope")) {
        if (value->IsBool())
            keyframe.enableKaleidoscope = value->GetBool();
        else
            Log::Write(where + ": \"enableKaleidoscope\" is not a bool; false used.");
    }
    return true;
}

}  // namespace

CameraPath::CameraPath(const std::string& fileName) : name(fileName) {
    Load();
    BuildMarkers();
}

CameraPath::~CameraPath() {
    // The handles are children: Entity's destructor deletes them.
    handles.clear();
    keyframes.clear();
    segmentLengths.clear();
}

void CameraPath::WriteJSON(JsonWriter&) {}

void CameraPath::Load() {
    if (name.empty()) return;
    keyframes.clear();
    segmentLengths.clear();
    totalDuration = 0.0f;

    const std::string path = FilePathFor(name);
    if (path.empty()) {
        Log::Write("The camera path name \"" + LogValue(name) +
                   "\" is not a plain name; the path has no keyframes.");
        return;
    }
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) {
        Log::Write("Camera path " + path + " could not be read; the path has no keyframes.");
        return;
    }
    if (!document.IsObject()) {
        Log::Write("Camera path " + path + " is not a JSON object; the path has no keyframes.");
        return;
    }
    const auto list = document.FindMember("cameraPath");
    if (list == document.MemberEnd() || !list->value.IsArray()) {
        Log::Write("Camera path " + path + " has no \"cameraPath\" array; the path has no keyframes.");
        return;
    }
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        CameraPathKeyframe keyframe;
        if (ReadKeyframe(element, "Camera path " + path + " keyframe " + std::to_string(index), keyframe))
            keyframes.push_back(keyframe);
        ++index;
    }
    ComputeLengths();
}

void CameraPath::ComputeLengths() {
    segmentLengths.clear();
    totalDuration = 0.0f;
    if (keyframes.size() < 2) return;
    for (size_t i = 1; i < keyframes.size(); ++i) {
        const float length = glm::distance(keyframes[i - 1].position, keyframes[i].position);
        segmentLengths.push_back(length);
        totalDuration += length / keyframes[i - 1].speed;
    }
}

void CameraPath::BuildMarkers() {
    for (PathHandle* handle : handles) handle->MarkForRemoval();
    UpdateChildren(0.0f);
    handles.clear();
    for (size_t i = 0; i < keyframes.size(); ++i) {
        auto* handle = new PathHandle();
        // Dropped markers are deleted, not left to leak, when a rebuild
        // replaces them.
        handle->SetDeleteOnRemoval(true);
        handles.push_back(handle);
        AddChild(handle);
    }
}

CameraPathKeyframe CameraPath::Evaluate(float t) const {
    if (keyframes.empty()) {
        CameraPathKeyframe none;
        none.look = kDefaultLook;
        return none;
    }
    // At or past the end, and for a time that is not a number.
    if (!(t < totalDuration)) return keyframes.back();
    if (t <= 0.0f) return keyframes.front();
    for (size_t k = 0; k < segmentLengths.size(); ++k) {
        const float d = segmentLengths[k] / keyframes[k].speed;
        // A zero-length segment takes no time and is passed over.
        if (t > d) {
            t -= d;
            continue;
        }
        const float f = t / d;
        const CameraPathKeyframe& a = keyframes[k];
        const CameraPathKeyframe& b = keyframes[k + 1];
        const glm::vec3 lookA = Direction(a.look, kDefaultLook), lookB = Direction(b.look, kDefaultLook);
        const glm::vec3 upA = Direction(a.up, kDefaultUp), upB = Direction(b.up, kDefaultUp);
        CameraPathKeyframe result;
        // Weighted ends rather than a difference, which huge coordinates
        // would overflow.
        result.position = glm::mix(a.position, b.position, f);
        // Opposite directions meet at zero halfway: the node just left holds.
        result.look = Direction(lookA + (lookB - lookA) * f, lookA);
        result.up = Direction(upA + (upB - upA) * f, upA);
        result.free = b.free;
        result.enableKaleidoscope = a.enableKaleidoscope;
        result.speed = 1.0f;
        return result;
    }
    // Rounding can leave time over after the last segment.
    return keyframes.back();
}

void CameraPath::Update(float dt) {
    // The markers take their node and the path's visibility before they
    // update, so that a hidden path never shows its arrows or connectors,
    // not even for the first frame.
    const size_t count = std::min(handles.size(), keyframes.size());
    for (size_t j = 0; j < count; ++j) {
        PathHandle* handle = handles[j];
        const CameraPathKeyframe& keyframe = keyframes[j];
        handle->SetVisible(visible);
        handle->SetPosition(keyframe.position.x, keyframe.position.y, keyframe.position.z);
        handle->look = keyframe.look;
        handle->speed = keyframe.speed;
        handle->enableKaleidoscope = keyframe.enableKaleidoscope;
        if (j + 1 < count) handle->next = handles[j + 1];
        if (j > 0) handle->previous = handles[j - 1];
    }
    Entity3D::Update(dt);
}
