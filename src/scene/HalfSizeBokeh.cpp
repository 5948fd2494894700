#include "scene/HalfSizeBokeh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <glm/glm.hpp>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "scene/PostChainShader.h"

namespace {

// The library's keys of the two programs, beyond those of the chain's.
constexpr unsigned long long kGatherKey = (1ull << 41) + 0;
constexpr unsigned long long kCompositeKey = (1ull << 41) + 1;

// The full pass's disc (Bokeh.fs): RINGS rings, the n-th of n *
// SAMPLES_PER_RING_STEP taps.
constexpr int kRings = 3;
constexpr int kSamplesPerRingStep = 6;
// The half-size gather reads every other tap of each ring, at twice the
// weight: where its picture is stretched the frame is smooth enough for
// that, and elsewhere the composite gathers every tap.
constexpr int kGatherEvery = 2;

constexpr GLenum kDepthUnit = GL_TEXTURE1;
constexpr GLenum kHalfUnit = GL_TEXTURE2;

const glm::mat4 kIdentity(1.0f);

// What both programs share with Bokeh.fs: its uniforms, the eye distance
// of a depth, the blur of a pixel, and one tap of the disc.
const char* kCommon = R"(
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uDepthSampler;
uniform vec2 uScreenSize;
uniform float uNdofstart;
uniform float uFdofstart;
uniform float uFalloff;
uniform float uMaxBlur;
uniform float uThreshold;
uniform float uGain;
uniform float uBias;
uniform float uNearPlane;
uniform float uFarPlane;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

float EyeDistance(float depth) {
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

float BlurAt(ivec2 pixel) {
    float eyeDistance = EyeDistance(texelFetch(uDepthSampler, pixel, 0).r);
    float falloff = max(uFalloff, 0.0001);
    float blur = 0.0;
    if (eyeDistance < uNdofstart)
        blur = (uNdofstart - eyeDistance) / falloff;
    else if (eyeDistance > uFdofstart)
        blur = (eyeDistance - uFdofstart) / falloff;
    return clamp(blur, 0.0, 1.0);
}

// The running sums of the disc.
vec3 discSum;
float discWeight;

vec3 Tap(vec2 uv, float ringWeight, float blur) {
    vec3 tap = texture2D(uDiffuseSampler, uv).rgb;
    float highlight = max(dot(tap, LUMA) - uThreshold, 0.0) * uGain * blur;
    float w = ringWeight * (1.0 + highlight);
    discSum += tap * w;
    discWeight += w;
    return tap;
}
)";

// Every `every`-th tap of each ring of the disc, unrolled with its offset
// as a constant (in pixels at a ring step of one): on llvmpipe a sine and a
// cosine per tap cost more than the tap. Each tap's colour also goes to
// Span.
std::string GatherTaps(int every) {
    std::string s;
    char line[256];
    for (int ring = 1; ring <= kRings; ++ring) {
        const int samples = ring * kSamplesPerRingStep;
        std::snprintf(line, sizeof line, "    float ringWeight%d = %d.0 * mix(1.0, %d.0 / %d.0, uBias);\n", ring, every,
                      ring, kRings);
        s += line;
        for (int i = 0; i < samples; i += every) {
            const double angle = 2.0 * M_PI * i / samples;
            std::snprintf(line, sizeof line,
                          "    Span(Tap(vTextureCoord + vec2(%.9f, %.9f) * ringStep, ringWeight%d, blur));\n",
                          std::cos(angle) * ring, std::sin(angle) * ring, ring);
            s += line;
        }
    }
    return s;
}

std::vector<std::string> Keys(bool composite) {
    std::vector<std::string> keys = {ShaderKeys::VertexPositionAttribute,
                                     ShaderKeys::TextureCoordAttribute,
                                     ShaderKeys::ModelMatrixUniform,
                                     ShaderKeys::ViewMatrixUniform,
                                     ShaderKeys::ProjectionMatrixUniform,
                                     ShaderKeys::DiffuseSampler,
                                     "depthSampler",
                                     "screenSize",
                                     "maxBlur",
                                     "threshold",
                                     "gain",
                                     "bias",
                                     "ndofstart",
                                     "fdofstart",
                                     "falloff",
                                     "nearPlane",
                                     "farPlane"};
    keys.push_back("rings");
    if (composite) keys.push_back("halfSampler");
    return keys;
}

int At(const Shader* shader, const char* key) { return shader->GetUniformLocation(key); }

void SetSettings(const Shader* shader, const HalfSizeBokeh::Settings& s, int width, int height) {
    GL::Uniform2f(At(shader, "screenSize"), static_cast<float>(width), static_cast<float>(height));
    GL::Uniform1f(At(shader, "maxBlur"), s.blurAmount);
    GL::Uniform1f(At(shader, "threshold"), s.threshold);
    GL::Uniform1f(At(shader, "gain"), s.gain);
    GL::Uniform1f(At(shader, "bias"), s.bias);
    GL::Uniform1f(At(shader, "ndofstart"), s.focusStart);
    GL::Uniform1f(At(shader, "fdofstart"), s.focusEnd);
    GL::Uniform1f(At(shader, "falloff"), s.falloff);
    GL::Uniform1f(At(shader, "nearPlane"), s.nearPlane);
    GL::Uniform1f(At(shader, "farPlane"), s.farPlane);
    GL::Uniform1i(At(shader, "depthSampler"), 1);
}

void BindUnit(GLenum unit, GLuint texture) {
    GL::ActiveTexture(unit);
    GL::BindTexture2D(texture);
    GL::ActiveTexture(GL_TEXTURE0);
}

}  // namespace

HalfSizeBokeh::HalfSizeBokeh() = default;
HalfSizeBokeh::~HalfSizeBokeh() = default;

// A tap moved by a fraction of a pixel mixes that fraction of its neighbour
// in: across a hard edge from black to white, the fraction of 255 levels.
// Below 8 levels' worth, the farthest tap changes no pixel an eye can see;
// half a pixel would already change edges by a hundred levels.
bool HalfSizeBokeh::MovesAnySample(float blurAmount) {
    return static_cast<float>(kRings) * blurAmount >= 8.0f / 255.0f;
}

bool HalfSizeBokeh::FocusDepths(const Settings& settings, float& nearDepth, float& farDepth) {
    const double n = settings.nearPlane, f = settings.farPlane;
    const double start = settings.focusStart, end = settings.focusEnd;
    if (!std::isfinite(n) || !std::isfinite(f) || !std::isfinite(start) || !std::isfinite(end) || n <= 0.0 ||
        f <= n || start > end || end <= 0.0)
        return false;
    // The window depth of an eye distance, the inverse of the shaders'
    // EyeDistance; the margin is 8 steps of a 16-bit depth buffer, far more
    // than float rounding moves either.
    const auto depthOf = [n, f](double eye) { return 0.5 * ((f + n - 2.0 * n * f / eye) / (f - n) + 1.0); };
    const double margin = 8.0 / 65535.0;
    nearDepth = static_cast<float>(start > n ? depthOf(start) + margin : 0.0);
    farDepth = static_cast<float>(depthOf(end) - margin);
    if (nearDepth >= farDepth) return false;
    nearDepth = std::max(nearDepth, 0.0f);
    farDepth = std::min(farDepth, 1.0f);
    return true;
}

// One texel of the half-size picture: the disc gathered from the full-size
// frame around the corner its four pixels share. Its alpha tells the
// composite whether the texel may be stretched: 0.5 + blur / 2 where it
// may, 0 where the stretch would show. It would where the frame under the
// disc spans more than SPREAD in a channel (a hard edge: the full pass's
// picture bends there within a texel), and where the disc's rim lies
// within a pixel of the corner (too small a disc to see the edges that the
// stretch spreads over the pixels around).
std::string HalfSizeBokeh::GatherSource() {
    std::string s = ShaderLibrary::GlslVersionLine();
    s += kCommon;
    s += R"(
const float SPREAD = 0.3;
const float LEAST_RIM = 1.0;
// RINGS, from a uniform: see the loop below.
uniform int uRings;

vec3 low, high;

void Span(vec3 tap) {
    low = min(low, tap);
    high = max(high, tap);
}

void main() {
    // Any of the four pixels will do: the composite stretches the texel
    // only over pixels of the blur it was gathered with.
    ivec2 pixel = min(ivec2(vTextureCoord * uScreenSize), textureSize(uDepthSampler, 0) - 1);
    float blur = BlurAt(pixel);
    float radius = uMaxBlur * blur;
    vec2 ringStep = radius / max(uScreenSize, vec2(1.0));

    vec3 centre = texture2D(uDiffuseSampler, vTextureCoord).rgb;
    discSum = centre;
    discWeight = 1.0;
    low = centre;
    high = centre;

    // A texel in focus would read its centre at every tap, and keeps it
    // without them. The taps sit in a loop whose bound comes from a uniform
    // (see the composite): a block of texels all in focus skips them.
    int blurred = radius > 0.0 ? uRings : 0;
    for (int pass = 0; pass < blurred; pass += uRings) {
)";
    s += GatherTaps(kGatherEvery);
    s += R"(    }
    vec3 spread = high - low;
    bool calm = max(spread.r, max(spread.g, spread.b)) <= SPREAD;
    bool wide = 3.0 * radius >= LEAST_RIM;
    gl_FragColor = vec4(discSum / discWeight, calm && wide ? 0.5 + 0.5 * blur : 0.0);
}
)";
    return s;
}

// One pixel of the result: its texel in focus, the stretched half-size
// picture where all four texels under the pixel allow it, and the full
// pass's disc elsewhere.
std::string HalfSizeBokeh::CompositeSource() {
    std::string s = ShaderLibrary::GlslVersionLine();
    s += kCommon;
    s += R"(
uniform sampler2D uHalfSampler;
// RINGS, from a uniform: see the loop below.
uniform int uRings;

const int SAMPLES_PER_RING_STEP = 6;

void main() {
    ivec2 own = ivec2(vTextureCoord * vec2(textureSize(uDiffuseSampler, 0)));
    vec4 centre = texelFetch(uDiffuseSampler, own, 0);
    float blur = BlurAt(own);
    float radius = uMaxBlur * blur;
    vec4 stretched = texture2D(uHalfSampler, vTextureCoord);
    vec3 colour = radius > 0.0 ? stretched.rgb : centre.rgb;

    // The filtered alpha is the pixel's own mark only where all four texels
    // carry it: a mark of 0 or of another blur among them moves it by a
    // sixteenth of its weight at least.
    int full = radius > 0.0 && abs(stretched.a - (0.5 + 0.5 * blur)) > 0.015 ? 1 : 0;

    // The full pass's disc. llvmpipe runs an if's body for every block of
    // pixels, and a loop's body once for a block none of whose pixels
    // enters it: the taps sit one to an iteration of loops, whose bounds
    // come from a uniform so that the compiler cannot unroll them into ifs.
    // Each ring walks its circle by turning the last offset.
    vec2 ringStep = radius / max(uScreenSize, vec2(1.0));
    discSum = centre.rgb;
    discWeight = 1.0;
    int rings = full * uRings;
    for (int ring = 1; ring <= rings; ++ring) {
        int samples = ring * SAMPLES_PER_RING_STEP;
        float angle = 6.2831853 / float(samples);
        vec2 turn = vec2(cos(angle), sin(angle));
        vec2 offset = vec2(float(ring), 0.0);
        float ringWeight = mix(1.0, float(ring) / float(uRings), uBias);
        for (int i = 0; i < samples; ++i) {
            Tap(vTextureCoord + offset * ringStep, ringWeight, blur);
            offset = vec2(offset.x * turn.x - offset.y * turn.y, offset.x * turn.y + offset.y * turn.x);
        }
    }
    if (full == 1) colour = discSum / discWeight;

    gl_FragColor = vec4(colour, centre.a);
}
)";
    return s;
}

Shader* HalfSizeBokeh::GatherShader() const {
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    if (Shader* shader = library->FindComposedShader(kGatherKey)) return shader;
    return library->BuildComposedShader(kGatherKey, "HalfSizeBokehGather", PostChainShader::VertexSource(), GatherSource(),
                                        Keys(false));
}

Shader* HalfSizeBokeh::CompositeShader() const {
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    if (Shader* shader = library->FindComposedShader(kCompositeKey)) return shader;
    return library->BuildComposedShader(kCompositeKey, "HalfSizeBokehComposite", PostChainShader::VertexSource(), CompositeSource(),
                                        Keys(true));
}

void HalfSizeBokeh::FitHalfBuffer(int width, int height) {
    const int w = HalfSize(width), h = HalfSize(height);
    if (half && half->width == w && half->height == h) return;
    half = std::make_unique<Framebuffer>();
    half->Create(w, h, true, false);
}

// Most of a room's frame is in focus, and a pixel in focus only copies its
// colour: the composite starts from a copy of the source's colour and
// depth and is drawn twice, at the focus range's two ends, where the depth
// test passes only the pixels beyond them. On llvmpipe a block of pixels
// that all fail the test is never shaded.
void HalfSizeBokeh::Composite(Shader* composite, Framebuffer* source, Framebuffer* target, const Settings& settings) {
    const int width = source->width, height = source->height;
    float nearDepth = 0.0f, farDepth = 1.0f;
    const bool banded = FocusDepths(settings, nearDepth, farDepth) && source->depthTexture.GetTextureId() != 0 &&
                        target->depthTexture.GetTextureId() != 0 && target->width == width &&
                        target->height == height;
    if (banded) {
        GL::BindFramebuffer(GL_READ_FRAMEBUFFER, source->name);
        GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        GL::BlitColorAndDepth(width, height);
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
    GL::Viewport(width, height);
    GL::UseProgram(composite->GetProgram());
    SetSettings(composite, settings, width, height);
    BindUnit(kHalfUnit, half->colorTexture.GetTextureId());
    GL::Uniform1i(At(composite, "halfSampler"), 2);
    GL::Uniform1i(At(composite, "rings"), kRings);
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(source->colorTexture.GetTextureId());
    GL::Uniform1i(At(composite, ShaderKeys::DiffuseSampler), 0);
    if (!banded) {
        // The target's depth is cleared as the full pass clears it.
        GL::DepthMask(true);
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        DrawScreenQuadPass(&source->colorTexture, composite, true, 10.0f, false, false, kIdentity, kIdentity);
        return;
    }
    // Beyond the far end, then nearer than the near end; a pixel at a depth
    // in neither band keeps the copy, which is what the shader writes there.
    DrawScreenQuadAtDepth(composite, farDepth, GL_LEQUAL);
    if (nearDepth > 0.0f) {
        GL::UseProgram(composite->GetProgram());
        DrawScreenQuadAtDepth(composite, nearDepth, GL_GEQUAL);
    }
    GL::DepthMask(true);
    GL::Clear(GL_DEPTH_BUFFER_BIT);
}

void HalfSizeBokeh::Draw(Framebuffer* source, Framebuffer* target, const Settings& settings) {
    if (!source || !target) return;
    Shader* gather = GatherShader();
    Shader* composite = CompositeShader();
    if (!gather || !composite || gather->GetProgram() == 0 || composite->GetProgram() == 0) return;
    const int width = source->width, height = source->height;
    FitHalfBuffer(width, height);

    // The half-size picture; the quad covers it, no clear.
    GL::BindFramebuffer(GL_FRAMEBUFFER, half->name);
    GL::Viewport(half->width, half->height);
    GL::UseProgram(gather->GetProgram());
    SetSettings(gather, settings, width, height);
    GL::Uniform1i(At(gather, "rings"), kRings);
    BindUnit(kDepthUnit, source->depthTexture.GetTextureId());
    DrawScreenQuadPass(&source->colorTexture, gather, true, 10.0f, false, false, kIdentity, kIdentity);

    Composite(composite, source, target, settings);

    // No later shader may sample these there by accident.
    GL::UnbindTextureUnits(kDepthUnit, kHalfUnit);
    GL::ActiveTexture(GL_TEXTURE0);
}
