/*
 * Builds a two-part cabin and, after the base update, copies its own visibility and shader onto
 * the parts, so a change to the cabin reaches them at its next Update.
 */
#include "world/CableCar.h"

#include "world/PartHelpers.h"

CableCar::CableCar() {
    typeName = "CABLECAR";
    SetPickable(true);
    bracket = new Entity3D();
    bracket->SetModel(PartModel("cablecar_bracket"));
    bracket->material.SetColor(Color(0.35f, 0.35f, 0.35f, 1.0f));
    bracket->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    bracket->material.SetSpecularIntensity(4.0f);
    bracket->SetScale(1.25f, 1.25f, 1.25f);
    bracket->SetPickable(true);
    AddChild(bracket);

    // The body takes its look from a texture, where the bracket has a plain grey.
    body = new Entity3D();
    body->SetModel(PartModel("cablecar"));
    body->material.diffuseTexture = PartTexture("cableCar_texture");
    body->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    body->material.SetSpecularIntensity(4.0f);
    body->SetPickable(true);
    AddChild(body);
}

void CableCar::Update(float dt) {
    Entity3D::Update(dt);
    // Copied on each update, so visibility set directly on a part, or a shader set on the bracket,
    // is overwritten; set it on the cabin.
    bracket->visible = visible;
    body->visible = visible;
    bracket->overrideShader = overrideShader;
}
