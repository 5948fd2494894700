/*
 * Fills the view with noise from a unit quad built once in the constructor. Update advances the
 * seed, and Draw sends it to the shader with its own matrices, so neither the camera nor the sky's
 * transform moves the picture. The picking pass needs no quad drawing: a clear in the sky's
 * picking colour does the same job.
 */
#include "effects/NoiseSky.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/Log.h"
#include "effects/NoiseSeed.h"
#include "platform/TweakBar.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

NoiseSky::NoiseSky() {
    typeName = "NOISE_SKY";
    BuildQuad();
    material.SetUnlit(true);
    useCameraView = false;
    drawnInPickingPass = true;
}

NoiseSky::~NoiseSky() = default;

// Writes the model member directly, since SetModel refuses models. The vertex array is bound
// before the index buffer because OpenGL records that binding in the array.
void NoiseSky::BuildQuad() {
    auto* quad = new ModelData();
    quad->mesh = new MeshData();
    MeshData* mesh = quad->mesh;
    mesh->CreateBuffers();
    // The second copy is wound the other way, so the quad shows from both
    // sides.
    const float corners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<float> positions, texCoords;
    for (int copy = 0; copy < 2; ++copy)
        for (const auto& c : corners) {
            positions.insert(positions.end(), {c[0], c[1], 0.0f});
            // The texture runs top down against the quad: the corner at y = 0 gets v = 1, the one
            // at y = 1 gets v = 0.
            texCoords.insert(texCoords.end(), {c[0], 1.0f - c[1]});
        }
    // Vertices 6 to 11 repeat 0 to 5; swapping the last two indices of each triangle, as in 6, 8,
    // 7, reverses its winding.
    mesh->indices = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11, 10};
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindArrayBuffer(mesh->positionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                   GL_STATIC_DRAW);
    GL::BindArrayBuffer(mesh->texCoordBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texCoords.size() * sizeof(float)), texCoords.data(),
                   GL_STATIC_DRAW);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    GL::BindArrayBuffer(0, true);
    // Never culled: it covers the view wherever the camera looks.
    useFrustumCulling = false;
    model = quad;
    ownsModelCopy = true;
}

// Passing the quad already in place is accepted silently; a null model is refused and logged like
// any other.
void NoiseSky::SetModel(ModelData* newModel) {
    if (newModel == model) return;
    Log::Write("A NOISE_SKY draws its own quad; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void NoiseSky::Update(float dt) {
    Entity3D::Update(dt);
    NoiseSeedClock::Step(dt, noiseSpeed, seedTimer, seed, badPeriodReported, "NOISE_SKY");
}

void NoiseSky::Draw(char pass, Entity* exclude) {
    if (!visible || !model || !model->mesh) return;
    if (pass != 0) {
        // Just the colour is cleared and depth stays as it is. Picking colours drawn before the
        // sky are wiped, so its place in the drawing order decides what can be picked.
        GL::ClearColor(pickingColor.r, pickingColor.g, pickingColor.b, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        return;
    }
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Noise");
    // Leaves before any GL state is changed; the scene is needed further down to find the
    // framebuffer.
    if (!shader || !FindScene()) return;
    MeshData* mesh = model->mesh;
    GL::UseProgram(shader->GetProgram());
    BindUniforms(shader);
    // Set after BindUniforms, so these values stand even where that call wrote the same uniforms.
    GL::Uniform1f(shader->GetUniformLocation("seed"), seed);
    GL::Uniform1f(shader->GetUniformLocation("scale"), noiseScale);
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
    // Maps 0..1 onto the full clip range, so x = 0.25 lands at -0.5. The quad's z of 0 lies on the
    // near plane, which clipping still keeps.
    const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 10.0f);
    const glm::mat4 identity(1.0f);
    GL::UniformMatrix4fv(shader->GetUniformLocation("projectionMatrixUniform"), glm::value_ptr(projection));
    GL::UniformMatrix4fv(shader->GetUniformLocation("viewMatrixUniform"), glm::value_ptr(identity));
    GL::UniformMatrix4fv(shader->GetUniformLocation("modelMatrixUniform"), glm::value_ptr(identity));
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    // With the depth test off OpenGL writes no depth either, so the sky cannot block what is drawn
    // later.
    GL::SetDepthTestEnabled(false);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    for (const char* key :
         {"vertexPositionAttribute", "vertexNormalAttribute", "textureCoordAttribute", "tangentAttribute"})
        DisableAttribute(shader, key);
    // Blending is left off and the depth test on, whatever they were before the call.
    GL::BindVertexArray(0);
    GL::UseProgram(0);
    GL::SetBlendEnabled(false);
    GL::SetDepthTestEnabled(true);
}

void NoiseSky::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("NOISE_SKY");
    WriteNumberJSON(writer, "noiseScale", noiseScale, 3.0f);
    WriteNumberJSON(writer, "noiseSpeed", noiseSpeed, 1.0f);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void NoiseSky::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "NoiseScale", TW_TYPE_FLOAT, &noiseScale, "step=0.001 min=0.0");
    TwAddVarRW(bar, "NoiseSpeed", TW_TYPE_FLOAT, &noiseSpeed, "step=0.001 min=0.0");
}
