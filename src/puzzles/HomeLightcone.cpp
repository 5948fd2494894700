/*
 * Draws a cone model through the Squeeze shader, feeding it one adjustable amount and one fixed
 * distance as uniforms.
 */
#include "puzzles/HomeLightcone.h"

#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

HomeLightcone::HomeLightcone() {
    typeName = "HOMELIGHTCONE";
    wantedModelName = "home_lightcone";
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Squeeze");
    useFrustumCulling = false;
    material.SetUnlit(true);
}

HomeLightcone::~HomeLightcone() = default;

// The squeeze amount is not written, so a saved scene does not carry it.
void HomeLightcone::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HOMELIGHTCONE");
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void HomeLightcone::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    // The bar keeps this pointer and writes through it, so the variable must not outlive the cone.
    TwAddVarRW(bar, "Squeeze", TW_TYPE_FLOAT, &squeeze, "min=0 max=1 step=0.001");
}

void HomeLightcone::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    GL::Uniform1f(shader->GetUniformLocation("squeeze"), squeeze);
    GL::Uniform1f(shader->GetUniformLocation("squeezeDistance"), kSqueezeDistance);
}
