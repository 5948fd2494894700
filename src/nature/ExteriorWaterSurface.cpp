#include "nature/ExteriorWaterSurface.h"

#include "app/Log.h"
#include "effects/FogVolume.h"
#include "nature/InteriorWaterSurface.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"

ExteriorWaterSurface::ExteriorWaterSurface(float scrollX, float scrollY, const glm::vec3& dimension, float uvScale,
                                           float displaceMagnitude)
    : dimension(dimension), uvScale(uvScale), scrollX(scrollX), scrollY(scrollY) {
    typeName = "EXTERIOR_WATERSURFACE";
    scale = dimension;
    usesScreenDisplacement = true;
    material.SetDisplaceTexture(ResourceManager::GetInstance()->GetTexture("waterColumn_displace", true));
    material.SetUnlit(true);
    displacementMagnitude = displaceMagnitude;
    // The scene's main pass passes over roots that take part in the
    // displacement pass, children and all; among the draw-last roots the
    // column's surface and fog are drawn after the solid scene they lie
    // over, while its box still shows only through the displacement pass.
    drawLast = true;
    LoadModel();
    CreateFog();
    CreateSurface();
}

ExteriorWaterSurface::~ExteriorWaterSurface() = default;

void ExteriorWaterSurface::LoadModel() {
    ModelData* shared = ResourceManager::GetInstance()->GetModel("exterior_watersurface");
    if (!shared || !shared->mesh) {
        Log::Write("The water column's model \"exterior_watersurface\" is missing; the column shows no box.");
        return;
    }
    TakePrivateCopy(shared);
}

void ExteriorWaterSurface::TakePrivateCopy(ModelData* shared) {
    // A copy of the streams this column may rewrite, uploaded to buffers of
    // its own.
    ObjMesh streams;
    streams.positions = shared->mesh->positions;
    streams.normals = shared->mesh->normals;
    streams.texcoords = shared->mesh->texCoords;
    streams.indices = shared->mesh->indices;
    auto* own = new ModelData();
    own->name = shared->name;
    own->mesh = new MeshData();
    own->mesh->SetFromShape(streams);
    own->mesh->extent = shared->mesh->extent;
    SetModel(own);
    ownsModelCopy = true;
    usesTangents = true;
    own->mesh->GenerateTangents();
}

void ExteriorWaterSurface::CreateFog() {
    fog = new FogVolume(1.0f, 0.99f, 0.99f, 0.99f);
    fog->SetPosition(0.0f, 0.505f, 0.0f);
    fog->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    fog->driftSpeed = 0.25f;
    AddChild(fog);
}

void ExteriorWaterSurface::CreateSurface() {
    if (surface) return;
    surface = new InteriorWaterSurface(1, glm::vec2(dimension.x, dimension.z));
    surface->pickingColor = pickingColor;
    surface->inheritParentTransform = false;
    AddChild(surface);
}

void ExteriorWaterSurface::Update(float dt) {
    if (surface) {
        const glm::vec3 world(modelMatrix[3]);
        surface->origin = glm::vec3(dimension.x * 0.5f, 0.0f, dimension.z * 0.5f);
        surface->SetPosition(world.x, world.y + scale.y - 0.025f, world.z);
        surface->UpdateMatrix();
    }
    Entity3D::Update(dt);
    // A model the file's "model" key set is shared: the column scrolls a
    // copy of it instead.
    if (model && !ownsModelCopy && model->mesh) TakePrivateCopy(model);
    material.SetUnlit(true);
    ScrollTexCoords(dt);
}

void ExteriorWaterSurface::ScrollTexCoords(float dt) {
    scrollOffset += glm::vec2(scrollX * dt, scrollY * dt);
    if (!ownsModelCopy || !model || !model->mesh) return;
    MeshData* mesh = model->mesh;
    const std::vector<float>& rest = mesh->texCoords;
    scrolledTexCoords.resize(rest.size());
    for (size_t i = 0; i + 1 < rest.size(); i += 2) {
        const glm::vec2 uv = ScrolledTexCoord(glm::vec2(rest[i], rest[i + 1]));
        scrolledTexCoords[i] = uv.x;
        scrolledTexCoords[i + 1] = uv.y;
    }
    GL::BindArrayBuffer(mesh->texCoordBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scrolledTexCoords.size() * sizeof(float)),
                   scrolledTexCoords.empty() ? nullptr : scrolledTexCoords.data(), GL_STATIC_DRAW);
}
