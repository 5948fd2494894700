#include "effects/FogVolume.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"

namespace {

struct FogCorner {
    float x, y, z;
};

// The unit cube's corners, named as the triangles below use them.
constexpr FogCorner P1{-0.5f, -0.5f, -0.5f}, P2{-0.5f, -0.5f, 0.5f}, P3{0.5f, -0.5f, -0.5f}, P4{0.5f, -0.5f, 0.5f},
    P5{0.5f, 0.5f, 0.5f}, P6{0.5f, 0.5f, -0.5f}, P7{-0.5f, 0.5f, -0.5f}, P8{-0.5f, 0.5f, 0.5f};

template <typename T>
void UploadStatic(GLenum target, GLuint buffer, const std::vector<T>& data) {
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

}  // namespace

FogVolume::FogVolume(float density, float dimensionX, float dimensionY, float dimensionZ)
    : density(density), dimension(dimensionX, dimensionY, dimensionZ) {
    typeName = "FOGVOLUME";
    // Seen through: it writes no depth, and it comes after the solid scene
    // (and after the water whose faces its own lie on).
    material.SetBlendMode(2);
    material.SetUnlit(true);
    drawLast = true;
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("fog", true);
    // Every draw with the shared texture samples it without interpolation.
    if (material.diffuseTexture) material.diffuseTexture->nearestFilter = true;
    material.alpha = 0.35f;
    overrideShader = ShaderLibrary::GetInstance()->GetShader("GroundFog");
    BuildMesh();
    scale = dimension;
    drawnInPickingPass = false;
}

FogVolume::~FogVolume() = default;

void FogVolume::BuildMesh() {
    float t = kMissingTextureRowHeight;
    Texture2D* texture = material.diffuseTexture;
    if (texture && texture->height > 0) {
        t = 1.0f / static_cast<float>(texture->height);
    } else {
        Log::Write("A FOGVOLUME finds no \"fog\" texture to measure; its floor samples a row " +
                   LogNumber(kMissingTextureRowHeight) + " high.");
    }
    // The box's sides keep the texture's proportions along x against y; a
    // flat box would divide by nothing.
    const float r = dimension.y != 0.0f && std::isfinite(dimension.x / dimension.y) ? dimension.x / dimension.y : 1.0f;

    struct Vertex {
        FogCorner p;
        float u, v;
    };
    const Vertex vertices[30] = {
        // the floor: only the texture's first row, across its width
        {P1, 0, t}, {P2, 0, 0}, {P3, 1, t},
        {P3, 1, t}, {P2, 0, 0}, {P4, 1, 0},
        // x = +0.5
        {P4, 0.33f, 0}, {P5, 0.33f, 1}, {P3, 1.33f, 0},
        {P3, 1.33f, 0}, {P5, 0.33f, 1}, {P6, 1.33f, 1},
        // x = -0.5
        {P1, 0.33f, 0}, {P7, 0.33f, 1}, {P2, 1.33f, 0},
        {P2, 1.33f, 0}, {P7, 0.33f, 1}, {P8, 1.33f, 1},
        // z = +0.5
        {P2, 0, 0}, {P8, 0, 1}, {P4, r, 0},
        {P4, r, 0}, {P8, 0, 1}, {P5, r, 1},
        // z = -0.5
        {P1, 0, 0}, {P7, 0, 1}, {P3, -r, 0},
        {P3, -r, 0}, {P7, 0, 1}, {P6, -r, 1},
    };

    auto* built = new ModelData();
    built->name = "fogBox";
    built->mesh = new MeshData();
    MeshData* mesh = built->mesh;
    mesh->CreateBuffers();
    for (unsigned int i = 0; i < 30; ++i) {
        const Vertex& v = vertices[i];
        mesh->positions.insert(mesh->positions.end(), {v.p.x, v.p.y, v.p.z});
        mesh->texCoords.insert(mesh->texCoords.end(), {v.u, v.v});
        mesh->indices.push_back(i);
    }
    mesh->extent = 0.5f;
    // The entity owns the box and deletes it with itself.
    model = built;
    ownsModelCopy = true;
    // The corners lie half a diagonal from the centre.
    boundingRadius = 0.8660254f;

    GL::BindVertexArray(mesh->vertexArray);
    UploadStatic(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions);
    UploadStatic(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords);
    UploadStatic(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices);
    GL::BindVertexArray(0);
}

void FogVolume::SetModel(ModelData* newModel) {
    if (newModel == model) return;
    Log::Write("A FOGVOLUME draws its own box; the model \"" + LogValue(newModel ? newModel->name : std::string()) +
               "\" is not used.");
}

void FogVolume::Update(float dt) {
    Entity3D::Update(dt);
    // Kept out of the picking pass until its first update only.
    drawnInPickingPass = true;
    if (!std::isfinite(dt)) {
        if (!badTimeReported)
            Log::Write("A FOGVOLUME was given a frame time of " + LogNumber(dt) + "; its fog stands still for it.");
        badTimeReported = true;
        return;
    }
    clock += dt;
    const float rate = 0.5f + 0.25f * (1.0f + std::sin(clock));
    textureOffset.x += rate * (0.025f * 10.0f * dt) * driftSpeed;
    // The texture repeats: whole widths are invisible, and dropping them
    // keeps the offset's precision over a long session.
    if (std::isfinite(textureOffset.x)) textureOffset.x -= std::floor(textureOffset.x);
}

void FogVolume::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    const float offset[2] = {textureOffset.x, textureOffset.y};
    GL::Uniform2fv(shader->GetUniformLocation("textureOffset"), 1, offset);
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
}

void FogVolume::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("FOGVOLUME");
    WriteNumberJSON(writer, "density", density, 1.0f);
    WriteVectorJSON(writer, "dimension", scale);
    const glm::vec3 kept = scale;
    scale = glm::vec3(1.0f);
    WriteTransformJSON(writer);
    scale = kept;
    dimension = kept;
    const Color& c = material.color;
    if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f) {
        writer.Key("color");
        writer.StartArray();
        // Whole numbers, as the readers take colours; one that is no number
        // would leave the array short.
        for (float component : {c.r, c.g, c.b, c.a}) {
            const float byte =
                std::isfinite(component) ? std::fmax(std::fmin(component * 255.0f, 2.0e9f), -2.0e9f) : 0.0f;
            writer.Int(static_cast<int>(byte));
        }
        writer.EndArray();
    }
    writer.EndObject();
}
