#include "items/FirstPersonCog.h"

#include "hosts/FirstPersonHost.h"
#include "items/GearPickup.h"
#include "render/ResourceManager.h"

namespace {

// Clears the depth buffer before the draw, so the carried cog is never
// hidden by the ground or a wall it is held into.
const int kDrawnOverEverything = 10;

}  // namespace

FirstPersonCog::FirstPersonCog(int id) : FirstPersonItem(id) {
    ResourceManager* resources = ResourceManager::GetInstance();
    typeName = "FIRSTPERSONCOG";
    wantedModelName = "gearSmall";
    material.diffuseTexture = resources->GetTexture("gearSmall_texture", true);
    material.SetColor(Color(0.35f, 0.35f, 0.35f, 1.0f));
    material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.SetSpecularIntensity(8.0f);
    material.SetEnvStrength(0.5f);
    outlineModel = resources->GetModel("gearSmall_outline");
    pickable = true;
}

FirstPersonCog::~FirstPersonCog() = default;

void FirstPersonCog::Update(float dt) {
    FirstPersonItem::Update(dt);
    material.blendMode = 1;
    if (!IsCarried()) return;
    SetScale(0.05f, 0.05f, 0.05f);
    material.blendMode = kDrawnOverEverything;
}

void FirstPersonCog::OnPlaced() {
    if (!BeginPlacing()) return;
    auto* gear = new GearPickup(1, "gearSmall");
    gear->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("gearSmall_texture", true);
    // The interactive cog that takes the gear's place on the peg meshes
    // with the area's cogs through this group.
    gear->cogGroup = owner ? owner->GetCogGroup() : nullptr;
    gear->outlineEnabled = false;
    HandOver(gear, true);
}
