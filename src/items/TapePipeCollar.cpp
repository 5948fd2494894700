/*
 * Builds a collar model with two ring models as children and, each frame, adds dt to one ring's x
 * angle and takes it from the other's.
 */
#include "items/TapePipeCollar.h"

#include "render/ResourceManager.h"

namespace {

// The part comes back without a parent; the constructor passes it to AddChild.
Entity3D* Stator(float x) {
    auto* stator = new Entity3D();
    stator->wantedModelName = "tapePipe_stator";
    stator->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("tapePipe_stator_texture", true);
    stator->position = glm::vec3(x, 0.0f, 0.0f);
    return stator;
}

}  // namespace

TapePipeCollar::TapePipeCollar() {
    typeName = "TAPEPIPECOLLAR";
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "tapePipe_collar";
    material.diffuseTexture = resources->GetTexture("tapePipe_collar_texture", true);
    material.SetEnvMap(resources->GetCubemap("unifiedCube", true));
    material.SetEnvStrength(0.15f);
    statorA = Stator(-1.0f);
    statorB = Stator(-2.0f);
    AddChild(statorA);
    AddChild(statorB);
}

TapePipeCollar::~TapePipeCollar() = default;

void TapePipeCollar::Update(float dt) {
    Entity3D::Update(dt);
    statorA->rotation.x += dt;
    statorB->rotation.x -= dt;
}

// Only name and transform are written: models, materials and rings are set by the constructor, and
// the ring angles are not kept.
void TapePipeCollar::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("TAPEPIPECOLLAR");
    WriteTransformJSON(writer);
    writer.EndObject();
}
