/*
 * Grows a field of wheat as child entities and draws all of them from one loop. The constructor
 * only stores the field's numbers; Generate turns them into stalks, and until it has run there are
 * no children and Draw returns at once. Draw visits the stalks itself so that the base shader, the
 * index buffer and the choice of lights carry over from one stalk to the next. Saving writes the
 * field's numbers and not the stalks, whose turns and sizes are drawn at random again when a field
 * is generated.
 */
#include "nature/WheatSpiral.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "app/Random.h"
#include "nature/WheatStalk.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

namespace {

// Radius of the first stalk, then the growth in radius and the turn in radians per stalk at
// density 1. Generate divides both steps by the density, so density 2 halves them and fits about
// twice as many stalks into the same distance.
constexpr float kFirstRadius = 0.75f;
constexpr float kRadialStep = 0.0625f;
constexpr float kTurnStep = 0.25f;

float Unit() { return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0)); }

// The finite test is needed as well as the comparison, since infinity is above 0; NaN fails both.
bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

WheatSpiral::WheatSpiral(float density, float centerX, float centerY, float directionAngle, float angleCone,
                         float distance)
    : centerX(centerX),
      centerY(centerY),
      directionAngle(directionAngle),
      angleCone(angleCone),
      distance(distance),
      density(density) {
    drawnInPickingPass = false;
}

WheatSpiral::~WheatSpiral() = default;

float WheatSpiral::FoldIntoCone(float angle, float lo, float hi) {
    // Written as a negation so that a NaN angle also comes back unchanged, as does an angle below
    // the cone.
    if (!(angle > hi)) return angle;
    const float width = hi - lo;
    if (!(width > 0.0f)) return hi;
    // With a cone from -0.5 to 0.5, an angle of 0.7 is 0.2 over and becomes -0.3. An angle a whole
    // number of widths over, such as 1.5, leaves 0 and lands on the upper edge.
    const float over = std::fmod(angle - hi, width);
    if (!std::isfinite(over)) return lo;
    return over == 0.0f ? hi : lo + over;
}

void WheatSpiral::Generate() {
    if (generated) return;
    // Set before the checks, so a field with unusable numbers logs its message once and is not
    // tried again.
    generated = true;
    const bool usableCentre = std::isfinite(centerX) && std::isfinite(centerY) && std::isfinite(directionAngle);
    if (!Usable(density) || !Usable(angleCone) || !Usable(distance) || !usableCentre) {
        Log::Write("A WHEAT_SPIRAL needs a \"density\", an \"angleCone\" and a \"distance\" above 0 and a finite "
                   "centre and direction (density " + LogNumber(density) + ", angleCone " + LogNumber(angleCone) +
                   ", distance " + LogNumber(distance) + "); it grows no wheat.");
        return;
    }
    const float lo = directionAngle - angleCone / 2.0f;
    const float hi = directionAngle + angleCone / 2.0f;
    const float turn = kTurnStep / density, step = kRadialStep / density;
    float angle = lo;
    float radius = kFirstRadius;
    std::size_t made = 0;
    // The test comes last, so a usable field gets at least one stalk: a distance of 0.5 still
    // grows the one at radius 0.75.
    do {
        auto* stalk = new WheatStalk(radius <= kWavingRadius);
        // The field lies flat on the ground plane, so centerY is a world z coordinate.
        stalk->SetPosition(centerX + std::cos(angle) * radius, 0.0f, centerY + std::sin(angle) * radius);
        stalk->SetRotation(0.0f, Unit() * 6.2831855f, 0.0f);
        // Gives a scale from 0.45 to 0.55, the same on all three axes.
        const float size = (Unit() * 0.2f + 0.9f) * 0.5f;
        stalk->SetScale(size, size, size);
        AddChild(stalk);
        ++made;
        angle = FoldIntoCone(angle + turn, lo, hi);
        radius += step;
    } while (radius < distance && made < kMaxStalks);
    // A step too small to move the radius on would never reach the
    // distance: the cap ends that field too.
    if (radius < distance)
        Log::Write("A WHEAT_SPIRAL of density " + LogNumber(density) + " out to " + LogNumber(distance) +
                   " would hold more than " + std::to_string(kMaxStalks) + " stalks; it holds " +
                   std::to_string(kMaxStalks) + ".");
}

void WheatSpiral::Draw(char pass, Entity* exclude) {
    (void)exclude;
    // The field is drawn in pass 0 only, and only inside a scene, because the framebuffer and the
    // lights below come from it.
    if (pass != 0 || children.empty() || !visible || !FindScene()) return;
    // Must come before the loop: the light choice reads the field's position from modelMatrix.
    UpdateMatrix();
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    Shader* waveShader = library->GetShader(ShaderLibrary::Wave_VertexLit);
    Shader* baseShader = nullptr;
    const MeshData* boundMesh = nullptr;
    bool lightsChosen = false;
    bool drew = false;
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    for (Entity* child : children) {
        auto* stalk = dynamic_cast<WheatStalk*>(child);
        if (!stalk || !stalk->visible || !stalk->model || !stalk->model->mesh) continue;
        MeshData* mesh = stalk->model->mesh;
        if (mesh->indices.empty() || mesh->vertexArray == 0 || mesh->positionBuffer == 0) continue;
        // Looked up from the first drawable stalk and reused for the others, which relies on the
        // stalks sharing the material settings their constructor gives them.
        if (!baseShader) baseShader = library->GetShaderForMaterial(&stalk->material);
        stalk->UpdateMatrix();
        Shader* shader = stalk->waving ? waveShader : baseShader;
        if (!shader) continue;
        GL::UseProgram(shader->GetProgram());
        stalk->BindUniforms(shader);
        if (!stalk->material.unlit) {
            // Chosen once for the whole field, at its centre.
            scene->SetLightUniforms(shader, &stalk->material, glm::vec3(modelMatrix[3]), lightCache,
                                    !lightsChosen && lightCacheDirty);
            // The flag passed above is true at most once per draw, for the first lit stalk and
            // only while the cache is dirty; later stalks pass false and use the cached choice.
            if (!lightsChosen) lightCacheDirty = false;
            lightsChosen = true;
        }
        stalk->material.SetUniforms(shader);
        if (stalk->waving) stalk->SetWaveUniforms(shader);
        // The stalks share one mesh: its indices are bound once.
        if (mesh != boundMesh) {
            GL::BindElementArrayBuffer(mesh->indexBuffer);
            boundMesh = mesh;
        }
        GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
        stalk->matrixDirty = false;
        drew = true;
    }
    matrixDirty = false;
    // Once for the field, not per stalk.
    if (!drew) return;
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    Material::ResetRenderState();
}

void WheatSpiral::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WHEAT_SPIRAL");
    WriteNumberJSON(writer, "centerX", centerX);
    WriteNumberJSON(writer, "centerY", centerY);
    WriteNumberJSON(writer, "directionAngle", directionAngle);
    WriteNumberJSON(writer, "angleCone", angleCone);
    WriteNumberJSON(writer, "distance", distance);
    WriteNumberJSON(writer, "density", density);
    WriteTransformJSON(writer);
    writer.EndObject();
}
