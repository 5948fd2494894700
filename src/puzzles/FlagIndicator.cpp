/*
 * Shows a stored boolean as a lamp: Update reads the flag each frame, and swaps the texture and
 * the light's intensity only when the answer differs from what is shown.
 */
#include "puzzles/FlagIndicator.h"

#include <utility>

#include <rapidjson/prettywriter.h>

#include "app/GameIO.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"

FlagIndicator::FlagIndicator(const char* kindTag, int indicatorId, std::string key, const Color& lightColor,
                             std::string litTextureName)
    : id(indicatorId), flagKey(std::move(key)), tag(kindTag), litTexture(std::move(litTextureName)) {
    typeName = kindTag;
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("indicator"));
    material.diffuseTexture = resources->GetTexture("indicatorLight", true);
    material.specularValue = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.specularIntensity = 4.0f;
    light = new PointLight(-1);
    light->Set(0.0f, 5.0f, lightColor, glm::vec3(0.0f));
    AddPointLight(light);
}

FlagIndicator::~FlagIndicator() { light = nullptr; }

void FlagIndicator::Update(float dt) {
    Entity3D::Update(dt);
    // An empty key is never looked up and reads as unlit.
    isLit = !flagKey.empty() && GameIO::GetInstance()->GetBool(flagKey);
    // The light is moved on every update, lit or not, to 3 units down the z axis from the
    // indicator: one at z 10 lights from z 7.
    const glm::vec3 at = glm::vec3(modelMatrix[3]) + glm::vec3(0.0f, 0.0f, -3.0f);
    light->SetPosition(at.x, at.y, at.z);
    if (isLit != shownLit) {
        material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(isLit ? litTexture : "indicatorLight", true);
        light->intensity = isLit ? 2.0f : 0.0f;
    }
    shownLit = isLit;
}

// The flag key is left out; just the tag, id and transform are written.
void FlagIndicator::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
    writer.Key("id");
    writer.Int(id);
    WriteTransformJSON(writer);
    writer.EndObject();
}
