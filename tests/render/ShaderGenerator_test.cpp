/*
 * Checks the GLSL text that ShaderLibrary builds from a set of flags. The tests work on strings
 * alone, so no GL context is needed and nothing is compiled. A table of flag combinations says
 * which whole lines a stage must hold and which words it must not; further tests fix the order of
 * the declarations, the flags that leave the text as it is, and that the generated fragment stages
 * of the library's own table write a colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/ShaderLibrary.h"

using namespace EnumDefinitions;

namespace {

std::string Vertex(const ShaderFlags& f) { return ShaderLibrary::GenerateVertexStage(f); }
std::string Fragment(const ShaderFlags& f) { return ShaderLibrary::GenerateFragmentStage(f); }

// The newline put in front lets the first line of the text match too. The line has to fill the row
// from its first character to the newline, so indentation or a trailing space in the generated
// text makes the check fail.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}
// Matches inside longer names and minds the case: "Light" is found in "uPointLightCount", but
// "specular" is not found in "uSpecularValue".
bool Mentions(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

// What one flag combination must and must not put into a stage. Lines are
// whole lines of the text; words are searched anywhere.
struct StageCase {
    const char* what;
    // The combination under test; its order is of no importance to the generated text.
    ShaderFlags flags;
    // True for the vertex stage, false for the fragment stage.
    bool vertex;
    // Checked for presence one by one, so their order here says nothing about the order in the
    // shader.
    std::vector<std::string> lines;
    // Because words match inside names, a short one bars a whole family: "uPointLighting" covers
    // the positions, colours and radii.
    std::vector<std::string> absentWords;
};

TEST(ShaderGeneratorTest, EachFlagAddsWhatItShould) {
    // Fog blends by a factor that falls with depth: for density 0.1 and z = 10 it is exp2(-0.01 *
    // 100 * 1.442695), about 0.37, so 37 percent of the surface colour remains. The height factor
    // can lower this further. With a positive falloff it is 0 at or below the start height, which
    // leaves the fog colour alone.
    const ShaderFlags diffValUnlit = {DIFFUSE_VALUE, FOG};
    // Used for both stages, since VERTEX_LIT together with LIT moves the light loops from the
    // fragment to the vertex stage, and the fragment just multiplies by the varying. The loops
    // stop at min(10, count), as the arrays hold 10 entries: a count of 12 lights with the first
    // 10.
    const ShaderFlags vertexLitDiscard = {DIFFUSE_SAMPLER, AMBIENT_VALUE, LIT, ALPHA_DISCARD_LIMIT, FOG, VERTEX_LIT};
    // The tint enters with the texture colour and again with the light. A tint of 0.5 on a white
    // texture under a light weight of 1.0 therefore gives 0.25, not 0.5. The alpha is left out of
    // both multiplications.
    const ShaderFlags litDiscardTinted = {DIFFUSE_SAMPLER,     DIFFUSE_VALUE, AMBIENT_VALUE,   LIT,
                                          ALPHA_DISCARD_LIMIT, FOG,           DIFFUSE_MULTIPLY};
    // Has no diffuse texture on purpose: the texture coordinates have to be there for the gloss
    // map alone, in both stages.
    const ShaderFlags glossUnlit = {DIFFUSE_VALUE, FOG, ENVIRONMENT_MAP, GLOSS_SAMPLER};
    // Leaves out LIT, FOG and gloss, so the normal and the camera position can be asked for by the
    // reflection alone.
    const ShaderFlags texEnvUnlit = {DIFFUSE_SAMPLER, ENVIRONMENT_MAP};
    // Here the highlight's colour and exponent come from uniforms; in the next combination both
    // come from the map.
    const ShaderFlags specVal = {DIFFUSE_VALUE, SPECULAR_VALUE, AMBIENT_VALUE, LIT, FOG};
    // The exponent is the reciprocal of the map's alpha: 0.1 gives 10 and 0.02 gives 50, so a
    // smaller alpha makes a tighter highlight. The uniforms for value and intensity must then be
    // absent.
    const ShaderFlags specTex = {DIFFUSE_SAMPLER, SPECULAR_SAMPLER, AMBIENT_VALUE, LIT, FOG};
    // Has no specular flag, so the camera position is declared here without any highlight being
    // computed. The sampled normal is stretched from 0..1 to -1..1: a stored 0.5 becomes 0.
    const ShaderFlags normTex = {DIFFUSE_VALUE, NORMAL_SAMPLER, AMBIENT_VALUE, LIT, FOG};
    // The ambient light is looked up in a cube map by the reflected eye direction, which is why
    // the camera is involved without a specular flag.
    const ShaderFlags imageAmb = {DIFFUSE_VALUE, AMBIENT_SAMPLER, LIT, FOG};
    // Unlit textures keep the alpha in a variable of its own, while the lit and discarding
    // combinations test gl_FragColor.a. The test uses <=, so a pixel whose alpha equals the limit
    // is dropped.
    const ShaderFlags unlitDiscard = {DIFFUSE_SAMPLER, ALPHA_DISCARD_LIMIT, FOG};
    const ShaderFlags unlitTintedDiscard = {DIFFUSE_SAMPLER, DIFFUSE_VALUE, ALPHA_DISCARD_LIMIT, FOG};
    // Without the discard flag the tint is applied once, unlike in the discarding combination
    // above. Its spot lights fade between two cosines: with 0.9 inside, 0.8 outside and a
    // spotAngle of 0.85 the falloff is 0.05 / 0.1 = 0.5.
    const ShaderFlags litTex = {DIFFUSE_SAMPLER, DIFFUSE_VALUE, AMBIENT_VALUE, LIT, FOG};

    // Some combinations appear twice, once for each stage, because what the fragment stage reads
    // from a varying has to be declared and written by the vertex stage. A case with an empty word
    // list checks just the lines that must be present.
    const StageCase cases[] = {
        {"unlit colour: position only, all three matrices",
         diffValUnlit,
         true,
         {"#version 150", "attribute vec3 aVertexPosition;", "uniform mat4 uModelMatrix;", "uniform mat4 uViewMatrix;",
          "uniform mat4 uProjectionMatrix;", "varying vec4 vPosition;",
          "vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);",
          "gl_Position = uProjectionMatrix * uViewMatrix * uModelMatrix * vec4(aVertexPosition, 1.0);"},
         {"aVertexNormal", "aTextureCoord", "uNormalMatrix", "vTransformedNormal", "vTextureCoord", "Light"}},
        {"unlit colour: the colour, then fog",
         diffValUnlit,
         false,
         {"#version 150", "varying vec4 vPosition;", "uniform vec4 uDiffuseValue;", "uniform vec4 uFogColor;",
          "uniform float uFogDensity;", "uniform float uFogHeightStart;", "uniform float uFogHeightFalloff;",
          "gl_FragColor = uDiffuseValue;", "if (uFogDensity > 0.0) {", "const float LOG2 = 1.442695;",
          "float z = gl_FragCoord.z / gl_FragCoord.w;",
          "float fogFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);",
          "float heightFogFactor = clamp((vPosition.y - uFogHeightStart) / uFogHeightFalloff, 0.0, 1.0);",
          "fogFactor = min(fogFactor, heightFogFactor);", "gl_FragColor = mix(uFogColor, gl_FragColor, fogFactor);"},
         {"uDiffuseSampler", "Light", "uCameraPosition", "discard"}},
        {"vertex-lit: light arrays and loop in the vertex stage",
         vertexLitDiscard,
         true,
         {"attribute vec3 aVertexNormal;", "attribute vec2 aTextureCoord;", "uniform mat3 uNormalMatrix;",
          "uniform vec3 uPointLightingPositions[10];", "uniform int uSpotLightCount;", "uniform vec3 uAmbientValue;",
          "varying vec3 vLightWeighting;", "varying vec2 vTextureCoord;",
          "gl_Position = uProjectionMatrix * uViewMatrix * vPosition;",
          "vec3 normal = normalize(uNormalMatrix * aVertexNormal);", "vLightWeighting = vec3(0.0, 0.0, 0.0);",
          "for (int i = 0; i < min(10, uPointLightCount); i++) {",
          "for (int i = 0; i < min(10, uSpotLightCount); i++) {",
          "att = clamp(1.0 - uPointLightingInvRadii[i] * length(pointLightDirection), 0.0, 1.0);",
          "vLightWeighting += uPointLightingColors[i] * pointLightWeighting * att;",
          "vLightWeighting += uAmbientValue;", "vTextureCoord = aTextureCoord;"},
         {"vTransformedNormal", "uPointLightDistanceOffset", "specular"}},
        {"vertex-lit: the fragment tests alpha and takes the vertex light",
         vertexLitDiscard,
         false,
         {"varying vec3 vLightWeighting;", "uniform float uAlphaDiscardLimit;", "gl_FragColor = textureColor;",
          "if (gl_FragColor.a <= uAlphaDiscardLimit) discard;", "gl_FragColor.a *= uAlphaMultiplier;",
          "gl_FragColor.rgb *= vLightWeighting;"},
         {"uPointLighting", "uDirectionalLighting", "uSpotLighting", "uCameraPosition", "lightWeighting +="}},
        {"lit, tinted, discarding: the tint applies twice",
         litDiscardTinted,
         false,
         {"gl_FragColor = textureColor * vec4(uDiffuseValue.rgb, 1.0);",
          "if (gl_FragColor.a <= uAlphaDiscardLimit) discard;", "gl_FragColor.a *= uAlphaMultiplier;",
          "vec3 normal = normalize(vTransformedNormal);", "lightWeighting += uAmbientValue;",
          "gl_FragColor.rgb *= lightWeighting * uDiffuseValue.rgb;",
          "float pointLightDistance = length(uPointLightingPositions[i] - vPosition.xyz) - "
          "uPointLightDistanceOffset[i];",
          "att = clamp(1.0 - uPointLightingInvRadii[i] * sqrt(pointLightDistance * pointLightDistance), 0.0, 1.0);"},
         {"uCameraPosition", "eyeDirection", "specularHighlight"}},
        {"gloss needs texture coordinates even without a diffuse texture",
         glossUnlit,
         true,
         {"attribute vec3 aVertexNormal;", "attribute vec2 aTextureCoord;", "uniform mat3 uNormalMatrix;",
          "varying vec3 vTransformedNormal;", "varying vec2 vTextureCoord;",
          "vTransformedNormal = uNormalMatrix * aVertexNormal;"},
         {"uPointLighting"}},
        {"gloss scales the reflection",
         glossUnlit,
         false,
         {"varying vec2 vTextureCoord;", "uniform sampler2D uGlossSampler;", "uniform samplerCube uEnvironmentSampler;",
          "uniform float uEnvironmentStrength;", "uniform vec3 uCameraPosition;",
          "vec3 eyeDirection = normalize(uCameraPosition - vPosition.xyz);",
          "vec3 envLookup = normalize(reflect(eyeDirection, normal));", "float envStrength = uEnvironmentStrength;",
          "envStrength *= texture2D(uGlossSampler, vTextureCoord).r;", "envLookup.z *= -1.0;",
          "gl_FragColor.rgb += texture(uEnvironmentSampler, envLookup).rgb * envStrength;"},
         {"uDiffuseSampler", "uPointLighting"}},
        {"an unlit reflection still needs the normal and camera",
         texEnvUnlit,
         true,
         {"attribute vec3 aVertexNormal;", "uniform mat3 uNormalMatrix;", "varying vec3 vTransformedNormal;"},
         {"uPointLighting"}},
        {"an unlit reflection without gloss or fog",
         texEnvUnlit,
         false,
         {"uniform vec3 uCameraPosition;", "gl_FragColor = textureColor;", "gl_FragColor.a *= uAlphaMultiplier;"},
         {"uGlossSampler", "uFogDensity", "uPointLighting"}},
        {"specular value: Phong highlights from point lights",
         specVal,
         false,
         {"uniform vec3 uSpecularValue;", "uniform float uSpecularIntensity;", "uniform vec3 uCameraPosition;",
          "float specularIntensity = uSpecularIntensity;", "vec3 specularValue = uSpecularValue;",
          "vec3 specularHighlight = vec3(0.0, 0.0, 0.0);",
          "vec3 reflectionDirection = reflect(-pointLightDirection, normal);",
          "float specularWeighting = pow(max(dot(reflectionDirection, eyeDirection), 0.0), specularIntensity);",
          "specularHighlight += specularValue * uPointLightingColors[i] * specularWeighting * att;",
          "gl_FragColor = vec4(uDiffuseValue.rgb * lightWeighting, uDiffuseValue.a);",
          "gl_FragColor.rgb += specularHighlight;"},
         {"uSpecularSampler"}},
        {"specular texture: colour and exponent from the map",
         specTex,
         false,
         {"uniform sampler2D uSpecularSampler;",
          "float specularIntensity = 1.0 / texture2D(uSpecularSampler, vTextureCoord).a;",
          "vec3 specularValue = texture2D(uSpecularSampler, vTextureCoord).rgb;",
          "gl_FragColor = vec4(textureColor.rgb * lightWeighting, textureColor.a);",
          "gl_FragColor.rgb += specularHighlight;"},
         {"uSpecularIntensity", "uSpecularValue"}},
        {"normal map: tangents in",
         normTex,
         true,
         {"attribute vec4 aTangent;", "varying vec4 vTangent;", "vTangent = aTangent;",
          "vTextureCoord = aTextureCoord;"},
         {}},
        {"normal map: the sampled normal in tangent space",
         normTex,
         false,
         {"uniform sampler2D uNormalSampler;", "varying vec4 vTangent;", "uniform vec3 uCameraPosition;",
          "vec3 sampleNormal = normalize(texture2D(uNormalSampler, vTextureCoord).rgb * 2.0 - 1.0);",
          "vec3 t = normalize(vTangent.xyz);", "vec3 b = cross(normal, t);"},
         {"specularHighlight"}},
        {"ambient image instead of ambient colour",
         imageAmb,
         false,
         {"uniform samplerCube uAmbientSampler;", "uniform float uAmbientStrength;",
          "vec3 ambientLookup = reflect(eyeDirection, normal);",
          "vec3 ambient = texture(uAmbientSampler, ambientLookup).rgb * uAmbientStrength;",
          "lightWeighting += ambient;"},
         {"uAmbientValue", "specularHighlight"}},
        {"unlit discard tests the texture's own alpha",
         unlitDiscard,
         false,
         {"float alpha = textureColor.a;", "if (alpha <= uAlphaDiscardLimit) discard;", "alpha *= uAlphaMultiplier;",
          "gl_FragColor = vec4(textureColor.rgb, alpha);"},
         {"uDiffuseValue"}},
        {"unlit tinted discard",
         unlitTintedDiscard,
         false,
         {"if (alpha <= uAlphaDiscardLimit) discard;",
          "gl_FragColor = vec4(textureColor.rgb, alpha) * vec4(uDiffuseValue.rgb, 1.0);"},
         {}},
        {"lit tinted texture",
         litTex,
         false,
         {"gl_FragColor = vec4(textureColor.rgb * lightWeighting, textureColor.a) * vec4(uDiffuseValue.rgb, 1.0);",
          "gl_FragColor.a *= uAlphaMultiplier;", "if (spotAngle > innerCutoffCosine) {",
          "} else if (spotAngle > outerCutoffCosine) {",
          "float falloff = (spotAngle - outerCutoffCosine) / (innerCutoffCosine - outerCutoffCosine);"},
         {"discard", "uCameraPosition"}},
        {"diffuse-multiply and base sampler only declare",
         {DIFFUSE_MULTIPLY, BASE_SAMPLER},
         false,
         {"uniform sampler2D uBaseSampler;", "uniform sampler2D uDiffuseSampler;", "uniform float uAlphaMultiplier;"},
         {"texture2D(", "gl_FragColor"}},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The stages are generated on their own, so a case says nothing about the other stage of
        // its combination.
        const std::string text = c.vertex ? Vertex(c.flags) : Fragment(c.flags);
        // With a start position of 0, rfind can match at the beginning alone, so this tests the
        // prefix. GLSL wants the version directive before any other statement.
        EXPECT_EQ(text.rfind("#version 150\n", 0), 0u);
        // EXPECT goes on after a miss, so one run lists all missing lines of a case along with the
        // generated text.
        for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(text, line)) << line << "\n--- in ---\n" << text;
        for (const std::string& word : c.absentWords)
            EXPECT_FALSE(Mentions(text, word)) << word << "\n--- in ---\n" << text;
    }
}

// Declarations come in a fixed order; the file stages rely on the varyings.
TEST(ShaderGeneratorTest, SectionsKeepTheirOrder) {
    // Lit in the fragment stage, with a normal map: this needs the normal, the position, the
    // texture coordinates and the tangent at once, so their order can be seen in one text.
    const ShaderFlags all = {DIFFUSE_SAMPLER, SPECULAR_VALUE, NORMAL_SAMPLER, AMBIENT_VALUE, LIT, FOG};
    // Compares the complete text, so an additional declaration fails here as much as a changed
    // order does.
    EXPECT_EQ(ShaderLibrary::GenerateVaryings(all),
              "varying vec3 vTransformedNormal;\nvarying vec4 vPosition;\nvarying vec2 vTextureCoord;\n"
              "varying vec4 vTangent;\n");
    EXPECT_EQ(ShaderLibrary::GenerateVertexAttributes(all),
              "attribute vec3 aVertexPosition;\nattribute vec3 aVertexNormal;\nattribute vec2 aTextureCoord;\n"
              "attribute vec4 aTangent;\n");
    // The stage must be exactly these parts joined in this order, with nothing in between. The
    // calls on the right use the same flags, so a change inside one part does not fail this check.
    EXPECT_EQ(ShaderLibrary::GenerateVertexStage(all),
              ShaderLibrary::GlslVersionLine() + ShaderLibrary::GenerateVertexAttributes(all) +
                  ShaderLibrary::GenerateVertexUniforms(all) + ShaderLibrary::GenerateVaryings(all) +
                  ShaderLibrary::GenerateVertexMain(all));
    // Uses the same varyings text as the vertex stage, which keeps the declarations of the two
    // stages alike.
    EXPECT_EQ(ShaderLibrary::GenerateFragmentStage(all),
              ShaderLibrary::GlslVersionLine() + ShaderLibrary::GenerateVaryings(all) +
                  ShaderLibrary::GenerateFragmentUniforms(all) + ShaderLibrary::GenerateFragmentMain(all));

    // Fragment uniforms: diffuse value, specular value, samplers, ambient,
    // intensity, limit, lights, camera, fog, environment.
    const std::string uniforms =
        ShaderLibrary::GenerateFragmentUniforms({DIFFUSE_VALUE, SPECULAR_VALUE, DIFFUSE_SAMPLER, AMBIENT_VALUE, LIT,
                                                 ALPHA_DISCARD_LIMIT, FOG, ENVIRONMENT_MAP});
    // A selection in the expected order; other uniforms may stand between these. The closing
    // semicolon ties a name to its declaration and keeps it from matching the start of a longer
    // name.
    const char* order[] = {
        "uDiffuseValue;",       "uSpecularValue;",      "uDiffuseSampler;",    "uAlphaMultiplier;",
        "uAmbientValue;",       "uSpecularIntensity;",  "uAlphaDiscardLimit;", "uPointLightingPositions[10];",
        "uSpotLightCount;",     "uCameraPosition;",     "uFogColor;",          "uFogHeightFalloff;",
        "uEnvironmentSampler;", "uEnvironmentStrength;"};
    size_t at = 0;
    for (const char* name : order) {
        // Starts at the previous match, so a name that is declared too early is not found and
        // reported as missing or out of order.
        const size_t found = uniforms.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in\n" << uniforms;
        // Staying on the match instead of stepping behind it does no harm, because the names in
        // the list differ.
        at = found;
    }
}

// Flags that only the key mapping reads, or that need LIT, leave the text
// alone; and a shader's flags are a set, not a sequence.
TEST(ShaderGeneratorTest, FlagsThatChangeNoTextAndFlagOrder) {
    // Has an ambient value but no LIT, so adding VERTEX_LIT gives it no lighting to move.
    const ShaderFlags base = {DIFFUSE_SAMPLER, DIFFUSE_VALUE, AMBIENT_VALUE, FOG, ALPHA_DISCARD_LIMIT};
    struct Variant {
        const char* what;
        ShaderFlags flags;
    };
    // The variants start as copies of the base and get one flag each; the last holds the same
    // flags back to front.
    ShaderFlags withBlend = base, withVertexLit = base, withDisk = base, reversed(base.rbegin(), base.rend());
    withBlend.push_back(BLEND);
    withVertexLit.push_back(VERTEX_LIT);
    // The flag says where a stage comes from, and the generator still has to return the same text
    // when asked for it.
    withDisk.push_back(VERTEX_FROM_DISK);
    for (const Variant& v : {Variant{"BLEND", withBlend}, Variant{"VERTEX_LIT without LIT", withVertexLit},
                             Variant{"a from-disk flag", withDisk}, Variant{"reversed order", reversed}}) {
        SCOPED_TRACE(v.what);
        // Both stages are compared in full, so a flag that moved a line from one stage to the
        // other would show as well.
        EXPECT_EQ(Vertex(v.flags), Vertex(base));
        EXPECT_EQ(Fragment(v.flags), Fragment(base));
    }
}

// Nothing selects a colour, so main stays empty.
TEST(ShaderGeneratorTest, NoColourFlagsGiveAnEmptyFragmentMain) {
    // The alpha limit alone adds no discard test, since there is no colour whose alpha could be
    // tested. The whole text is compared, so even a stray declaration in main would fail.
    EXPECT_EQ(ShaderLibrary::GenerateFragmentMain({VERTEX_FROM_DISK, ALPHA_DISCARD_LIMIT}), "void main() {\n}\n");
}

}  // namespace

namespace {

// A program that writes no colour draws whatever the driver leaves there:
// the home room's light cone showed random blocks of colour.
TEST(ShaderGeneratorTest, EveryGeneratedFragmentStageWritesAColour) {
    // Goes through the library's own table, so a new row is covered without a change here.
    for (const ShaderLibrary::TableRow& row : ShaderLibrary::Table()) {
        // The generated text is not what such a row draws with, so it may well lack a colour.
        if (HasFlag(row.flags, EnumDefinitions::FRAGMENT_FROM_DISK)) continue;
        // The word with its equals sign asks for a plain assignment. Lines such as "gl_FragColor.a
        // *=" or "gl_FragColor.rgb +=" do not match, as they just change a colour that must have
        // been set before. EXPECT lets one run name all rows that fail.
        EXPECT_NE(ShaderLibrary::GenerateFragmentMain(row.flags).find("gl_FragColor ="), std::string::npos)
            << row.name;
    }
}

}  // namespace
