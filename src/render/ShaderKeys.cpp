/*
 * Holds the tables that tie the keys used by drawing code to the names of GLSL uniforms and
 * attributes. StandardKeys gives keys shared between shaders, each with its GLSL name and a test
 * on the shader's flags that says whether it applies. EffectKeyTable lists further keys by shader
 * name; its entries carry just a key and an attribute flag, the two inputs from which Identifier
 * works out a GLSL name. Each table is built on the first call and then handed out by const
 * reference.
 */
#include "render/ShaderKeys.h"

#include <cctype>
#include <map>

using namespace EnumDefinitions;

namespace ShaderKeys {

namespace {

// Keys whose GLSL names predate the naming rule; everything else follows it.
const std::map<std::string, std::string>& Exceptions() {
    // An entry gives the whole GLSL name, prefix included, and the attribute flag is not consulted
    // for it. The rule would turn "alphaLimit" into "uAlphaLimit", while the generated shaders
    // declare uAlphaDiscardLimit, so without its entry here the lookup would find nothing.
    static const std::map<std::string, std::string> table = {
        {"ambientColorUniform", "uAmbientValue"},
        {"directionalLightDirectionsUniform", "uDirectionalLightingDirections"},
        {"directionalLightColorsUniform", "uDirectionalLightingColors"},
        {"pointLightPositionsUniform", "uPointLightingPositions"},
        {"pointLightColorsUniform", "uPointLightingColors"},
        {"pointLightInvRadiiUniform", "uPointLightingInvRadii"},
        {"spotLightPositionsUniform", "uSpotLightingPositions"},
        {"spotLightDirectionsUniform", "uSpotLightingDirections"},
        {"spotLightColorsUniform", "uSpotLightingColors"},
        {"spotLightInvRadiiUniform", "uSpotLightingInvRadii"},
        {"spotLightCutoffsUniform", "uSpotLightingCutoffs"},
        {"spotLightOuterCutoffsUniform", "uSpotLightingOuterCutoffs"},
        {"alphaLimit", "uAlphaDiscardLimit"},
        {"waveLength", "uWavelength"},
        {"modelMatrixA", "aModelMatrix_A"},
        {"modelMatrixB", "aModelMatrix_B"},
        {"modelMatrixC", "aModelMatrix_C"},
        {"modelMatrixD", "aModelMatrix_D"},
        {"spanMax", "m_SpanMax"},
        {"reduceMul", "m_ReduceMul"},
        {"reduceMin", "m_ReduceMin"},
    };
    return table;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test has to come first: for a text shorter than the tail the unsigned subtraction
    // would wrap round to a huge position and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The tests below share one signature so that each StandardKeys row can name the one it needs.
// They mirror the conditions under which the shader generator declares a name; when a condition
// changes there, the matching test has to change too.
bool WhenAlways(const ShaderFlags&) { return true; }
bool WhenLit(const ShaderFlags& f) { return HasFlag(f, LIT); }
bool WhenEnvironmentMap(const ShaderFlags& f) { return HasFlag(f, ENVIRONMENT_MAP); }
bool WhenLitWithAmbientSampler(const ShaderFlags& f) { return HasFlag(f, LIT) && HasFlag(f, AMBIENT_SAMPLER); }
// Leaves out shaders that also have AMBIENT_SAMPLER, because the generated fragment stage then
// reads the cube map and does not declare uAmbientValue.
bool WhenLitWithAmbientValue(const ShaderFlags& f) {
    return HasFlag(f, LIT) && HasFlag(f, AMBIENT_VALUE) && !HasFlag(f, AMBIENT_SAMPLER);
}
// The generator's EyeTerm without ENVIRONMENT_MAP, which has its own camera row in the table under
// WhenEnvironmentMap.
bool WhenLitWithEyeTerm(const ShaderFlags& f) {
    return HasFlag(f, LIT) && (HasFlag(f, NORMAL_SAMPLER) || HasFlag(f, SPECULAR_VALUE) ||
                               HasFlag(f, SPECULAR_SAMPLER) || HasFlag(f, AMBIENT_SAMPLER));
}
// Covers the normal matrix and vertex normal for shaders that reflect without being lit. Lit ones
// get both through WhenLit, so excluding them avoids a second entry.
bool WhenEnvironmentMapUnlit(const ShaderFlags& f) { return HasFlag(f, ENVIRONMENT_MAP) && !HasFlag(f, LIT); }
// Holds the same four flags as Textured in the generator. If the two differed, a shader could
// declare aTextureCoord without its location being asked for, and its texture coordinates would go
// unfed.
bool WhenTextured(const ShaderFlags& f) {
    return HasFlag(f, DIFFUSE_SAMPLER) || HasFlag(f, SPECULAR_SAMPLER) || HasFlag(f, NORMAL_SAMPLER) ||
           HasFlag(f, GLOSS_SAMPLER);
}
// Wider than WhenDiffuseSampler below: a BLEND shader takes the alpha multiplier even without
// DIFFUSE_SAMPLER.
bool WhenDiffuseSamplerOrBlend(const ShaderFlags& f) { return HasFlag(f, DIFFUSE_SAMPLER) || HasFlag(f, BLEND); }
bool WhenNormalSampler(const ShaderFlags& f) { return HasFlag(f, NORMAL_SAMPLER); }
bool WhenDiffuseSampler(const ShaderFlags& f) { return HasFlag(f, DIFFUSE_SAMPLER); }
bool WhenDiffuseValueOrMultiply(const ShaderFlags& f) {
    return HasFlag(f, DIFFUSE_VALUE) || HasFlag(f, DIFFUSE_MULTIPLY);
}
// Also true for a shader with just the specular texture, although generated text declares
// uSpecularIntensity for SPECULAR_VALUE alone. Such a shader's lookup gives -1, which
// SetUniformLocation does not store, so the extra key does no harm.
bool WhenSpecular(const ShaderFlags& f) { return HasFlag(f, SPECULAR_SAMPLER) || HasFlag(f, SPECULAR_VALUE); }
bool WhenSpecularSampler(const ShaderFlags& f) { return HasFlag(f, SPECULAR_SAMPLER); }
bool WhenSpecularValue(const ShaderFlags& f) { return HasFlag(f, SPECULAR_VALUE); }
bool WhenBlend(const ShaderFlags& f) { return HasFlag(f, BLEND); }
bool WhenFog(const ShaderFlags& f) { return HasFlag(f, FOG); }
bool WhenGlossSampler(const ShaderFlags& f) { return HasFlag(f, GLOSS_SAMPLER); }

// Shorthand for lists without attributes: each key gets the flag false. Lists that contain an
// attribute are written out in braces or joined from both kinds.
std::vector<EffectKey> Uniforms(std::initializer_list<const char*> keys) {
    std::vector<EffectKey> out;
    for (const char* k : keys) out.push_back({k, false});
    return out;
}

// Takes the first list by value and appends to that copy, so shared lists such as wave or
// worldDisplace stay unchanged and can be joined again for the next shader. Duplicates are kept.
std::vector<EffectKey> Join(std::vector<EffectKey> a, const std::vector<EffectKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Looks for an exception first and otherwise applies the rule: drop the suffix, capitalise the
// first letter, put the prefix in front. "modelMatrixUniform" becomes "uModelMatrix", and
// "vertexPositionAttribute" with the flag set becomes "aVertexPosition". The prefix follows the
// flag, not the suffix, so an attribute key passed with false would get a "u".
std::string Identifier(const std::string& key, bool attribute) {
    auto exception = Exceptions().find(key);
    if (exception != Exceptions().end()) return exception->second;
    std::string stem = key;
    // 7 and 9 are the lengths of "Uniform" and "Attribute". At most one suffix is removed, and a
    // key with neither, such as "focusStart", keeps its full text and gives "uFocusStart".
    if (EndsWith(stem, "Uniform"))
        stem.resize(stem.size() - 7);
    else if (EndsWith(stem, "Attribute"))
        stem.resize(stem.size() - 9);
    // A key that is nothing but a suffix leaves an empty stem, which has no first letter to
    // change. The cast to unsigned char is needed because toupper is undefined for negative
    // values, which a plain char may hold.
    if (!stem.empty()) stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
    return (attribute ? "a" : "u") + stem;
}

const std::vector<StandardKey>& StandardKeys() {
    // Each row holds the key, the GLSL name, whether it is an attribute, and the test for the
    // shaders it applies to. Camera position has two rows, and a lit shader with an environment
    // map and a normal map passes both tests; storing the same key twice just writes the same
    // location again. A row may also apply where the name is missing: vertex-lit shaders pass
    // WhenLit but have no uPointLightDistanceOffset, so that key reads -1 for them.
    static const std::vector<StandardKey> table = {
        {ModelMatrixUniform, "uModelMatrix", false, WhenAlways},
        {ViewMatrixUniform, "uViewMatrix", false, WhenAlways},
        {ProjectionMatrixUniform, "uProjectionMatrix", false, WhenAlways},
        {VertexPositionAttribute, "aVertexPosition", true, WhenAlways},
        {CameraPositionUniform, "uCameraPosition", false, WhenEnvironmentMap},
        {NormalMatrixUniform, "uNormalMatrix", false, WhenLit},
        {VertexNormalAttribute, "aVertexNormal", true, WhenLit},
        {AmbientSampler, "uAmbientSampler", false, WhenLitWithAmbientSampler},
        {AmbientStrength, "uAmbientStrength", false, WhenLitWithAmbientSampler},
        {AmbientColorUniform, "uAmbientValue", false, WhenLitWithAmbientValue},
        {DirectionalLightDirectionsUniform, "uDirectionalLightingDirections", false, WhenLit},
        {DirectionalLightColorsUniform, "uDirectionalLightingColors", false, WhenLit},
        {DirectionalLightCountUniform, "uDirectionalLightCount", false, WhenLit},
        {PointLightPositionsUniform, "uPointLightingPositions", false, WhenLit},
        {PointLightColorsUniform, "uPointLightingColors", false, WhenLit},
        {PointLightInvRadiiUniform, "uPointLightingInvRadii", false, WhenLit},
        {PointLightCountUniform, "uPointLightCount", false, WhenLit},
        {PointLightDistanceOffsetUniform, "uPointLightDistanceOffset", false, WhenLit},
        {CameraPositionUniform, "uCameraPosition", false, WhenLitWithEyeTerm},
        {SpotLightPositionsUniform, "uSpotLightingPositions", false, WhenLit},
        {SpotLightDirectionsUniform, "uSpotLightingDirections", false, WhenLit},
        {SpotLightColorsUniform, "uSpotLightingColors", false, WhenLit},
        {SpotLightInvRadiiUniform, "uSpotLightingInvRadii", false, WhenLit},
        {SpotLightCutoffsUniform, "uSpotLightingCutoffs", false, WhenLit},
        {SpotLightOuterCutoffsUniform, "uSpotLightingOuterCutoffs", false, WhenLit},
        {SpotLightCountUniform, "uSpotLightCount", false, WhenLit},
        {NormalMatrixUniform, "uNormalMatrix", false, WhenEnvironmentMapUnlit},
        {VertexNormalAttribute, "aVertexNormal", true, WhenEnvironmentMapUnlit},
        {TextureCoordAttribute, "aTextureCoord", true, WhenTextured},
        {AlphaMultiplier, "uAlphaMultiplier", false, WhenDiffuseSamplerOrBlend},
        {NormalSampler, "uNormalSampler", false, WhenNormalSampler},
        {TangentAttribute, "aTangent", true, WhenNormalSampler},
        {DiffuseSampler, "uDiffuseSampler", false, WhenDiffuseSampler},
        {DiffuseValue, "uDiffuseValue", false, WhenDiffuseValueOrMultiply},
        {SpecularIntensity, "uSpecularIntensity", false, WhenSpecular},
        {SpecularSampler, "uSpecularSampler", false, WhenSpecularSampler},
        {SpecularValue, "uSpecularValue", false, WhenSpecularValue},
        {"baseSampler", "uBaseSampler", false, WhenBlend},
        {FogColor, "uFogColor", false, WhenFog},
        {FogDensity, "uFogDensity", false, WhenFog},
        {FogHeightStart, "uFogHeightStart", false, WhenFog},
        {FogHeightFalloff, "uFogHeightFalloff", false, WhenFog},
        {EnvironmentSampler, "uEnvironmentSampler", false, WhenEnvironmentMap},
        {EnvironmentStrength, "uEnvironmentStrength", false, WhenEnvironmentMap},
        {GlossSampler, "uGlossSampler", false, WhenGlossSampler},
    };
    return table;
}

const std::vector<EffectKeys>& EffectKeyTable() {
    // The lambda runs once, when the table is first needed. It gives the lists that several
    // shaders share a name, so that a uniform added to one of them reaches each shader built from
    // it.
    static const std::vector<EffectKeys> table = [] {
        const std::vector<EffectKey> wave =
            Uniforms({"perpendicularOffsetBaseLevel", "perpendicularOffsetTopLevel", "perpendicularOffsetMagnitude",
                      "perpendicularOffsetDirection", "waveMagnitude", "waveDirection", "waveFalloffAxis",
                      "waveFalloffBase", "waveFalloffTop", "sine", "offset"});
        const std::vector<EffectKey> breathe = Uniforms({"waveAmplitude", "waveOffset", "waveLength"});
        const std::vector<EffectKey> fade = Uniforms({"fadeLimit", "cameraLook", "cameraDirection"});
        // Needed by name for the alpha-discard shaders, as StandardKeys has no row for the discard
        // limit.
        const std::vector<EffectKey> alphaLimit = Uniforms({"alphaLimit"});
        // Four separate attributes, written in braces because Uniforms would mark them false.
        // Their GLSL names carry an underscore, as in aModelMatrix_A, and so come from the
        // exception table.
        const std::vector<EffectKey> instanced = {
            {"modelMatrixA", true}, {"modelMatrixB", true}, {"modelMatrixC", true}, {"modelMatrixD", true}};
        // The first two keys are attributes and the rest uniforms, hence the Join. Effect keys
        // have no flag test, so a shader that uses this list gets all of them whatever flags it
        // has.
        const std::vector<EffectKey> worldDisplace =
            Join({{"vertexNormalAttribute", true}, {"tangentAttribute", true}},
                 Uniforms({"normalMatrixUniform", "diffuseSampler", "displaceSampler", "magnitude", "screenSize",
                           "alphaMultiplier"}));
        // Shared by the two spread shaders, which add their own keys before or after it; the order
        // makes no difference to a lookup by key.
        const std::vector<EffectKey> spread =
            Uniforms({"progress", "nearPlane", "farPlane", "depthSampler", "horizontalWaveTime", "verticalWaveTime"});

        // Each row starts with the shader's name, followed by its own keys. A new uniform whose
        // GLSL name follows the rule needs just its key here, such as "blurAmount" for
        // uBlurAmount. One that breaks the rule also needs an entry in Exceptions, as "spanMax"
        // has for m_SpanMax. A vertex attribute has to be written with true, or its name gets the
        // wrong prefix.
        return std::vector<EffectKeys>{
            {"CausticPlane", Uniforms({"displaceSampler", "texCoordOffset", "displaceMagnitude"})},
            {"DOF",
             Uniforms({"focusStart", "focusEnd", "falloff", "blurDirection", "nearPlane", "farPlane", "depthSampler"})},
            {"Blur", Uniforms({"blurAmount", "blurDirection", "falloff"})},
            {"BlurBiased", Uniforms({"blurAmount", "blurDirection", "depthBias", "nearPlane", "farPlane",
                                     "depthSampler", "focusEnd", "focusStart", "screenSize"})},
            {"Wave", wave},
            {"Wave_Unlit", wave},
            {"Wave_VertexLit", Join(alphaLimit, wave)},
            {"Displace", Uniforms({"magnitude", "offset", "screenSize"})},
            {"Chroma", Uniforms({"direction", "magnitude", "tint", "screenSize"})},
            {"Scanline", Uniforms({"alpha", "offset", "scale", "screenSize"})},
            {"CSB", Uniforms({"contrast", "saturation", "brightness"})},
            {"WarpColor", Uniforms({"magnitude", "screenSize", "colorA", "colorB"})},
            {"DiffTex_AlphaDiscard", alphaLimit},
            {"DiffTex_Unlit_AlphaDiscard", alphaLimit},
            {"DiffTex_AlphaDiscard_Vertex", alphaLimit},
            {"DiffTex_SpecVal_AlphaDiscard", alphaLimit},
            {"Water", Uniforms({"sineOffsetX", "sineOffsetY", "offsetX", "offsetY", "sineWavelengthX",
                                "sineWavelengthY", "verticalMagnitude", "baseSampler"})},
            {"Noise", Uniforms({"seed", "scale"})},
            {"NoisePattern", Uniforms({"seed", "scale", "offset", "alpha"})},
            {"FadeDiffVal", fade},
            {"FadeDiffTex", fade},
            {"FadeDiffVal_SpecVal", fade},
            {"GroundFog", Uniforms({"textureOffset"})},
            {"ColorSpread", Join(Uniforms({"tint"}), spread)},
            {"NoiseSpread", Join(spread, Uniforms({"seed", "alphaMultiplier"}))},
            {"Gem", Uniforms({"texCoordOffset"})},
            {"Breathe_DiffTex", breathe},
            {"Breathe_DiffVal", breathe},
            {"Breathe_DiffTex_AlphaDiscard", Join(breathe, alphaLimit)},
            {"Breathe_DiffTexTint_AlphaDiscard", Join(breathe, Uniforms({"diffuseValue", "alphaLimit"}))},
            {"Breathe_Ring", breathe},
            {"Breathe_DiffVal_Unlit", breathe},
            {"Breathe_DiffTex_Unlit", breathe},
            {"Outline",
             {{"outlineScale", false},
              {"vertexNormalAttribute", true},
              {"useMask", false},
              {"diffuseSampler", false},
              {"time", false},
              {"screenSize", false}}},
            {"DiffVal_Unlit_Instanced", instanced},
            {"DiffTex_Unlit_Instanced", Join(instanced, alphaLimit)},
            {"FXAA", Uniforms({"targetWidth", "targetHeight", "spanMax", "reduceMul", "reduceMin"})},
            {"Wire", {{"vertexColor", true}}},
            {"InteriorWaterSurface",
             Uniforms({"coarseNormalMapOffset", "fineNormalMapOffset", "secondaryNormalSampler"})},
            {"Metaballs", Uniforms({"threshold", "screenSize", "metaballCount", "metaballPositions", "metaballRadii",
                                    "banded", "bandStarts", "bandBalls"})},
            {"WorldDisplace", worldDisplace},
            {"WorldDisplaceBreathe", Join(worldDisplace, breathe)},
            {"Waterfall", Join(Join(worldDisplace, breathe),
                               Uniforms({"worldTopCutoff", "worldBottomCutoff", "worldHeightCutoffSpread"}))},
            {"WorldDisplaceFlat",
             Join(worldDisplace, Uniforms({"nearPlane", "farPlane", "depthFalloff", "depthSampler"}))},
            {"PolyOcean", Join(worldDisplace,
                               Uniforms({"nearPlane", "farPlane", "depthFalloff", "depthBias", "depthFalloffBrightness",
                                         "depthSampler", "gerstDirection", "gerstnerWavelength", "gerstnerQ",
                                         "gerstnerDisplaceMagnitude", "gerstnerAccumulator", "sineOrigin",
                                         "sineAccumulator", "sineDisplaceWavelength", "sineDisplaceMagnitude"}))},
            {"Offset", Uniforms({"offset"})},
            {"Scan", Uniforms({"scanPosition", "scanRepeat", "scanSpread", "scanColor", "scanFalloff", "sineSpeed",
                               "sineMagnitude"})},
            {"DiffVal_EnvMap_Displace", worldDisplace},
            {"FadeRadius_DiffVal_SpecVal_EnvMap", Uniforms({"fadeFalloff", "fadeDistance", "fadeOrigin"})},
            {"Bokeh", Uniforms({"depthSampler", "screenSize", "ndofstart", "falloff", "fdofstart", "maxBlur",
                                "threshold", "gain", "bias", "nearPlane", "farPlane"})},
            {"Squeeze", Uniforms({"squeeze", "squeezeDistance"})},
            {"Displace2D", Uniforms({"displaceSampler", "screenSize", "magnitude"})},
            {"BlitBuffer", Uniforms({"diffuseSampler", "depthSampler", "nearPlane", "farPlane"})},
        };
    }();
    // The table is a function static, so the reference stays valid until the program's static
    // objects are destroyed and callers need not copy it.
    return table;
}

}  // namespace ShaderKeys
