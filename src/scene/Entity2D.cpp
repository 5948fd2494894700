/*
 * Draws textured or plain rectangles by stretching one shared unit quad, so an entity's place,
 * size and origin live in its matrix and not in its vertices. Update prepares a private
 * texture-coordinate buffer when the texture rectangle is not the default. Draw then builds the
 * matrix, draws the children and, if that can change a pixel, draws the entity's own quad. The
 * matrix has to come before the children, because 2D children read it through GetMatrix. The
 * quad's GL names are static and built on first need, so the GL context must exist by then.
 */
#include "scene/Entity2D.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

bool Entity2D::sharedQuadBuilt = false;
GLuint Entity2D::sharedVertexArray = 0;
GLuint Entity2D::sharedPositionBuffer = 0;
GLuint Entity2D::sharedTexCoordBuffer = 0;
GLuint Entity2D::sharedIndexBuffer = 0;

// Mode 2 is one of the two blend modes that LeavesPixelsUnchanged accepts, so a 2D entity that
// keeps it can skip its draw once it is fully transparent.
Entity2D::Entity2D() { material.blendMode = 2; }

Entity2D::~Entity2D() {
    // Zero means that the texture rectangle never left its default and no buffer was made. The
    // shared quad is left alone, since other entities still draw it.
    if (uvBuffer != 0) GL::DeleteBuffers(&uvBuffer);
    uvBuffer = 0;
}

bool Entity2D::InitSharedQuad() {
    // Two triangles with their corners written out, six vertices in all, so a plain DrawArrays(6)
    // works and the indices merely count up. The v coordinate runs against y: the corner at (0, 0)
    // takes texture coordinate (0, 1), and the corner at (1, 1) takes (1, 0).
    static const float positions[18] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    static const float texCoords[12] = {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    static const GLint indices[6] = {0, 1, 2, 3, 4, 5};
    GL::GenVertexArrays(&sharedVertexArray);
    GL::BindVertexArray(sharedVertexArray);
    GL::GenBuffers(&sharedPositionBuffer);
    GL::BindArrayBuffer(sharedPositionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
    GL::GenBuffers(&sharedTexCoordBuffer);
    GL::BindArrayBuffer(sharedTexCoordBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof texCoords, texCoords, GL_STATIC_DRAW);
    GL::GenBuffers(&sharedIndexBuffer);
    // Bound while the vertex array is bound, so that the vertex array records it as its index
    // buffer.
    GL::BindElementArrayBuffer(sharedIndexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    return true;
}

void Entity2D::GetSharedQuad(GLuint& vertexArray, GLuint& positions, GLuint& texCoords, GLuint& indices) {
    if (!sharedQuadBuilt) sharedQuadBuilt = InitSharedQuad();
    vertexArray = sharedVertexArray;
    positions = sharedPositionBuffer;
    texCoords = sharedTexCoordBuffer;
    indices = sharedIndexBuffer;
}

void Entity2D::DestroySharedQuad() {
    if (sharedVertexArray != 0) GL::DeleteVertexArrays(&sharedVertexArray);
    if (sharedPositionBuffer != 0) GL::DeleteBuffers(&sharedPositionBuffer);
    if (sharedTexCoordBuffer != 0) GL::DeleteBuffers(&sharedTexCoordBuffer);
    if (sharedIndexBuffer != 0) GL::DeleteBuffers(&sharedIndexBuffer);
    sharedVertexArray = sharedPositionBuffer = sharedTexCoordBuffer = sharedIndexBuffer = 0;
    // A new context (a new window) builds the quad again at its first
    // placement instead of drawing from names that no longer exist.
    sharedQuadBuilt = false;
}

void Entity2D::SetPosition(float x, float y) {
    position = glm::vec2(x, y);
    if (!sharedQuadBuilt) sharedQuadBuilt = InitSharedQuad();
}

void Entity2D::SetOrigin(float x, float y) { origin = glm::vec2(x, y); }

void Entity2D::AddChild(Entity* child, int) {
    if (!child) return;
    children.push_back(child);
    child->SetParent(this);
}

bool Entity2D::HasDefaultUvRect() const { return uvRect == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f); }

void Entity2D::Update(float dt) {
    if (!active) return;
    UpdateChildren(dt);
    // Set again at each active update, so a lit material assigned in between becomes unlit at the
    // next one.
    material.unlit = true;
    if (HasDefaultUvRect()) return;
    if (uvBuffer == 0) GL::GenBuffers(&uvBuffer);
    const float u = uvRect.x, v = uvRect.y, w = uvRect.z, h = uvRect.w;
    // Same corner order as the shared texture coordinates, or the picture would be torn across the
    // triangles. A rectangle of (0.5, 0, 0.5, 1) gives (0.5, 1) for the first corner and (1, 0)
    // for the last, which shows the half of the texture with the larger u.
    const float uv[12] = {u, v + h, u, v, u + w, v + h, u + w, v + h, u, v, u + w, v};
    GL::BindArrayBuffer(uvBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof uv, uv, GL_STATIC_DRAW);
}

void Entity2D::UpdateMatrix() {
    const Texture2D* texture = material.diffuseTexture;
    // Both components must be positive, otherwise the texture's measures are used. The origin is
    // divided by the size because its step acts on the unit quad before the size step enlarges it.
    // With size (200, 100), origin (100, 50) and position (400, 300), the shift is -0.5 on each
    // axis, and the unrotated, unscaled quad spans 300 to 500 in x and 250 to 350 in y.
    const bool sized = size.x > 0.0f && size.y > 0.0f;
    // A texture of no size measures like no texture: nothing to divide by.
    const bool textured = !sized && texture && texture->width > 0 && texture->height > 0;
    glm::mat4 originStep(1.0f);
    glm::mat4 sizeStep(1.0f);
    if (sized) {
        originStep = glm::translate(glm::mat4(1.0f), glm::vec3(-origin.x / size.x, -origin.y / size.y, 0.0f));
        sizeStep = glm::scale(glm::mat4(1.0f), glm::vec3(size.x, size.y, 1.0f));
    } else if (textured) {
        const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        originStep = glm::translate(glm::mat4(1.0f), glm::vec3(-origin.x / w, -origin.y / h, 0.0f));
        sizeStep = glm::scale(glm::mat4(1.0f), glm::vec3(w, h, 1.0f));
    } else {
        originStep = glm::translate(glm::mat4(1.0f), glm::vec3(-origin.x, -origin.y, 0.0f));
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, depth));
    m = glm::rotate(m, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::scale(m, glm::vec3(scale.x, scale.y, 1.0f));
    childMatrix = m * originStep;
    modelMatrix = m * sizeStep * originStep;
    if (parent && inheritParentTransform) {
        if (auto* parent2D = dynamic_cast<Entity2D*>(parent)) modelMatrix = parent2D->GetMatrix() * modelMatrix;
    }
}

void Entity2D::Draw(char pass, Entity* exclude) {
    if (!visible) return;
    UpdateMatrix();
    DrawChildren(pass, exclude);
    if (!drawable || !FindScene()) return;
    // Without a texture there is nothing to take a missing size from.
    if (!material.diffuseTexture && (size.x == 0.0f || size.y == 0.0f)) return;
    if (LeavesPixelsUnchanged()) return;

    Shader* shader = overrideShader ? overrideShader : ShaderLibrary::GetInstance()->GetShaderForMaterial(&material);
    if (!shader) return;
    // Drawn before anything placed it: the quad is still needed.
    if (!sharedQuadBuilt) sharedQuadBuilt = InitSharedQuad();
    GL::UseProgram(shader->GetProgram());
    BindUniforms(shader);
    material.SetUniforms(shader);
    // Runs after the material's uniforms, so an override can replace values that the material has
    // just set.
    SetShaderUniforms(shader);
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    GL::DrawArrays(6);
    DisableAttribute(shader, "vertexPositionAttribute");
    DisableAttribute(shader, "vertexNormalAttribute");
    DisableAttribute(shader, "textureCoordAttribute");
    DisableAttribute(shader, "tangentAttribute");
    GL::UseProgram(0);
    Material::ResetRenderState();
}

bool Entity2D::LeavesPixelsUnchanged() const {
    // Only the blend modes that weigh the source by its alpha and write no
    // depth, and only the two plain programs, whose alpha is known here.
    if (overrideShader || (material.blendMode != 2 && material.blendMode != 4)) return false;
    // The two programs take their alpha from different fields, so each is tested on its own. The
    // test is for exactly 0: a label faded to 0.001 is still drawn.
    switch (ShaderLibrary::ShaderIdForMaterial(&material)) {
        case ShaderLibrary::DiffTex_Unlit:
            return material.alpha == 0.0f;
        case ShaderLibrary::DiffVal_Unlit:
            return material.color.a == 0.0f;
        default:
            return false;
    }
}

void Entity2D::BindUniforms(Shader* shader) {
    if (!shader) return;
    GL::BindVertexArray(sharedVertexArray);
    PointAttribute(shader, "vertexPositionAttribute", sharedPositionBuffer, 3);
    // The private buffer is chosen only once Update has made it. Until then a changed rectangle
    // still shows the whole texture, and a rectangle set back to the default returns to the shared
    // coordinates although the private buffer remains.
    if (material.diffuseTexture || material.specularTexture || material.normalTexture)
        PointAttribute(shader, "textureCoordAttribute",
                       !HasDefaultUvRect() && uvBuffer != 0 ? uvBuffer : sharedTexCoordBuffer, 2);
    if (FindScene()) {
        GL::UniformMatrix4fv(shader->GetUniformLocation("projectionMatrixUniform"),
                             glm::value_ptr(scene->projectionMatrix));
        // Without the camera view the entity stays fixed on the screen while the camera moves.
        const glm::mat4 view = useCameraView ? scene->viewMatrix : glm::mat4(1.0f);
        GL::UniformMatrix4fv(shader->GetUniformLocation("viewMatrixUniform"), glm::value_ptr(view));
    }
    GL::UniformMatrix4fv(shader->GetUniformLocation("modelMatrixUniform"), glm::value_ptr(modelMatrix));
    GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
}
