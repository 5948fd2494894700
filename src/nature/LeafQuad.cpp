/*
 * Keeps one counted record for each kind of quad. The first Acquire builds the vertices on the
 * CPU, uploads them and stores the model; later calls for that kind raise the count and hand out
 * the same pointer. Release counts down and frees mesh and model with the last user. A GL context
 * must be current for the Acquire that builds, and the counts take no lock, so calls belong on one
 * thread.
 */
#include "nature/LeafQuad.h"

#include <vector>

#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

struct SharedQuad {
    ModelData* model = nullptr;
    int users = 0;
};

SharedQuad& Shared(LeafQuad::Kind kind) {
    static SharedQuad quads[2];
    return quads[kind == LeafQuad::kCentred ? 1 : 0];
}

void Upload(GLuint buffer, GLenum target, const void* data, GLsizeiptr bytes) {
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, bytes, data, GL_STATIC_DRAW);
}

// Two faces of six vertices each, the second wound the other way so the
// leaf shows from both sides under back-face culling.
ModelData* Build(LeafQuad::Kind kind) {
    const float shift = kind == LeafQuad::kCentred ? -0.5f : 0.0f;
    const float corners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    const float uvs[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};
    auto* mesh = new MeshData();
    for (int face = 0; face < 2; ++face) {
        for (int v = 0; v < 6; ++v) {
            mesh->positions.insert(mesh->positions.end(), {corners[v][0] + shift, corners[v][1] + shift, 0.0f});
            mesh->texCoords.insert(mesh->texCoords.end(), {uvs[v][0], uvs[v][1]});
            mesh->normals.insert(mesh->normals.end(), {0.0f, 0.0f, face == 0 ? -1.0f : 1.0f});
        }
    }
    // Vertices 6 to 11 repeat the six corners with normal +z. Swapping the last two indices of
    // their triangles (6, 8, 7) turns the winding to match, while 0, 1, 2 faces -z.
    mesh->indices = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11, 10};
    mesh->extent = kind == LeafQuad::kCentred ? 0.5f : 1.0f;
    GL::GenVertexArrays(&mesh->vertexArray);
    GL::BindVertexArray(mesh->vertexArray);
    GL::GenBuffers(&mesh->positionBuffer);
    Upload(mesh->positionBuffer, GL_ARRAY_BUFFER, mesh->positions.data(),
           static_cast<GLsizeiptr>(mesh->positions.size() * sizeof(float)));
    GL::GenBuffers(&mesh->texCoordBuffer);
    Upload(mesh->texCoordBuffer, GL_ARRAY_BUFFER, mesh->texCoords.data(),
           static_cast<GLsizeiptr>(mesh->texCoords.size() * sizeof(float)));
    GL::GenBuffers(&mesh->normalBuffer);
    Upload(mesh->normalBuffer, GL_ARRAY_BUFFER, mesh->normals.data(),
           static_cast<GLsizeiptr>(mesh->normals.size() * sizeof(float)));
    GL::GenBuffers(&mesh->indexBuffer);
    Upload(mesh->indexBuffer, GL_ELEMENT_ARRAY_BUFFER, mesh->indices.data(),
           static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)));
    // The vertex array is unbound first: the element buffer binding is part of its state, and
    // clearing that while it is bound would take the index buffer out of it.
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    auto* model = new ModelData();
    model->name = kind == LeafQuad::kCentred ? "leafPlaneQuad" : "leafQuad";
    model->mesh = mesh;
    return model;
}

}  // namespace

ModelData* LeafQuad::Acquire(Kind kind) {
    SharedQuad& quad = Shared(kind);
    if (!quad.model) quad.model = Build(kind);
    ++quad.users;
    return quad.model;
}

void LeafQuad::Release(Kind kind) {
    SharedQuad& quad = Shared(kind);
    // With no users this does nothing, so the count stays at zero or above. With two users the
    // first call leaves one and returns; the second goes on to delete.
    if (quad.users <= 0 || --quad.users > 0) return;
    delete quad.model->mesh;  // its buffers and vertex array with it
    quad.model->mesh = nullptr;
    delete quad.model;
    quad.model = nullptr;
}

int LeafQuad::Users(Kind kind) { return Shared(kind).users; }
