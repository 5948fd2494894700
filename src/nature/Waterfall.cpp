#include "nature/Waterfall.h"

#include <algorithm>
#include <cmath>

#include "app/InputState.h"
#include "app/SettingsIO.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kScancodeB = 5;

}  // namespace

Waterfall::Waterfall(const std::string& texture, float speedX, float speedY, float magnitude, float scale)
    : WaterMesh(texture, speedX, speedY, magnitude, scale) {
    typeName = "WATERFALL";
    overrideDisplacementShader = ShaderLibrary::GetInstance()->GetShader("Waterfall");
    UpdateLimits();
    topCutoff = bottomCutoff = lowerLimit;
    looper = AudioManager::CreateLooper("interior/waterfall", true, 0.0f, 0.0f);
}

Waterfall::~Waterfall() {
    if (looper) AudioManager::DestroyLooper(looper);
    looper = nullptr;
}

void Waterfall::UpdateLimits() {
    upperLimit = position.y + kAboveOrigin * scale.y;
    lowerLimit = position.y - kBelowOrigin * scale.y;
}

void Waterfall::SetPosition(float x, float y, float z) {
    WaterMesh::SetPosition(x, y, z);
    UpdateLimits();
    topCutoff = bottomCutoff = lowerLimit;
}

void Waterfall::SetFlowing(bool on) {
    flowing = on;
    if (on) {
        bottomCutoff = upperLimit;
        topCutoff = lowerLimit;
    } else {
        topCutoff = bottomCutoff = upperLimit;
    }
}

void Waterfall::StopSound() {
    if (looper && looper->playing) looper->Stop();
}

float Waterfall::TransitionVolume() const {
    const float moving = flowing ? bottomCutoff : topCutoff;
    const float r = (moving - lowerLimit) / std::fabs(lowerLimit - upperLimit);
    // A flattened fall has no height to move over: 0 / 0, silence.
    if (!std::isfinite(r)) return 0.0f;
    // Cut-offs set by hand may lie outside the limits.
    const float t = std::min(std::max(r, 0.0f), 1.0f);
    const float share = t * t * t * t;
    const float volume = flowing ? 0.5f * (1.0f - share) : 0.5f * share;
    return std::min(std::max(volume, 0.0f), 1.0f);
}

void Waterfall::Update(float dt) {
    WaterMesh::Update(dt);
    // A developer's switch, not a player's.
    if (InputState::GetInstance()->IsKeyPressed(kScancodeB) && SettingsIO::GetInstance()->GetBool("DEBUG_MENU"))
        SetFlowing(!flowing);
    if (looper) {
        if (!looper->playing) looper->Play();
        if (SceneManager* attached = AttachedScene())
            looper->SetPan((attached->GetCamera3D()->position.x - position.x) * 0.01f);
    }
    // A fall at rest whose limits moved (the scale is set after the place
    // when a file is read) rests at the new ones: whole when on, hidden
    // when off. One in transition goes on from where it is.
    const float oldLower = lowerLimit;
    UpdateLimits();
    if (lowerLimit != oldLower && (flowing ? bottomCutoff : topCutoff) <= oldLower) {
        topCutoff = lowerLimit;
        bottomCutoff = flowing ? lowerLimit : upperLimit;
    }
    float& moving = flowing ? bottomCutoff : topCutoff;
    // Stopped at the lower limit, not a step past it: a finished transition
    // rests exactly as a placed fall does, with no band left at its foot.
    const float step = std::isfinite(dt) && dt > 0.0f ? transitionSpeed * dt : 0.0f;
    if (moving > lowerLimit) moving = std::max(moving - step, lowerLimit);
    if (looper) looper->SetVolume(TransitionVolume());
}

void Waterfall::BindUniforms(Shader* shader) {
    WaterMesh::BindUniforms(shader);
    if (!shader) return;
    const int top = shader->GetUniformLocation("worldTopCutoff");
    if (top == -1) return;
    GL::Uniform1f(top, topCutoff);
    GL::Uniform1f(shader->GetUniformLocation("worldBottomCutoff"), bottomCutoff);
    GL::Uniform1f(shader->GetUniformLocation("worldHeightCutoffSpread"), kCutoffSpread);
}

void Waterfall::WriteJSON(JsonWriter& writer) { WriteFallingWaterJSON(writer); }

void Waterfall::AddTweakBarVars(CTwBar* bar) {
    WaterMesh::AddTweakBarVars(bar);
    TwAddVarRW(bar, "TransitionSpeed", TW_TYPE_FLOAT, &transitionSpeed, "step=0.1");
}
