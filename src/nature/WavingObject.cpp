/*
 * Sways a plant by feeding a phase, a direction and a magnitude to the wave shaders, and lets the
 * player bend it with the mouse. Each Update advances the phase and then handles the grab, which
 * may overwrite all three values; Draw sends whatever they hold. On release the magnitude springs
 * back through a tween while the direction eases home frame by frame. The picking pass of Draw
 * supplies the colour that UpdateGrab tests. The JSON writing is split into a head and a wave part
 * so that derived plants can save themselves under their own tag.
 */
#include "nature/WavingObject.h"

#include <cmath>
#include <string>

#include "app/InputState.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "app/Tweener.h"
#include "platform/TweakBar.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kTwoPiFloat = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr int kElastic = 6, kOut = 1;
// Past this many turns the phase is folded at once rather than turn by turn:
// a huge step would otherwise take as many subtractions as it has turns.
constexpr double kFoldedTurns = 16.0;

// Undoes the attribute set-up of a draw, so the next entity does not inherit arrays that point
// into this mesh.
void DisableMeshAttributes(Shader* shader) {
    DisableAttribute(shader, "vertexPositionAttribute");
    DisableAttribute(shader, "vertexNormalAttribute");
    DisableAttribute(shader, "textureCoordAttribute");
    DisableAttribute(shader, "tangentAttribute");
}

}  // namespace

// A random phase anywhere in one turn keeps plants made together from swaying in step; otherwise
// each starts at 0.
WavingObject::WavingObject(bool randomStart) : randomStart(randomStart) {
    phase = randomStart ? static_cast<float>(RandomDouble(0.0, kTwoPi)) : 0.0f;
}

// The release's spring-back writes waveMagnitude for a second after the
// plant lets go; it must not outlive the plant.
WavingObject::~WavingObject() { Tween::RemoveTweensOf(&waveMagnitude); }

// The grab comes after the phase step because a drag pins the phase. The other way round, the
// plant would go on swaying under the mouse.
void WavingObject::Update(float dt) {
    Entity3D::Update(dt);
    AdvancePhase(dt);
    UpdateGrab();
}

// Keeps the phase within one turn, where a float is still fine enough for a smooth sway. From a
// phase of 6.0, a speed of 0.5 over 1 second gives 6.5, which folds to about 0.217.
void WavingObject::AdvancePhase(float dt) {
    double next = static_cast<double>(phase) + static_cast<double>(waveSpeed) * static_cast<double>(dt);
    // A NaN stored in the phase would stay there, since each later step adds to it, so the wave
    // starts again from 0.
    if (!std::isfinite(next)) {
        phase = 0.0f;
        return;
    }
    if (next >= kTwoPi * kFoldedTurns || next < 0.0) {
        next = std::fmod(next, kTwoPi);
        // fmod keeps the sign of its input: -1 stays -1 and needs a whole turn added, which gives
        // about 5.283.
        if (next < 0.0) next += kTwoPi;
    }
    float folded = static_cast<float>(next);
    while (static_cast<double>(folded) >= kTwoPi) folded -= kTwoPiFloat;
    // A float just under 0 after the fold rounds to a value the shader
    // reads the same as 0.
    phase = folded < 0.0f ? 0.0f : folded;
}

// The square root makes the bend grow ever more slowly with the pull: 64 pixels give 5, 256 give
// 10 and 1024 give 20.
float WavingObject::DragMagnitude(float pixels) { return std::sqrt(pixels / 256.0f) * 10.0f; }

// A grab starts on the frame the button goes down over the plant, bends it for as long as the
// button is held, and ends on the first frame the button is up.
void WavingObject::UpdateGrab() {
    if (!grabEnabled) return;
    InputState* input = InputState::GetInstance();
    // Only the change from up to down counts, so a button already held when the mouse moves onto
    // the plant does not grab it.
    const bool wentDown = input->leftNow && !input->leftBefore;
    // FindScene has to succeed before scene is used, and the pick is tested only on a fresh press.
    if (wentDown && FindScene() && scene->IsPicked(pickingColor)) {
        grabbed = true;
        grabStart = input->mousePosition;
    }
    if (!grabbed) {
        // Eased once per frame, not per second.
        waveDirection += (baseWaveDirection - waveDirection) * 0.01f;
        return;
    }
    // While the button is held, the wave is replaced by a still bend towards the mouse, measured
    // from the point where the grab began.
    if (input->leftNow) {
        const double dx = static_cast<double>(input->mousePosition.x) - grabStart.x;
        const double dy = static_cast<double>(input->mousePosition.y) - grabStart.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // A mouse that has not moved gives no direction and would divide by 0, so the plant keeps
        // the bend it has.
        if (length == 0.0 || !std::isfinite(length)) return;
        // Screen y grows downwards, hence the minus: a drag straight up gives 90 degrees, the
        // direction (0, 1). Taking off the plant's own rotation turns the result into its local
        // space, so a plant turned by 90 degrees gets (1, 0) for the same drag.
        const double angle = std::atan2(-dy / length, dx / length) - static_cast<double>(rotation.z);
        waveDirection.x = static_cast<float>(std::cos(angle));
        waveDirection.y = static_cast<float>(std::sin(angle));
        // Overwrites the step AdvancePhase made earlier in this update, so the bend holds still
        // and depends only on the drag.
        phase = kPi;
        waveMagnitude = DragMagnitude(static_cast<float>(length));
        return;
    }
    // OnRelease has to clear grabbed, and an override must do so too. If it stayed set, this
    // branch would run again on every frame with the button up and start a new tween each time.
    OnRelease();
    Tween::To({{&waveMagnitude, baseMagnitude}}, kElastic, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f,
              &tweenOwner);
}

void WavingObject::OnRelease() { grabbed = false; }

// Throws the leaves from the plant's world position, which is why the matrix is brought up to date
// first. With no rotation the direction is straight up: a start velocity of (0, 100, 0) and an
// offset of (0, 3, 0). A plant that is in no scene throws nothing.
void WavingObject::ThrowBurst() {
    SceneManager* held = AttachedScene();
    if (!held) return;
    UpdateMatrix();
    const float b = kPi / 2.0f - rotation.z;
    const glm::vec3 toward(std::cos(b), std::sin(b), 0.0f);
    auto* burst = new ParticleEmitter("treeBurst");
    const glm::vec3 at(modelMatrix[3]);
    burst->SetPosition(at.x, at.y, at.z);
    burst->startVelocity = toward * 100.0f;
    burst->offset = toward * 3.0f;
    burst->range = toward * 6.0f;
    held->AddParticleEmitter(burst);
    // The scene keeps the emitter until its last leaf has fallen, whatever
    // becomes of the plant.
    burst->Burst(true);
}

// Uniforms go to the program in use, so Draw must have selected this same shader first. The
// vectors are passed by the address of x, as a glm::vec3 holds its three floats side by side.
void WavingObject::SetWaveUniforms(Shader* shader) const {
    GL::Uniform1f(shader->GetUniformLocation("perpendicularOffsetBaseLevel"), perpendicularOffsetBaseLevel);
    GL::Uniform1f(shader->GetUniformLocation("perpendicularOffsetTopLevel"), perpendicularOffsetTopLevel);
    GL::Uniform1f(shader->GetUniformLocation("perpendicularOffsetMagnitude"), perpendicularOffsetMagnitude);
    GL::Uniform3fv(shader->GetUniformLocation("perpendicularOffsetDirection"), 1, &perpendicularOffsetDirection.x);
    GL::Uniform1f(shader->GetUniformLocation("waveMagnitude"), waveMagnitude);
    GL::Uniform3fv(shader->GetUniformLocation("waveDirection"), 1, &waveDirection.x);
    GL::Uniform3fv(shader->GetUniformLocation("waveFalloffAxis"), 1, &waveFalloffAxis.x);
    GL::Uniform1f(shader->GetUniformLocation("waveFalloffBase"), waveFalloffBase);
    GL::Uniform1f(shader->GetUniformLocation("waveFalloffTop"), waveFalloffTop);
    GL::Uniform1f(shader->GetUniformLocation("sine"), phase);
    GL::Uniform1f(shader->GetUniformLocation("offset"), offset);
}

// Pass 0 draws in colour, and any other pass draws the flat picking colour. A culled plant skips
// its children as well, but an invisible one, or one without a mesh, still draws them, because
// they come before that test.
void WavingObject::Draw(char pass, Entity* exclude) {
    if (culled) return;
    // In a picking pass the excluded entity drops out together with its children.
    if (pass != 0 && (!drawnInPickingPass || this == exclude)) return;
    // Must precede the children, whose own matrices build on this one.
    UpdateMatrix();
    DrawChildren(pass, exclude);
    // Only the colour pass may clear it: the children rebuild there too.
    if (pass == 0) matrixDirty = false;
    if (!visible || !FindScene() || !HasDrawableMesh() || HasZeroScale()) return;
    MeshData* mesh = model->mesh;
    ShaderLibrary* library = ShaderLibrary::GetInstance();

    Shader* shader = nullptr;
    if (pass != 0) {
        // Unbent: the picking colour covers the plant where it stands, so a
        // grab is taken at its rest shape.
        shader = library->GetShader(ShaderLibrary::DiffVal_Unlit);
        if (!shader) return;
        GL::UseProgram(shader->GetProgram());
        // Switches off arrays that an earlier draw may have left on, before the picking set-up.
        for (GLuint attribute = 0; attribute < 4; ++attribute) GL::DisableVertexAttribArray(attribute);
        SetPickingUniforms(shader);
    } else {
        // Unlit wins over vertex-lit when a material has both set. A plant that does not wave
        // takes the ordinary shader for its material.
        if (waving)
            shader = library->GetShader(material.unlit        ? ShaderLibrary::Wave_Unlit
                                        : material.vertexLit ? ShaderLibrary::Wave_VertexLit
                                                              : ShaderLibrary::Wave);
        else
            shader = library->GetShaderForMaterial(&material);
        if (!shader) return;
        GL::UseProgram(shader->GetProgram());
        BindUniforms(shader);
        // Lights are gathered for the plant's origin. The dirty flag is cleared only here, so an
        // unlit plant that becomes lit later still has its cache rebuilt.
        if (!material.unlit) {
            scene->SetLightUniforms(shader, &material, glm::vec3(modelMatrix[3]), lightCache, lightCacheDirty);
            lightCacheDirty = false;
        }
        material.SetUniforms(shader);
        if (waving) SetWaveUniforms(shader);
        // Name 0 is the default framebuffer, used when the scene has none of its own bound.
        GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    }

    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    // Both passes end here, and the state is put back so that the next entity starts from the
    // defaults.
    DisableMeshAttributes(shader);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    Material::ResetRenderState();
}

// Opens the object and leaves it open: the caller adds its own keys and must call EndObject. The
// optional keys are written only where they differ from the default, which keeps the records
// short.
void WavingObject::WriteHeadJSON(JsonWriter& writer, const char* tag) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
    if (!wantedModelName.empty()) {
        writer.Key("model");
        writer.String(wantedModelName.c_str(), static_cast<rapidjson::SizeType>(wantedModelName.size()));
    }
    if (!fogEnabled) {
        writer.Key("fogEnabled");
        writer.Bool(false);
    }
    if (cubemapProbeId > 0) {
        writer.Key("cubemapProbeID");
        writer.Int(cubemapProbeId);
    }
    if (controlProbeTransform) {
        writer.Key("controlProbeTransform");
        writer.Bool(true);
    }
    if (!useFrustumCulling) {
        writer.Key("useFrustumCulling");
        writer.Bool(false);
    }
}

// Adds keys only, so it must be called between WriteHeadJSON and EndObject. The values are written
// as they stand at that moment.
void WavingObject::WriteWaveJSON(JsonWriter& writer) {
    writer.Key("randomStart");
    writer.Bool(randomStart);
    WriteNumberJSON(writer, "waveSpeed", waveSpeed);
    WriteNumberJSON(writer, "waveMagnitude", waveMagnitude);
    WriteNumberJSON(writer, "perpendicularOffsetBaseLevel", perpendicularOffsetBaseLevel);
    WriteNumberJSON(writer, "perpendicularOffsetTopLevel", perpendicularOffsetTopLevel);
    WriteNumberJSON(writer, "perpendicularOffsetMagnitude", perpendicularOffsetMagnitude);
    WriteNumberJSON(writer, "waveFalloffBase", waveFalloffBase);
    WriteNumberJSON(writer, "waveFalloffTop", waveFalloffTop);
    WriteVectorJSON(writer, "perpendicularOffsetDirection", perpendicularOffsetDirection);
    WriteVectorJSON(writer, "waveDirection", waveDirection);
    WriteVectorJSON(writer, "waveFalloffAxis", waveFalloffAxis);
}

void WavingObject::WriteJSON(JsonWriter& writer) {
    WriteHeadJSON(writer, "WAVING_OBJECT");
    WriteWaveJSON(writer);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar writes straight through these pointers, so the fields must outlive it. The tables
// themselves may go, since only the addresses in them are handed on. BaseMagnitude shows its
// effect at the next release, when the spring-back aims for it. On a plant that can be grabbed,
// WaveDirection drifts back to BaseWaveDirection after an edit.
void WavingObject::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    const struct {
        const char* name;
        float* value;
    } floats[] = {
        {"WaveSpeed", &waveSpeed},
        {"BaseMagnitude", &baseMagnitude},
        {"WaveMagnitude", &waveMagnitude},
        {"PerpendicularOffsetBaseLevel", &perpendicularOffsetBaseLevel},
        {"PerpendicularOffsetTopLevel", &perpendicularOffsetTopLevel},
        {"PerpendicularOffsetMagnitude", &perpendicularOffsetMagnitude},
    };
    for (const auto& f : floats) TwAddVarRW(bar, f.name, TW_TYPE_FLOAT, f.value, "step=0.01");
    const struct {
        const char* name;
        glm::vec3* value;
    } directions[] = {
        {"PerpendicularOffsetDirection", &perpendicularOffsetDirection},
        {"WaveDirection", &waveDirection},
        {"BaseWaveDirection", &baseWaveDirection},
        {"WaveFalloffAxis", &waveFalloffAxis},
    };
    for (const auto& d : directions) TwAddVarRW(bar, d.name, TW_TYPE_DIR3F, d.value, "step=0.01");
    TwAddVarRW(bar, "WaveFalloffBase", TW_TYPE_FLOAT, &waveFalloffBase, "step=0.01");
    TwAddVarRW(bar, "WaveFalloffTop", TW_TYPE_FLOAT, &waveFalloffTop, "step=0.01");
}
