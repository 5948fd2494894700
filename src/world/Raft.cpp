/*
 * Builds a raft on barrels that bobs on a sine wave, follows the height of a water volume and hums
 * while it is in a scene. Update keeps the two motions apart: the bob goes into origin.y and the
 * water level into position.y. The looper is created with the raft, played and stopped as it
 * enters and leaves a scene, and destroyed with it.
 */
#include "world/Raft.h"

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "app/Random.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "nature/InteriorWaterSurface.h"
#include "nature/WaterVolume.h"
#include "platform/TweakBar.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "world/PartHelpers.h"

namespace {

const float kPi = 3.14159265358979f;
const float kTurn = 2.0f * kPi;

// A value a file gave that is no number would spread into every frame.
float Finite(float value, const char* key) {
    if (std::isfinite(value)) return value;
    Log::Write(std::string("A RAFT's \"") + key + "\" is no number; it is made 0.");
    return 0.0f;
}

}  // namespace

Raft::Raft(float amount, float speed) {
    typeName = "RAFT";
    ambience = AudioManager::CreateLooper("Raft_ambient", false, 1.0f, 0.0f);
    material.diffuseTexture = PartTexture("raft_texture");
    material.SetNormalTexture(PartTexture("raft_texture_nrm"));
    // The normal map needs tangents on the mesh, so they are generated once the model is set. A
    // missing model or mesh skips this.
    usesTangents = true;
    SetModel(PartModel("raft"));
    if (model && model->mesh) model->mesh->GenerateTangents();

    // Barrels 0, 2 and 4 stand in a row at x -7.4, 0 and 7.4. Barrel 3 falls between the last two,
    // at 3.7 * 3 - 7.4 = 3.7, but lies at z 0 and is turned the other way.
    for (int i : {0, 2, 3, 4}) {
        auto* barrel = new Entity3D();
        barrel->SetModel(PartModel("barrel"));
        barrel->material.diffuseTexture = PartTexture("barrel_texture");
        barrel->material.SetSpecularIntensity(12.0f);
        barrel->material.SetSpecularValue(Color(0.25f, 0.25f, 0.25f, 1.0f));
        // Dividing by 2 to the 32nd brings the random number between 0 and 1, so each barrel is
        // rolled by up to half a turn and they do not look alike.
        const float turn = static_cast<float>(RandomUInt32() / 4294967296.0) * kPi;
        if (i == 3) {
            barrel->SetPosition(3.7f, -1.72f, 0.0f);
            barrel->SetRotation(kPi / 2.0f, turn, 0.0f);
        } else {
            barrel->SetPosition(3.7f * static_cast<float>(i) - 7.4f, -1.72f, 4.794f);
            barrel->SetRotation(-kPi / 2.0f, turn, 0.0f);
        }
        AddChild(barrel);
    }
    bobAmount = Finite(amount, "bobAmount");
    bobSpeed = Finite(speed, "bobSpeed");
    bobPhase = 0.0f;
}

Raft::~Raft() {
    if (ambience) AudioManager::DestroyLooper(ambience);
    ambience = nullptr;
}

void Raft::Update(float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;  // NaN too
    Entity3D::Update(dt);
    // Both factors are kept within a turn first: a huge speed or step still
    // gives a phase, never infinity.
    const double step = std::fmod(static_cast<double>(bobSpeed), kTurn) * std::fmod(static_cast<double>(dt), kTurn);
    // Ordinary values pass the inner fmod unchanged: speed 2 and a step of 0.016 add 0.032. fmod
    // keeps the sign, so a negative speed runs the wave backwards. An infinite speed gives NaN,
    // which the next line turns into phase 0.
    const double phase = std::fmod(static_cast<double>(bobPhase) + step, kTurn);
    bobPhase = std::isfinite(phase) ? static_cast<float>(phase) : 0.0f;
    origin.y = std::sin(bobPhase) * bobAmount;

    if (waterVolume) {
        // The surface is placed in world space: its matrix's translation is
        // the water's height.
        const Entity3D* plane = waterVolume->surface;
        const float level = plane ? plane->modelMatrix[3][1] : 0.0f;
        // Each call closes a tenth of the gap to a point 2 above the water, whatever dt is. With
        // the water at 0 and the raft at 0, it goes to 0.2, then 0.38.
        const float next = position.y + (level + 2.0f - position.y) * 0.1f;
        // A surface matrix that is not finite leaves the raft at its last height; once stored, a
        // NaN would never leave position.y.
        if (std::isfinite(next)) position.y = next;
    }
}

void Raft::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    // The playing test keeps a raft added again from starting its loop twice.
    if (ambience && !ambience->playing) ambience->Play();
}

void Raft::OnRemovedFromScene(SceneManager* oldScene) {
    Entity3D::OnRemovedFromScene(oldScene);
    if (ambience && ambience->playing) ambience->Stop();
}

// The phase is not written, so a loaded raft begins its bob at 0 again.
void Raft::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("RAFT");
    WriteNumberJSON(writer, "bobAmount", bobAmount);
    WriteNumberJSON(writer, "bobSpeed", bobSpeed);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar gets the addresses of the fields and edits them in place, past the Finite check of the
// constructor. The raft must therefore outlive these entries.
void Raft::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "BobAmount", TW_TYPE_FLOAT, &bobAmount, "step=0.01");
    TwAddVarRW(bar, "BobSpeed", TW_TYPE_FLOAT, &bobSpeed, "step=0.01");
}
