/*
 * Writes a fragment shader as text for a chosen set of passes, has the library build and keep it,
 * and feeds it its uniforms. Stages number the pictures by counting the enabled passes in the
 * order chroma, grain, displacement, scan lines, colour balance. Get looks the program up by a key
 * made of passes and stages and generates the source on a miss. Prepare then has to run before the
 * draw with the same passes, since they decide which uniforms exist, and UnbindTextures follows
 * the draw.
 */
#include "scene/PostChainComposed.h"

#include <algorithm>

#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/PostChainPlan.h"
#include "scene/PostChainShader.h"

namespace {

using Plan = PostChainPlan;

bool Has(unsigned passes, Plan::Pass pass) { return (passes & Plan::Bit(pass)) != 0; }

// Prepare and SetNoise give the samplers these units as the plain numbers 1, 2 and 3, so a change
// here must be made there too.
constexpr GLenum kDisplaceUnit = GL_TEXTURE1;
constexpr GLenum kScanlineUnit = GL_TEXTURE2;
constexpr GLenum kNoiseUnit = GL_TEXTURE3;

// OwnTexel fetches the pixel's texel without filtering: at coordinate 0.105 in a picture 100 wide,
// 10.5 is cut to texel 10.
const char* kHead = R"(
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform vec2 uScreenSize;

vec4 OwnTexel() {
    return texelFetch(uDiffuseSampler, ivec2(vTextureCoord * vec2(textureSize(uDiffuseSampler, 0))), 0);
}
)";

// As Chroma.fs, at any point: its split grows with the distance from the
// screen's centre, which is the same for the point as for the pixel the
// chroma's own picture would have had there.
const char* kChroma = R"(
uniform float uChromaMagnitude;

vec4 Chroma(vec2 p) {
    vec2 split = (p - 0.5) * 32.0 * uChromaMagnitude / max(uScreenSize, vec2(1.0));
    vec4 centre = texture2D(uDiffuseSampler, p);
    return vec4(texture2D(uDiffuseSampler, p + split).r, centre.g, texture2D(uDiffuseSampler, p - split).b, centre.a);
}
)";

// As NoisePattern.fs and the grain pass: a fine layer where the pixel
// centres are, and a coarse one from the half-size buffer, stretched.
const char* kNoise = R"(
uniform sampler2D uNoiseSampler;
uniform vec2 uNoiseSeeds;
uniform float uNoiseScale;
uniform vec2 uNoiseOffset;
uniform float uNoiseAlpha;
uniform float uNoiseStoredAlpha;
uniform vec2 uHalfSize;

// A whole texel, read without filtering: the pattern's own pass reads it
// at its centre, where the filter gives the texel itself.
vec3 Grain(vec2 uv, float seed) {
    ivec2 whole = textureSize(uNoiseSampler, 0);
    vec2 size = vec2(whole);
    vec2 jump = fract(seed * vec2(1.0, 61.0));
    vec2 texel = floor((uv * uNoiseScale + uNoiseOffset + jump) * size);
    return texelFetch(uNoiseSampler, clamp(ivec2(mod(texel, size)), ivec2(0), whole - 1), 0).rgb;
}

vec4 Noise(vec2 p, vec4 c) {
    vec2 pixelCentre = (floor(p * uScreenSize) + 0.5) / max(uScreenSize, vec2(1.0));
    float a = uNoiseAlpha;
    c = vec4(mix(c.rgb, Grain(pixelCentre, uNoiseSeeds.x), a), a * a + c.a * (1.0 - a));
    vec2 coarseCentre = (floor(p * uHalfSize) + 0.5) / max(uScreenSize, vec2(1.0));
    float b = uNoiseStoredAlpha;
    return vec4(mix(c.rgb, Grain(coarseCentre, uNoiseSeeds.y), b), b * b + c.a * (1.0 - b));
}
)";

// Red and green in 0 to 1 become a push of -1 to 1, scaled by a magnitude in pixels: red 0.75 with
// magnitude 4 on a screen 800 wide shifts by 0.5 * 4 / 800 = 0.0025. The max keeps a zero screen
// size from dividing by zero.
const char* kDisplace = R"(
uniform sampler2D uDisplaceSampler;
uniform vec2 uDisplaceMagnitude;
uniform vec2 uDisplaceOffset;

vec2 Displaced(vec2 p) {
    vec2 push = texture2D(uDisplaceSampler, fract(p + uDisplaceOffset)).rg * 2.0 - 1.0;
    return p + push * uDisplaceMagnitude / max(uScreenSize, vec2(1.0));
}
)";

// The passes before the displacement run where it reads (or at the pixel
// without one): the first `count` of them, as a function of that point.
std::string EarlyFunction(unsigned passes, int count) {
    std::string f = "vec4 Early" + std::to_string(count) + "(vec2 p) {\n";
    const bool chroma = Has(passes, Plan::Chroma) && count >= 1;
    // The grain is the second early pass after chroma but the first without it, so with both on
    // Early1 holds chroma alone and Early2 both. Early0 is a plain filtered read, needed when
    // displacement has no pass before it.
    const bool noise = Has(passes, Plan::Noise) && count >= (Has(passes, Plan::Chroma) ? 2 : 1);
    f += chroma ? "    vec4 c = Chroma(p);\n" : "    vec4 c = texture2D(uDiffuseSampler, p);\n";
    if (noise) f += "    c = Noise(p, c);\n";
    return f + "    return c;\n}\n";
}

}  // namespace

std::string PostChainComposed::FragmentSource(unsigned passes, const std::vector<int>& stages) {
    const int early = (Has(passes, Plan::Chroma) ? 1 : 0) + (Has(passes, Plan::Noise) ? 1 : 0);
    const bool displace = Has(passes, Plan::Displace);
    // The version line has to lead, and GLSL wants a function declared before its use: first the
    // passes, then the Early functions that call them, then main.
    std::string s = ShaderLibrary::GlslVersionLine();
    s += kHead;
    if (Has(passes, Plan::Chroma)) s += kChroma;
    if (Has(passes, Plan::Noise)) s += kNoise;
    if (displace) s += kDisplace;
    if (Has(passes, Plan::Scanlines)) s += PostChainShader::ScanlinesSource();
    if (Has(passes, Plan::ColorBalance)) s += PostChainShader::ColorBalanceSource();
    // The stages before the first the main flow reaches, asked for as
    // outputs, are the pictures at the pixel itself.
    const int mainStart = early + (displace ? 1 : 0);
    std::vector<int> functions;
    if (mainStart > 0) functions.push_back(early);
    // This adds a function just for stage 1 when chroma and grain are both on; stage 0 uses
    // OwnTexel and the function for early is already listed.
    for (int stage : stages)
        if (stage > 0 && stage < mainStart && stage != early) functions.push_back(stage);
    for (int count : functions) s += EarlyFunction(passes, count);

    s += "\nvoid main() {\n";
    // With displacement the early passes are evaluated at the displaced point, so one call covers
    // them all. With neither early passes nor displacement, the pixel's own texel is the start.
    s += mainStart > 0 ? std::string("    vec4 picture = Early") + std::to_string(early) + "(" +
                             (displace ? "Displaced(vTextureCoord)" : "vTextureCoord") + ");\n"
                       : "    vec4 picture = OwnTexel();\n";
    int stage = mainStart;
    // Declares an output variable for each requested stage equal to at. It has to be called right
    // after that stage's pass, because the next pass overwrites picture. A stage above the number
    // of passes would get no variable, so stages must stay within that range.
    const auto keep = [&](int at) {
        std::string k;
        for (size_t i = 0; i < stages.size(); ++i)
            if (stages[i] == at) k += "    vec4 out" + std::to_string(i) + " = picture;\n";
        return k;
    };
    s += keep(stage);
    if (Has(passes, Plan::Scanlines)) {
        s += "    picture = Scanlines(picture);\n";
        s += keep(++stage);
    }
    if (Has(passes, Plan::ColorBalance)) {
        s += "    picture = ColorBalance(picture);\n";
        s += keep(++stage);
    }
    // Earlier stages never passed through picture at this pixel, so they are worked out here. With
    // chroma, displacement and scan lines and stages {1, 3}, mainStart is 2: out1 was kept after
    // the scan lines, and out0 becomes Early1(vTextureCoord), without the displacement.
    for (size_t i = 0; i < stages.size(); ++i) {
        const int at = stages[i];
        if (at >= mainStart) continue;
        s += "    vec4 out" + std::to_string(i) + " = " +
             (at == 0 ? std::string("OwnTexel()") : "Early" + std::to_string(at) + "(vTextureCoord)") + ";\n";
    }
    // GLSL does not let one shader write both gl_FragColor and gl_FragData, so the number of
    // outputs picks one.
    if (stages.size() == 1) {
        s += "    gl_FragColor = out0;\n";
    } else {
        for (size_t i = 0; i < stages.size(); ++i)
            s += "    gl_FragData[" + std::to_string(i) + "] = out" + std::to_string(i) + ";\n";
    }
    return s + "}\n";
}

std::vector<std::string> PostChainComposed::Keys(unsigned passes) {
    // The chain's generated programs' keys; every composed program reads the
    // screen size.
    std::vector<std::string> keys = PostChainShader::Keys(passes);
    // Added just when missing, so the key is not listed twice.
    if (std::find(keys.begin(), keys.end(), "screenSize") == keys.end()) keys.push_back("screenSize");
    return keys;
}

Shader* PostChainComposed::Get(unsigned passes, const std::vector<int>& stages) {
    // Above PostChainShader's keys.
    unsigned long long key = (1ull << 33) | passes;
    // Passes sit below bit 8 and must stay there; each stage takes eight bits above. Adding 1
    // tells stage 0 from an absent output: {0, 3} puts 1 at bit 8 and 4 at bit 16, while {0}
    // leaves the upper field 0.
    for (size_t i = 0; i < stages.size() && i < 2; ++i)
        key |= static_cast<unsigned long long>(stages[i] + 1) << (8 + 8 * i);
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    if (Shader* shader = library->FindComposedShader(key)) return shader;
    return library->BuildComposedShader(key, "PostChainComposed" + std::to_string(key), PostChainShader::VertexSource(),
                                        FragmentSource(passes, stages), Keys(passes));
}

void PostChainComposed::Prepare(Shader* shader, unsigned passes, const Values& v) {
    // Has to come first, as glUniform calls act on the current program.
    GL::UseProgram(shader->GetProgram());
    const auto at = [shader](const char* key) { return shader->GetUniformLocation(key); };
    // Goes back to unit 0 so that later binds made without choosing a unit do not replace these
    // textures.
    const auto bind = [](GLenum unit, GLuint texture) {
        GL::ActiveTexture(unit);
        GL::BindTexture2D(texture);
        GL::ActiveTexture(GL_TEXTURE0);
    };
    GL::Uniform2f(at("screenSize"), v.width, v.height);
    if (Has(passes, Plan::Chroma)) GL::Uniform1f(at("chromaMagnitude"), v.chromaMagnitude);
    if (Has(passes, Plan::Noise)) SetNoise(shader, v);
    if (Has(passes, Plan::Displace)) {
        bind(kDisplaceUnit, v.displaceTexture);
        GL::Uniform1i(at("displaceSampler"), 1);
        GL::Uniform2f(at("displaceMagnitude"), v.displaceMagnitude.x, v.displaceMagnitude.y);
        GL::Uniform2f(at("displaceOffset"), v.displaceOffset.x, v.displaceOffset.y);
    }
    if (Has(passes, Plan::Scanlines)) {
        bind(kScanlineUnit, v.scanlineTexture);
        GL::Uniform1i(at("scanlineSampler"), 2);
        GL::Uniform1f(at("scanlineAlpha"), v.scanlineAlpha);
        GL::Uniform1f(at("scanlineOffset"), v.scanlineOffset);
        GL::Uniform1f(at("scanlineScale"), v.scanlineScale);
    }
    if (Has(passes, Plan::ColorBalance)) {
        GL::Uniform1f(at("contrast"), v.contrast);
        GL::Uniform1f(at("saturation"), v.saturation);
        GL::Uniform1f(at("brightness"), v.brightness);
    }
}

// The text declares the grain's own uniforms but not uScreenSize, which kHead supplies here;
// another program must declare it ahead of this text.
const char* PostChainComposed::NoiseSource() { return kNoise; }

// Does not make the shader current itself: the caller must have done so, as Prepare does, or the
// values go to another program.
void PostChainComposed::SetNoise(Shader* shader, const Values& v) {
    const auto at = [shader](const char* key) { return shader->GetUniformLocation(key); };
    GL::ActiveTexture(kNoiseUnit);
    GL::BindTexture2D(v.noiseTexture);
    GL::ActiveTexture(GL_TEXTURE0);
    GL::Uniform1i(at("noiseSampler"), 3);
    GL::Uniform2f(at("noiseSeeds"), v.noiseSeeds.x, v.noiseSeeds.y);
    GL::Uniform1f(at("noiseScale"), v.noiseScale);
    GL::Uniform2f(at("noiseOffset"), v.noiseOffset.x, v.noiseOffset.y);
    GL::Uniform1f(at("noiseAlpha"), v.noiseAlpha);
    GL::Uniform1f(at("noiseStoredAlpha"), v.noiseStoredAlpha);
    GL::Uniform2f(at("halfSize"), v.halfSize.x, v.halfSize.y);
}

// Belongs after the draw, which still samples these textures.
void PostChainComposed::UnbindTextures() {
    GL::UnbindTextureUnits(kDisplaceUnit, kNoiseUnit);
    GL::ActiveTexture(GL_TEXTURE0);
}
