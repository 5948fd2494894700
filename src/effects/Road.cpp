/*
 * Slides the texture along a road by adding a growing offset to the u coordinates of a private
 * mesh copy. SetModel makes the copy and fills its buffers, and Update advances uvOffset and calls
 * ScrollUVs. That writes loaded coordinates plus offset into scrolled and uploads it, leaving the
 * copy's own list untouched as the base for the next frame.
 */
#include "effects/Road.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

void UploadArray(GLuint buffer, const std::vector<float>& data, GLenum usage) {
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.empty() ? nullptr : data.data(), usage);
}

}  // namespace

Road::Road() {
    typeName = "ROAD";
    ResourceManager* resources = ResourceManager::GetInstance();
    ModelData* road = resources->GetModel("road");
    if (!road) Log::Write("A ROAD finds no model \"road\"; it shows none until a scene names one.");
    Road::SetModel(road);
    material.diffuseTexture = resources->GetTexture("roadTexture", true);
    rotation.x = -0.1f;
}

Road::~Road() = default;

void Road::SetModel(ModelData* newModel) {
    if (!newModel || !newModel->mesh) {
        // Nothing to copy: the remembered source is forgotten too, so that giving the earlier
        // model again makes a fresh copy.
        copiedFrom = nullptr;
        scrolled.clear();
        Entity3D::SetModel(newModel);
        return;
    }
    // The same source with its copy still held needs no work; copying again would only repeat the
    // uploads.
    if (ownsModelCopy && model && newModel == copiedFrom) return;
    wantsPrivateMesh = true;
    SetModelCopy(newModel);
    copiedFrom = newModel;
    MeshData* mesh = model->mesh;
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->positionBuffer, mesh->positions, GL_STATIC_DRAW);
    UploadArray(mesh->normalBuffer, mesh->normals, GL_STATIC_DRAW);
    UploadArray(mesh->texCoordBuffer, mesh->texCoords, GL_STATIC_DRAW);
    // Tangents are optional, and their buffer is written only when the mesh has some.
    if (!mesh->tangents.empty()) UploadArray(mesh->tangentBuffer, mesh->tangents, GL_STATIC_DRAW);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)),
                   mesh->indices.empty() ? nullptr : mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    // The shared model's name, so the update does not look it up again and
    // nothing reads as changed.
    wantedModelName = newModel->name;
    modelName = newModel->name;
    boundingRadius = mesh->extent;
    // Starts as the loaded coordinates, so GetScrolledCoordinates is valid before the first
    // update.
    scrolled = mesh->texCoords;
    UpdateMatrix();
}

void Road::Update(float dt) {
    Entity3D::Update(dt);
    // A step or a speed that is no number would leave every coordinate
    // none; whole repeats are taken off, which the picture cannot tell,
    // so the offset keeps the float steps a slow slide needs.
    if (std::isfinite(dt)) uvOffset += speed * dt;
    if (!std::isfinite(uvOffset)) uvOffset = 0.0f;
    // fmod keeps the sign: 1.25 becomes 0.25 and -1.25 becomes -0.25, so a negative speed slides
    // backwards just as smoothly.
    if (std::fabs(uvOffset) >= 1.0f) uvOffset = std::fmod(uvOffset, 1.0f);
    ScrollUVs();
}

void Road::ScrollUVs() {
    // Without a private copy the mesh may be shared, and an upload would slide the texture of
    // other objects as well.
    if (!ownsModelCopy || !model || !model->mesh) return;
    MeshData* mesh = model->mesh;
    const std::vector<float>& loaded = mesh->texCoords;
    scrolled.resize(loaded.size());
    // The list alternates u and v, so the even entries move and the odd ones are copied unchanged.
    for (size_t k = 0; k < loaded.size(); ++k) scrolled[k] = k % 2 == 0 ? loaded[k] + uvOffset : loaded[k];
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->texCoordBuffer, scrolled, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}

void Road::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ROAD");
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
