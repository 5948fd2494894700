/*
 * Assembles the GLSL of fused full-screen draws from fixed text pieces and hands out the built
 * shaders. Get looks a program up in the shader library by its key and, on a miss, passes the
 * library the vertex text, the fragment text and the uniform keys to build from. FragmentSource
 * joins the pieces of the passes in the mask, then writes a main that carries one variable,
 * picture, through a Step call per pass. The pieces, Step and Keys have to change together, since
 * each names the same passes separately.
 */
#include "scene/PostChainShader.h"

#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "scene/PostChainComposed.h"
#include "scene/PostChainPlan.h"

namespace {

using Plan = PostChainPlan;

bool Has(unsigned passes, Plan::Pass pass) { return (passes & Plan::Bit(pass)) != 0; }

// The pieces follow the pass files (Chroma.fs, Displace.fs, Scanline.fs,
// CSB.fs) with
// the uniforms their passes never upload (the chroma's tint and direction,
// the alpha multipliers) at the values those files then work with.
const char* kCommon = R"(
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;

// What a scene buffer stores of a colour: 8 bits a channel, rounded.
vec4 Stored(vec4 colour) {
    return floor(clamp(colour, 0.0, 1.0) * 255.0 + 0.5) * (1.0 / 255.0);
}

vec4 OwnTexel() {
    return texelFetch(uDiffuseSampler, ivec2(vTextureCoord * vec2(textureSize(uDiffuseSampler, 0))), 0);
}
)";

// Kept apart from the pieces that read it, because a program joining several of them may declare
// the uniform just once.
const char* kScreenSize = R"(
uniform vec2 uScreenSize;
)";

// The split grows linearly from nothing at the centre to 16 times the magnitude, in pixels, at the
// edges: magnitude 2 gives 32 pixels there, whatever the screen's width. Dividing by the screen
// size turns pixels into texture coordinates, and the max keeps an unset size from dividing by
// zero.
const char* kChroma = R"(
uniform float uChromaMagnitude;

vec4 Chroma() {
    vec2 fromCentre = (vTextureCoord - 0.5) * 2.0;
    vec2 split = (fromCentre * 16.0) * uChromaMagnitude / max(uScreenSize, vec2(1.0));
    // The filtered read at the pixel's own centre is its texel.
    vec4 centre = OwnTexel();
    vec4 outward = texture2D(uDiffuseSampler, vTextureCoord + split);
    vec4 inward = texture2D(uDiffuseSampler, vTextureCoord - split);
    return vec4(outward.r, centre.g, inward.b, centre.a);
}
)";

// Red and green run from 0 to 1 and are mapped to -1 to 1, so 0.5 moves nothing and 1.0 moves the
// read by the full magnitude in pixels. The fract repeats the pattern whatever the texture's wrap
// mode.
const char* kDisplace = R"(
uniform sampler2D uDisplaceSampler;
uniform vec2 uDisplaceMagnitude;
uniform vec2 uDisplaceOffset;

vec4 Displace() {
    vec2 push = texture2D(uDisplaceSampler, fract(vTextureCoord + uDisplaceOffset)).rg * 2.0 - 1.0;
    vec2 uv = vTextureCoord + push * uDisplaceMagnitude / max(uScreenSize, vec2(1.0));
    return texture2D(uDiffuseSampler, uv);
}
)";

// The pattern repeats every texture size times scale pixels: 4 texels at scale 1.5 span 6 pixels.
// The line's colour multiplies the frame by a weighted amount, so a black, opaque line at alpha
// 0.1 leaves 0.9 of the colour.
const char* kScanlines = R"(
uniform sampler2D uScanlineSampler;
uniform float uScanlineAlpha;
uniform float uScanlineOffset;
uniform float uScanlineScale;

vec4 Scanlines(vec4 frame) {
    vec2 pixel = vTextureCoord * uScreenSize;
    vec2 patternPixels = vec2(textureSize(uScanlineSampler, 0)) * max(uScanlineScale, 0.0001);
    vec2 st = vec2(pixel.x, pixel.y + uScanlineOffset) / patternPixels;
    vec4 line = texture2D(uScanlineSampler, fract(st));
    vec3 colour = frame.rgb * mix(vec3(1.0), line.rgb, clamp(uScanlineAlpha * line.a, 0.0, 1.0));
    return vec4(colour, frame.a);
}
)";

// The order matters: saturation mixes with the grey of the already brightened colour, and contrast
// then spreads the result around 0.5. At contrast 1.25 a channel of 0.8 becomes 0.5 + 0.3 * 1.25 =
// 0.875. Results may leave 0 to 1; Stored clamps them afterwards.
const char* kColorBalance = R"(
uniform float uContrast;
uniform float uSaturation;
uniform float uBrightness;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

vec4 ColorBalance(vec4 frame) {
    vec3 colour = frame.rgb * uBrightness;
    colour = mix(vec3(dot(colour, LUMA)), colour, uSaturation);
    colour = mix(vec3(0.5), colour, uContrast);
    return vec4(colour, frame.a);
}
)";

// The call that runs one pass on the picture so far.
std::string Step(int pass) {
    // Chroma and Displace take no picture: they sample the input texture, so they fit only as the
    // first pass of a program, where nothing drawn before them is lost.
    switch (pass) {
        case Plan::Scanlines:
            return "Scanlines(picture)";
        case Plan::ColorBalance:
            return "ColorBalance(picture)";
        case Plan::Chroma:
            return "Chroma()";
        case Plan::Displace:
            return "Displace()";
        case Plan::Noise:
            return "Noise(vTextureCoord, picture)";
        default:
            return "picture";
    }
}

}  // namespace

unsigned long long PostChainShader::Key(unsigned passes, int extraStage) {
    // The shift by one makes -1 count as 0, so no second output and stage 0 get different keys.
    // Passes 96 with stage 1 give 96 + (2 << 16) = 131168. The mask must stay below 1 << 16 to
    // keep the two parts apart.
    return static_cast<unsigned long long>(passes) | (static_cast<unsigned long long>(extraStage + 1) << 16);
}

std::string PostChainShader::VertexSource() {
    return ShaderLibrary::GlslVersionLine() + R"(attribute vec3 aVertexPosition;
attribute vec2 aTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;

varying vec2 vTextureCoord;

void main() {
    vTextureCoord = aTextureCoord;
    gl_Position = uProjectionMatrix * uViewMatrix * uModelMatrix * vec4(aVertexPosition, 1.0);
}
)";
}

std::string PostChainShader::FragmentSource(unsigned passes, int extraStage) {
    std::string s = ShaderLibrary::GlslVersionLine();
    s += kCommon;
    // Has to come before the pieces, as GLSL wants a name declared before its use. Keys repeats
    // this condition for the matching key.
    if (Has(passes, Plan::Chroma) || Has(passes, Plan::Displace) || Has(passes, Plan::Scanlines) ||
        Has(passes, Plan::Noise))
        s += kScreenSize;
    if (Has(passes, Plan::Chroma)) s += kChroma;
    if (Has(passes, Plan::Noise)) s += PostChainComposed::NoiseSource();
    if (Has(passes, Plan::Displace)) s += kDisplace;
    if (Has(passes, Plan::Scanlines)) s += kScanlines;
    if (Has(passes, Plan::ColorBalance)) s += kColorBalance;

    s += "\nvoid main() {\n";
    const std::vector<int> order = PostChainPlan::PassesOf(passes);
    // A program that starts with a per-pixel pass reads its own texel; the
    // others start by reading the input where their pass looks.
    const bool readsOwnTexel = order.empty() || (order.front() != Plan::Chroma && order.front() != Plan::Displace);
    s += readsOwnTexel ? "    vec4 picture = OwnTexel();\n" : "    vec4 picture;\n";
    // Read separately from picture, which has no value yet when the program starts with chroma or
    // displacement.
    if (extraStage == 0) s += "    vec4 extra = OwnTexel();\n";
    // Passes 100 (chroma, scan lines, colour balance) with stage 2 keep in extra the picture after
    // the scan lines, before the balance. A stage above the number of passes would leave extra
    // undeclared, and the shader would not compile.
    for (size_t i = 0; i < order.size(); ++i) {
        s += "    picture = Stored(" + Step(order[i]) + ");\n";
        if (extraStage == static_cast<int>(i) + 1) s += "    vec4 extra = picture;\n";
    }
    // GLSL forbids a shader to write both gl_FragColor and gl_FragData, hence the two separate
    // endings.
    if (extraStage >= 0) {
        s += "    gl_FragData[0] = picture;\n";
        s += "    gl_FragData[1] = extra;\n";
    } else {
        s += "    gl_FragColor = picture;\n";
    }
    s += "}\n";
    return s;
}

const char* PostChainShader::ScanlinesSource() { return kScanlines; }

const char* PostChainShader::ColorBalanceSource() { return kColorBalance; }

// The extra stage is no parameter here because a second output adds no uniform.
std::vector<std::string> PostChainShader::Keys(unsigned passes) {
    std::vector<std::string> keys = {ShaderKeys::VertexPositionAttribute, ShaderKeys::TextureCoordAttribute,
                                     ShaderKeys::ModelMatrixUniform,      ShaderKeys::ViewMatrixUniform,
                                     ShaderKeys::ProjectionMatrixUniform, ShaderKeys::DiffuseSampler};
    if (Has(passes, Plan::Chroma) || Has(passes, Plan::Displace) || Has(passes, Plan::Scanlines) ||
        Has(passes, Plan::Noise))
        keys.push_back("screenSize");
    if (Has(passes, Plan::Chroma)) keys.push_back("chromaMagnitude");
    if (Has(passes, Plan::Noise))
        keys.insert(keys.end(), {"noiseSampler", "noiseSeeds", "noiseScale", "noiseOffset", "noiseAlpha",
                                 "noiseStoredAlpha", "halfSize"});
    if (Has(passes, Plan::Displace)) keys.insert(keys.end(), {"displaceSampler", "displaceMagnitude", "displaceOffset"});
    if (Has(passes, Plan::Scanlines))
        keys.insert(keys.end(), {"scanlineSampler", "scanlineAlpha", "scanlineOffset", "scanlineScale"});
    if (Has(passes, Plan::ColorBalance)) keys.insert(keys.end(), {"contrast", "saturation", "brightness"});
    return keys;
}

Shader* PostChainShader::Get(unsigned passes, int extraStage) {
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    const unsigned long long key = Key(passes, extraStage);
    if (Shader* shader = library->FindComposedShader(key)) return shader;
    return library->BuildComposedShader(key, "PostChain" + std::to_string(passes) + "_" + std::to_string(extraStage),
                                        VertexSource(), FragmentSource(passes, extraStage), Keys(passes));
}

Shader* PostChainShader::GetStretch() {
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    // Beyond every key of Key.
    const unsigned long long key = 1ull << 40;
    if (Shader* shader = library->FindComposedShader(key)) return shader;
    const std::string fragment = ShaderLibrary::GlslVersionLine() + R"(varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;

void main() {
    gl_FragColor = texture2D(uDiffuseSampler, vTextureCoord);
}
)";
    return library->BuildComposedShader(key, "PostChainStretch", VertexSource(), fragment, Keys(0));
}
