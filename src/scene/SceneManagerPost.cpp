// The full-screen passes: FXAA, the post-processing chain, the spread
// effects, depth of field and the glow layer. Drawn one by one, each reads
// the current ring buffer and, unless it blends in place, writes the next
// one. The optimised chain (the game's) draws the same picture in fewer
// passes, as its plan says: no pass whose settings change no pixel, one
// generated program for the per-pixel passes that follow one another, the
// scene buffers left as the passes drawn one by one leave them, or owed to
// their readers when the last program draws into the window.
#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "app/Random.h"
#include "scene/Entity3D.h"
#include "scene/HalfSizeBokeh.h"
#include "scene/PostChainShader.h"
#include "scene/RingLeftovers.h"
#include "scene/SceneManager.h"

namespace {

const glm::mat4 kIdentity(1.0f);

// A pass whose shader the library lacks is skipped rather than drawn as a
// blank frame.
Shader* UseShader(const char* name) {
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(name);
    if (shader) GL::UseProgram(shader->GetProgram());
    return shader;
}

int At(const Shader* shader, const char* key) { return shader->GetUniformLocation(key); }

void SetScreenSize(const Shader* shader) {
    GL::Uniform2f(At(shader, "screenSize"), static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
}

void BindUnit1(GLuint texture) {
    GL::ActiveTexture(GL_TEXTURE1);
    GL::BindTexture2D(texture);
    GL::ActiveTexture(GL_TEXTURE0);
}

// A texture left on unit 1 could be the target of a later draw; no later
// shader may sample it there by accident.
void UnbindUnit1() { BindUnit1(0); }

GLuint TextureId(const Texture2D* texture) { return texture ? texture->GetTextureId() : 0; }

// Depth as a ring pass leaves it: cleared, for what draws into the buffer
// later (the 2D layer, overlays) and for a scene drawn over it.
void ClearDepthOf(const Framebuffer* framebuffer) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
    GL::DepthMask(true);
    GL::Clear(GL_DEPTH_BUFFER_BIT);
}

// The colour of one scene buffer copied into another: the pass that follows
// overwrites only some of its pixels, or nothing follows.
void CopyColor(const Framebuffer* from, const Framebuffer* to) {
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, from->name);
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->name);
    GL::BlitColor(std::min(from->width, to->width), std::min(from->height, to->height));
    ClearDepthOf(to);
}

float RandomSeed() { return static_cast<float>(RandomUInt32()) * (1.0f / 4294967296.0f); }

// The strongest grain whose pixels, taken whole, stay within 8 of 255 of the
// grain blended between pixels.
constexpr float kFaintestGrainSeen = 0.03f;

// The step of the scan-line wrap; a pattern whose period divides it scrolls
// without a jump.
constexpr double kScanlinePeriod = 12.0;

// With more wedges than the rim of the circle has pixels, every wedge is
// thinner than a pixel and further ones change nothing on screen; a larger
// step count draws this many instead of making a GL object for each.
int MostKaleidoscopeSteps(float radius) {
    return std::max(1, static_cast<int>(std::ceil(2.0 * M_PI * static_cast<double>(radius))));
}

}  // namespace

float SceneManager::WrapScanlineOffset(float offset) {
    if (!(offset >= static_cast<float>(kScanlinePeriod))) return offset;
    // No remainder of infinity: the lines restart at the top.
    if (std::isinf(offset)) return 0.0f;
    // One remainder instead of a subtraction per period: the same result for
    // ordinary offsets, and an end for huge ones.
    float wrapped = static_cast<float>(std::fmod(static_cast<double>(offset), kScanlinePeriod));
    // The remainder may round up to the period itself in single precision.
    while (wrapped >= static_cast<float>(kScanlinePeriod))
        wrapped = static_cast<float>(static_cast<double>(wrapped) - kScanlinePeriod);
    return wrapped;
}

// The quad overwrites every pixel's colour; only the depth is cleared.
void SceneManager::DrawIntoNextFramebuffer(Shader* shader) {
    Framebuffer* next = NextFramebuffer(currentFramebuffer);
    ClearDepthOf(next);
    DrawFullScreenPass(&currentFramebuffer->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
    currentFramebuffer = next;
}

void SceneManager::ApplyFXAA() {
    if (!currentFramebuffer) return;
    if (!OptimizesChain()) {
        Framebuffer* next = NextFramebuffer(currentFramebuffer);
        DrawFxaa(currentFramebuffer, next);
        currentFramebuffer = next;
        return;
    }
    const unsigned fxaa = PostChainPlan::Bit(PostChainPlan::Fxaa);
    if (!chainApproximates && !NextChainDraw(fxaa)) BeginChain(false, true);
    if (chainApproximates) {
        // Into buffer C, whatever came before: the per-pixel passes read it
        // there and owe A and B their pictures.
        Framebuffer* target = ChainBuffer(2);
        DrawFxaa(currentFramebuffer, target);
        currentFramebuffer = target;
        return;
    }
    const PostChainPlan::Draw* draw = NextChainDraw(fxaa);
    if (!draw) return;
    ++chainNextDraw;
    Framebuffer* target = ChainBuffer(draw->target);
    DrawFxaa(currentFramebuffer, target);
    currentFramebuffer = target;
}

// Most pixels have no edge to smooth and keep their colour: the frame is
// copied into the target first, and the shader drops those pixels.
void SceneManager::DrawFxaa(Framebuffer* source, Framebuffer* target) {
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("FXAA");
    if (!shader || !target) return;
    CopyColor(source, target);
    GL::UseProgram(shader->GetProgram());
    GL::Uniform1f(At(shader, "targetWidth"), static_cast<float>(source->width));
    GL::Uniform1f(At(shader, "targetHeight"), static_cast<float>(source->height));
    GL::Uniform1f(At(shader, "spanMax"), fxaaSpanMax);
    GL::Uniform1f(At(shader, "reduceMul"), 1.0f / fxaaSpanMax);
    GL::Uniform1f(At(shader, "reduceMin"), 1.0f / (fxaaSpanMax * 16.0f));
    GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
    DrawFullScreenPass(&source->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
}

void SceneManager::ApplyChroma() {
    if (!currentFramebuffer) return;
    Shader* shader = UseShader("Chroma");
    if (!shader) return;
    SetScreenSize(shader);
    GL::Uniform1f(At(shader, "magnitude"), static_cast<float>(WindowWidth) / 1280.0f * chromaMagnitude * -0.075f);
    DrawIntoNextFramebuffer(shader);
}

void SceneManager::ApplyDisplace() {
    if (!currentFramebuffer) return;
    Shader* shader = UseShader("Displace");
    if (!shader) return;
    BindUnit1(displacementTexture ? displacementTexture->GetTextureId() : 0);
    GL::Uniform1i(At(shader, "baseSampler"), 1);
    GL::Uniform2f(At(shader, "offset"), displacementOffset.x, displacementOffset.y);
    GL::Uniform2f(At(shader, "magnitude"), static_cast<float>(WindowWidth) / 1280.0f * displacementMagnitude.x,
                  static_cast<float>(WindowHeight) / 720.0f * displacementMagnitude.y);
    SetScreenSize(shader);
    GL::Uniform1f(At(shader, "alphaMultiplier"), 1.0f);
    DrawIntoNextFramebuffer(shader);
    UnbindUnit1();
}

void SceneManager::ApplyScanlines() {
    scanlineOffset = WrapScanlineOffset(scanlineOffset);
    if (!currentFramebuffer) return;
    Shader* shader = UseShader("Scanline");
    if (!shader) return;
    Texture2D* lines = ResourceManager::GetInstance()->GetTexture("scanline", true);
    BindUnit1(lines ? lines->GetTextureId() : 0);
    GL::Uniform1i(At(shader, "baseSampler"), 1);
    GL::Uniform1f(At(shader, "alpha"), scanlineAlpha);
    GL::Uniform1f(At(shader, "offset"), scanlineOffset);
    GL::Uniform1f(At(shader, "scale"), scanlineScale);
    SetScreenSize(shader);
    GL::Uniform1f(At(shader, "alphaMultiplier"), 1.0f);
    DrawIntoNextFramebuffer(shader);
    UnbindUnit1();
}

void SceneManager::ApplyColorBalance() {
    if (!currentFramebuffer) return;
    Shader* shader = UseShader("CSB");
    if (!shader) return;
    GL::Uniform1f(At(shader, "contrast"), colorBalanceContrast + colorBalanceOffset);
    GL::Uniform1f(At(shader, "saturation"), colorBalanceSaturation + colorBalanceOffset);
    GL::Uniform1f(At(shader, "brightness"), brightnessFlash + colorBalanceBrightness);
    GL::Uniform1f(At(shader, "alphaMultiplier"), 1.0f);
    DrawIntoNextFramebuffer(shader);
}

void SceneManager::ApplyDepthOfField() {
    if (!currentFramebuffer) return;
    Framebuffer* next = NextFramebuffer(currentFramebuffer);
    DrawDepthOfField(currentFramebuffer, next, false);
    currentFramebuffer = next;
}

void SceneManager::DrawDepthOfField(Framebuffer* source, Framebuffer* target, bool halfSize) {
    if (!target) return;
    if (halfSize) {
        if (!halfSizeBokeh) halfSizeBokeh = std::make_unique<HalfSizeBokeh>();
        HalfSizeBokeh::Settings settings;
        settings.blurAmount = dofBlurAmount;
        settings.threshold = dofThreshold;
        settings.gain = dofGain;
        settings.bias = dofBias;
        settings.focusStart = dofFocusStart;
        settings.focusEnd = dofFocusEnd;
        settings.falloff = dofFocusFalloff;
        settings.nearPlane = camera3D.nearPlane;
        settings.farPlane = camera3D.farPlane;
        halfSizeBokeh->Draw(source, target, settings);
        return;
    }
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Bokeh");
    if (!shader) return;
    ClearDepthOf(target);
    GL::UseProgram(shader->GetProgram());
    SetScreenSize(shader);
    GL::Uniform1f(At(shader, "maxBlur"), dofBlurAmount);
    GL::Uniform1f(At(shader, "threshold"), dofThreshold);
    GL::Uniform1f(At(shader, "gain"), dofGain);
    GL::Uniform1f(At(shader, "bias"), dofBias);
    GL::Uniform1f(At(shader, "ndofstart"), dofFocusStart);
    GL::Uniform1f(At(shader, "fdofstart"), dofFocusEnd);
    GL::Uniform1f(At(shader, "falloff"), dofFocusFalloff);
    GL::Uniform1f(At(shader, "nearPlane"), camera3D.nearPlane);
    GL::Uniform1f(At(shader, "farPlane"), camera3D.farPlane);
    BindUnit1(source->depthTexture.GetTextureId());
    GL::Uniform1i(At(shader, "depthSampler"), 1);
    DrawFullScreenPass(&source->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
    UnbindUnit1();
}

void SceneManager::ApplyNoise() {
    if (!currentFramebuffer || !noiseTexture) return;
    Shader* shader = UseShader("NoisePattern");
    if (!shader) return;
    const auto setPattern = [&]() {
        GL::Uniform1f(At(shader, "seed"), RandomSeed());
        GL::Uniform1f(At(shader, "scale"), noiseScale);
        GL::Uniform2f(At(shader, "offset"), noiseOffset.x, noiseOffset.y);
        GL::Uniform1f(At(shader, "alpha"), noiseAlpha * 0.5f);
    };
    setPattern();
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::SetBlendEnabled(true);
    GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);
    DrawFullScreenPass(noiseTexture, shader, true, 10.0f, true, false, kIdentity, kIdentity);

    // The same pattern again at half the resolution, stretched over the
    // frame: a second grain twice as coarse.
    // The quad covers the whole half-size buffer: no clear.
    if (!HalfFramebufferA) return;
    GL::BindFramebuffer(GL_FRAMEBUFFER, HalfFramebufferA->name);
    GL::UseProgram(shader->GetProgram());
    setPattern();
    DrawFullScreenPass(noiseTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);

    GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);
    Shader* stretch = PostChainShader::GetStretch();
    if (stretch) GL::UseProgram(stretch->GetProgram());
    DrawFullScreenPass(&HalfFramebufferA->colorTexture, stretch, true, 10.0f, true, false, kIdentity, kIdentity);
}

void SceneManager::ApplyColorSpread() {
    Shader* shader = UseShader("ColorSpread");
    if (!shader) return;
    GL::Uniform1f(At(shader, "progress"), colorSpreadProgress);
    GL::Uniform1f(At(shader, "nearPlane"), 1.0f);
    GL::Uniform1f(At(shader, "farPlane"), 2000.0f);
    GL::Uniform1f(At(shader, "horizontalWaveTime"), colorSpreadHorizontalWaveTime);
    GL::Uniform1f(At(shader, "verticalWaveTime"), colorSpreadVerticalWaveTime);
    GL::Uniform3f(At(shader, "tint"), colorSpreadTint.r, colorSpreadTint.g, colorSpreadTint.b);
    ApplySpread(shader, false);
}

void SceneManager::ApplyNoiseSpread() {
    Shader* shader = UseShader("NoiseSpread");
    if (!shader) return;
    GL::Uniform1f(At(shader, "progress"), noiseSpreadProgress);
    GL::Uniform1f(At(shader, "nearPlane"), 1.0f);
    GL::Uniform1f(At(shader, "farPlane"), 2000.0f);
    GL::Uniform1f(At(shader, "horizontalWaveTime"), noiseSpreadHorizontalWaveTime);
    GL::Uniform1f(At(shader, "verticalWaveTime"), noiseSpreadVerticalWaveTime);
    GL::Uniform1f(At(shader, "alphaMultiplier"), noiseSpreadAlphaMultiplier);
    ApplySpread(shader, true);
}

// Ends on the buffer it started from, now holding the effect over the
// scene's depth, so what draws after it is still depth-tested.
void SceneManager::ApplySpread(Shader* shader, bool seeded) {
    Framebuffer* source = currentFramebuffer;
    if (!source) {
        GL::UseProgram(0);
        return;
    }
    Framebuffer* next = NextFramebuffer(source);
    currentFramebuffer = next;
    GL::BindFramebuffer(GL_FRAMEBUFFER, next->name);
    BindUnit1(source->depthTexture.GetTextureId());
    GL::Uniform1i(At(shader, "depthSampler"), 1);
    if (seeded) GL::Uniform1f(At(shader, "seed"), RandomFloat(0.0f, 1.0f));
    // The scratch picture covers the buffer and its depth is never read:
    // no clear.
    DrawFullScreenPass(&source->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
    UnbindUnit1();

    GL::BindFramebuffer(GL_FRAMEBUFFER, source->name);
    GL::DepthMask(false);
    DrawFullScreenPass(&next->colorTexture, ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit"), false, 10.0f,
                       false, false, kIdentity, kIdentity);
    GL::DepthMask(true);
    currentFramebuffer = source;
    GL::BindFramebuffer(GL_FRAMEBUFFER, source->name);
}

void SceneManager::ApplyKaleidoscope() {
    if (!currentFramebuffer) return;
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);
    const int steps = std::min(kaleidoscopeSteps, MostKaleidoscopeSteps(std::max(W, H)));
    // Made for the steps first asked for; later growth adds what is missing.
    while (steps > 0 && static_cast<int>(kaleidoscopeVertexArrays.size()) < steps) {
        GLuint vertexArray = 0, positions = 0, texCoords = 0;
        GL::GenVertexArrays(&vertexArray);
        GL::GenBuffers(&positions);
        GL::GenBuffers(&texCoords);
        GL::BindVertexArray(vertexArray);
        GL::CheckError();
        GL::BindArrayBuffer(positions);
        GL::BufferData(GL_ARRAY_BUFFER, 36, nullptr, GL_STATIC_DRAW);
        GL::BindArrayBuffer(texCoords);
        GL::BufferData(GL_ARRAY_BUFFER, 24, nullptr, GL_STATIC_DRAW);
        kaleidoscopeVertexArrays.push_back(vertexArray);
        kaleidoscopePositionBuffers.push_back(positions);
        kaleidoscopeTexCoordBuffers.push_back(texCoords);
    }
    GL::BindVertexArray(0);

    Framebuffer* source = currentFramebuffer;
    Framebuffer* target = source == FramebufferA ? FramebufferB : FramebufferA;
    if (!target) return;
    currentFramebuffer = target;
    GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
    if (steps <= 0) return;

    Shader* shader = UseShader("DiffTex_Unlit");
    if (!shader) return;
    GL::Uniform1f(At(shader, "alphaMultiplier"), 1.0f);
    GL::Uniform4f(At(shader, "diffuseValue"), 1.0f, 1.0f, 1.0f, 1.0f);
    const glm::mat4 projection = glm::ortho(0.0f, W, 0.0f, H, 0.0f, 10.0f);
    GL::UniformMatrix4fv(At(shader, "projectionMatrixUniform"), glm::value_ptr(projection));
    GL::UniformMatrix4fv(At(shader, "viewMatrixUniform"), glm::value_ptr(kIdentity));
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(source->colorTexture.GetTextureId());
    GL::SetMagFilter(GL_LINEAR);
    GL::SetMinFilter(GL_LINEAR);
    GL::Uniform1i(At(shader, "diffuseSampler"), 0);
    GL::SetDepthTestEnabled(false);
    GL::SetBlendEnabled(false);

    const int position = shader->GetAttributeLocation(ShaderKeys::VertexPositionAttribute);
    const int texCoord = shader->GetAttributeLocation(ShaderKeys::TextureCoordAttribute);
    for (int i = 0; i < steps; ++i) {
        const KaleidoscopeWedge wedge = ComputeKaleidoscopeWedge(i, steps, kaleidoscopeAmount, kaleidoscopeInvert, W, H);
        if (!wedge.drawn) continue;
        const size_t k = static_cast<size_t>(i);
        GL::BindVertexArray(kaleidoscopeVertexArrays[k]);
        GL::BindArrayBuffer(kaleidoscopePositionBuffers[k]);
        if (position > -1) {
            GL::EnableVertexAttribArray(static_cast<GLuint>(position));
            GL::VertexAttribPointer(static_cast<GLuint>(position), 3, 0);
        }
        GL::BindArrayBuffer(kaleidoscopeTexCoordBuffers[k]);
        if (texCoord > -1) {
            GL::EnableVertexAttribArray(static_cast<GLuint>(texCoord));
            GL::VertexAttribPointer(static_cast<GLuint>(texCoord), 2, 0);
        }
        GL::BufferData(GL_ARRAY_BUFFER, sizeof wedge.texCoords, wedge.texCoords, GL_DYNAMIC_DRAW);
        GL::BindArrayBuffer(kaleidoscopePositionBuffers[k]);
        GL::BufferData(GL_ARRAY_BUFFER, sizeof wedge.positions, wedge.positions, GL_DYNAMIC_DRAW);
        GL::UniformMatrix4fv(At(shader, "modelMatrixUniform"), glm::value_ptr(kIdentity));
        GL::DrawArrays(3);
        GL::BindArrayBuffer(0);
    }
    GL::BindVertexArray(0);
    GL::UseProgram(0);
    GL::SetDepthTestEnabled(true);
}

SceneManager::KaleidoscopeWedge SceneManager::ComputeKaleidoscopeWedge(int index, int steps, float amount,
                                                                       bool invert, float width, float height) {
    KaleidoscopeWedge wedge;
    if (steps <= 0) return wedge;
    const double twoPi = 2.0 * M_PI;
    const float stepAngle = static_cast<float>(twoPi / steps);
    const float a0 = static_cast<float>(index) * stepAngle;
    if (!(static_cast<double>(a0) / twoPi < amount)) return wedge;
    const float p = std::min(1.0f, static_cast<float>((amount - a0 / twoPi) / (stepAngle / twoPi)));
    const float a1 = (static_cast<float>(index) + p) * stepAngle;
    const float R = std::max(width, height), cx = width * 0.5f, cy = height * 0.5f;
    const float positions[9] = {cx - R * std::cos(a0), cy + R * std::sin(a0), 0.0f, cx, cy, 0.0f,
                                cx - R * std::cos(a1), cy + R * std::sin(a1), 0.0f};
    float texCoords[6] = {-0.5f, 0.5f, 0.5f, 0.5f, 0.5f - p * std::cos(stepAngle), 0.5f + p * std::sin(stepAngle)};
    // Alternate wedges mirrored, so neighbours meet edge to edge.
    if ((index % 2 == 0) == invert) {
        std::swap(texCoords[0], texCoords[4]);
        std::swap(texCoords[1], texCoords[5]);
    }
    wedge.drawn = true;
    std::copy(positions, positions + 9, wedge.positions);
    std::copy(texCoords, texCoords + 6, wedge.texCoords);
    return wedge;
}

void SceneManager::RenderGlowBlur() {
    if (!halfFramebuffer1 || !halfFramebuffer2) return;
    camera3D.UpdateView();
    camera3D.UpdateProjection(WindowWidth, WindowHeight);
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    modelMatrix = kIdentity;

    currentFramebuffer = halfFramebuffer1;
    GL::BindFramebuffer(GL_FRAMEBUFFER, halfFramebuffer1->name);
    GL::Viewport(halfFramebuffer1->width, halfFramebuffer1->height);
    const auto glows = [](Entity* entity) {
        auto* entity3D = dynamic_cast<Entity3D*>(entity);
        return entity3D && entity3D->glow;
    };
    bool silhouettes = false;
    for (size_t i = 0; i < entities3D.size() && !silhouettes; ++i) {
        silhouettes = entities3D[i]->glow;
        for (Entity* child : entities3D[i]->children) silhouettes = silhouettes || glows(child);
    }
    // Nothing glows in most frames: the layer is then black, and stays the
    // black it was last cleared to; blurring black would only cost two
    // passes.
    if (!silhouettes && glowLayerBlack) return;
    GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL::DepthMask(true);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glowLayerBlack = !silhouettes;
    if (!silhouettes) return;
    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* root = entities3D[i];
        if (root->glow) root->DrawBlurMask();
        for (Entity* child : root->children)
            if (glows(child)) static_cast<Entity3D*>(child)->DrawBlurMask();
    }

    Shader* shader = UseShader("Blur");
    if (!shader) return;
    GL::Uniform1f(At(shader, "blurAmount"), blurAmount);
    const float quarterTurn = static_cast<float>(M_PI / 2.0);
    for (int i = 0; i < 2; ++i) {
        GL::UseProgram(shader->GetProgram());
        const float angle = static_cast<float>(i) * quarterTurn;
        GL::Uniform2f(At(shader, "blurDirection"), std::cos(angle), std::sin(angle));
        Framebuffer* from = currentFramebuffer == halfFramebuffer1 ? halfFramebuffer1 : halfFramebuffer2;
        Framebuffer* to = from == halfFramebuffer1 ? halfFramebuffer2 : halfFramebuffer1;
        currentFramebuffer = to;
        GL::BindFramebuffer(GL_FRAMEBUFFER, to->name);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawFullScreenPass(&from->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
    }
}

// What each pass's shader does with its settings: where it computes the
// identity (a shift of 0, a blend of alpha 0, factors of 1), every pixel
// keeps its colour, and drawing it would only copy the frame.
bool SceneManager::PassChangesPixels(PostChainPlan::Pass pass) const {
    switch (pass) {
        case PostChainPlan::DepthOfField:
            // The shader blurs only above a blur amount of 0; a blur whose
            // farthest tap moves too little to change a pixel by 8 levels
            // changes nothing an eye can see.
            if (approximatePostChain && OptimizesChain()) return HalfSizeBokeh::MovesAnySample(dofBlurAmount);
            return dofBlurAmount > 0.0f;
        case PostChainPlan::Fxaa:
            return true;
        case PostChainPlan::Chroma:
            return static_cast<float>(WindowWidth) / 1280.0f * chromaMagnitude * -0.075f != 0.0f;
        case PostChainPlan::Noise:
            // Without its texture the pass draws nothing.
            return noiseTexture && !(noiseAlpha * 0.5f <= 0.0f);
        case PostChainPlan::Displace:
            return static_cast<float>(WindowWidth) / 1280.0f * displacementMagnitude.x != 0.0f ||
                   static_cast<float>(WindowHeight) / 720.0f * displacementMagnitude.y != 0.0f;
        case PostChainPlan::Scanlines:
            return !(scanlineAlpha <= 0.0f);
        case PostChainPlan::ColorBalance:
            return colorBalanceContrast + colorBalanceOffset != 1.0f ||
                   colorBalanceSaturation + colorBalanceOffset != 1.0f ||
                   brightnessFlash + colorBalanceBrightness != 1.0f;
        default:
            return true;
    }
}

bool SceneManager::OptimizesChain() const { return optimizePostChain && !kaleidoscopeOn; }

PostChainPlan::Request SceneManager::ChainRequest(bool withDepthOfField, bool withFxaa) const {
    using Plan = PostChainPlan;
    PostChainPlan::Request request;
    const struct {
        Plan::Pass pass;
        bool on;
    } passes[] = {{Plan::DepthOfField, withDepthOfField}, {Plan::Fxaa, withFxaa},
                  {Plan::Chroma, chromaOn},               {Plan::Noise, noiseOn},
                  {Plan::Displace, displaceOn},           {Plan::Scanlines, scanlinesOn},
                  {Plan::ColorBalance, colorBalanceOn}};
    for (const auto& entry : passes) {
        if (!entry.on) continue;
        request.on |= Plan::Bit(entry.pass);
        if (PassChangesPixels(entry.pass)) request.changes |= Plan::Bit(entry.pass);
    }
    request.mayEndInWindow = chainMayEndInWindow;
    request.foldsGrain = approximatePostChain && OptimizesChain() && GrainIsFaint();
    // The debt's programs read buffer C, which is ring index 2 only for a
    // chain that starts in A.
    request.mayOwe = approximatePostChain && OptimizesChain() && chainMayEndInWindow && chainStart == FramebufferA;
    return request;
}

void SceneManager::BeginChain(bool withDepthOfField, bool withFxaa) {
    chainStart = currentFramebuffer;
    chainNextDraw = 0;
    chainWithDepthOfField = withDepthOfField;
    // Only from the chain's first pass, which FXAA always follows.
    chainApproximates = withFxaa && ChainMayApproximate();
    chainPlan = chainApproximates ? nullptr : &PostChainPlan::For(ChainRequest(withDepthOfField, withFxaa));
}

bool SceneManager::ChainMayApproximate() const {
    if (!approximatePostChain || !OptimizesChain() || !chainMayEndInWindow) return false;
    // The displacement resamples the chroma's picture; resampled once at the
    // two offsets together, hard edges come out sharper than twice over, by
    // more than an eye forgives on one pixel in a thousand. The plan draws
    // the two apart.
    if (chromaOn && PassChangesPixels(PostChainPlan::Chroma) && displaceOn &&
        PassChangesPixels(PostChainPlan::Displace))
        return false;
    // Strong grain is drawn by its own pass: taken whole instead of blended
    // between pixels, it would differ where an eye sees it.
    return GrainIsFaint();
}

bool SceneManager::GrainIsFaint() const {
    const bool grain = noiseOn && noiseTexture && PassChangesPixels(PostChainPlan::Noise);
    return !grain || std::min(noiseAlpha * 0.5f, 1.0f) <= kFaintestGrainSeen;
}

PostChainComposed::Values SceneManager::ComposedValues() const {
    PostChainComposed::Values v;
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);
    v.width = W;
    v.height = H;
    v.chromaMagnitude = W / 1280.0f * chromaMagnitude * -0.075f;
    v.displaceTexture = TextureId(displacementTexture);
    v.displaceMagnitude = glm::vec2(W / 1280.0f * displacementMagnitude.x, H / 720.0f * displacementMagnitude.y);
    v.displaceOffset = displacementOffset;
    v.scanlineTexture = TextureId(ResourceManager::GetInstance()->GetTexture("scanline", true));
    v.scanlineAlpha = scanlineAlpha;
    v.scanlineOffset = scanlineOffset;
    v.scanlineScale = scanlineScale;
    v.contrast = colorBalanceContrast + colorBalanceOffset;
    v.saturation = colorBalanceSaturation + colorBalanceOffset;
    v.brightness = brightnessFlash + colorBalanceBrightness;
    v.noiseTexture = TextureId(noiseTexture);
    v.noiseScale = noiseScale;
    v.noiseOffset = noiseOffset;
    v.noiseAlpha = std::clamp(noiseAlpha * 0.5f, 0.0f, 1.0f);
    // The coarse layer's alpha as its 8-bit buffer keeps it; without that
    // buffer the pass draws no coarse layer.
    v.noiseStoredAlpha = HalfFramebufferA ? std::floor(v.noiseAlpha * 255.0f + 0.5f) / 255.0f : 0.0f;
    if (HalfFramebufferA)
        v.halfSize = glm::vec2(static_cast<float>(HalfFramebufferA->width), static_cast<float>(HalfFramebufferA->height));
    return v;
}

void SceneManager::DrawComposedChain() {
    using Plan = PostChainPlan;
    unsigned passes = 0;
    const struct {
        Plan::Pass pass;
        bool on;
    } perPixel[] = {{Plan::Chroma, chromaOn},
                    {Plan::Noise, noiseOn && noiseTexture},
                    {Plan::Displace, displaceOn},
                    {Plan::Scanlines, scanlinesOn},
                    {Plan::ColorBalance, colorBalanceOn}};
    for (const auto& entry : perPixel)
        if (entry.on && PassChangesPixels(entry.pass)) passes |= Plan::Bit(entry.pass);
    PostChainComposed::Values values = ComposedValues();
    // The grain takes its two seeds whether it shows or not, as its pass
    // does, so every later random draw of the frame stays as it was.
    if (noiseOn && noiseTexture) {
        values.noiseSeeds.x = RandomSeed();
        values.noiseSeeds.y = RandomSeed();
    }

    Framebuffer* input = currentFramebuffer;
    if (passes) {
        Shader* shader = PostChainComposed::Get(passes, {static_cast<int>(Plan::PassesOf(passes).size())});
        if (!shader) return;
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (chainBlendsIntoWindow) {
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            // As the opaque composite leaves it: the window's depth cleared.
            GL::DepthMask(true);
            GL::Clear(GL_DEPTH_BUFFER_BIT);
        }
        PostChainComposed::Prepare(shader, passes, values);
        DrawFullScreenPass(&input->colorTexture, shader, true, 10.0f, chainBlendsIntoWindow, false, kIdentity,
                           kIdentity);
        PostChainComposed::UnbindTextures();
        chainEndedInWindow = true;
    } else {
        // Nothing to draw: the composite copies the picture as it is.
        GL::BindFramebuffer(GL_FRAMEBUFFER, input->name);
    }

    // What the passes drawn one by one would leave in A and B.
    Plan::Request request = ChainRequest(chainWithDepthOfField, true);
    const Plan::Contents goal = Plan::OneByOne(request);
    const std::vector<int> order = Plan::PassesOf(passes);
    RingLeftovers::Debt debt;
    debt.passes = passes;
    debt.values = values;
    for (int i = 0; i < 2; ++i) {
        const int picture = goal.buffer[i];
        if (picture == Plan::Fxaa) {
            debt.copiesInput[i] = true;
            continue;
        }
        const auto at = std::find(order.begin(), order.end(), picture);
        // The start, the depth of field or something older is already where
        // the one by one chain leaves it.
        if (at != order.end()) debt.stage[i] = static_cast<int>(at - order.begin()) + 1;
    }
    RingLeftovers::Owe(debt);
}

const PostChainPlan::Draw* SceneManager::NextChainDraw(unsigned passes) const {
    if (!chainPlan || chainNextDraw >= chainPlan->draws.size()) return nullptr;
    const PostChainPlan::Draw& draw = chainPlan->draws[chainNextDraw];
    if (draw.passes != passes || ChainBuffer(draw.input) != currentFramebuffer) return nullptr;
    return &draw;
}

Framebuffer* SceneManager::ChainBuffer(int index) const {
    Framebuffer* buffer = chainStart;
    for (int i = 0; i < index; ++i) buffer = NextFramebuffer(buffer);
    return buffer;
}

bool SceneManager::DrawsAfterChain() const {
    for (const Entity* entity : entities2D)
        if (entity->overlay) return true;
    for (Entity3D* entity : entities3D)
        if (entity->overlay || entity->GetMaterial()->blendMode == 10) return true;
    return false;
}

void SceneManager::PostProcess() {
    if (!OptimizesChain()) {
        if (chromaOn) ApplyChroma();
        if (noiseOn) ApplyNoise();
        if (displaceOn) ApplyDisplace();
        if (scanlinesOn) ApplyScanlines();
        if (colorBalanceOn) ApplyColorBalance();
        if (kaleidoscopeOn) ApplyKaleidoscope();
        return;
    }
    if (!currentFramebuffer) return;
    // The scan-line pass wraps its offset whether it draws or not.
    if (scanlinesOn) scanlineOffset = WrapScanlineOffset(scanlineOffset);
    if (chainApproximates) {
        DrawComposedChain();
        chainApproximates = false;
        return;
    }

    // Continues the plan that FXAA followed, or plans the chain alone.
    using Plan = PostChainPlan;
    const bool continues = chainPlan && (chainNextDraw == chainPlan->draws.size() ||
                                         NextChainDraw(chainPlan->draws[chainNextDraw].passes));
    if (!continues) BeginChain(false, false);
    const bool grainLeftOut = noiseOn && noiseTexture && !PassChangesPixels(Plan::Noise);
    if (grainLeftOut) {
        // Drawn, the grain takes two seeds whether it shows or not; taking
        // them here too keeps every later random draw of the frame as it was.
        RandomSeed();
        RandomSeed();
    }
    PostChainComposed::Values lastValues;
    for (; chainNextDraw < chainPlan->draws.size(); ++chainNextDraw)
        lastValues = DrawChainProgram(chainPlan->draws[chainNextDraw]);
    for (const Plan::Copy& copy : chainPlan->copies) CopyColor(ChainBuffer(copy.from), ChainBuffer(copy.to));

    chainEndedInWindow = chainPlan->finalBuffer == Plan::kWindow;
    if (chainEndedInWindow && !chainPlan->draws.empty()) {
        // The leftovers the last program left undrawn, for their readers.
        RingLeftovers::Debt debt;
        debt.passes = chainPlan->draws.back().passes;
        debt.values = lastValues;
        for (int i = 0; i < 2; ++i) {
            debt.copiesInput[i] = chainPlan->owed[i] == 0;
            if (chainPlan->owed[i] > 0) debt.stage[i] = chainPlan->owed[i];
        }
        RingLeftovers::Owe(debt);
    }
    if (!chainEndedInWindow) {
        currentFramebuffer = ChainBuffer(chainPlan->finalBuffer);
        GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);
    }
    chainPlan = nullptr;
}

PostChainComposed::Values SceneManager::DrawChainProgram(const PostChainPlan::Draw& draw) {
    using Plan = PostChainPlan;
    Framebuffer* source = ChainBuffer(draw.input);
    // The generated programs share their keys, units and values.
    PostChainComposed::Values values = ComposedValues();
    if (draw.passes == Plan::Bit(Plan::Noise) && !(chainPlan && chainPlan->foldsGrain)) {
        // Blended by the GL over the frame as its own pass does, in place or
        // over a copy in the buffer that must receive it.
        Framebuffer* target = ChainBuffer(draw.target);
        if (target != source) CopyColor(source, target);
        currentFramebuffer = target;
        ApplyNoise();
        return values;
    }
    const bool window = draw.target == Plan::kWindow;
    Framebuffer* target = window ? nullptr : ChainBuffer(draw.target);
    Framebuffer* extra = draw.extraTarget >= 0 ? ChainBuffer(draw.extraTarget) : nullptr;
    const GLuint pair = extra ? RingPairFramebuffer(target, extra) : 0;
    Shader* shader = PostChainShader::Get(draw.passes, pair ? draw.extraStage : -1);
    if (!shader || !source) return values;

    const auto has = [&draw](Plan::Pass pass) { return (draw.passes & Plan::Bit(pass)) != 0; };

    if (window) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (chainBlendsIntoWindow) {
            GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            // As the opaque composite leaves it: the window's depth cleared.
            GL::DepthMask(true);
            GL::Clear(GL_DEPTH_BUFFER_BIT);
        }
    } else {
        ClearDepthOf(target);
        if (extra) ClearDepthOf(extra);
        GL::BindFramebuffer(GL_FRAMEBUFFER, pair ? pair : target->name);
    }

    if (has(Plan::Noise)) {
        // The seeds in the order the grain's own pass takes them.
        values.noiseSeeds.x = RandomSeed();
        values.noiseSeeds.y = RandomSeed();
    }
    PostChainComposed::Prepare(shader, draw.passes, values);
    DrawFullScreenPass(&source->colorTexture, shader, true, 10.0f, window && chainBlendsIntoWindow, false,
                       kIdentity, kIdentity);
    PostChainComposed::UnbindTextures();
    return values;
}
