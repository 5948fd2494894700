/*
 * Shared helpers for built parts: passing on a click, uploading stretched texture coordinates, and
 * finding models and textures by name. Both lookups report failures through one set of names, so a
 * missing resource is logged once until ForgetReportedParts empties that set.
 */
#include "world/PartHelpers.h"

#include <set>

#include "app/InputState.h"
#include "app/Log.h"
#include "render/ResourceManager.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/Entity3D.h"

void ConsumeClick() {
    InputState::GetInstance()->ConsumeClick();
}

void UploadRolledTexCoords(Entity3D* part, float factor, std::vector<float>& scratch) {
    if (!part || !part->model || !part->model->mesh) return;
    MeshData* mesh = part->model->mesh;
    if (mesh->texCoords.empty() || mesh->texCoordBuffer == 0) return;
    scratch.resize(mesh->texCoords.size());
    // Starts from the mesh's own coordinates, which stay unchanged, so calls in a row do not
    // compound the factor: a v of 0.5 with factor 2 uploads 1.0 every time.
    for (size_t i = 0; i + 1 < mesh->texCoords.size(); i += 2) {
        scratch[i] = mesh->texCoords[i];
        scratch[i + 1] = mesh->texCoords[i + 1] * factor;
    }
    GL::BindArrayBuffer(mesh->texCoordBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, scratch.size() * sizeof(float), scratch.data(), GL_STATIC_DRAW);
}

namespace {

std::set<std::string>& Reported() {
    static std::set<std::string> names;
    return names;
}

void ReportMissing(const char* kind, const std::string& name) {
    // The kind is part of the key, so a model and a texture of the same name are each reported.
    if (!Reported().insert(std::string(kind) + ":" + name).second) return;
    Log::Write(std::string(kind) + " \"" + LogValue(name) + "\" was not found; the parts that use it show none.");
}

}  // namespace

ModelData* PartModel(const std::string& name) {
    ModelData* model = ResourceManager::GetInstance()->GetModel(name);
    if (!model) ReportMissing("Model", name);
    return model;
}

Texture2D* PartTexture(const std::string& name) {
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(name, true);
    if (!texture) ReportMissing("Texture", name);
    return texture;
}

void ForgetReportedParts() { Reported().clear(); }
