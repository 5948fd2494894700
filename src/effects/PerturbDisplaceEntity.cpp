/*
 * Scrolls texture coordinates over a bent model and hands the breathing wave's settings to its
 * material. Each update sets the wave, scrolls, bends the mesh, renews the tangents and then
 * places the marker cubes. The mesh keeps its loaded coordinates as the base for every frame,
 * while a scratch copy goes to the GPU, so the scale is not applied twice and only the two offsets
 * build up.
 */
#include "effects/PerturbDisplaceEntity.h"

#include <cmath>

#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"

PerturbDisplaceEntity::PerturbDisplaceEntity(float speed, float globalRadius, int forceCount, float globalStrength,
                                             float globalOffset, float displaceMagnitude, float uvScale,
                                             const std::string& displaceTexture, float scrollSpeedX,
                                             float scrollSpeedY)
    : PerturbedModel(speed, globalRadius, forceCount, globalStrength, globalOffset),
      uvScale(uvScale),
      scrollSpeedX(scrollSpeedX),
      scrollSpeedY(scrollSpeedY),
      displaceTextureName(displaceTexture) {
    typeName = "PERTURBDISPLACEENTITY";
    material.displaceTexture = ResourceManager::GetInstance()->GetTexture(displaceTextureName, true);
    displacementMagnitude = displaceMagnitude;
    usesScreenDisplacement = true;
    usesTangents = true;
    // Comes after typeName is set, because the log message about a count out of range uses it.
    BuildForces();
}

PerturbDisplaceEntity::~PerturbDisplaceEntity() = default;

void PerturbDisplaceEntity::Update(float dt) {
    Entity3D::Update(dt);
    material.waveLength = wavelength;
    material.waveAmplitude = waveamplitude;
    // Applied once per update whatever dt is: at 1 the offset holds still, at 1.1 an offset of 2
    // becomes 2.2 and keeps growing with the number of frames.
    material.waveOffset *= waveSpeed;
    // The scroll offsets are running sums, so a single NaN added to them would never leave; the
    // return comes before ScrollUVs for that reason.
    if (!std::isfinite(dt)) {
        StepForces(dt);  // says so, once
        return;
    }
    ScrollUVs(dt);
    StepForces(dt);
    // The displacement pass bends its highlights along them.
    if (MeshData* mesh = BentMesh())
        if (!mesh->texCoords.empty() && !mesh->indices.empty()) mesh->GenerateTangents();
    // Placed last because StepForces moves the points and may have replaced the markers.
    PlaceHelpers();
}

void PerturbDisplaceEntity::ScrollUVs(float dt) {
    MeshData* mesh = BentMesh();
    if (!mesh || mesh->texCoords.empty()) return;
    // The offsets are added after the division by uvScale, so the scale does not change the
    // scrolling rate: a speed of 0.5 shifts the texture by one whole repeat in 2 seconds.
    uvOffsetX += scrollSpeedX * dt;
    uvOffsetY += scrollSpeedY * dt;
    const bool divides = uvScale != 0.0f && std::isfinite(uvScale);
    const std::vector<float>& loaded = mesh->texCoords;
    scrolledUVs.resize(loaded.size());
    for (size_t i = 0; i + 1 < loaded.size(); i += 2) {
        // With a uvScale of 60 and an offset of 0.25, a loaded 30 becomes 0.75.
        scrolledUVs[i] = (divides ? loaded[i] / uvScale : loaded[i]) + uvOffsetX;
        scrolledUVs[i + 1] = (divides ? loaded[i + 1] / uvScale : loaded[i + 1]) + uvOffsetY;
    }
    GL::BindArrayBuffer(mesh->texCoordBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scrolledUVs.size() * sizeof(float)), scrolledUVs.data(),
                   GL_DYNAMIC_DRAW);
}

// The scroll offsets are not written, so an entity made from the record begins scrolling from 0.
void PerturbDisplaceEntity::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    WriteNameJSON(writer, "name", "PERTURBDISPLACEENTITY");
    WriteNumberJSON(writer, "displaceMagnitude", displacementMagnitude, 18.0f);
    WriteNumberJSON(writer, "uvScale", uvScale, 60.0f);
    if (!wantedModelName.empty()) WriteNameJSON(writer, "model", wantedModelName);
    WriteNumberJSON(writer, "scrollSpeedX", scrollSpeedX, 1.0f);
    WriteNumberJSON(writer, "scrollSpeedY", scrollSpeedY, 1.0f);
    WriteNumberJSON(writer, "waveSpeed", waveSpeed, 1.0f);
    WriteVectorJSON(writer, "wavelength", wavelength);
    WriteVectorJSON(writer, "waveamplitude", waveamplitude);
    WriteBreathingJSON(writer);
    if (overrideDisplacementShader)
        WriteNameJSON(writer, "overrideDisplaceShader", overrideDisplacementShader->GetName());
    WriteProbeJSON(writer);
    WriteForceKeys(writer);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar keeps these addresses and writes straight through them, so its entries must not outlive
// the entity.
void PerturbDisplaceEntity::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Displace mag", TW_TYPE_FLOAT, &displacementMagnitude, "step=0.01");
    TwAddVarRW(bar, "UV scale", TW_TYPE_FLOAT, &uvScale, "step=0.01");
    TwAddVarRW(bar, "Alpha", TW_TYPE_FLOAT, &material.alpha, "step=0.01");
    TwAddVarRW(bar, "ScrollX", TW_TYPE_FLOAT, &scrollSpeedX, "step=0.00001");
    TwAddVarRW(bar, "ScrollY", TW_TYPE_FLOAT, &scrollSpeedY, "step=0.00001");
    TwAddVarRW(bar, "WavelengthX", TW_TYPE_FLOAT, &wavelength.x, "step=0.01");
    TwAddVarRW(bar, "WavelengthY", TW_TYPE_FLOAT, &wavelength.y, "step=0.01");
    TwAddVarRW(bar, "WavelengthZ", TW_TYPE_FLOAT, &wavelength.z, "step=0.01");
    TwAddVarRW(bar, "WaveampX", TW_TYPE_FLOAT, &waveamplitude.x, "step=0.01");
    TwAddVarRW(bar, "WaveampY", TW_TYPE_FLOAT, &waveamplitude.y, "step=0.01");
    TwAddVarRW(bar, "WaveampZ", TW_TYPE_FLOAT, &waveamplitude.z, "step=0.01");
    TwAddVarRW(bar, "Wavespeed", TW_TYPE_FLOAT, &waveSpeed, "step=0.01");
    AddForceTweakBarVars(bar);
}
