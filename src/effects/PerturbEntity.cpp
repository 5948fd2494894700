/*
 * Runs the inherited bending on a model that is drawn in the usual way: the constructor builds the
 * force points, Update steps them and then moves their marker cubes, and the record and tweak bar
 * add the shared force settings to the entity's own.
 */
#include "effects/PerturbEntity.h"

#include "render/Shader.h"
#include "render/Texture2D.h"

PerturbEntity::PerturbEntity(float speed, float globalRadius, int forceCount, float globalStrength,
                             float globalOffset)
    : PerturbedModel(speed, globalRadius, forceCount, globalStrength, globalOffset) {
    typeName = "PERTURBENTITY";
    BuildForces();
}

PerturbEntity::~PerturbEntity() = default;

void PerturbEntity::Update(float dt) {
    Entity3D::Update(dt);
    // False means a frame time that is not finite: no point has moved, so the markers stay too.
    if (!StepForces(dt)) return;
    PlaceHelpers();
}

void PerturbEntity::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    WriteNameJSON(writer, "name", "PERTURBENTITY");
    if (!wantedModelName.empty()) WriteNameJSON(writer, "model", wantedModelName);
    Texture2D* const texture = material.diffuseTexture;
    if (texture && !texture->name.empty()) WriteNameJSON(writer, "texture", texture->name);
    if (!fogEnabled) WriteFlagJSON(writer, "fogEnabled", false);
    if (overrideShader) WriteNameJSON(writer, "overrideShader", overrideShader->GetName());
    if (overrideDisplacementShader)
        WriteNameJSON(writer, "overrideDisplaceShader", overrideDisplacementShader->GetName());
    if (pickable) WriteFlagJSON(writer, "pickable", true);
    WriteBreathingJSON(writer);
    WriteProbeJSON(writer);
    WriteForceKeys(writer);
    // The texture is written above: the material would name it a second
    // time in the same record.
    material.diffuseTexture = nullptr;
    material.WriteJSON(writer);
    // Must follow the material's record on every path out, or the model would lose its texture by
    // being saved.
    material.diffuseTexture = texture;
    WriteTransformJSON(writer);
    writer.EndObject();
}

void PerturbEntity::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    AddForceTweakBarVars(bar);
}
