/*
 * Pins how shader keys become GLSL identifiers and which keys a set of flags asks for, using plain
 * tables and strings with no GL calls. Fixed pairs state the conversion first, and the standard
 * table is then run through the same function, so the table is compared with a rule that has its
 * own check. The remaining tests evaluate the rows' flag conditions and match the effect rows to
 * the shader library by name. The tests share no state and may run in any order.
 */
#include "render/ShaderKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/ShaderLibrary.h"

using namespace EnumDefinitions;

namespace {

// A trailing "Uniform" or "Attribute" is dropped, the first letter is raised and u or a is put in
// front: modelMatrixUniform loses its suffix, becomes ModelMatrix and ends as uModelMatrix. The
// exceptions cannot be derived that way: by the rule spanMax would give uSpanMax, not m_SpanMax.
TEST(ShaderKeysTest, IdentifierRuleAndItsExceptions) {
    struct Case {
        const char* key;
        // Decides the prefix, since the key may not tell: vertexColor has no suffix and becomes
        // aVertexColor because this is true.
        bool attribute;
        const char* identifier;
    };
    const Case cases[] = {
        // The rule.
        {"fogDensity", false, "uFogDensity"},
        {"modelMatrixUniform", false, "uModelMatrix"},
        {"textureCoordAttribute", true, "aTextureCoord"},
        {"vertexColor", true, "aVertexColor"},
        {"pointLightCountUniform", false, "uPointLightCount"},
        {"pointLightDistanceOffsetUniform", false, "uPointLightDistanceOffset"},
        {"ndofstart", false, "uNdofstart"},
        // Only a trailing suffix is dropped.
        {"UniformScale", false, "uUniformScale"},
        {"attributeCount", false, "uAttributeCount"},
        // The exceptions.
        {"ambientColorUniform", false, "uAmbientValue"},
        {"spotLightOuterCutoffsUniform", false, "uSpotLightingOuterCutoffs"},
        {"directionalLightDirectionsUniform", false, "uDirectionalLightingDirections"},
        {"alphaLimit", false, "uAlphaDiscardLimit"},
        {"waveLength", false, "uWavelength"},
        {"modelMatrixC", true, "aModelMatrix_C"},
        {"spanMax", false, "m_SpanMax"},
        {"reduceMin", false, "m_ReduceMin"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShaderKeys::Identifier(c.key, c.attribute), c.identifier) << c.key;
}

// The standard table's own identifiers follow the same rule, so the rule
// and the table cannot drift apart.
TEST(ShaderKeysTest, StandardRowsAgreeWithTheRule) {
    for (const auto& row : ShaderKeys::StandardKeys())
        EXPECT_EQ(ShaderKeys::Identifier(row.key, row.attribute), row.identifier) << row.key;
}

TEST(ShaderKeysTest, StandardKeysByFlags) {
    // Runs every row's condition on the flags; the set folds rows that share a key into one entry.
    auto keysOf = [](const ShaderFlags& flags) {
        std::set<std::string> keys;
        for (const auto& row : ShaderKeys::StandardKeys())
            if (row.applies(flags)) keys.insert(row.key);
        return keys;
    };
    struct Case {
        const char* what;
        ShaderFlags flags;
        // Both lists are samples: a key named in neither goes unchecked, and an empty list demands
        // nothing.
        std::set<std::string> present;
        std::set<std::string> absent;
    };
    const Case cases[] = {
        {"unlit colour",
         {DIFFUSE_VALUE, FOG},
         {"modelMatrixUniform", "viewMatrixUniform", "projectionMatrixUniform", "vertexPositionAttribute",
          "diffuseValue", "fogColor", "fogDensity", "fogHeightStart", "fogHeightFalloff"},
         {"normalMatrixUniform", "cameraPositionUniform", "alphaMultiplier", "textureCoordAttribute"}},
        {"ambient colour loses to an ambient image",
         {LIT, AMBIENT_VALUE, AMBIENT_SAMPLER},
         {"ambientSampler", "ambientStrength", "pointLightDistanceOffsetUniform", "cameraPositionUniform"},
         {"ambientColorUniform"}},
        {"ambient colour needs LIT", {AMBIENT_VALUE}, {}, {"ambientColorUniform"}},
        {"unlit reflection",
         {ENVIRONMENT_MAP},
         {"cameraPositionUniform", "normalMatrixUniform", "vertexNormalAttribute", "environmentSampler",
          "environmentStrength"},
         {"glossSampler"}},
        {"blend maps base and alpha", {BLEND}, {"baseSampler", "alphaMultiplier"}, {"diffuseSampler"}},
        {"diffuse multiply maps the colour", {DIFFUSE_MULTIPLY}, {"diffuseValue"}, {"diffuseSampler"}},
        {"gloss alone is textured", {GLOSS_SAMPLER}, {"glossSampler", "textureCoordAttribute"}, {}},
        {"specular texture",
         {SPECULAR_SAMPLER},
         {"specularSampler", "specularIntensity", "textureCoordAttribute"},
         {"specularValue", "cameraPositionUniform"}},
        {"no flags: matrices and position",
         {},
         {"modelMatrixUniform", "viewMatrixUniform", "projectionMatrixUniform", "vertexPositionAttribute"},
         {"alphaLimit", "baseSampler"}},
    };
    for (const Case& c : cases) {
        // Names the case in each failure below, whose own text gives just the key.
        SCOPED_TRACE(c.what);
        const std::set<std::string> keys = keysOf(c.flags);
        for (const std::string& k : c.present) EXPECT_TRUE(keys.count(k)) << k;
        for (const std::string& k : c.absent) EXPECT_FALSE(keys.count(k)) << k;
    }
}

// Every effect row names a shader of the table, once.
TEST(ShaderKeysTest, EffectRowsNameShadersOfTheTable) {
    std::set<std::string> names, seen;
    for (const auto& row : ShaderLibrary::Table()) names.insert(row.name);
    for (const auto& row : ShaderKeys::EffectKeyTable()) {
        EXPECT_TRUE(names.count(row.shader)) << row.shader;
        // insert reports false for a name already present, so a second row for one shader fails
        // here.
        EXPECT_TRUE(seen.insert(row.shader).second) << row.shader;
    }
}

}  // namespace
