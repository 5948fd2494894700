/*
 * Makes the child parts the tower's entities are built from and dresses their shells with shared
 * textures.
 */
#include "effects/SpiralParts.h"

#include "render/Material.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"

Entity3D* AddSpiralPart(Entity3D* parent, const std::string& model) {
    auto* part = new Entity3D();
    part->wantedModelName = model;
    // The part takes the colour the parent has at this call, so the parent's must already be set.
    part->pickingColor = parent->pickingColor;
    parent->AddChild(part);
    return part;
}

void SetSectionLook(Material& material, const std::string& base) {
    ResourceManager* resources = ResourceManager::GetInstance();
    material.diffuseTexture = resources->GetTexture(base + "_texture", true);
    material.SetGlossTexture(resources->GetTexture(base + "_gloss", true));
    material.SetEnvMap(resources->GetCubemap("blurredCube", true));
    material.SetEnvStrength(0.5f);
}
