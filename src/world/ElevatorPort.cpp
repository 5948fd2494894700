/*
 * Builds a port's frame and cage under one root entity and runs the cage's climb as a tween. The
 * constructor makes the completion holder, BuildModels makes the parts, and StartRide then clears
 * idle and hands the tween the cage's height and that holder. When the holder runs, OnRideDone
 * sets idle again. GetWorldPosition reads the cage's matrix, not its position, so it depends on
 * the matrices being rebuilt first.
 */
#include "world/ElevatorPort.h"

#include <vector>

#include "app/Callback.h"
#include "app/Tween.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "world/PartHelpers.h"

namespace {
const int kSine = 1;
const int kInOut = 2;
}  // namespace

ElevatorPort::ElevatorPort(bool variantB) : variantB(variantB) {
    typeName = "ELEVATOR_PORT";
    pickable = true;
    rideDoneCallback = tweenOwner.MakeCallback([this] { OnRideDone(); });
}

ElevatorPort::~ElevatorPort() {
    // The ride's tween reaches the cage and the holder: it goes first.
    tweenOwner.CancelAll();
}

void ElevatorPort::BuildModels() {
    ResourceManager* resources = ResourceManager::GetInstance();
    frame = new Entity3D();
    frame->SetModel(resources->GetModel(variantB ? "spiral_elevatorFrame1" : "spiral_elevatorFrame0"));
    // Frame and root carry copies of the port's picking colour, so it must be set before this
    // runs.
    frame->pickingColor = pickingColor;
    if (variantB)
        frame->material.color = Color(0.31f, 0.31f, 0.31f, 1.0f);
    else
        frame->material.diffuseTexture = resources->GetTexture("spiral_elevator0_texture", true);

    cage = new Entity3D();
    cage->SetModel(resources->GetModel("spiral_elevatorCage0"));
    cage->pickable = false;
    cage->overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    cage->material.color = Color(0.25f, 0.25f, 0.25f, 1.0f);
    cage->material.envStrength = 0.85f;

    root = new Entity3D();
    root->pickingColor = pickingColor;
    root->pickable = true;
    AddChild(root);
    root->AddChild(frame);
    root->AddChild(cage);
}

void ElevatorPort::Update(float dt) {
    Entity3D::Update(dt);
    CopyOutlineToFrame();
}

void ElevatorPort::Enter(ExteriorHost*) { ConsumeClick(); }

void ElevatorPort::StartRide() {
    idle = false;
    if (!cage) return;
    // Heights are local to root: variant B climbs 448 units, from -18 to 430, the other 1161.65.
    const float start = variantB ? -18.0f : -21.15f;
    const float top = variantB ? 430.0f : 1140.5f;
    cage->SetPosition(0.0f, start, 0.0f);
    Tween::To({{&cage->position.y, top}}, kSine, kInOut, 3.0f, rideDoneCallback, Tweener::GetInstance(), 15.0f,
              &tweenOwner);

    // The state reads the cage's world position right after this call, before
    // the next frame rebuilds any matrix: rebuild them now, from the top.
    std::vector<Entity*> ancestors;
    for (Entity* up = parent; up; up = up->parent) ancestors.push_back(up);
    // The list runs from the parent outwards, so it is walked backwards: parent A under B is
    // stored A, B and rebuilt B, A.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        (*it)->Update(0.0f);
        (*it)->UpdateMatrix();
    }
    for (Entity3D* entity : {static_cast<Entity3D*>(this), root, cage})
        if (entity) entity->UpdateMatrix();
}

glm::vec3 ElevatorPort::GetWorldPosition() const {
    // Column 3 of the matrix holds the translation; before BuildModels there is no cage and the
    // result is the origin.
    return cage ? glm::vec3(cage->modelMatrix[3]) : glm::vec3(0.0f);
}

void ElevatorPort::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    WriteCommonKeys(writer, variantB ? "ELEVATOR_B" : "ELEVATOR");
    WritePlace(writer, position);
    writer.EndObject();
}
