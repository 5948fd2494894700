#include "states/FirstPersonState.h"

#include <cmath>

#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "scene/InteractionOwner.h"
#include "states/SceneContent.h"
#include "world/Door.h"

namespace {

const char* kLevelFile = "res/json/plateau.json";

bool ReadVec3(const rapidjson::Value& object, const char* key, glm::vec3& out, const std::string& where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        Log::Write(where + " has no \"" + key + "\"; the default is kept.");
        return false;
    }
    if (!JsonToVec3(member->value, out)) {
        Log::Write(where + " \"" + key + "\" is not three numbers; the default is kept.");
        return false;
    }
    return true;
}

bool ReadFloat(const rapidjson::Value& object, const char* key, float& out, const std::string& where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !JsonToFloat(member->value, out)) {
        Log::Write(where + " has no usable \"" + key + "\"; it is skipped.");
        return false;
    }
    return true;
}

}  // namespace

FirstPersonState::FirstPersonState() : scene(std::make_unique<SceneManager>()) {
    name = "FirstPersonState";
    Log::Write("FirstPersonState created.");
    scene->Init();
    LoadLevel(kLevelFile);
}

FirstPersonState::~FirstPersonState() = default;

void FirstPersonState::PlacePlayer() {
    // Walking comes with the area's own state; until then the player stands
    // where the area starts and looks where the doorway last turned them.
    ++placements;
    InteractionOwner::Clear();
}

void FirstPersonState::LoadLevel(const std::string& path) {
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) return;
    if (!document.IsObject()) {
        Log::Write("The first-person level \"" + path + "\" is not a JSON object; nothing is loaded.");
        return;
    }
    const std::string where = "The first-person level";

    glm::vec3 rgb;
    if (ReadVec3(document, "bgColor", rgb, where))
        backgroundColor = Color(rgb.x / 255.0f, rgb.y / 255.0f, rgb.z / 255.0f, 1.0f);
    // The start's height is the eye height over flat ground.
    if (ReadVec3(document, "playerStart", playerPosition, where) && std::isfinite(playerPosition.y))
        eyeHeight = playerPosition.y;
    glm::vec3 look(0.0f, 0.0f, -1.0f);
    ReadVec3(document, "playerLook", look, where);
    lookPoint = playerPosition + look;

    auto areas = document.FindMember("heightAreas");
    if (areas == document.MemberEnd() || !areas->value.IsArray()) {
        Log::Write(where + " has no \"heightAreas\" list; its ground stays flat.");
    } else {
        for (const auto& record : areas->value.GetArray()) {
            float x = 0.0f, z = 0.0f;
            const rapidjson::Value* file = nullptr;
            if (record.IsObject()) {
                auto f = record.FindMember("file");
                auto position = record.FindMember("position");
                if (f != record.MemberEnd() && f->value.IsString() && position != record.MemberEnd() &&
                    position->value.IsArray() && position->value.Size() >= 2 &&
                    JsonToFloat(position->value[0], x) && JsonToFloat(position->value[1], z))
                    file = &f->value;
            }
            if (!file) {
                Log::Write("A height area of the first-person level lacks \"file\" or \"position\"; it is skipped.");
                continue;
            }
            HeightArea area(file->GetString());
            area.positionX = x;
            area.positionZ = z;
            heightAreas.push_back(area);
        }
    }
    auto zoneList = document.FindMember("interactionZones");
    if (zoneList == document.MemberEnd() || !zoneList->value.IsArray()) {
        Log::Write(where + " has no \"interactionZones\" list; nothing in it can be used.");
    } else {
        for (const auto& record : zoneList->value.GetArray()) {
            InteractionZone zone;
            if (!record.IsObject() || !ReadVec3(record, "position", zone.position, "An interaction zone") ||
                !ReadFloat(record, "radius", zone.radius, "An interaction zone"))
                continue;
            zones.push_back(zone);
        }
    }

    AddSceneContent(document, *scene);
    // The first-person area's door asks this state for its zones.
    for (Entity3D* root : scene->entities3D)
        if (auto* door = dynamic_cast<Door*>(root)) door->firstPersonState = this;

    playerPosition.y = GetGroundHeight(playerPosition.x, playerPosition.z);
    lookPoint = playerPosition + look;
    scene->camera3D.Set(1.0f, playerPosition, lookPoint);
}

float FirstPersonState::GetGroundHeight(float x, float z) const {
    return HeightArea::GroundHeight(heightAreas, x, z, eyeHeight);
}

void FirstPersonState::Update(float dt) {
    State::Update(dt);
    // One object reacts to the cursor per frame here as in the rooms.
    InteractionOwner::Clear();
    scene->camera3D.Set(1.0f, playerPosition, lookPoint);
    scene->Update(dt);
}

void FirstPersonState::Draw() {
    scene->clearColor = backgroundColor;
    scene->Render(false, true);
}

bool FirstPersonState::IsInInteractionZone(const glm::vec3& point) const {
    return InteractionZone::AnyContains(zones, point);
}
