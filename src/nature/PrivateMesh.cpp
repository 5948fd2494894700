#include "nature/PrivateMesh.h"

#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/Entity3D.h"

void UploadFloats(GLuint buffer, const std::vector<float>& data, GLenum usage) {
    // Forced: a deleted buffer's name can come back for a new buffer, and
    // the cache would then skip a bind the GL needs.
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.empty() ? nullptr : data.data(), usage);
}

void SetPrivateModel(Entity3D& entity, ModelData* source) {
    if (!source || !source->mesh) {
        entity.Entity3D::SetModel(source);
        return;
    }
    const bool wanted = entity.wantsPrivateMesh;
    entity.wantsPrivateMesh = true;
    entity.SetModelCopy(source);
    entity.wantsPrivateMesh = wanted;
    MeshData* mesh = entity.model->mesh;
    GL::BindVertexArray(mesh->vertexArray);
    UploadFloats(mesh->positionBuffer, mesh->positions, GL_DYNAMIC_DRAW);
    UploadFloats(mesh->texCoordBuffer, mesh->texCoords, GL_DYNAMIC_DRAW);
    UploadFloats(mesh->normalBuffer, mesh->normals, GL_STATIC_DRAW);
    if (!mesh->tangents.empty()) UploadFloats(mesh->tangentBuffer, mesh->tangents, GL_STATIC_DRAW);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)),
                   mesh->indices.empty() ? nullptr : mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    // The name is the shared model's, so the entity's update does not look
    // it up again and its record names what the file named.
    entity.wantedModelName = source->name;
    entity.modelName = source->name;
    entity.boundingRadius = mesh->extent;
    entity.UpdateMatrix();
}
