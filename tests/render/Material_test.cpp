// What a material does to the GL, recorded without a context: the state of
// each blend mode, the reset after a draw, and which values reach a shader.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "render/GL.h"
#include "render/Material.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "support/RecordingGL.h"

namespace {

using Calls = std::vector<std::string>;

// Matches a recorded call as a whole string, arguments included. It tells that the call was made,
// not when or how often.
bool Has(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// `rfind` with position 0 can match only at the start of a call, so the prefix may stop anywhere
// in the argument list and leave the rest open.
size_t CountPrefix(const Calls& calls, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Every cached state away from what any mode sets, so each mode's calls show.
void PutStateElsewhere() {
    // Blending, depth writes and the depth test are each set both ways. Whatever the cache held
    // before, the second call is a real change and leaves a known value: blending off, depth
    // writes on, depth test on.
    GL::SetBlendEnabled(true);
    GL::SetBlendEnabled(false);
    GL::DepthMask(false);
    GL::DepthMask(true);
    GL::SetDepthTestEnabled(false);
    GL::SetDepthTestEnabled(true);
    // Neither `GL_ALWAYS`, which modes 6, 7 and 9 set, nor the `GL_LESS` of the reset, so a mode
    // that touched the depth function would show an extra call.
    GL::DepthFunc(GL_LEQUAL);
    GL::BlendFunc(GL_ZERO, GL_ZERO);
    // Subtraction is neither mode 8's maximum nor the default addition, so a mode that restored
    // addition would be seen too.
    GL::BlendEquation(GL_FUNC_SUBTRACT);
}

// The recorder writes enums as decimal numbers, so expected calls are spelled the same way:
// `GL_BLEND` is 3042 and gives "Enable(3042)".
std::string S(GLenum e) { return std::to_string(e); }

// The whole list of calls is compared, so a missing call, an extra one and a changed order all
// fail.
TEST(MaterialBlendTest, EachModeSetsExactlyItsState) {
    const std::string alphaFunc = "BlendFunc(" + S(GL_SRC_ALPHA) + ", " + S(GL_ONE_MINUS_SRC_ALPHA) + ")";
    const std::string addFunc = "BlendFunc(" + S(GL_SRC_ALPHA) + ", " + S(GL_ONE) + ")";
    const std::string blendOn = "Enable(" + S(GL_BLEND) + ")";
    const std::string blendOff = "Disable(" + S(GL_BLEND) + ")";
    const std::string depthTestOff = "Disable(" + S(GL_DEPTH_TEST) + ")";
    const std::string always = "DepthFunc(" + S(GL_ALWAYS) + ")";
    struct Case {
        int mode;
        Calls expected;
        // Only mode 0 needs blending on beforehand. Started from off, its Disable would repeat the
        // cached state and never be recorded.
        bool blendWasOn = false;
    };
    // Setting a value already in force leaves no trace, so these lists hold changes only. Mode 8
    // starts with blending off and shows no Enable, which means it leaves blending as it finds it.
    // Mode 10 only clears depth, and the unknown modes 11 and -1 do nothing.
    const Case cases[] = {
        {0, {blendOff}, true},
        {1, {blendOn, alphaFunc}},  // depth writes are already on
        {2, {blendOn, alphaFunc, "DepthMask(false)"}},
        {3, {blendOn, addFunc}},
        {4, {blendOn, addFunc, "DepthMask(false)"}},
        {5, {blendOn, "BlendFunc(" + S(GL_DST_COLOR) + ", " + S(GL_ZERO) + ")"}},
        {6, {blendOn, addFunc, always}},
        {7, {blendOn, alphaFunc, depthTestOff, always}},
        {8, {addFunc, "BlendEquation(" + S(GL_MAX) + ")"}},
        {9, {blendOn, alphaFunc, depthTestOff, always}},
        {10, {"Clear(" + S(GL_DEPTH_BUFFER_BIT) + ")"}},
        {11, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        RecordingGL gl;
        // Repeated for each case, because the state one mode leaves behind would otherwise hide or
        // add calls in the next.
        PutStateElsewhere();
        GL::SetBlendEnabled(c.blendWasOn);
        // `Take` returns the recorded calls and empties the record. Dropping the result here keeps
        // the preparation out of the comparison.
        gl.Take();
        Material::ApplyBlendMode(c.mode);
        EXPECT_EQ(gl.Take(), c.expected) << "mode " << c.mode;
    }
}

TEST(MaterialBlendTest, DepthWritesOfModesOneAndTwoAreSetFromEitherSide) {
    RecordingGL gl;
    // Writes must be off first, or mode 1's `DepthMask(true)` would be skipped as a repeat.
    GL::DepthMask(false);
    gl.Take();
    Material::ApplyBlendMode(1);
    EXPECT_TRUE(Has(gl.Take(), "DepthMask(true)"));
    // Runs straight on from mode 1, which has just turned writes on, so mode 2's change has to be
    // recorded.
    Material::ApplyBlendMode(2);
    EXPECT_TRUE(Has(gl.Take(), "DepthMask(false)"));
}

TEST(MaterialBlendTest, ResetUnbindsFourUnitsAndRestoresTheDefaults) {
    RecordingGL gl;
    // Fills five units, one more than the reset clears. Unit 4 is the control: it must be left
    // alone although it is the active one when the reset starts.
    for (GLenum unit = GL_TEXTURE0; unit <= GL_TEXTURE4; ++unit) {
        GL::ActiveTexture(unit);
        GL::BindTexture2D(7);
        GL::BindTextureCubemap(8);
    }
    // Together the two modes move all four defaults checked below. Mode 8 sets the maximum
    // equation, which mode 7 does not touch, and mode 7 turns blending on and the depth test off
    // and sets `GL_ALWAYS`.
    Material::ApplyBlendMode(8);
    Material::ApplyBlendMode(7);
    gl.Take();
    Material::ResetRenderState();
    const Calls calls = gl.Take();
    for (GLenum unit = GL_TEXTURE0; unit <= GL_TEXTURE3; ++unit) EXPECT_TRUE(Has(calls, "ActiveTexture(" + S(unit) + ")"));
    EXPECT_FALSE(Has(calls, "ActiveTexture(" + S(GL_TEXTURE4) + ")"));
    // The prefix is the complete call here, so this counts equal calls: one unbind for each of
    // units 0 to 3, and the same for cubemaps.
    EXPECT_EQ(CountPrefix(calls, "BindTexture(" + S(GL_TEXTURE_2D) + ", 0)"), 4u);
    EXPECT_EQ(CountPrefix(calls, "BindTexture(" + S(GL_TEXTURE_CUBE_MAP) + ", 0)"), 4u);
    // Searching from the back finds the last unit selected, which is the one later texture calls
    // would act on.
    const auto lastUnit = std::find_if(calls.rbegin(), calls.rend(),
                                       [](const std::string& c) { return c.rfind("ActiveTexture(", 0) == 0; });
    // Stops the test before an end iterator could be dereferenced below.
    ASSERT_NE(lastUnit, calls.rend());
    EXPECT_EQ(*lastUnit, "ActiveTexture(" + S(GL_TEXTURE3) + ")") << "unit 3 stays active";
    for (const std::string& expected : {"Disable(" + S(GL_BLEND) + ")", "Enable(" + S(GL_DEPTH_TEST) + ")",
                                        "DepthFunc(" + S(GL_LESS) + ")", "BlendEquation(" + S(GL_FUNC_ADD) + ")"})
        EXPECT_TRUE(Has(calls, expected)) << expected;

    // Units already empty and state already in force cost nothing.
    Material::ResetRenderState();
    EXPECT_TRUE(gl.Take().empty());
    // A unit bound again is unbound again.
    GL::ActiveTexture(GL_TEXTURE1);
    GL::BindTexture2D(9);
    gl.Take();
    Material::ResetRenderState();
    EXPECT_TRUE(Has(gl.Take(), "BindTexture(" + S(GL_TEXTURE_2D) + ", 0)"));
}

TEST(MaterialBlendTest, ModeEightAfterModeZeroKeepsBlendingOffWithTheMaxEquation) {
    RecordingGL gl;
    // Turns blending on, so that mode 0 has something to turn off and the missing Enable below is
    // mode 8's doing.
    Material::ApplyBlendMode(1);
    Material::ApplyBlendMode(0);
    gl.Take();
    Material::ApplyBlendMode(8);
    const Calls calls = gl.Take();
    EXPECT_FALSE(Has(calls, "Enable(" + S(GL_BLEND) + ")"));
    EXPECT_TRUE(Has(calls, "BlendEquation(" + S(GL_MAX) + ")"));
    // The equation must go back to addition even though blending is off, or the next mode that
    // enables blending would inherit the maximum, since none of the others sets an equation.
    Material::ResetRenderState();
    EXPECT_TRUE(Has(gl.Take(), "BlendEquation(" + S(GL_FUNC_ADD) + ")"));
}

// A shader whose keys are at known locations: the uniform uploads show which
// values a material sends.
class MaterialUniformsTest : public ::testing::Test {
protected:
    // Gives the 14 keys the locations 10 to 23. All have two digits, so no location is a prefix of
    // another in the recorded text, and none can be mistaken for a texture unit from 0 to 4.
    MaterialUniformsTest() {
        const char* keys[] = {"diffuseSampler", "alphaMultiplier", "diffuseValue", "specularSampler",
                              "specularValue", "specularIntensity", "normalSampler", "environmentSampler",
                              "environmentStrength", "glossSampler", "alphaLimit", "waveAmplitude",
                              "waveOffset", "waveLength"};
        int location = 10;
        for (const char* key : keys) {
            shader.SetUniformLocation(key, location);
            // The increment comes after the value is stored, so the map holds the same number the
            // shader was just given.
            locations[key] = location++;
        }
    }
    // The key must be one from the constructor. `operator[]` would add any other with 0, a
    // location no uniform has here.
    std::string At(const std::string& key) { return std::to_string(locations[key]); }
    // Empties the record first, so the result holds the calls of this one `SetUniforms`. The
    // material is not const because the upload can fill in its `envMap`.
    Calls Upload(Material& material) {
        gl.Take();
        material.SetUniforms(&shader);
        return gl.Take();
    }

    // Declared before the shader, so the recorder is in place when the shader is built and still
    // there when it is destroyed.
    RecordingGL gl;
    Shader shader;
    std::map<std::string, int> locations;
};

TEST_F(MaterialUniformsTest, TheAlphaDiscardLimitIsSentOnlyWhenItDiscards) {
    struct Case {
        float limit;
        bool sent;
    };
    // The pairs put the border between 0.998, which is sent, and 1.0, which is not. A limit
    // slightly above 1 counts as no discard as well.
    for (const Case& c : {Case{1.0f, false}, Case{1.0005f, false}, Case{0.9f, true}, Case{0.998f, true}}) {
        Material material;
        material.alphaDiscardLimit = c.limit;
        // The comma closes the location, as in "Uniform1f(20,", and leaves the value open, since
        // only sending or not sending matters here.
        EXPECT_EQ(CountPrefix(Upload(material), "Uniform1f(" + At("alphaLimit") + ","), c.sent ? 1u : 0u) << c.limit;
    }
}

TEST_F(MaterialUniformsTest, WithoutATextureOnlyTheColoursOwnAlphaReachesTheShader) {
    Material material;
    material.color = Color(0.25f, 0.5f, 0.75f, 0.5f);
    // Differs from the colour's alpha of 0.5, so the upload shows which one was used: 0.5 arrives,
    // neither 0.1 nor the product 0.05.
    material.alpha = 0.1f;
    Calls calls = Upload(material);
    EXPECT_TRUE(Has(calls, "Uniform4f(" + At("diffuseValue") + ", 0.25, 0.5, 0.75, 0.5)"));
    EXPECT_EQ(CountPrefix(calls, "Uniform1f(" + At("alphaMultiplier") + ","), 0u);
    EXPECT_EQ(CountPrefix(calls, "ActiveTexture("), 0u);

    Texture2D texture;
    texture.SetTextureId(77);
    // Setting these fields makes no GL call. The filter and wrap calls expected below come from
    // the upload that binds the texture.
    texture.nearestFilter = true;
    texture.repeat = false;
    material.diffuseTexture = &texture;
    calls = Upload(material);
    EXPECT_TRUE(Has(calls, "Uniform1f(" + At("alphaMultiplier") + ", 0.1)"));
    EXPECT_TRUE(Has(calls, "BindTexture(" + S(GL_TEXTURE_2D) + ", 77)"));
    EXPECT_TRUE(Has(calls, "Uniform1i(" + At("diffuseSampler") + ", 0)"));
    EXPECT_TRUE(Has(calls, "TexParameteri(" + S(GL_TEXTURE_2D) + ", " + S(GL_TEXTURE_MIN_FILTER) + ", " +
                               S(GL_NEAREST) + ")"));
    EXPECT_TRUE(Has(calls, "TexParameteri(" + S(GL_TEXTURE_2D) + ", " + S(GL_TEXTURE_WRAP_S) + ", " +
                               S(GL_CLAMP_TO_EDGE) + ")"));
    // Drops the made-up texture name before the object goes out of scope.
    texture.SetTextureId(0);
}

TEST_F(MaterialUniformsTest, SpecularValuesGoOnlyWithoutASpecularTexture) {
    Material material;
    material.specularValue = Color(1, 0.5f, 0, 0);
    material.specularIntensity = 8;
    Calls calls = Upload(material);
    EXPECT_TRUE(Has(calls, "Uniform3f(" + At("specularValue") + ", 1, 0.5, 0)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + At("specularIntensity") + ", 8)"));

    Texture2D specular;
    specular.SetTextureId(5);
    // The specular colour stays set on the material, so its missing upload below is due to the
    // texture alone.
    material.specularTexture = &specular;
    calls = Upload(material);
    EXPECT_TRUE(Has(calls, "ActiveTexture(" + S(GL_TEXTURE1) + ")"));
    EXPECT_TRUE(Has(calls, "Uniform1i(" + At("specularSampler") + ", 1)"));
    EXPECT_EQ(CountPrefix(calls, "Uniform3f(" + At("specularValue")), 0u);
    specular.SetTextureId(0);
}

TEST_F(MaterialUniformsTest, WaveVectorsGoInOrderWhenTheWaveIsOn) {
    Material material;
    EXPECT_EQ(CountPrefix(Upload(material), "Uniform3fv("), 0u);
    material.waveEnabled = true;
    const Calls calls = Upload(material);
    Calls waves;
    // Cuts each call at its first comma, leaving function and location, so the comparison covers
    // order and target but not the values.
    for (const std::string& c : calls)
        if (c.rfind("Uniform3fv(", 0) == 0) waves.push_back(c.substr(0, c.find(',')));
    EXPECT_EQ(waves, (Calls{"Uniform3fv(" + At("waveAmplitude"), "Uniform3fv(" + At("waveOffset"),
                            "Uniform3fv(" + At("waveLength")}));
}

TEST_F(MaterialUniformsTest, AnEnvironmentStrengthFetchesTheSharedCubeOnceAndKeepsIt) {
    Material material;
    // A strength without a map of its own is what makes the upload look up the shared cube and
    // store it in `envMap`.
    material.envStrength = 0.5f;
    Texture2D gloss;
    gloss.SetTextureId(9);
    material.glossTexture = &gloss;
    Calls calls = Upload(material);
    TextureCubemap* shared = ResourceManager::GetInstance()->GetCubemap("unifiedCube", false);
    // Must stop the test: with a null cube the next comparison could pass on two null pointers.
    ASSERT_NE(shared, nullptr) << "the manifest lists \"unifiedCube\"";
    EXPECT_EQ(material.envMap, shared);
    EXPECT_TRUE(Has(calls, "Uniform1i(" + At("environmentSampler") + ", 3)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + At("environmentStrength") + ", 0.5)"));
    EXPECT_TRUE(Has(calls, "Uniform1i(" + At("glossSampler") + ", 4)"));

    Upload(material);
    EXPECT_EQ(material.envMap, shared);
    gloss.SetTextureId(0);
}

TEST(MaterialTest, CopyTakesEveryFieldAndTheAmbientFlagFollowsTheMap) {
    Material source;
    source.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    source.specularValue = Color(0.5f, 0.6f, 0.7f, 0.8f);
    source.blendMode = 6;
    source.waveEnabled = true;
    source.waveOffset = {1, 2, 3};
    TextureCubemap ambient;
    source.SetAmbientCubemap(&ambient);
    EXPECT_FALSE(source.usesAmbientCubemap) << "only UpdateAmbientFlag sets it";
    source.UpdateAmbientFlag();
    EXPECT_TRUE(source.usesAmbientCubemap);

    Material copy;
    // The cubemap is copied as a pointer, not duplicated, so it has to outlive both materials.
    copy.Copy(source);
    EXPECT_EQ(copy.color.b, 0.3f);
    EXPECT_EQ(copy.specularValue.a, 0.8f);
    EXPECT_EQ(copy.blendMode, 6);
    EXPECT_EQ(copy.waveOffset, glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.ambientCubemap, &ambient);
    EXPECT_TRUE(copy.usesAmbientCubemap);
}

// The keys one material writes into an open record, as compact JSON in the
// order written.
std::string KeysOf(const Material& material) {
    rapidjson::StringBuffer text;
    JsonWriter writer(text);
    // `WriteJSON` writes members only, so the caller has to open and close the object around it.
    writer.StartObject();
    material.WriteJSON(writer);
    writer.EndObject();
    rapidjson::Document doc;
    doc.Parse(text.GetString());
    // Returns the broken text itself, which then shows up in the failed comparison.
    if (doc.HasParseError()) return std::string("unreadable: ") + text.GetString();
    rapidjson::StringBuffer compact;
    rapidjson::Writer<rapidjson::StringBuffer> plain(compact);
    // Writing the parsed document again drops the layout but keeps the member order, so order can
    // be compared as plain text.
    doc.Accept(plain);
    return compact.GetString();
}

TEST(MaterialWriteTest, EachKeyIsWrittenOnlyWhenItDiffersFromANewMaterial) {
    Texture2D named;
    named.name = "wood";
    Texture2D unnamed;
    TextureCubemap sky;
    sky.name = "sky";
    struct Case {
        const char* what;
        std::function<void(Material&)> change;
        const char* keys;
    };
    // Colour channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and is written
    // as 127. A changed specular colour brings its intensity along even when that is still 1.0.
    const Case cases[] = {
        {"a new material", [](Material&) {}, "{}"},
        {"colour, truncated", [](Material& m) { m.color = Color(1.0f, 0.5f, 0.0f, 0.2f); },
         R"({"color":[255,127,0,51]})"},
        {"colour's alpha alone", [](Material& m) { m.color.a = 0.5f; }, R"({"color":[255,255,255,127]})"},
        {"specular colour, with its intensity", [](Material& m) { m.specularValue = Color(0.0f, 0.0f, 1.0f, 0.0f); },
         R"({"specularIntensity":1.0,"specularValue":[0,0,255]})"},
        {"specular colour's unused alpha", [](Material& m) { m.specularValue.a = 1.0f; }, "{}"},
        {"specular intensity alone", [](Material& m) { m.specularIntensity = 4.0f; }, R"({"specularIntensity":4.0})"},
        {"diffuse texture", [&](Material& m) { m.diffuseTexture = &named; }, R"({"texture":"wood"})"},
        {"normal texture", [&](Material& m) { m.normalTexture = &named; }, R"({"normal":"wood"})"},
        {"specular texture", [&](Material& m) { m.specularTexture = &named; }, R"({"specular":"wood"})"},
        {"displacement texture", [&](Material& m) { m.displaceTexture = &named; }, R"({"displaceTexture":"wood"})"},
        {"gloss texture", [&](Material& m) { m.glossTexture = &named; }, R"({"gloss":"wood"})"},
        {"environment map", [&](Material& m) { m.envMap = &sky; }, R"({"envMap":"sky"})"},
        {"a texture without a name", [&](Material& m) { m.diffuseTexture = &unnamed; }, "{}"},
        {"environment strength", [](Material& m) { m.envStrength = 0.5f; }, R"({"envStrength":0.5})"},
        {"unlit", [](Material& m) { m.unlit = true; }, R"({"unlit":true})"},
        {"vertex-lit", [](Material& m) { m.vertexLit = true; }, R"({"vertexLit":true})"},
        {"blend mode 0", [](Material& m) { m.blendMode = 0; }, R"({"blend":0})"},
        {"alpha", [](Material& m) { m.alpha = 0.25f; }, R"({"alpha":0.25})"},
        {"alpha-discard limit", [](Material& m) { m.alphaDiscardLimit = 0.5f; }, R"({"alphaDiscardLimit":0.5})"},
        {"an alpha that is no number", [](Material& m) { m.alpha = std::nanf(""); }, "{}"},
        {"what has no key", [&](Material& m) {
             // None of these fields is written, so a material that differs only in them gives an
             // empty object.
             m.SetAmbientCubemap(&sky);
             m.UpdateAmbientFlag();
             m.waveEnabled = true;
             m.waveAmplitude = glm::vec3(1.0f);
         }, "{}"},
        {"everything, in order", [&](Material& m) {
             m.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
             m.specularValue = Color(1.0f, 1.0f, 1.0f, 1.0f);
             m.specularIntensity = 2.0f;
             m.diffuseTexture = m.normalTexture = m.specularTexture = m.displaceTexture = m.glossTexture = &named;
             m.envMap = &sky;
             m.envStrength = 1.0f;
             m.unlit = m.vertexLit = true;
             m.blendMode = 10;
             m.alpha = 0.5f;
             // Zero is written like any other value, because the test is against the default and
             // not against zero.
             m.alphaDiscardLimit = 0.0f;
         },
         R"({"color":[0,0,0,255],"specularIntensity":2.0,"specularValue":[255,255,255],"texture":"wood",)"
         R"("normal":"wood","specular":"wood","displaceTexture":"wood","envMap":"sky","envStrength":1.0,)"
         R"("gloss":"wood","unlit":true,"vertexLit":true,"blend":10,"alpha":0.5,"alphaDiscardLimit":0.0})"},
    };
    for (const Case& c : cases) {
        Material material;
        c.change(material);
        EXPECT_EQ(KeysOf(material), c.keys) << c.what;
    }
}

}  // namespace
