/*
 * Tests the shader table, the choice of a shader for a material and the building of the whole
 * library, with RecordingGL giving the driver's answers. The choice is checked by shader name,
 * without building anything. The build tests set the answers first, since Build uses them at once,
 * and then read the results from the log, from the shaders' locations and from the recorded calls.
 * Taking the calls empties the record, so each count covers what happened since the last Take.
 */
#include "render/ShaderLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "platform/GlslOptimizer.h"
#include "render/Material.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

using namespace EnumDefinitions;

namespace {

// Any non-null pointer will do: the choice only asks whether one is set.
Texture2D* const kTexture = reinterpret_cast<Texture2D*>(0x10);
TextureCubemap* const kCube = reinterpret_cast<TextureCubemap*>(0x20);

// Uses the id as an index, which holds because each row's id equals its position, as the test
// below checks. The id must lie within the table.
const char* NameOf(ShaderLibrary::ShaderId id) { return ShaderLibrary::Table()[id].name; }

TEST(ShaderLibraryTest, TableHoldsTheNinetySevenShadersInIdOrder) {
    const auto& table = ShaderLibrary::Table();
    ASSERT_EQ(table.size(), static_cast<size_t>(ShaderLibrary::ShaderCount));
    // The literal is a second check: an id and a row added together would still satisfy the line
    // above. Such a change also has to update the counts of 97 and 98 in the build tests.
    ASSERT_EQ(table.size(), 97u);
    std::set<std::string> names;
    int fromFiles = 0, vertexFiles = 0, fragmentFiles = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, static_cast<int>(i)) << table[i].name;
        EXPECT_TRUE(names.insert(table[i].name).second) << table[i].name;
        const bool vs = HasFlag(table[i].flags, VERTEX_FROM_DISK), fs = HasFlag(table[i].flags, FRAGMENT_FROM_DISK);
        // A shader with both stages on disk counts once here but in both counters below: 35 + 40 -
        // 53 = 22 shaders read two files, 13 a vertex file alone and 18 a fragment file alone,
        // which leaves 44 of the 97 wholly generated.
        fromFiles += vs || fs;
        vertexFiles += vs;
        fragmentFiles += fs;
    }
    EXPECT_EQ(fromFiles, 53);
    EXPECT_EQ(vertexFiles, 35);
    EXPECT_EQ(fragmentFiles, 40);
    EXPECT_STREQ(NameOf(ShaderLibrary::Bokeh), "Bokeh");
    EXPECT_STREQ(NameOf(ShaderLibrary::DiffVal_Unlit), "DiffVal_Unlit");
    EXPECT_STREQ(NameOf(ShaderLibrary::BlitBuffer), "BlitBuffer");
}

// Each case changes a default Material and names the shader it must get. Many set fields that
// should lose as well as those that should win, so the order of the questions is tested and not
// just each answer. The cases are grouped by unlit or lit and by texture or colour, because the
// same field can rank differently in each group.
TEST(ShaderLibraryTest, MaterialChoiceFollowsTheDecisionTree) {
    using M = Material;
    struct Case {
        const char* what;
        std::function<void(M&)> set;
        const char* expected;
    };
    // The cases hold these helpers by reference, so the helpers must be declared before the table
    // and stay alive until the loop at the end has run.
    auto tex = [](M& m) { m.diffuseTexture = kTexture; };
    auto unlit = [](M& m) { m.unlit = true; };
    // Any colour that is not black would do; alpha is not looked at, as two cases further down
    // show.
    auto spec = [](M& m) { m.specularValue = Color(0.5f, 0.5f, 0.5f, 1.0f); };
    const Case cases[] = {
        // Unlit with a texture: discard, then wave, then environment.
        {"unlit tex, discard beats wave",
         [&](M& m) {
             unlit(m);
             tex(m);
             m.alphaDiscardLimit = 0.5f;
             m.waveEnabled = true;
         },
         "DiffTex_Unlit_AlphaDiscard"},
        {"unlit tex, wave beats environment",
         [&](M& m) {
             unlit(m);
             tex(m);
             m.waveEnabled = true;
             m.envStrength = 1;
         },
         "Breathe_DiffTex_Unlit"},
        {"unlit tex, environment with gloss",
         [&](M& m) {
             unlit(m);
             tex(m);
             m.envStrength = 0.3f;
             m.glossTexture = kTexture;
         },
         "DiffTex_Unlit_EnvMap_GlossTex"},
        {"unlit tex, environment",
         [&](M& m) {
             unlit(m);
             tex(m);
             m.envStrength = 0.3f;
         },
         "DiffTex_Unlit_EnvMap"},
        {"unlit tex",
         [&](M& m) {
             unlit(m);
             tex(m);
         },
         "DiffTex_Unlit"},
        // Unlit colour: environment before wave, the reverse of the textured case.
        {"unlit colour, environment beats wave",
         [&](M& m) {
             unlit(m);
             m.waveEnabled = true;
             m.envStrength = 0.2f;
         },
         "DiffVal_Unlit_EnvMap"},
        {"unlit colour, environment with gloss",
         [&](M& m) {
             unlit(m);
             m.envStrength = 0.2f;
             m.glossTexture = kTexture;
         },
         "DiffVal_Unlit_EnvMap_GlossTex"},
        {"unlit colour, wave",
         [&](M& m) {
             unlit(m);
             m.waveEnabled = true;
         },
         "Breathe_DiffVal_Unlit"},
        {"unlit colour ignores discard",
         [&](M& m) {
             unlit(m);
             // The limit needs a diffuse texture to matter: the same 0.5 on an unlit textured
             // material gives DiffTex_Unlit_AlphaDiscard.
             m.alphaDiscardLimit = 0.5f;
         },
         "DiffVal_Unlit"},
        // Lit with a texture.
        {"specular texture first, discard ignored",
         [&](M& m) {
             tex(m);
             m.specularTexture = kTexture;
             m.alphaDiscardLimit = 0.5f;
         },
         "DiffTex_SpecTex"},
        {"specular and normal textures, ambient image",
         [&](M& m) {
             tex(m);
             m.specularTexture = kTexture;
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffTex_SpecTex_NormTex_ImageAmb"},
        {"specular and normal textures",
         [&](M& m) {
             tex(m);
             m.specularTexture = kTexture;
             m.normalTexture = kTexture;
         },
         "DiffTex_SpecTex_NormTex"},
        {"specular texture, ambient image",
         [&](M& m) {
             tex(m);
             m.specularTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffTex_SpecTex_ImageAmb"},
        {"normal texture, black specular, ambient image",
         [&](M& m) {
             tex(m);
             // The specular value stays at its default, which counts as black, so the name has no
             // SpecVal. The next case differs by spec alone and gains it.
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffTex_NormTex_ImageAmb"},
        {"normal texture, specular value, ambient image",
         [&](M& m) {
             tex(m);
             spec(m);
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffTex_SpecVal_NormTex_ImageAmb"},
        {"normal texture, black specular",
         [&](M& m) {
             tex(m);
             m.normalTexture = kTexture;
         },
         "DiffTex_NormTex"},
        {"normal texture, specular value",
         [&](M& m) {
             tex(m);
             spec(m);
             m.normalTexture = kTexture;
         },
         "DiffTex_SpecVal_NormTex"},
        {"black specular, ambient image beats discard",
         [&](M& m) {
             tex(m);
             m.usesAmbientCubemap = true;
             m.alphaDiscardLimit = 0.5f;
         },
         "DiffTex_ImageAmb"},
        {"discard, vertex-lit",
         [&](M& m) {
             tex(m);
             m.alphaDiscardLimit = 0.5f;
             // The limit selects the discarding group, and within it vertex lighting comes before
             // wave. The next case leaves vertexLit out, and the wave gets its turn as
             // Breathe_DiffTex_AlphaDiscard.
             m.vertexLit = true;
             m.waveEnabled = true;
         },
         "DiffTex_AlphaDiscard_Vertex"},
        {"discard, wave",
         [&](M& m) {
             tex(m);
             m.alphaDiscardLimit = 0.5f;
             m.waveEnabled = true;
         },
         "Breathe_DiffTex_AlphaDiscard"},
        {"a limit of 0 still discards",
         [&](M& m) {
             tex(m);
             // Zero is a limit in force, so it cannot serve as "off". Off is the value a Material
             // starts with, for which the cases that leave the field alone expect no AlphaDiscard.
             m.alphaDiscardLimit = 0.0f;
         },
         "DiffTex_AlphaDiscard"},
        {"vertex-lit beats wave",
         [&](M& m) {
             tex(m);
             m.vertexLit = true;
             m.waveEnabled = true;
         },
         "DiffTex_Vertex"},
        {"wave beats environment",
         [&](M& m) {
             tex(m);
             m.waveEnabled = true;
             m.envStrength = 1;
         },
         "Breathe_DiffTex"},
        {"environment with gloss",
         [&](M& m) {
             tex(m);
             m.envStrength = 1;
             m.glossTexture = kTexture;
         },
         "DiffTex_EnvMap_GlossTex"},
        {"environment",
         [&](M& m) {
             tex(m);
             m.envStrength = 1;
         },
         "DiffTex_EnvMap"},
        {"no environment at strength 0, map and gloss set",
         [&](M& m) {
             tex(m);
             m.envStrength = 0;
             // The strength decides, not the map: with a cube map and a gloss texture set, 0 still
             // gives DiffTex, while the cases that expect an EnvMap shader raise the strength and
             // leave envMap untouched.
             m.envMap = kCube;
             m.glossTexture = kTexture;
         },
         "DiffTex"},
        {"specular (0,0,0,1) counts as black",
         [&](M& m) {
             tex(m);
             // Alpha takes no part in the test for black: with it at 1 and the three colours at 0,
             // the plain DiffTex is still chosen.
             m.specularValue = Color(0, 0, 0, 1);
         },
         "DiffTex"},
        {"specular (0,0,0.001,0) is not black",
         [&](M& m) {
             tex(m);
             // One channel of 0.001 is enough, and an alpha of 0 does not cancel it, so the
             // comparison must not round small values to black.
             m.specularValue = Color(0, 0, 0.001f, 0);
         },
         "DiffTex_SpecVal"},
        {"specular value, vertex-lit stays per pixel",
         [&](M& m) {
             tex(m);
             spec(m);
             m.vertexLit = true;
         },
         "DiffTex_SpecVal"},
        {"specular value, ambient image",
         [&](M& m) {
             tex(m);
             spec(m);
             m.usesAmbientCubemap = true;
         },
         "DiffTex_SpecVal_ImageAmb"},
        {"specular value, discard",
         [&](M& m) {
             tex(m);
             spec(m);
             m.alphaDiscardLimit = 0.5f;
             m.envStrength = 1;
         },
         "DiffTex_SpecVal_AlphaDiscard"},
        {"specular value, environment with gloss",
         [&](M& m) {
             tex(m);
             spec(m);
             m.envStrength = 1;
             m.glossTexture = kTexture;
         },
         "DiffTex_SpecVal_EnvMap_GlossTex"},
        {"specular value, environment",
         [&](M& m) {
             tex(m);
             spec(m);
             m.envStrength = 1;
         },
         "DiffTex_SpecVal_EnvMap"},
        // Lit with a colour.
        {"colour, specular and normal textures, ambient image",
         [&](M& m) {
             m.specularTexture = kTexture;
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffVal_SpecTex_NormTex_ImageAmb"},
        {"colour, specular and normal textures",
         [&](M& m) {
             m.specularTexture = kTexture;
             m.normalTexture = kTexture;
         },
         "DiffVal_SpecTex_NormTex"},
        {"colour, specular texture, ambient image",
         [&](M& m) {
             m.specularTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffVal_SpecTex_ImageAmb"},
        {"colour, specular texture", [&](M& m) { m.specularTexture = kTexture; }, "DiffVal_SpecTex"},
        {"colour, normal texture, ambient image",
         [&](M& m) {
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffVal_NormTex_ImageAmb"},
        {"colour, normal, specular value, ambient image",
         [&](M& m) {
             spec(m);
             m.normalTexture = kTexture;
             m.usesAmbientCubemap = true;
         },
         "DiffVal_SpecVal_NormTex_ImageAmb"},
        {"colour, normal texture", [&](M& m) { m.normalTexture = kTexture; }, "DiffVal_NormTex"},
        {"colour, normal, specular value",
         [&](M& m) {
             spec(m);
             m.normalTexture = kTexture;
         },
         "DiffVal_SpecVal_NormTex"},
        {"colour, ambient image",
         [&](M& m) {
             m.usesAmbientCubemap = true;
             m.vertexLit = true;
         },
         "DiffVal_ImageAmb"},
        {"colour ignores discard, vertex-lit",
         [&](M& m) {
             m.alphaDiscardLimit = 0.5f;
             m.vertexLit = true;
         },
         "DiffVal_Vertex"},
        {"colour, wave",
         [&](M& m) {
             m.waveEnabled = true;
             // A lit colour takes the wave before the environment; an unlit colour with the same
             // two fields set goes the other way and gets DiffVal_Unlit_EnvMap.
             m.envStrength = 1;
         },
         "Breathe_DiffVal"},
        {"colour, environment with gloss",
         [&](M& m) {
             m.envStrength = 1;
             m.glossTexture = kTexture;
         },
         "DiffVal_EnvMap_GlossTex"},
        {"colour, environment", [&](M& m) { m.envStrength = 1; }, "DiffVal_EnvMap"},
        {"defaults", [](M&) {}, "DiffVal"},
        {"colour, specular value, ambient image",
         [&](M& m) {
             spec(m);
             m.usesAmbientCubemap = true;
         },
         "DiffVal_SpecVal_ImageAmb"},
        {"colour, specular value, environment with gloss",
         [&](M& m) {
             spec(m);
             m.envStrength = 1;
             m.glossTexture = kTexture;
         },
         "DiffVal_SpecVal_EnvMap_GlossTex"},
        {"colour, specular value, environment",
         [&](M& m) {
             spec(m);
             m.envStrength = 1;
         },
         "DiffVal_SpecVal_EnvMap"},
        {"colour, specular value, wave and vertex-lit ignored",
         [&](M& m) {
             spec(m);
             m.waveEnabled = true;
             m.vertexLit = true;
             // With a colour, a specular value outranks all three fields. With a texture it would
             // not: there the same limit gives DiffTex_SpecVal_AlphaDiscard.
             m.alphaDiscardLimit = 0.5f;
         },
         "DiffVal_SpecVal"},
        // Fields that play no part.
        {"blend mode, alpha, displacement, ambient strength",
         [&](M& m) {
             tex(m);
             m.blendMode = 10;
             m.alpha = 0.2f;
             m.displaceTexture = kTexture;
             m.ambientStrength = 3;
         },
         "DiffTex"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, or fields set by one would carry over into the next.
        Material material;
        c.set(material);
        EXPECT_STREQ(NameOf(ShaderLibrary::ShaderIdForMaterial(&material)), c.expected) << c.what;
    }
    EXPECT_STREQ(NameOf(ShaderLibrary::ShaderIdForMaterial(nullptr)), "DiffVal_Unlit");
}

// Counts the calls that begin with the prefix: rfind with position 0 can match at the start of the
// text alone. The callers include the opening bracket, so "CreateShader(" cannot match a longer
// function name.
int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class ShaderLibraryBuildTest : public ::testing::Test {
protected:
    // Also runs after tests that have released the library themselves, so a second Release in a
    // row has to be harmless.
    void TearDown() override { library.Release(); }
    // Builds where no shader file exists, so only the driver's answers count.
    void Build() {
        // Shader files are opened by relative paths such as res/shaders/Bokeh.vs, so the working
        // directory decides whether they are found. The change lasts until Build returns.
        ScopedWorkingDirectory cwd(workDir.Path());
        library.BuildShaders();
    }

    // Declared before library: members are constructed in this order and destroyed in reverse, so
    // the recorder is there before the library and outlasts it.
    RecordingGL gl;
    TempDir workDir;
    ShaderLibrary library;
    LogCapture logCapture;
};

TEST_F(ShaderLibraryBuildTest, FailedCompileIsLoggedAndTheBuildGoesOn) {
    gl.compileStatus = GL_FALSE;
    gl.linkStatus = GL_FALSE;
    // The log must contain this text with its line break gone and a full stop added, as in "syntax
    // error." below.
    gl.infoLog = "0:3(1): error: syntax error\n";
    // A location is on offer although nothing builds, so the -1 further down comes from the failed
    // build and not from a driver without an answer.
    gl.locations = {{"uModelMatrix", 4}};
    Build();

    const std::string log = logCapture.Text();
    EXPECT_NE(log.find("Shader \"DiffVal_Unlit\": vertex stage failed to compile: 0:3(1): error: syntax error.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Shader \"DiffVal_Unlit\": fragment stage failed to compile: 0:3(1): error: syntax error"),
              std::string::npos);
    // The link failure follows from the compile failure and is not repeated.
    EXPECT_EQ(log.find("failed to link"), std::string::npos);
    EXPECT_NE(log.find("Shader \"Bokeh\": cannot read res/shaders/Bokeh.vs"), std::string::npos);
    EXPECT_EQ(log.find("Shader \"DiffVal_Unlit\": cannot read"), std::string::npos);

    for (const auto& row : ShaderLibrary::Table()) {
        Shader* shader = library.GetShader(row.name);
        ASSERT_NE(shader, nullptr) << row.name;
        EXPECT_EQ(shader->GetName(), row.name);
        EXPECT_EQ(shader->GetUniformLocation(ShaderKeys::ModelMatrixUniform), -1) << row.name;
    }
    // A program that did not link is never asked for locations.
    EXPECT_EQ(Count(gl.Take(), "GetUniformLocation("), 0);
}

TEST_F(ShaderLibraryBuildTest, FailedLinkIsLoggedWithTheDriversMessage) {
    // compileStatus keeps its default, which must mean success: after a compile failure the link
    // message would be held back, as the test above shows.
    gl.linkStatus = GL_FALSE;
    gl.infoLog = "error: vertex shader output `vTangent' not read";
    Build();
    const std::string log = logCapture.Text();
    EXPECT_NE(log.find("Shader \"DiffTex_SpecVal_NormTex\": program failed to link: error: vertex shader output "
                       "`vTangent' not read"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("failed to compile"), std::string::npos);
}

TEST_F(ShaderLibraryBuildTest, NothingIsWrittenWithLoggingOff) {
    // Has to be off before Build, because the messages are written while building. Both failures
    // are forced as well, since either would otherwise leave text in the log.
    LoggingEnabled = false;
    gl.compileStatus = GL_FALSE;
    gl.linkStatus = GL_FALSE;
    gl.infoLog = "boom";
    Build();
    EXPECT_EQ(logCapture.Text(), "");
    EXPECT_NE(library.GetShader("DiffVal"), nullptr);
}

TEST_F(ShaderLibraryBuildTest, KeysMapToTheirIdentifiers) {
    // These are GLSL names, not keys, and the numbers differ so that a key mapped to the wrong
    // name shows up. The recorder gives the same answer for every program, so a -1 below for a
    // name listed here means the shader did not take up that key.
    gl.locations = {{"uModelMatrix", 0},    {"aVertexPosition", 2}, {"uAlphaDiscardLimit", 5}, {"m_SpanMax", 7},
                    {"uCameraPosition", 9}, {"aModelMatrix_A", 11}, {"uPointLightCount", 12}};
    Build();
    EXPECT_TRUE(logCapture.Text().find("failed") == std::string::npos);

    Shader* unlit = library.GetShader("DiffVal_Unlit");
    EXPECT_EQ(unlit->GetUniformLocation(ShaderKeys::ModelMatrixUniform), 0);  // 0 is a location, not absence
    EXPECT_EQ(unlit->GetAttributeLocation(ShaderKeys::VertexPositionAttribute), 2);
    EXPECT_EQ(unlit->GetUniformLocation(ShaderKeys::VertexPositionAttribute), -1);
    EXPECT_EQ(unlit->GetUniformLocation(ShaderKeys::CameraPositionUniform), -1);  // unlit, no reflection
    EXPECT_EQ(unlit->GetUniformLocation(ShaderKeys::PointLightCountUniform), -1);

    // Goes through an exception of the naming rule: spanMax is asked for as m_SpanMax, and a name
    // such as uSpanMax would find nothing.
    EXPECT_EQ(library.GetShader("FXAA")->GetUniformLocation("spanMax"), 7);
    EXPECT_EQ(library.GetShader("DiffVal_Unlit_Instanced")->GetAttributeLocation("modelMatrixA"), 11);
    for (const char* name : {"Wave_VertexLit", "DiffTex_SpecVal_AlphaDiscard", "DiffTex_Unlit_Instanced"})
        EXPECT_EQ(library.GetShader(name)->GetUniformLocation(ShaderKeys::AlphaLimit), 5) << name;
    // The driver would answer 5 here as well, so the -1 shows that these two shaders are not given
    // the key.
    for (const char* name : {"Wave_Unlit", "Squeeze"})
        EXPECT_EQ(library.GetShader(name)->GetUniformLocation(ShaderKeys::AlphaLimit), -1) << name;

    // The lighting cache follows the table: an unlit reflection caches its
    // camera and nothing of the lights.
    Shader* envUnlit = library.GetShader("DiffTex_Unlit_EnvMap");
    EXPECT_EQ(envUnlit->cameraPositionLocation, 9);
    EXPECT_EQ(envUnlit->pointLightCountLocation, -1);
    EXPECT_EQ(library.GetShader("DiffVal")->pointLightCountLocation, 12);
}

// Every stage object is detached and deleted; only the 97 programs remain,
// and Release deletes those with no program left current.
TEST_F(ShaderLibraryBuildTest, StageObjectsAndProgramsAreFreed) {
    Build();
    const auto calls = gl.Take();
    EXPECT_EQ(Count(calls, "CreateProgram("), 97);
    EXPECT_EQ(Count(calls, "CreateShader("), 2 * 97);
    EXPECT_EQ(Count(calls, "DetachShader("), 2 * 97);
    EXPECT_EQ(Count(calls, "DeleteShader("), 2 * 97);
    EXPECT_EQ(Count(calls, "LinkProgram("), 97);
    // Counts optimizer contexts still open; the build has to close whatever it opens.
    EXPECT_EQ(GlslOptimizer::OpenContexts(), 0);

    Material textured;
    textured.diffuseTexture = kTexture;
    EXPECT_EQ(library.GetShaderForMaterial(&textured), library.GetShader("DiffTex"));
    EXPECT_EQ(library.GetShaderForMaterial(nullptr), library.GetShader("DiffVal_Unlit"));
    EXPECT_EQ(library.GetShader("diffval_unlit"), nullptr);

    library.Release();
    const auto released = gl.Take();
    // 97 and not 98: the fill program is made on request, and this test does not ask for it.
    EXPECT_EQ(Count(released, "DeleteProgram("), 97);
    EXPECT_EQ(library.GetShader("DiffVal_Unlit"), nullptr);
    // The default for a null material is gone with the rest, so callers must expect null after
    // Release.
    EXPECT_EQ(library.GetShaderForMaterial(nullptr), nullptr);
}

// A second build replaces the first without leaking its programs.
TEST_F(ShaderLibraryBuildTest, RebuildingDeletesTheEarlierShaders) {
    Build();
    // Drops the first build's calls, so the deletions counted below belong to the second build
    // alone.
    gl.Take();
    Build();
    EXPECT_EQ(Count(gl.Take(), "DeleteProgram("), 97);
    EXPECT_NE(library.GetShader("DiffVal"), nullptr);
}

// The fill program: made at the first request only, with the colour and the
// matrices but no fog, and gone with the library, so that a later context
// never draws with a name of an earlier one.
TEST_F(ShaderLibraryBuildTest, TheFillProgramIsMadeOnRequestAndReleasedWithTheLibrary) {
    gl.locations = {{"uModelMatrix", 0}, {"aVertexPosition", 2}, {"uDiffuseValue", 3}, {"uFogDensity", 4}};
    Build();
    gl.Take();
    Shader* fill = library.GetFillShader();
    ASSERT_NE(fill, nullptr);
    // Asked again before the calls are taken, so the count of 1 below covers both requests.
    EXPECT_EQ(library.GetFillShader(), fill);
    EXPECT_EQ(Count(gl.Take(), "CreateProgram("), 1);
    EXPECT_GE(fill->GetUniformLocation("diffuseValue"), 0);
    EXPECT_GE(fill->GetUniformLocation("modelMatrixUniform"), 0);
    EXPECT_GE(fill->GetAttributeLocation("vertexPositionAttribute"), 0);
    EXPECT_EQ(fill->GetUniformLocation("fogDensity"), -1) << "even where a driver would answer";
    EXPECT_EQ(library.GetShader("Fill"), nullptr) << "not one of the table's";

    library.Release();
    EXPECT_EQ(Count(gl.Take(), "DeleteProgram("), 98);
    Build();
    // Leaves out the build's own 97 creations, so the 1 below is the fill program, which Release
    // must have forgotten for it to be created again.
    gl.Take();
    library.GetFillShader();
    EXPECT_EQ(Count(gl.Take(), "CreateProgram("), 1) << "made anew for the new build";
}

}  // namespace
