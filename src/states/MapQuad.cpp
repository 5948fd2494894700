/*
 * Gives each piece a small model of its own whose buffer names point at one shared quad, and
 * blanks those names again before the model is destroyed. An Attach therefore needs a matching
 * Detach.
 */
#include "states/MapQuad.h"

#include <GL/glew.h>

#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"

void MapQuad::Attach(Entity3D* piece) {
    if (!piece) return;
    auto* model = new ModelData();
    model->mesh = new MeshData();
    MeshData* mesh = model->mesh;
    Entity2D::GetSharedQuad(mesh->vertexArray, mesh->positionBuffer, mesh->texCoordBuffer, mesh->indexBuffer);
    // Drawing counts the indices from the CPU copy.
    mesh->indices = {0, 1, 2, 3, 4, 5};
    mesh->extent = 0.0f;
    piece->SetModel(model);
    piece->ownsModelCopy = true;
    piece->useFrustumCulling = false;
    piece->material.unlit = true;
}

void MapQuad::Detach(Entity3D* piece) {
    // A piece without a model or mesh is left as it is.
    if (!piece || !piece->model || !piece->model->mesh) return;
    MeshData* mesh = piece->model->mesh;
    // The names are the 2D layer's: the mesh's destructor must not delete
    // them.
    mesh->vertexArray = mesh->positionBuffer = mesh->texCoordBuffer = mesh->indexBuffer = 0;
    mesh->normalBuffer = mesh->tangentBuffer = 0;
}

int MapQuad::MaxDrawingSide() {
    const GLint limit = GL::GetInteger(GL_MAX_TEXTURE_SIZE);
    // A GL that answers zero or less gets 1024 as its bound.
    return limit > 0 ? limit : 1024;
}
