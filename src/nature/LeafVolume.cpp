/*
 * Fills a box with randomly placed leaves and draws them all in one instanced call. Generate
 * creates the leaves, hands each to AddLeaf, which records it both as a child and in the draw
 * list, and ends with PrepareInstances, which sizes the four column arrays and their buffers. On
 * each draw UploadInstances refreshes the leaf matrices and refills those buffers before
 * DrawLeaves binds the shader, the shared quad and the instance attributes. The size of the column
 * arrays must match the number of leaves, or nothing is drawn.
 */
#include "nature/LeafVolume.h"

#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "app/Log.h"
#include "app/Random.h"
#include "nature/FallingLeaf.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

namespace {

// An offset in [-extent / 2, extent / 2) from the program's random source.
float Across(float extent) {
    // The 32-bit number is scaled to a fraction in double before the cast. With an extent of 10, a
    // fraction of 0.25 gives 2.5 - 5 = -2.5.
    return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * extent - extent * 0.5f;
}

void UploadMatrix(Shader* shader, const char* key, const glm::mat4& matrix) {
    GL::UniformMatrix4fv(shader->GetUniformLocation(key), glm::value_ptr(matrix));
}

}  // namespace

LeafVolume::LeafVolume(int w, int h, int d, float dens, float grav, bool follow)
    : width(static_cast<float>(w)),
      height(static_cast<float>(h)),
      depth(static_cast<float>(d)),
      density(dens),
      gravity(grav),
      followCamera(follow) {
    typeName = "LEAF_VOLUME";
    drawnInPickingPass = false;
}

// Releases just the GL names; the leaves are children and are not deleted through the draw list.
LeafVolume::~LeafVolume() {
    if (vertexArray != 0) GL::DeleteVertexArrays(&vertexArray);
    for (GLuint& buffer : instanceBuffers)
        if (buffer != 0) GL::DeleteBuffers(&buffer);
}

int LeafVolume::LeafCount(float w, float h, float d, float dens, bool* capped) {
    // In single precision, as the sizes are kept: 40 x 40 x 40 x 0.02 is
    // 1280 there, where a double would see the float 0.02 and make 1279.
    const float wanted = std::trunc(d * w * h * dens);
    // A NaN or infinite product does not count as capped, because it makes no leaves at all. The
    // limits are tested on the float, since casting a value that an int cannot hold is undefined.
    if (capped) *capped = std::isfinite(wanted) && wanted > static_cast<float>(kMaxLeaves);
    if (!std::isfinite(wanted) || wanted <= 0.0f) return 0;
    return wanted > static_cast<float>(kMaxLeaves) ? kMaxLeaves : static_cast<int>(wanted);
}

void LeafVolume::AddLeaf(FallingLeaf* leaf) {
    leaf->volume = this;
    AddChild(leaf);
    leaves.push_back(leaf);
}

void LeafVolume::Generate() {
    bool capped = false;
    const int count = LeafCount(width, height, depth, density, &capped);
    if (capped)
        Log::Write("A LEAF_VOLUME asked for more than " + std::to_string(kMaxLeaves) + " leaves; it gets " +
                   std::to_string(kMaxLeaves) + ".");
    leaves.reserve(leaves.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* leaf = new FallingLeaf(followCamera);
        // The random numbers are drawn in the order z, y, x. Reordering these declarators would
        // scatter the leaves differently for the same random sequence.
        const float z = Across(depth), y = Across(height), x = Across(width);
        leaf->SetPosition(x, y, z);
        leaf->acceleration *= gravity;
        leaf->material.color = material.color;
        AddLeaf(leaf);
    }
    PrepareInstances();
}

// Each buffer holds one matrix column for all leaves at 16 bytes apiece, so 1280 leaves take 20480
// bytes per buffer. With no leaves no GL object is made, and a vertexArray still at 0 tells
// DrawLeaves to skip. Leaves added afterwards need another call, or the size check in DrawLeaves
// stops the draw.
void LeafVolume::PrepareInstances() {
    for (auto& column : instanceColumns) column.assign(leaves.size(), glm::vec4(0.0f));
    if (leaves.empty()) return;
    if (vertexArray == 0) GL::GenVertexArrays(&vertexArray);
    for (int c = 0; c < 4; ++c) {
        if (instanceBuffers[c] == 0) GL::GenBuffers(&instanceBuffers[c]);
        GL::BindArrayBuffer(instanceBuffers[c], true);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(leaves.size() * sizeof(glm::vec4)),
                       instanceColumns[c].data(), GL_STATIC_DRAW);
    }
}

void LeafVolume::UploadInstances() {
    for (size_t i = 0; i < leaves.size(); ++i) {
        FallingLeaf* leaf = leaves[i];
        // The matrix has to be rebuilt before its columns are copied, or the leaf would be drawn
        // where it stood earlier.
        leaf->UpdateMatrix();
        for (int c = 0; c < 4; ++c) instanceColumns[c][i] = leaf->modelMatrix[c];
    }
    for (int c = 0; c < 4; ++c) {
        GL::BindArrayBuffer(instanceBuffers[c], true);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(leaves.size() * sizeof(glm::vec4)),
                       instanceColumns[c].data(), GL_STATIC_DRAW);
    }
}

void LeafVolume::Draw(char pass, Entity*) {
    if (pass != 0) return;
    DrawLeaves("DiffTex_Unlit_Instanced", true, false);
}

void LeafVolume::DrawLeaves(const char* shaderName, bool textured, bool depthWrites) {
    UpdateMatrix();
    if (!visible || !FindScene()) return;
    // Every leaf draws from the first one's quad and material: an empty box
    // has nothing to draw.
    if (leaves.empty() || vertexArray == 0 || instanceColumns[0].size() != leaves.size()) return;
    FallingLeaf* first = leaves.front();
    if (!first->model || !first->model->mesh) return;
    const MeshData* mesh = first->model->mesh;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(shaderName);
    if (!shader) return;

    UploadInstances();
    GL::UseProgram(shader->GetProgram());
    GL::BindVertexArray(vertexArray);
    PointAttribute(shader, "vertexPositionAttribute", mesh->positionBuffer, 3);
    if (textured) PointAttribute(shader, "textureCoordAttribute", mesh->texCoordBuffer, 2);
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    if (textured) GL::Uniform1f(shader->GetUniformLocation("alphaLimit"), 0.5f);
    PointInstanceMatrixColumns(shader, instanceBuffers);
    first->material.SetUniforms(shader);
    GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    // With depth writes off, no leaf can hide another one drawn later in the same call. The mask
    // is global GL state and also governs depth clears, so it is switched back on right after the
    // draw.
    if (!depthWrites) GL::DepthMask(false);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElementsInstanced(static_cast<GLsizei>(mesh->indices.size()), static_cast<GLsizei>(leaves.size()));
    ++drawCalls;
    if (!depthWrites) GL::DepthMask(true);
    DisableInstanceMatrixColumns(shader);
    for (const char* key : {"vertexPositionAttribute", "vertexNormalAttribute", "textureCoordAttribute",
                            "tangentAttribute"})
        DisableAttribute(shader, key);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    Material::ResetRenderState();
}

void LeafVolume::BindUniforms(Shader* shader) {
    if (!shader || !FindScene()) return;
    GL::BindVertexArray(vertexArray);
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    // Fog needs this flag, the parent's flag if there is a parent, and the scene's own fogOn. When
    // any of them is off the density goes out as 0, which also clears a value left by the shader's
    // previous user.
    const bool fogOn = fogEnabled && (!parent || parent->fogEnabled);
    const int fogDensity = shader->GetUniformLocation("fogDensity");
    if (fogDensity == -1) return;
    if (!fogOn) {
        GL::Uniform1f(fogDensity, 0.0f);
        return;
    }
    GL::Uniform1f(fogDensity, scene->fogOn ? scene->fogDensity : 0.0f);
    const Color& fog = scene->fogColor;
    GL::Uniform4f(shader->GetUniformLocation("fogColor"), fog.r, fog.g, fog.b, fog.a);
}
