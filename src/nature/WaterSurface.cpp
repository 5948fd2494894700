/*
 * Turns elapsed time into the shader values of a moving sheet of water. The constructor does the
 * one-time work: it scales and uploads the texture coordinates and sets up the material from a
 * profile of constants. After that, Update recomputes the values from the running clock, and
 * SetShaderUniforms sends whatever the last Update left. The profile is kept by reference, so it
 * has to outlive the surface, as the static kLake does.
 */
#include "nature/WaterSurface.h"

#include <cmath>
#include <vector>

#include "nature/PrivateMesh.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

// The lake's specular colour is (255, 255, 255): its highlights burn white.
const WaterSurface::Profile WaterSurface::kLake = {
    "WATERSURFACE", 60.0f, 10.0f, "waterTexture", Color(255.0f, 255.0f, 255.0f, 1.0f), 1.0f, 4.0f, 2.0f, 0.05f,
};

WaterSurface::WaterSurface() : WaterSurface(kLake) {}

WaterSurface::WaterSurface(const Profile& p) : profile(p) {
    typeName = profile.typeName;
    ResourceManager* resources = ResourceManager::GetInstance();
    SetPrivateModel(*this, resources->GetModel("water"));
    // The coordinates are multiplied in place, so the mesh must be this surface's own. On a shared
    // one a second lake would scale U by 60 again, to 3600 repeats.
    if (model && model->mesh && !model->mesh->texCoords.empty()) {
        std::vector<float>& uv = model->mesh->texCoords;
        for (size_t i = 0; i + 1 < uv.size(); i += 2) {
            uv[i] *= profile.repeatsU;
            uv[i + 1] *= profile.repeatsV;
        }
        UploadFloats(model->mesh->texCoordBuffer, uv, GL_STATIC_DRAW);
    }
    material.diffuseTexture = resources->GetTexture(profile.texture, true);
    material.SetSpecularValue(profile.specular);
    material.SetSpecularIntensity(32.0f);
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Water");
}

void WaterSurface::Update(float dt) {
    Entity3D::Update(dt);
    // Runs on real time, whatever the profile's clock rate is.
    offsetX += 0.1f * dt;
    clock += profile.clockRate * dt;
    offsetY = std::sin((clock + 0.13f) * 0.1f) * 0.25f;
    sineOffsetX = std::sin(clock * 0.5f) * 0.25f;
    sineOffsetY = 0.085f - clock;
    // The cosine swings by 1 either way, so the lake's base of 4 gives wavelengths from 3 to 5. In
    // the same way its magnitude stays between 0.04 and 0.06.
    sineWavelengthX = std::cos((clock + 0.35f) * 0.25f) + profile.wavelengthXBase;
    sineWavelengthY = profile.wavelengthY;
    verticalMagnitude = std::cos(clock * 0.25f) * 0.01f + profile.magnitudeBase;
}

void WaterSurface::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    const struct { const char* name; float value; } values[] = {
        {"sineOffsetX", sineOffsetX},         {"sineOffsetY", sineOffsetY},
        {"offsetX", offsetX},                 {"offsetY", offsetY},
        {"sineWavelengthX", sineWavelengthX}, {"sineWavelengthY", sineWavelengthY},
        {"verticalMagnitude", verticalMagnitude},
    };
    for (const auto& v : values) GL::Uniform1f(shader->GetUniformLocation(v.name), v.value);
}

void WaterSurface::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String(typeName.c_str(), static_cast<rapidjson::SizeType>(typeName.size()));
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
