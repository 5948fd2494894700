/*
 * Builds the glass lens, turns it slowly while it waits in a room, and handles its collection.
 * OnPickedUp marks the item as collected, writes its save flags, hands it to the inventory and, on
 * a revisit, opens a hub. LensOfFactory ties a factory label to both the save key and the hub
 * index that this sequence uses. The owner pointer is needed until the end of the sequence and is
 * cleared last.
 */
#include "items/LensPickup.h"

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "hosts/RoomHost.h"
#include "items/Inventory.h"
#include "platform/TweakBar.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

LensPickup::LensPickup(int id) : Pickup(false), id(id) {
    ResourceManager* resources = ResourceManager::GetInstance();
    outlineModel = resources->GetModel("lens_outline");
    ModelData* lens = resources->GetModel("lens");
    if (lens && lens->mesh) lens->mesh->GenerateTangents();
    usesTangents = true;
    wantedModelName = "lens";
    material.diffuseTexture = resources->GetTexture("lens_texture", true);
    material.SetColor(Color(0.866667f, 0.941176f, 0.976471f, 0.082353f));
    material.SetAlpha(1.0f);
    material.SetEnvMap(resources->GetCubemap("unifiedCube", true));
    material.SetEnvStrength(0.5f);
    material.SetDisplaceTexture(resources->GetTexture("lens_displace", true));
    usesScreenDisplacement = true;
    displacementMagnitude = 64.0f;
    glow = true;
    baseScale = 1.0f;
    spinSpeed = 1.0f;
    SetScale(0.5f, 0.5f, 0.5f);
    const float pi = 3.14159265f;
    SetRotation(RandomFloat(0.0f, pi), RandomFloat(0.0f, pi), RandomFloat(0.0f, pi));
    typeName = "LENS";
}

LensPickup::~LensPickup() = default;

// Room "room_factory0_c4" and id 3 give "room_factory0_c4_LENSPICKUP3_PRESENT", so ids must differ
// within one room or two lenses share a flag.
std::string LensPickup::GetPresentKey(const std::string& roomName) const {
    if (roomName.empty()) return "NULL";
    return roomName + "_LENSPICKUP" + std::to_string(id) + "_PRESENT";
}

// Compares the label with "FACTORY0" to "FACTORY3": "FACTORY2" gives HEX_LENSFOUND and hub 2. On
// false both outputs keep what the caller had in them.
bool LensPickup::LensOfFactory(const std::string& label, std::string& foundKey, unsigned& hubIndex) {
    static const char* const kKeys[] = {"SQUARE_LENSFOUND", "TRIANGLE_LENSFOUND", "HEX_LENSFOUND",
                                        "CIRCLE_LENSFOUND"};
    for (unsigned i = 0; i < 4; ++i)
        if (label == "FACTORY" + std::to_string(i)) {
            foundKey = kKeys[i];
            hubIndex = i;
            return true;
        }
    return false;
}

void LensPickup::Update(float dt) {
    Entity3D::Update(dt);
    if (held) return;
    // A slow upright turn, in the row too.
    rotation.x = 0.0f;
    rotation.z = 0.0f;
    // A quarter radian per second at spinSpeed 1, so a full turn takes about 25 seconds. The
    // random x and z angles from the constructor last only until the first update that gets this
    // far.
    rotation.y += spinSpeed * dt * 0.25f;
    if (!collected) HoverStep(Interaction::GEARPICKUP_INTERACT);
    outlineOn = hovered && !collected;
}

void LensPickup::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, "LENS");
    writer.Key("id");
    writer.Int(id);
    EndRecord(writer);
}

void LensPickup::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Displace mag", TW_TYPE_FLOAT, &displacementMagnitude, "step=0.01");
    TwAddVarRW(bar, "Alpha", TW_TYPE_FLOAT, &material.alpha, "step=0.01");
}

void LensPickup::SetShaderUniforms(Shader* shader) { SetPickupLighting(shader, glm::vec3(10.0f, 10.0f, 0.0f), true); }

void LensPickup::OnPickedUp() {
    InputState::GetInstance()->ConsumeClick();
    collected = true;
    held = false;
    hovered = outlineOn = false;
    outlineEnabled = false;
    if (StatsClient) StatsClient->RaiseFlag(ACH_LENSFIND);
    RoomHost* taker = owner;
    // Without an owner the lens still counts as collected, but no save flag is written and it
    // enters no inventory.
    if (!taker) return;
    playSound("interior/tape_find", 0, 1.0f, 0.0f);
    GameIO* io = GameIO::GetInstance();
    io->SetBool(GetPresentKey(taker->GetRoomName()), false, true);
    std::string foundKey;
    unsigned hub = 0;
    if (LensOfFactory(taker->GetFactoryLabel(), foundKey, hub)) io->SetBool(foundKey, true, true);
    if (Inventory* inventory = taker->GetInventory()) inventory->AddItem(0.35f, this);
    // OpenHub reads owner, so this has to come before the pointer is cleared below.
    if (taker->IsRevisit()) OpenHub();
    owner = nullptr;
}

void LensPickup::OpenHub() {
    if (!owner) return;
    std::string foundKey;
    unsigned hub = 0;
    if (LensOfFactory(owner->GetFactoryLabel(), foundKey, hub)) owner->OpenHub(hub);
}
