/*
 * Feeds a seed and a scale to the noise shader for a model drawn unlit. Update moves the seed on
 * through NoiseSeedClock, whose timer state lives in the screen, and SetShaderUniforms passes the
 * latest values to the shader. A tween can write the scale between frames through its address.
 */
#include "effects/NoiseScreen.h"

#include "app/Tween.h"
#include "effects/NoiseSeed.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

// The timer starts with a full period, so the seed stays 0 until that has run: with a period of 2,
// for the first two seconds.
NoiseScreen::NoiseScreen(float scale, float period) : noiseScale(scale), seedTimer(period), seedTime(period) {
    typeName = "NOISE_SCREEN";
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Noise");
    material.SetUnlit(true);
}

// A sequence may be tweening the scale when the screen goes.
NoiseScreen::~NoiseScreen() { Tween::RemoveTweensOf(&noiseScale); }

void NoiseScreen::Update(float dt) {
    Entity3D::Update(dt);
    // The screen is often a part of a moving machine: its matrix follows
    // the parent's every frame.
    matrixDirty = true;
    NoiseSeedClock::Step(dt, seedTime, seedTimer, seed, badPeriodReported, "NOISE_SCREEN");
}

// The seed and scale go in after the base's uniforms; a null shader ends the work before any
// location is looked up.
void NoiseScreen::SetShaderUniforms(Shader* shader) {
    Entity::SetShaderUniforms(shader);
    if (!shader) return;
    GL::Uniform1f(shader->GetUniformLocation("seed"), seed);
    GL::Uniform1f(shader->GetUniformLocation("scale"), noiseScale);
}

void NoiseScreen::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("NOISE_SCREEN");
    writer.Key("model");
    writer.String(wantedModelName.c_str());
    WriteNumberJSON(writer, "seedTime", seedTime, 1.0f);
    WriteNumberJSON(writer, "noiseScale", noiseScale, 1.0f);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void NoiseScreen::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "NoiseScale", TW_TYPE_FLOAT, &noiseScale, "step=0.001");
    TwAddVarRW(bar, "SeedTime", TW_TYPE_FLOAT, &seedTime, "step=0.001 min=0");
}
