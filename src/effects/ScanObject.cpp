/*
 * Keeps the parameters of a moving scan band, advances its position with time and passes the
 * values to the shader as uniforms. Update only changes the position; the result reaches the GL
 * when SetShaderUniforms runs for a draw. The JSON writer is split so that a derived kind can put
 * the same scan keys inside its own record.
 */
#include "effects/ScanObject.h"

#include <cmath>

#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

namespace {

// A colour component as the record keeps it, 0 to 255 truncated. A value
// that is no number, or out of range, would be undefined to cast.
int ColourByte(float component) {
    // Infinities are caught here as well as NaN, so positive infinity gives 0 and not 255.
    if (!std::isfinite(component)) return 0;
    const float scaled = component * 255.0f;
    if (scaled <= 0.0f) return 0;
    // A large finite component can overflow to infinity in the multiplication; this test still
    // turns it into 255.
    if (scaled >= 255.0f) return 255;
    // The cast drops the fraction: 0.5 scales to 127.5 and is kept as 127.
    return static_cast<int>(scaled);
}

}  // namespace

ScanObject::ScanObject() {
    typeName = "SCANOBJECT";
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Scan");
}

ScanObject::~ScanObject() = default;

void ScanObject::Update(float dt) {
    Entity3D::Update(dt);
    // Scaling by dt makes the travel independent of the frame rate: at speed 2, half a second adds
    // 1. A negative speed moves the band backwards.
    scanPosition += speed * dt;
}

void ScanObject::SetScanColor(const Color& colour) {
    scanColor.r = colour.r;
    scanColor.g = colour.g;
    scanColor.b = colour.b;
    scanColor.a = colour.a;
}

void ScanObject::SetDirection(float x, float y, float z) { direction = glm::vec3(x, y, z); }

void ScanObject::SetShaderUniforms(Shader* shader) {
    // The base runs before the null test, so it is called even without a shader; only the scan's
    // own uniforms are skipped.
    Entity::SetShaderUniforms(shader);
    if (!shader) return;
    GL::Uniform1f(shader->GetUniformLocation("scanPosition"), scanPosition);
    GL::Uniform1f(shader->GetUniformLocation("scanRepeat"), repeat);
    GL::Uniform1f(shader->GetUniformLocation("scanSpread"), spread);
    GL::Uniform1f(shader->GetUniformLocation("scanFalloff"), falloff);
    GL::Uniform1f(shader->GetUniformLocation("sineSpeed"), sineSpeed);
    GL::Uniform1f(shader->GetUniformLocation("sineMagnitude"), sineMagnitude);
    GL::Uniform4f(shader->GetUniformLocation("scanColor"), scanColor.r, scanColor.g, scanColor.b, scanColor.a);
}

// Writes bare keys without opening an object, so the caller must already be between StartObject
// and EndObject and must not write the same keys itself.
void ScanObject::WriteScanJSON(JsonWriter& writer) {
    WriteNumberJSON(writer, "speed", speed);
    WriteNumberJSON(writer, "repeat", repeat);
    WriteNumberJSON(writer, "spread", spread);
    WriteNumberJSON(writer, "falloff", falloff);
    WriteNumberJSON(writer, "sineSpeed", sineSpeed);
    WriteNumberJSON(writer, "sineMagnitude", sineMagnitude);
    writer.Key("scanColor");
    writer.StartArray();
    for (float component : {scanColor.r, scanColor.g, scanColor.b, scanColor.a}) writer.Int(ColourByte(component));
    writer.EndArray();
    WriteVectorJSON(writer, "direction", direction);
}

void ScanObject::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SCANOBJECT");
    writer.Key("model");
    writer.String(wantedModelName.c_str());
    WriteScanJSON(writer);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The colour entry is given the address of the red component and edits three floats in a row, so
// green and blue must directly follow red in Color.
void ScanObject::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "ScanSpeed", TW_TYPE_FLOAT, &speed, "step=0.1");
    TwAddVarRW(bar, "ScanRepeat", TW_TYPE_FLOAT, &repeat, "step=0.1");
    TwAddVarRW(bar, "ScanSpread", TW_TYPE_FLOAT, &spread, "step=0.01");
    TwAddVarRW(bar, "ScanFalloff", TW_TYPE_FLOAT, &falloff, "step=0.01");
    // The bars edit red, green and blue; the band's alpha keeps its value.
    TwAddVarRW(bar, "ScanColor", TW_TYPE_COLOR3F, &scanColor.r, "");
    TwAddVarRW(bar, "SineSpeed", TW_TYPE_FLOAT, &sineSpeed, "step=0.001");
    TwAddVarRW(bar, "SineMagnitude", TW_TYPE_FLOAT, &sineMagnitude, "step=0.01");
}
