/*
 * Draws a textured quad that turns to the camera and takes its size from its texture. All
 * billboards share one set of vertex buffers, made by the first constructor to run in a GL context
 * and kept until ReleaseQuad. Draw refreshes the matrix and the turn, draws the children, then
 * draws the quad either in its flat picking colour or with its material, lights and fog. Attribute
 * pointers are set anew for each draw because their locations depend on the shader. Draw then
 * undoes its bindings for whatever is drawn next.
 */
#include "effects/Billboard.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

namespace {

// Made once per context: a second context (a benchmark's, a test's) knows
// none of the first one's names.
struct SharedQuad {
    bool built = false;
    // The value of GL::ContextGeneration() when the buffers were made; a different value now means
    // these names belong to another context.
    unsigned generation = 0;
    GLuint vertexArray = 0;
    GLuint positions = 0;
    GLuint texCoords = 0;
    GLuint normals = 0;
    GLuint tangents = 0;
};

SharedQuad& Quad() {
    static SharedQuad quad;
    return quad;
}

// Two triangles covering the unit square from (0, 0) to (1, 1) at z 0, three floats per vertex.
// The texture coordinates below follow the same vertex order, and QuadTangents reads both in step.
constexpr float kPositions[18] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
// u = x, v = 1 - y: the texture's first row at the top edge.
constexpr float kTexCoords[12] = {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};

// One tangent per triangle, shared by its three vertices, in the meshes'
// convention: the direction is left undivided and w carries 1 / d. A
// triangle whose texture coordinates span no area gives none.
std::vector<float> QuadTangents() {
    std::vector<float> tangents;
    for (int t = 0; t < 2; ++t) {
        const float* p = kPositions + t * 9;
        const float* uv = kTexCoords + t * 6;
        const glm::vec3 p0(p[0], p[1], p[2]), p1(p[3], p[4], p[5]), p2(p[6], p[7], p[8]);
        const glm::vec3 e1 = p1 - p0, e2 = p2 - p0;
        const float du1 = uv[2] - uv[0], dv1 = uv[3] - uv[1];
        const float du2 = uv[4] - uv[0], dv2 = uv[5] - uv[1];
        // For the first triangle du1 is 0, dv1 is -1, du2 is 1 and dv2 is 0, so d is -1 and the
        // direction is (-1, 0, 0). Multiplied by w, also -1, it gives (1, 0, 0), the way u grows.
        const float d = du2 * dv1 - du1 * dv2;
        if (d == 0.0f) continue;
        const glm::vec3 direction = dv1 * e2 - dv2 * e1;
        for (int v = 0; v < 3; ++v) tangents.insert(tangents.end(), {direction.x, direction.y, direction.z, 1.0f / d});
    }
    return tangents;
}

GLuint StaticBuffer(const float* data, size_t count) {
    GLuint name = 0;
    GL::GenBuffers(&name);
    GL::BindArrayBuffer(name, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(float)), data, GL_STATIC_DRAW);
    return name;
}

void UploadMatrix(Shader* shader, const char* key, const glm::mat4& matrix) {
    GL::UniformMatrix4fv(shader->GetUniformLocation(key), glm::value_ptr(matrix));
}

}  // namespace

// Needs a current GL context, as it may create the buffers. Names from an earlier context are
// overwritten rather than deleted, because in this context they could belong to other objects.
Billboard::Billboard() {
    customRotation = true;
    inheritParentTransform = false;
    if (!Quad().built || Quad().generation != GL::ContextGeneration()) {
        Quad().built = InitQuad();
        Quad().generation = GL::ContextGeneration();
    }
}

// The quad is shared, so one billboard going away must not free it.
Billboard::~Billboard() = default;

bool Billboard::InitQuad() {
    SharedQuad& quad = Quad();
    const float normals[18] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const std::vector<float> tangents = QuadTangents();
    GL::GenVertexArrays(&quad.vertexArray);
    GL::BindVertexArray(quad.vertexArray);
    quad.positions = StaticBuffer(kPositions, 18);
    quad.texCoords = StaticBuffer(kTexCoords, 12);
    quad.normals = StaticBuffer(normals, 18);
    quad.tangents = StaticBuffer(tangents.data(), tangents.size());
    GL::BindVertexArray(0);
    return true;
}

// Call this while the context that made the buffers is current. Resetting the record makes a
// repeated call harmless, stops existing billboards from drawing, and lets the next one
// constructed build the quad again.
void Billboard::ReleaseQuad() {
    SharedQuad& quad = Quad();
    if (quad.vertexArray != 0) GL::DeleteVertexArrays(&quad.vertexArray);
    for (GLuint* buffer : {&quad.positions, &quad.texCoords, &quad.normals, &quad.tangents})
        if (*buffer != 0) GL::DeleteBuffers(buffer);
    quad = SharedQuad();
}

bool Billboard::QuadBuilt() { return Quad().built; }

GLuint Billboard::QuadVertexArray() { return Quad().vertexArray; }

// The turn is worked out after the matrix and marks it dirty, so the new rotation, origin and
// scale go into the matrix at the next call.
void Billboard::UpdateMatrix() {
    Entity3D::UpdateMatrix();
    TurnToCamera();
}

// Without a scene or a diffuse texture the last transform stays; the texture is needed because its
// pixel size sets the scale.
void Billboard::TurnToCamera() {
    if (!FindScene()) return;
    const Texture2D* texture = material.diffuseTexture;
    if (!texture) return;
    const Camera3D& camera = scene->camera3D;
    // Under an orthographic camera the direction is the camera's own axis, so all billboards turn
    // alike; in perspective it is the line from the eye to this one.
    const glm::vec3 toward = camera.orthographic ? camera.position - camera.lookTarget : position - camera.position;
    // An eye on the billboard, or on its own target, faces no way at all.
    const float length = glm::length(toward);
    // Written as a negated comparison so that a NaN length also returns here, before the division.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    const glm::vec3 f = toward / length;
    customRotation = true;
    origin = glm::vec3(0.5f, 0.5f, 0.0f);
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // A 200 x 100 texture measures 200 x 100 units under an orthographic camera and 2 x 1 in
    // perspective.
    scale = camera.orthographic ? glm::vec3(w, h, 1.0f) : glm::vec3(w * 0.01f, h * 0.01f, 0.01f);
    // Not normalised: looking up or down narrows the quad.
    const glm::vec3 r(f.z, 0.0f, -f.x);
    // The up axis inherits the shortened length of r. For f = (0, 0.6, 0.8), r is (0.8, 0, 0) and
    // u is (0, 0.64, -0.48), both of length 0.8; with f straight up, both vanish.
    const glm::vec3 u = glm::cross(f, r);
    customRotationMatrix = glm::mat4(1.0f);
    customRotationMatrix[0] = glm::vec4(r, 0.0f);
    customRotationMatrix[1] = glm::vec4(u, 0.0f);
    customRotationMatrix[2] = glm::vec4(f, 0.0f);
    matrixDirty = true;
}

void Billboard::UploadFog(Shader* shader) {
    const int density = shader->GetUniformLocation("fogDensity");
    if (density == -1) return;
    if (!fogEnabled) {
        // Uniforms keep their values in the program between draws, so skipping this would leave
        // the density set by the last user of the shader.
        GL::Uniform1f(density, 0.0f);
        return;
    }
    if (shader->GetUniformLocation("fogHeightStart") != -1) {
        GL::Uniform1f(shader->GetUniformLocation("fogHeightStart"), scene->fogStartHeight);
        GL::Uniform1f(shader->GetUniformLocation("fogHeightFalloff"), scene->fogFalloffHeight);
    }
    GL::Uniform1f(density, scene->fogOn ? scene->fogDensity : 0.0f);
    const Color& fog = scene->fogColor;
    GL::Uniform4f(shader->GetUniformLocation("fogColor"), fog.r, fog.g, fog.b, fog.a);
}

// The shader's program must already be in use, since uniforms go to the current one. Normals,
// texture coordinates and tangents are bound only where the material calls for them.
void Billboard::BindUniforms(Shader* shader) {
    if (!shader || !FindScene()) return;
    const SharedQuad& quad = Quad();
    GL::BindVertexArray(quad.vertexArray);
    PointAttribute(shader, "vertexPositionAttribute", quad.positions, 3);
    if (!material.unlit && shader->GetAttributeLocation("vertexNormalAttribute") != -1)
        PointAttribute(shader, "vertexNormalAttribute", quad.normals, 3);
    if (material.diffuseTexture || material.specularTexture || material.normalTexture)
        PointAttribute(shader, "textureCoordAttribute", quad.texCoords, 2);
    if (usesTangents && material.normalTexture) PointAttribute(shader, "tangentAttribute", quad.tangents, 4);
    if (!material.unlit && shader->GetUniformLocation("normalMatrixUniform") != -1) {
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling,
        // which a texture that is not square brings about.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(modelMatrix)));
        GL::UniformMatrix3fv(shader->GetUniformLocation("normalMatrixUniform"), glm::value_ptr(normal));
    }
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    // With useCameraView off, an identity view places the quad relative to the eye instead of the
    // world.
    UploadMatrix(shader, "viewMatrixUniform", useCameraView ? scene->viewMatrix : glm::mat4(1.0f));
    UploadMatrix(shader, "modelMatrixUniform", modelMatrix);
    UploadFog(shader);
}

void Billboard::Draw(char pass, Entity* exclude) {
    // Returning before DrawChildren means that a billboard left out of the picking pass takes its
    // children with it. The visible test comes later, so hiding a billboard does not by itself
    // skip them.
    if (pass != 0 && (!drawnInPickingPass || this == exclude)) return;
    UpdateMatrix();
    DrawChildren(pass, exclude);
    if (!visible || !FindScene() || !Quad().built || Quad().vertexArray == 0) return;

    Shader* shader = nullptr;
    if (pass != 0) {
        shader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::DiffVal_Unlit);
        if (!shader) return;
        GL::UseProgram(shader->GetProgram());
        for (GLuint attribute = 0; attribute < 4; ++attribute) GL::DisableVertexAttribArray(attribute);
        GL::BindVertexArray(Quad().vertexArray);
        PointAttribute(shader, "vertexPositionAttribute", Quad().positions, 3);
        UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
        UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
        UploadMatrix(shader, "modelMatrixUniform", modelMatrix);
        GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), pickingColor.r, pickingColor.g, pickingColor.b,
                      1.0f);
        // Fog would tint the picking colour, and the pixel could no longer be matched to its
        // entity.
        GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
    } else {
        shader = overrideShader ? overrideShader : ShaderLibrary::GetInstance()->GetShaderForMaterial(&material);
        if (!shader) return;
        GL::UseProgram(shader->GetProgram());
        BindUniforms(shader);
        if (!material.unlit) {
            scene->SetLightUniforms(shader, &material, glm::vec3(modelMatrix[3]), lightCache, lightCacheDirty);
            lightCacheDirty = false;
        }
        material.SetUniforms(shader);
        // Runs after the material's uniforms, so a value set here wins over the material's for the
        // same uniform.
        SetShaderUniforms(shader);
    }
    // Bound just before the draw, so a target bound by the steps above cannot receive the quad;
    // with no current framebuffer, name 0 selects the default one.
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    GL::DrawArrays(kQuadVertices);

    // Enabled attributes are recorded in the bound vertex array, so they must be switched off
    // before it is unbound. Left on, they would carry over to the next shader that uses the shared
    // quad.
    for (const char* key : {"vertexPositionAttribute", "vertexNormalAttribute", "textureCoordAttribute",
                            "tangentAttribute"})
        DisableAttribute(shader, key);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    Material::ResetRenderState();
}
