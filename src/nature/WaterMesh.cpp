/*
 * Draws a model with a scrolling displacement texture and writes its settings out as JSON.
 * SetModel gives the entity its own mesh, and Update then passes the wave settings to the material
 * and uploads shifted texture coordinates to that mesh. The writing is split into shared pieces,
 * so plain water and falling water produce records with the same core keys. Derived kinds can
 * switch off the scroll here and supply their own.
 */
#include "nature/WaterMesh.h"

#include <cmath>

#include "nature/PrivateMesh.h"
#include "platform/TweakBar.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/Texture2D.h"

WaterMesh::WaterMesh(const std::string& texture, float speedX, float speedY, float magnitude, float scale)
    : displaceTexture(texture), uvScale(scale), scrollSpeedX(speedX), scrollSpeedY(speedY) {
    typeName = "WATERMESH";
    displacementMagnitude = magnitude;
    usesScreenDisplacement = true;
    // The name is kept in displaceTexture as well, since the falling-water record writes it back.
    material.displaceTexture = ResourceManager::GetInstance()->GetTexture(displaceTexture, true);
    usesTangents = true;
}

// Tangents are generated only when the model in place differs from the one passed in, so a shared
// model is never altered here. Generating them also requires indices.
void WaterMesh::SetModel(ModelData* newModel) {
    SetPrivateModel(*this, newModel);
    // The displaced draw binds tangents: a copy without them gets its own.
    if (model && model != newModel && model->mesh && model->mesh->tangents.empty() && !model->mesh->indices.empty())
        model->mesh->GenerateTangents();
}

void WaterMesh::Update(float dt) {
    Entity3D::Update(dt);
    // Copied every frame, so edits to these members show at the next update, while values written
    // straight into the material are overwritten.
    material.waveLength = wavelength;
    material.waveAmplitude = waveamplitude;
    // Only breathing sets the offset afresh each frame (from the scene);
    // multiplied without it, it would shrink or grow without end.
    if (material.waveEnabled && scene) material.waveOffset *= waveSpeed;
    if (scrollsInBase) ScrollTextureCoordinates(dt);
}

void WaterMesh::ScrollTextureCoordinates(float dt) {
    MeshData* mesh = model ? model->mesh : nullptr;
    if (!mesh || mesh->texCoords.empty()) return;
    // Adding up speed times dt means a changed speed alters the rate from here on without making
    // the texture jump.
    scrollOffset += glm::vec2(scrollSpeedX, scrollSpeedY) * dt;
    const std::vector<float>& stored = mesh->texCoords;
    scrolledCoordinates.resize(stored.size());
    for (size_t i = 0; i + 1 < stored.size(); i += 2) {
        // A uvScale of 2 turns a stored 1 into 0.5, so the texture appears twice as large. It is a
        // divisor and must not be 0.
        scrolledCoordinates[i] = stored[i] / uvScale + scrollOffset.x;
        scrolledCoordinates[i + 1] = stored[i + 1] / uvScale + scrollOffset.y;
    }
    UploadFloats(mesh->texCoordBuffer, scrolledCoordinates, GL_DYNAMIC_DRAW);
}

void WaterMesh::WriteWaterKeys(JsonWriter& writer, bool withDisplaceTexture) {
    WriteNumberJSON(writer, "displaceMagnitude", displacementMagnitude);
    WriteNumberJSON(writer, "uvScale", uvScale);
    // Plain water passes false here and leaves the texture to the material's own record.
    if (withDisplaceTexture) {
        writer.Key("displaceTexture");
        writer.String(displaceTexture.c_str(), static_cast<rapidjson::SizeType>(displaceTexture.size()));
    }
    writer.Key("model");
    writer.String(modelName.c_str(), static_cast<rapidjson::SizeType>(modelName.size()));
    WriteNumberJSON(writer, "scrollSpeedX", scrollSpeedX);
    WriteNumberJSON(writer, "scrollSpeedY", scrollSpeedY);
    WriteNumberJSON(writer, "waveSpeed", waveSpeed);
    WriteVectorJSON(writer, "wavelength", wavelength);
    WriteVectorJSON(writer, "waveamplitude", waveamplitude);
}

void WaterMesh::WriteBreathing(JsonWriter& writer) {
    if (!material.waveEnabled) return;
    writer.Key("breathing");
    writer.Bool(true);
    WriteNumberJSON(writer, "breathingMultiplier", breathingMultiplier);
}

void WaterMesh::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WATERMESH");
    WriteWaterKeys(writer, false);
    WriteBreathing(writer);
    // Written by name, and only when an override is set.
    if (overrideDisplacementShader) {
        const std::string shader = overrideDisplacementShader->GetName();
        writer.Key("overrideDisplaceShader");
        writer.String(shader.c_str(), static_cast<rapidjson::SizeType>(shader.size()));
    }
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// Takes the record's name from typeName, so each derived kind must set it in its constructor for
// the record to carry the right name.
void WaterMesh::WriteFallingWaterJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String(typeName.c_str(), static_cast<rapidjson::SizeType>(typeName.size()));
    WriteWaterKeys(writer, true);
    const Color& c = material.color;
    // Opaque white counts as the default and is left out.
    if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f) {
        writer.Key("color");
        writer.StartArray();
        // Components are cut to whole numbers, so 0.5 gives 127. Infinity and NaN become 0,
        // because converting them to int is undefined.
        for (float component : {c.r, c.g, c.b, c.a})
            writer.Int(std::isfinite(component) ? static_cast<int>(component * 255.0f) : 0);
        writer.EndArray();
    }
    WriteBreathing(writer);
    // The material repeats "color" and "displaceTexture" when they are set;
    // the reader takes the last.
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar keeps pointers into this entity, so its edits land directly in the members and the
// entity must outlive the bar's entries.
void WaterMesh::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    const struct { const char* name; float* value; const char* step; } floats[] = {
        {"Displace mag", &displacementMagnitude, "step=0.01"},
        {"UV scale", &uvScale, "step=0.01"},
        {"Alpha", &material.alpha, "step=0.01"},
        {"ScrollX", &scrollSpeedX, "step=0.00001"},
        {"ScrollY", &scrollSpeedY, "step=0.00001"},
        {"WavelengthX", &wavelength.x, "step=0.01"},
        {"WavelengthY", &wavelength.y, "step=0.01"},
        {"WavelengthZ", &wavelength.z, "step=0.01"},
        {"WaveampX", &waveamplitude.x, "step=0.01"},
        {"WaveampY", &waveamplitude.y, "step=0.01"},
        {"WaveampZ", &waveamplitude.z, "step=0.01"},
        {"Wavespeed", &waveSpeed, "step=0.01"},
    };
    // The table itself may go once the loop ends, since its value pointers refer to members and
    // not to the table.
    for (const auto& f : floats) TwAddVarRW(bar, f.name, TW_TYPE_FLOAT, f.value, f.step);
}
