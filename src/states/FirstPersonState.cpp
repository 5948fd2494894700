#include "states/FirstPersonState.h"

#include <cmath>

#include "app/EnumDefinitions.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "render/AmbientLight.h"
#include "render/DirectionalLight.h"
#include "render/PointLight.h"
#include "render/SpotLight.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "world/Door.h"
#include "world/SceneReaders.h"

namespace {

const char* kLevelFile = "res/json/plateau.json";

void AddLight(SceneManager* scene, Light* light) {
    switch (light->lightType) {
    case EnumDefinitions::AMBIENT_LIGHT: scene->AddAmbientLight(static_cast<AmbientLight*>(light)); break;
    case EnumDefinitions::DIRECTIONAL_LIGHT: scene->AddDirectionalLight(static_cast<DirectionalLight*>(light)); break;
    case EnumDefinitions::POINT_LIGHT: scene->AddPointLight(static_cast<PointLight*>(light)); break;
    case EnumDefinitions::SPOT_LIGHT: scene->AddSpotLight(static_cast<SpotLight*>(light)); break;
    default: delete light; break;
    }
}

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
    if (areas != document.MemberEnd() && areas->value.IsArray()) {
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
    if (zoneList != document.MemberEnd() && zoneList->value.IsArray()) {
        for (const auto& record : zoneList->value.GetArray()) {
            InteractionZone zone;
            if (!record.IsObject() || !ReadVec3(record, "position", zone.position, "An interaction zone") ||
                !ReadFloat(record, "radius", zone.radius, "An interaction zone"))
                continue;
            zones.push_back(zone);
        }
    }

    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) {
        if (emitter->stream) emitter->emitting = true;
        scene->AddParticleEmitter(emitter);
    }
    for (Entity* entity : LoadSceneObjects(document)) {
        if (auto* door = dynamic_cast<Door*>(entity)) door->firstPersonState = this;
        if (auto* entity3D = dynamic_cast<Entity3D*>(entity))
            scene->AddEntity3D(entity3D);
        else
            scene->AddEntity2D(entity);
    }
    for (Light* light : LoadSceneLights(document)) AddLight(scene.get(), light);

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
    RoomNavigationState::ClearFocus();
    scene->camera3D.Set(1.0f, playerPosition, lookPoint);
    scene->Update(dt);
}

void FirstPersonState::Draw() {
    scene->clearColor = backgroundColor;
    scene->Render(false, true);
}
