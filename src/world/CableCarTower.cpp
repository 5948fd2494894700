/*
 * Assembles a pylon from four parts and a spot light, turns its wheel and keeps the light above
 * it. The constructor makes no parts: BuildParts must be called, before or after the tower joins a
 * scene. The light is not a child but is listed by the scene, so it is attached and detached as
 * the tower comes and goes.
 */
#include "world/CableCarTower.h"

#include <algorithm>
#include <cmath>

#include "hosts/ExteriorHost.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "world/PartHelpers.h"
#include "world/PopupCableCar.h"

namespace {

const float kTurn = 6.28318530718f;

Entity3D* MakePart(const char* model, const Color& colour, const Color& specular, float intensity) {
    auto* part = new Entity3D();
    part->SetModel(PartModel(model));
    part->material.SetColor(colour);
    part->material.SetSpecularValue(specular);
    part->material.SetSpecularIntensity(intensity);
    part->overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    return part;
}

}  // namespace

CableCarTower::CableCarTower() {
    typeName = "CABLECAR_TOWER";
    overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    SetPickable(true);
}

// The light is withdrawn from its scene before it is deleted, since the scene refers to it by
// pointer.
CableCarTower::~CableCarTower() {
    DetachLight();
    delete light;
    light = nullptr;
}

// A second call does nothing. The parts copy pickingColor here, so it must be set beforehand.
void CableCarTower::BuildParts() {
    if (leg) return;
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Color none(0.0f, 0.0f, 0.0f, 0.0f);
    leg = MakePart("factory_leg", Color(0.25f, 0.25f, 0.25f, 1.0f), none, 1.0f);
    arm = MakePart("cablecar_arm", Color(0.35f, 0.35f, 0.35f, 1.0f), white, 4.0f);
    wheel = MakePart("cablecar_wheel", Color(0.25f, 0.25f, 0.25f, 1.0f), white, 4.0f);
    wheel->SetScale(1.5f, 1.5f, 1.5f);
    wheel->SetPosition(0.0f, -15.0f, 40.0f);
    hanger = MakePart("cablecar_wheelHanger", Color(0.15f, 0.15f, 0.15f, 1.0f), white, 4.0f);
    hanger->SetScale(2.0f, 2.0f, 2.0f);
    hanger->SetPosition(0.0f, -15.0f, 45.0f);
    for (Entity3D* part : {leg, arm, wheel, hanger}) {
        part->pickingColor = pickingColor;
        AddChild(part);
    }
    light = new SpotLight(-1);
    light->Set(10.0f, 600.0f, white, glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 0.15f, 0.16f);
    // Takes effect only if the tower is already in a scene; otherwise OnAddedToScene attaches the
    // light.
    AttachLight();
}

// The wheel's angle falls by dt radians, reduced to less than a turn: from -1, a step of 10 counts
// as about 3.717 and gives -4.717.
void CableCarTower::Update(float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;  // NaN too
    Entity3D::Update(dt);
    // Kept within a turn: a huge step must not leave the angle without
    // precision.
    if (wheel) wheel->rotation.z = std::fmod(wheel->rotation.z - std::fmod(dt, kTurn), kTurn);
    if (light) {
        // The matrix is refreshed first, so the light follows this frame's position. Only the
        // translation column is used, so the 534 offset stays along world y however the tower is
        // turned.
        UpdateMatrix();
        const glm::vec3 at = glm::vec3(modelMatrix[3]) + glm::vec3(0.0f, 534.0f, 0.0f);
        light->SetPosition(at.x, at.y, at.z);
    }
    SyncShaders();
}

// Parts lose their override shader when the parent is not a PopupCableCar, when that has no owner,
// or during the cinematic of "triangleFactory". Running from Update, it picks up the start and end
// of a cinematic.
void CableCarTower::SyncShaders() {
    const auto* line = dynamic_cast<const PopupCableCar*>(parent);
    const ExteriorHost* owner = line ? line->GetOwnerState() : nullptr;
    const bool plain =
        !owner || (owner->IsCinematicRunning() && owner->GetFactoryName() == "triangleFactory");
    for (Entity3D* part : {leg, arm, wheel, hanger})
        if (part) part->overrideShader = plain ? nullptr : overrideShader;
}

void CableCarTower::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    AttachLight();
}

void CableCarTower::OnRemovedFromScene(SceneManager* oldScene) {
    DetachLight();
    Entity3D::OnRemovedFromScene(oldScene);
}

// Can be called repeatedly: a light already listed is not added twice, and one held by another
// scene is removed there first. The removal mark is cleared so that an earlier detach does not
// carry over.
void CableCarTower::AttachLight() {
    if (!light) return;
    SceneManager* target = AttachedScene();
    if (!target) return;
    std::vector<SpotLight*>& listed = target->spotLights;
    if (std::find(listed.begin(), listed.end(), light) != listed.end()) return;
    if (light->scene && light->scene != target) light->scene->RemoveSpotLight(light);
    light->markedForRemoval = false;
    target->AddSpotLight(light);
}

void CableCarTower::DetachLight() {
    if (light && light->scene) light->scene->RemoveSpotLight(light);
}
