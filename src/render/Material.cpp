/*
 * Stores how an object is shaded, saves it as JSON and turns it into GL state for a draw. The
 * setters only store values; nothing reaches the GL until SetUniforms binds textures to fixed
 * units, uploads the numbers and calls ApplyBlendMode for blending and depth. That state outlives
 * the draw, so ResetRenderState has to run before code that counts on the usual settings. GL state
 * is changed through the GL wrappers, as their cache would otherwise go stale.
 */
#include "render/Material.h"

#include <cmath>

#include "app/Log.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"

void Material::Copy(const Material& other) { *this = other; }

void Material::SetColor(const Color& value) { color = value; }
void Material::SetSpecularValue(const Color& value) { specularValue = value; }
void Material::SetSpecularIntensity(float value) { specularIntensity = value; }
void Material::SetSpecularTexture(Texture2D* texture) { specularTexture = texture; }
void Material::SetNormalTexture(Texture2D* texture) { normalTexture = texture; }
void Material::SetDisplaceTexture(Texture2D* texture) { displaceTexture = texture; }
void Material::SetEnvMap(TextureCubemap* cubemap) { envMap = cubemap; }
void Material::SetGlossTexture(Texture2D* texture) { glossTexture = texture; }
void Material::SetEnvStrength(float value) { envStrength = value; }
void Material::SetAmbientCubemap(TextureCubemap* cubemap) { ambientCubemap = cubemap; }
void Material::SetUnlit(bool on) { unlit = on; }
void Material::SetVertexLit(bool on) { vertexLit = on; }
// Takes any number; SetUniforms applies only 0 to 10 and leaves blending and depth as they are for
// the rest.
void Material::SetBlendMode(int mode) { blendMode = mode; }
void Material::SetAlpha(float value) { alpha = value; }
void Material::SetAlphaDiscardLimit(float value) { alphaDiscardLimit = value; }
// SetAmbientCubemap leaves the flag alone, so this has to follow it for the two to agree.
void Material::UpdateAmbientFlag() { usesAmbientCubemap = ambientCubemap != nullptr; }

namespace {

// Truncated, as the readers divide by 255 again; a value that is no number
// writes 0 so that the array keeps its length.
int ColourByte(float value) { return std::isfinite(value) ? static_cast<int>(value * 255.0f) : 0; }

// Writes three or four integers, not clamped: 0.5 becomes 127 and 2.0 becomes 510.
void WriteColour(JsonWriter& writer, const char* key, const Color& c, bool withAlpha) {
    writer.Key(key);
    writer.StartArray();
    writer.Int(ColourByte(c.r));
    writer.Int(ColourByte(c.g));
    writer.Int(ColourByte(c.b));
    if (withAlpha) writer.Int(ColourByte(c.a));
    writer.EndArray();
}

// A value that is no number is left out: read back, the key's default
// stands in for it.
void WriteNumberUnless(JsonWriter& writer, const char* key, float value, float byDefault) {
    // The comparison is exact, so a value a hair off the default is still written.
    if (value == byDefault || !std::isfinite(value)) return;
    writer.Key(key);
    writer.Double(value);
}

// Only named resources can be found again; a framebuffer's or a text's
// texture has no name and is left out.
void WriteName(JsonWriter& writer, const char* key, const Texture2D* texture) {
    if (!texture || texture->name.empty()) return;
    writer.Key(key);
    writer.String(texture->name.c_str(), static_cast<rapidjson::SizeType>(texture->name.size()));
}

}  // namespace

// Writes bare key and value pairs, so the caller must have a JSON object open and close it
// afterwards.
void Material::WriteJSON(JsonWriter& writer) const {
    if (color.r != 1.0f || color.g != 1.0f || color.b != 1.0f || color.a != 1.0f)
        WriteColour(writer, "color", color, true);
    // The specular colour's alpha never reaches a shader, and the readers
    // make it 1: only r, g and b tell whether there is one. Its intensity
    // goes with it, as the two are uploaded together.
    const bool specular = specularValue.r != 0.0f || specularValue.g != 0.0f || specularValue.b != 0.0f;
    // A specular colour brings its intensity along even at the default 1: (0.5, 0, 0) at 1 writes
    // specularIntensity 1.0 and specularValue [127, 0, 0]. With a black colour the intensity
    // appears only when it differs from 1.
    if ((specular || specularIntensity != 1.0f) && std::isfinite(specularIntensity)) {
        writer.Key("specularIntensity");
        writer.Double(specularIntensity);
    }
    if (specular) WriteColour(writer, "specularValue", specularValue, false);
    WriteName(writer, "texture", diffuseTexture);
    WriteName(writer, "normal", normalTexture);
    WriteName(writer, "specular", specularTexture);
    WriteName(writer, "displaceTexture", displaceTexture);
    WriteName(writer, "envMap", envMap);
    WriteNumberUnless(writer, "envStrength", envStrength, 0.0f);
    WriteName(writer, "gloss", glossTexture);
    if (unlit) {
        writer.Key("unlit");
        writer.Bool(true);
    }
    if (vertexLit) {
        writer.Key("vertexLit");
        writer.Bool(true);
    }
    if (blendMode != 1) {
        writer.Key("blend");
        writer.Int(blendMode);
    }
    WriteNumberUnless(writer, "alpha", alpha, 1.0f);
    WriteNumberUnless(writer, "alphaDiscardLimit", alphaDiscardLimit, 1.0f);
}

// The uniform calls act on the program in use, so shader must be that program by then. A location
// of -1 means the shader lacks the uniform, and the GL ignores an upload to it.
void Material::SetUniforms(Shader* shader) {
    if (!shader) return;
    if (diffuseTexture) {
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindTexture2D(diffuseTexture->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("diffuseSampler"), 0);
        GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), alpha);
        // Drawing through a material never samples mipmaps.
        const GLenum filter = diffuseTexture->nearestFilter ? GL_NEAREST : GL_LINEAR;
        // Filter and wrap belong to the texture bound on the active unit, so they have to come
        // after the bind above.
        GL::SetMinFilter(filter);
        GL::SetMagFilter(filter);
        const GLenum wrap = diffuseTexture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GL::SetWrap(wrap, wrap);
    }

    const int diffuseValue = shader->GetUniformLocation("diffuseValue");
    if (diffuseValue != -1) GL::Uniform4f(diffuseValue, color.r, color.g, color.b, color.a);

    // A specular texture takes precedence: the plain colour and its intensity are then not
    // uploaded.
    if (specularTexture) {
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(specularTexture->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("specularSampler"), 1);
    } else {
        const int specular = shader->GetUniformLocation("specularValue");
        if (specular != -1) {
            GL::Uniform1f(shader->GetUniformLocation("specularIntensity"), specularIntensity);
            GL::Uniform3f(specular, specularValue.r, specularValue.g, specularValue.b);
        }
    }

    if (normalTexture) {
        GL::ActiveTexture(GL_TEXTURE2);
        GL::BindTexture2D(normalTexture->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("normalSampler"), 2);
    }

    // The fallback cube map is kept in envMap, so later draws skip the lookup and WriteJSON sees
    // it too. While it is missing, each draw looks again.
    if (envStrength > 0.0f) {
        if (!envMap) {
            envMap = ResourceManager::GetInstance()->GetCubemap("unifiedCube", true);
            if (!envMap) {
                // Without a cube map there is nothing to reflect: the object
                // draws as if it had no environment map. Said once, not per draw.
                static bool reported = false;
                if (!reported) Log::Write("Environment map \"unifiedCube\" is missing; reflections are off.");
                reported = true;
            }
        }
        // A shader without environmentSampler gets neither the strength nor the gloss texture.
        const int environment = shader->GetUniformLocation("environmentSampler");
        if (envMap && environment != -1) {
            GL::ActiveTexture(GL_TEXTURE3);
            GL::BindTextureCubemap(envMap->GetTextureId());
            GL::Uniform1i(environment, 3);
            GL::Uniform1f(shader->GetUniformLocation("environmentStrength"), envStrength);
            if (glossTexture) {
                GL::ActiveTexture(GL_TEXTURE4);
                GL::BindTexture2D(glossTexture->GetTextureId());
                GL::Uniform1i(shader->GetUniformLocation("glossSampler"), 4);
            }
        }
    }

    if (blendMode >= 0 && blendMode <= 10) ApplyBlendMode(blendMode);

    // Anything within 0.001 of 1 counts as 1: 0.9995 is not uploaded, 0.99 is.
    if (std::fabs(alphaDiscardLimit - 1.0f) > 0.001f)
        GL::Uniform1f(shader->GetUniformLocation("alphaLimit"), alphaDiscardLimit);

    // Each call reads three floats starting at x, so y and z must follow it directly in memory.
    if (waveEnabled) {
        GL::Uniform3fv(shader->GetUniformLocation("waveAmplitude"), 1, &waveAmplitude.x);
        GL::Uniform3fv(shader->GetUniformLocation("waveOffset"), 1, &waveOffset.x);
        GL::Uniform3fv(shader->GetUniformLocation("waveLength"), 1, &waveLength.x);
    }
}

// Each mode sets only the states it names; the others stay as the previous draw left them until
// ResetRenderState.
void Material::ApplyBlendMode(int mode) {
    switch (mode) {
        case 0:
            GL::SetBlendEnabled(false);
            break;
        case 1:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            GL::DepthMask(true);
            break;
        // Still depth-tested but writes no depth, so later objects behind it are not hidden by it.
        case 2:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            GL::DepthMask(false);
            break;
        // Additive: source 0.6 at alpha 0.5 over 0.2 gives 0.6 * 0.5 + 0.2 = 0.5.
        case 3:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case 4:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
            GL::DepthMask(false);
            break;
        // Multiplies what is there by the source: 0.5 over 0.8 gives 0.4.
        case 5:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        case 6:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
            GL::DepthMask(true);
            // With the depth test on, every fragment passes and overwrites the stored depth,
            // nearer or not.
            GL::DepthFunc(GL_ALWAYS);
            break;
        case 7:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // With the test off the GL writes no depth either, whatever the mask says.
            GL::SetDepthTestEnabled(false);
            GL::DepthFunc(GL_ALWAYS);
            break;
        case 8:
            // Only where blending is already on does this take effect.
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
            // GL_MAX keeps the larger value per channel and ignores the blend factors. It stays in
            // force until ResetRenderState restores GL_FUNC_ADD.
            GL::BlendEquation(GL_MAX);
            break;
        case 9:
            GL::SetBlendEnabled(true);
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            GL::DepthMask(true);
            GL::SetDepthTestEnabled(false);
            GL::DepthFunc(GL_ALWAYS);
            break;
        // glClear obeys the depth mask, so the mask must be on for this to clear anything.
        case 10:
            // Drawn in the late pass: over everything drawn before it.
            GL::Clear(GL_DEPTH_BUFFER_BIT);
            break;
        default:
            break;
    }
}

// Leaves the blend factors alone, since each mode that turns blending on sets its own.
void Material::ResetRenderState() {
    GL::UnbindTextureUnits(GL_TEXTURE0, GL_TEXTURE3);
    // Fixes which unit is active afterwards, whatever the unbinding left.
    GL::ActiveTexture(GL_TEXTURE3);
    GL::SetBlendEnabled(false);
    // Needed before the next depth clear as well as for drawing, because a mask left off by modes
    // 2 or 4 would block both.
    GL::DepthMask(true);
    GL::SetDepthTestEnabled(true);
    GL::DepthFunc(GL_LESS);
    GL::BlendEquation(GL_FUNC_ADD);
}
