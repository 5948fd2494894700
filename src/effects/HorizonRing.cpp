/*
 * Draws a horizon band as a stack of shrinking copies of one mesh, all within a single Draw.
 * Update derives ring height, gap and offset from the window width and frame time, and pass 0 of
 * Draw turns them into rings. StartStack sets up the first ring; each turn of the loop then asks
 * HasNextRing and has UpdateMatrix build that ring's matrix and move ringScale and ringY on.
 * UpdateMatrix therefore changes state: one extra call inside the loop would skip a ring.
 */
#include "effects/HorizonRing.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

HorizonRing::HorizonRing(float scaleOfBase, bool orthographic) : ortho(orthographic), baseScale(scaleOfBase) {
    typeName = "HORIZON_RING";
    SetModel(ResourceManager::GetInstance()->GetModel("horizon_ring"));
    material.SetUnlit(true);
    material.SetColor(Color(100.0f, 100.0f, 100.0f, 1.0f));
    material.waveEnabled = true;
    // Its own camera in screen mode, a band round the whole view otherwise:
    // the scene's frustum test says nothing useful about it.
    useFrustumCulling = false;
    // The negated comparison also catches a NaN, which fails every ordering test.
    if (!(baseScale > 0.0f) || !std::isfinite(baseScale))
        Log::Write("A horizon ring's base scale is " + LogNumber(baseScale) +
                   ", which gives rings of no height; it draws nothing.");
}

HorizonRing::~HorizonRing() = default;

void HorizonRing::Update(float dt) {
    const float k = static_cast<float>(WindowWidth) / 1280.0f;
    const float b = baseScale;
    if (ortho) {
        position = glm::vec3(0.0f, 295.0f * k * b, 0.0f);
        scale = glm::vec3(25.0f, 15.0f * k * b, 25.0f);
    }
    fogEnabled = false;
    material.waveEnabled = true;
    ringHeight = 64.0f * k * b;
    gap = 16.0f * k * b;
    offset = 16.0f * dt;
    if (auto* above = dynamic_cast<Entity3D*>(parent)) pickingColor = above->pickingColor;
    material.waveAmplitude = glm::vec3(4.194f);
    material.waveLength = glm::vec3(1.5586f);
    if (FindScene()) material.waveOffset = scene->waveOffset * 5.859375f * 0.5f;
}

// The stack slides by f, kept below one step of ringHeight - gap. At height 64 and gap 16, f = 0
// starts at scale 1 and position.y + 64; f nearing 48 starts near scale 0.5 and position.y + 16,
// just where the second ring stands at f = 0, so the wrap shows no jump. A zero height makes these
// values NaN, so HasNextRing tests the height first.
void HorizonRing::StartStack() {
    const float f = std::fmod(offset, ringHeight - gap);
    ringY = position.y - f + ringHeight;
    ringScale = 1.0f - 0.5f * f / (ringHeight - gap);
    ringsMade = 0;
}

bool HorizonRing::HasNextRing() const {
    // A ring height at or below 0 would make the bound below 0, which every
    // scale passes: such a stack would never end.
    if (!(ringHeight > 0.0f) || !std::isfinite(ringHeight) || ringsMade >= kMaxRings) return false;
    // Stops once ringHeight times ringScale is under 1. At height 64 the scales 1, 0.5 and so on
    // down to 1/64 pass, seven rings; a start just below 1 gives six.
    return std::fabs(ringScale) >= 1.0f / ringHeight;
}

void HorizonRing::UpdateMatrix() {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, ringY, position.z));
    m = glm::scale(m, glm::vec3(scale.x, ringScale, scale.z));
    m = glm::rotate(m, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::translate(m, -origin);
    if (parent) m = m * parent->modelMatrix;
    modelMatrix = m;
    ringScale *= 0.5f;
    // Uses the scale already halved: with height 64 and gap 16, y falls by 32 + 16 = 48 after a
    // ring of scale 1, then by 16 + 16 = 32.
    ringY -= ringHeight * ringScale + gap;
    ++ringsMade;
}

void HorizonRing::Draw(char pass, Entity* exclude) {
    if (pass != 0) {
        Entity3D::Draw(pass, exclude);
        return;
    }
    if (!visible || !FindScene() || !HasDrawableMesh()) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Breathe_Ring");
    if (!shader) return;
    if (ortho) {
        // The early returns all stand above this push, so the PopCamera at the end has its match.
        scene->PushCamera();
        const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
        // Centred on the origin, y downward.
        scene->projectionMatrix = glm::ortho(-w / 2.0f, w / 2.0f, h / 2.0f, -h / 2.0f, 1.0f, 2000.0f);
        scene->viewMatrix = glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    GL::UseProgram(shader->GetProgram());
    const MeshData* mesh = model->mesh;
    StartStack();
    material.color.a = 1.0f;
    while (HasNextRing()) {
        // Builds this ring's matrix and halves ringScale, so the alpha below comes to twice the
        // drawn ring's scale: 2 for scale 1, 1 for 0.5, 0.5 for 0.25.
        UpdateMatrix();
        // The scale is already the next ring's: twice the drawn ring's.
        material.color.a = ringScale * 8.0f * 0.5f;
        BindUniforms(shader);
        material.SetUniforms(shader);
        GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
        GL::BindElementArrayBuffer(mesh->indexBuffer);
        GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    }
    Material::ResetRenderState();
    for (const char* key : {"vertexPositionAttribute", "vertexNormalAttribute", "textureCoordAttribute",
                            "tangentAttribute"})
        DisableAttribute(shader, key);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    if (ortho) scene->PopCamera();
}

void HorizonRing::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HORIZON_RING");
    writer.Key("ortho");
    writer.Bool(ortho);
    WriteNumberJSON(writer, "baseScale", baseScale, 1.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
