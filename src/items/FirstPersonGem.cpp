#include "items/FirstPersonGem.h"

#include "items/GemPickup.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"

namespace {

// Clears the depth buffer before the draw, so the carried gem is never
// hidden by the ground or a wall it is held into.
const int kDrawnOverEverything = 10;

}  // namespace

FirstPersonGem::FirstPersonGem(int id) : FirstPersonItem(id) {
    ResourceManager* resources = ResourceManager::GetInstance();
    typeName = "FIRSTPERSONGEM";
    wantedModelName = "gem";
    material.diffuseTexture = resources->GetTexture("gem_texture", true);
    material.SetAlpha(0.85f);
    outlineModel = resources->GetModel("gem_outline");
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Gem");
    pickable = true;
}

FirstPersonGem::~FirstPersonGem() = default;

void FirstPersonGem::Update(float dt) {
    FirstPersonItem::Update(dt);
    material.blendMode = IsCarried() ? kDrawnOverEverything : 1;
}

void FirstPersonGem::OnPlaced() {
    if (!BeginPlacing()) return;
    auto* gem = new GemPickup(1.0f, false);
    const Color& c = material.color;
    gem->color = Color(c.r, c.g, c.b, c.a);
    HandOver(gem, false);
}
