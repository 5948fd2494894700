// The post-processing settings read from scene files, and the uniforms each
// pass uploads, seen through the recording GL backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/JsonFile.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// The textures Init fetches are uploaded to the recorder; they must go
// before it does.
struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

// Feeds JSON text to one scene and lets the tests read the result straight from its fields. No
// drawing is asked for, yet a GL backend has to be there because Init fetches textures.
class PostProcessSettingsTest : public ::testing::Test {
protected:
    // Settings pile up over several calls, as nothing here resets the scene. The ASSERT leaves
    // only this helper: after a parse error the test is marked failed but runs on with the scene
    // as it was.
    void Load(const std::string& json) {
        rapidjson::Document doc;
        ASSERT_TRUE(ParseJsonText(json, doc, "scene"));
        scene.LoadPostProcessSettings(doc);
    }

    // Members are destroyed in reverse order, so gl, declared first, goes last. The scene goes
    // first of the three, then release frees the textures while the recorder can still take the
    // calls. Keep this order when adding members.
    RecordingGL gl;
    ReleaseResourcesLast release;
    // Not initialised by the fixture: a test that relies on default values calls Init itself
    // before loading.
    SceneManager scene;
    LogCapture log;
};

// The keys get different numbers, so a value landing in the wrong field shows up. Only 4 is used
// twice, for the blur amount and the second displacement scale.
TEST_F(PostProcessSettingsTest, EveryKeySetsItsFieldWithTheSpellingsKept) {
    scene.Init();
    Load(R"({"postprocess": {
        "DOF_Enabled": false, "Scanlines_Enabled": false, "Displace_Enabled": false, "Chroma_Enabled": false,
        "CSB_Enabled": false, "DOF_farBlurAmount": 4, "DOF_focusStart": 11, "DOF_focusEnd": 12,
        "DOF_focusFalloff": 13, "DOF_threshold": 14, "DOF_gain": 15, "DOF_bias": 16,
        "Displacement_offset": [1, 2], "Displacement_scale": [3, 4], "Displacement_magnitude": [5, 6],
        "Chroma_magnitude": 17, "Scanline_offset": 18, "Scanline_scale": 19, "Scanline_alpha": 20,
        "CSB_contrast": 21, "CSB_saturation": 22, "CSB_brightness": 23, "Noise_alpha": 0}})");
    EXPECT_FALSE(scene.dofOn || scene.scanlinesOn || scene.displaceOn || scene.chromaOn || scene.colorBalanceOn);
    // Compared by position with the list of numbers below, so a field added here needs its value
    // at the same place there.
    const std::vector<float> got = {scene.dofBlurAmount,          scene.dofFocusStart,          scene.dofFocusEnd,
                                    scene.dofFocusFalloff,        scene.dofThreshold,           scene.dofGain,
                                    scene.dofBias,                scene.displacementOffset.x,   scene.displacementOffset.y,
                                    scene.displacementScale.x,    scene.displacementScale.y,    scene.displacementMagnitude.x,
                                    scene.displacementMagnitude.y, scene.chromaMagnitude,       scene.scanlineOffset,
                                    scene.scanlineScale,          scene.scanlineAlpha,          scene.colorBalanceContrast,
                                    scene.colorBalanceSaturation, scene.colorBalanceBrightness, scene.noiseAlpha};
    EXPECT_EQ(got, (std::vector<float>{4, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 17, 18, 19, 20, 21, 22, 23, 0}));
    // "Noise_alpha" is also the noise pass's switch, even at strength 0.
    EXPECT_TRUE(scene.noiseOn);
    // A well-formed member must not be turned away, which the log would show by this word.
    EXPECT_EQ(log.Text().find("skipped"), std::string::npos) << log.Text();
}

// All three keys write dofBlurAmount, and their order in the file does not matter: DOF_blurAmount
// beats DOF_farBlurAmount even when it comes first, and DOF_farBlurAmount beats
// DOF_nearblurAmount.
TEST_F(PostProcessSettingsTest, OfTheThreeBlurKeysTheLastInTheTableWins) {
    struct Case {
        const char* json;
        float expected;
    };
    for (const Case& c : {Case{R"({"postprocess": {"DOF_nearblurAmount": 3, "DOF_blurAmount": 1}})", 1.0f},
                          Case{R"({"postprocess": {"DOF_blurAmount": 1, "DOF_farBlurAmount": 2}})", 1.0f},
                          Case{R"({"postprocess": {"DOF_farBlurAmount": 2, "DOF_nearblurAmount": 3}})", 2.0f},
                          Case{R"({"postprocess": {"DOF_nearblurAmount": 3}})", 3.0f}}) {
        // A value no case expects, so that neither the previous case's result nor a load that
        // stores nothing can pass.
        scene.dofBlurAmount = -1.0f;
        Load(c.json);
        EXPECT_EQ(scene.dofBlurAmount, c.expected) << c.json;
    }
}

TEST_F(PostProcessSettingsTest, ASecondFileKeepsWhatItDoesNotNameAndNothingSwitchesNoiseOff) {
    scene.Init();
    // Four loads into one scene: the second names a single key, the third has no postprocess
    // member and the fourth an empty one. What the first set must outlive them all.
    Load(R"({"postprocess": {"CSB_contrast": 2, "Noise_alpha": 0.5, "DOF_Enabled": false}})");
    Load(R"({"postprocess": {"CSB_saturation": 3}})");
    Load(R"({"objects": []})");
    Load(R"({"postprocess": {}})");
    EXPECT_EQ(scene.colorBalanceContrast, 2.0f);
    EXPECT_EQ(scene.colorBalanceSaturation, 3.0f);
    // Named by none of the files, so this is still the value from Init, as is the chroma switch
    // below.
    EXPECT_EQ(scene.colorBalanceBrightness, 1.0f);
    EXPECT_TRUE(scene.noiseOn);
    EXPECT_EQ(scene.noiseAlpha, 0.5f);
    EXPECT_FALSE(scene.dofOn);
    EXPECT_TRUE(scene.chromaOn);
}

TEST_F(PostProcessSettingsTest, MembersOfTheWrongTypeAreLoggedWithTheirKeyAndSkipped) {
    scene.Init();
    // The number 0 does not count as false, a one-element array is no vector, and null is no
    // number.
    Load(R"({"postprocess": {"DOF_Enabled": 0, "CSB_contrast": "high", "Displacement_offset": [1],
             "Displacement_magnitude": [1, "a"], "Displacement_scale": 2, "Noise_alpha": null,
             "Chroma_magnitude": 7}})");
    EXPECT_TRUE(scene.dofOn);
    EXPECT_EQ(scene.colorBalanceContrast, 1.25f);
    EXPECT_EQ(scene.displacementOffset, glm::vec2(0.0f));
    // Rejected as a whole: the valid first component, 1, must not be stored when the second is
    // bad, so both stay at 32.
    EXPECT_EQ(scene.displacementMagnitude, glm::vec2(32.0f));
    EXPECT_EQ(scene.displacementScale, glm::vec2(1.0f));
    // A rejected strength must not throw the pass's switch either, although a valid Noise_alpha of
    // 0 does.
    EXPECT_FALSE(scene.noiseOn);
    EXPECT_EQ(scene.chromaMagnitude, 7.0f);  // a good member beside bad ones still counts
    for (const char* key : {"\"DOF_Enabled\"", "\"CSB_contrast\"", "\"Displacement_offset\"",
                            "\"Displacement_magnitude\"", "\"Displacement_scale\"", "\"Noise_alpha\""})
        EXPECT_TRUE(log.Contains(key)) << key << "\n" << log.Text();

    // Here the containers themselves have the wrong type: first the postprocess member, then the
    // root of the file. Neither may disturb the 7 loaded above.
    Load(R"({"postprocess": [1, 2]})");
    Load(R"([1, 2])");
    EXPECT_TRUE(log.Contains("\"postprocess\" member is not an object")) << log.Text();
    EXPECT_EQ(scene.chromaMagnitude, 7.0f);
}

// The wrap of 12 ends for any offset and gives what repeated subtraction
// gives for ordinary ones.
TEST(ScanlineOffsetTest, WrapsByTwelve) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float offset, expected;
    };
    // 30 is two turns of 12 and 6 left over. The wrap starts at 12 itself, and anything below,
    // negative values included, passes unchanged. At 1e30 subtracting 12 no longer alters a float,
    // so a subtracting loop would never end; positive infinity would trap it too and gives 0
    // instead.
    for (const Case& c : {Case{30.0f, 6.0f}, Case{11.99f, 11.99f}, Case{12.0f, 0.0f}, Case{-5.0f, -5.0f},
                          Case{1e30f, static_cast<float>(std::fmod(static_cast<double>(1e30f), 12.0))}, Case{inf, 0.0f},
                          Case{-inf, -inf}})
        EXPECT_EQ(SceneManager::WrapScanlineOffset(c.offset), c.expected) << c.offset;
    // NaN equals nothing, itself included, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(SceneManager::WrapScanlineOffset(std::nanf(""))));
    // 83 subtractions take away 996 and leave about 4.37. Each difference fits a float exactly, so
    // no rounding error builds up and the results can be compared for equality.
    float repeated = 1000.37f;
    while (repeated >= 12.0f) repeated = static_cast<float>(static_cast<double>(repeated) - 12.0);
    EXPECT_EQ(SceneManager::WrapScanlineOffset(1000.37f), repeated);
}

TEST(KaleidoscopeWedgeTest, AlternateWedgesAreMirroredAndThoseBeyondTheAmountSkipped) {
    // A wedge counts as plain when its first texture coordinate is -0.5; any other value there
    // marks it as mirrored.
    const auto mirrored = [](const SceneManager::KaleidoscopeWedge& w) { return w.texCoords[0] != -0.5f; };
    for (bool invert : {false, true}) {
        std::vector<int> flipped;
        for (int i = 0; i < 4; ++i) {
            const auto wedge = SceneManager::ComputeKaleidoscopeWedge(i, 4, 1.0f, invert, 1280, 720);
            ASSERT_TRUE(wedge.drawn);
            if (mirrored(wedge)) flipped.push_back(i);
        }
        EXPECT_EQ(flipped, invert ? (std::vector<int>{0, 2}) : (std::vector<int>{1, 3}));
    }
    // Half the circle: wedges 0 and 1 whole, the rest skipped; a quarter
    // more of wedge 2 would draw it in part.
    EXPECT_FALSE(SceneManager::ComputeKaleidoscopeWedge(2, 4, 0.5f, false, 1280, 720).drawn);
    // 0.625 of 4 wedges is 2.5, which leaves half of wedge 2 to draw.
    const auto part = SceneManager::ComputeKaleidoscopeWedge(2, 4, 0.625f, false, 1280, 720);
    ASSERT_TRUE(part.drawn);
    EXPECT_NEAR(part.texCoords[5], 0.5f + 0.5f * 1.0f, 1e-5f);  // p = 0.5 of a quarter turn
    // With no steps or a negative number the circle cannot be divided, so even the first wedge is
    // refused.
    for (int steps : {0, -3}) EXPECT_FALSE(SceneManager::ComputeKaleidoscopeWedge(0, steps, 1, false, 8, 8).drawn);
}

// Each pass's uniforms, with its keys placed at known locations.
class PostProcessUniformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Locations count up from 10 in list order, which makes uMagnitude 15. They are registered
        // before the shaders are built, so a lookup during the build already finds them. A name
        // has one location whatever the program: passes sharing a uniform name are told apart only
        // by the order and type of their uploads.
        int location = 10;
        for (const char* name : {"m_SpanMax", "m_ReduceMul", "m_ReduceMin", "uTargetWidth", "uTargetHeight",
                                 "uMagnitude", "uScreenSize", "uOffset", "uContrast", "uSaturation", "uBrightness",
                                 "uAlpha", "uScale", "uBaseSampler", "uDepthSampler", "uMaxBlur", "uNdofstart",
                                 "uFdofstart", "uFarPlane"})
            gl.locations.push_back({name, location++});
        ShaderLibrary::GetInstance()->BuildShaders();
        CreateFramebuffers();
        scene.Init();
        // A pass reads the current framebuffer, draws into another and makes that one current.
        // Starting from A, one pass ends on B and two end on C.
        scene.currentFramebuffer = FramebufferA;
    }
    // The window size is global and one test changes it, so it is put back for the tests that
    // follow. This runs before the members are destroyed, so the framebuffers and shaders are
    // released while the recorder still exists.
    void TearDown() override {
        WindowWidth = 1280;
        WindowHeight = 720;
        DeleteFramebuffers();
        ShaderLibrary::GetInstance()->Release();
    }
    // An unregistered name gives a question mark, which matches no recorded call, so a misspelt
    // name fails the comparison instead of passing unnoticed.
    std::string At(const char* name) const {
        for (const auto& kv : gl.locations)
            if (kv.first == name) return std::to_string(kv.second);
        return "?";
    }
    // The uploads to the named uniform since the last call.
    std::vector<std::string> Uploads(const std::vector<std::string>& calls, const char* name) const {
        std::vector<std::string> found;
        // The bracket and comma pin the whole first argument, so location 1 would not match 15.
        // The rfind from position 0 tests the start of the text and drops other calls that happen
        // to have the same number first.
        for (const std::string& call : calls)
            if (call.find("(" + At(name) + ", ") != std::string::npos && call.rfind("Uniform", 0) == 0)
                found.push_back(call);
        return found;
    }

    RecordingGL gl;
    ReleaseResourcesLast release;
    SceneManager scene;
};

TEST_F(PostProcessUniformTest, FxaaDerivesItsReductionsFromTheSpan) {
    // Throws away what SetUp recorded, so that the next Take holds the calls of this pass alone.
    gl.Take();
    scene.ApplyFXAA();
    const auto calls = gl.Take();
    EXPECT_EQ(Uploads(calls, "m_SpanMax"), std::vector<std::string>{"Uniform1f(" + At("m_SpanMax") + ", 8)"});
    // With a span of 8 this is 1/8, and the minimum below is 1/128. Both are exact in binary, so
    // their printed text is exact too.
    EXPECT_EQ(Uploads(calls, "m_ReduceMul"), std::vector<std::string>{"Uniform1f(" + At("m_ReduceMul") + ", 0.125)"});
    EXPECT_EQ(Uploads(calls, "m_ReduceMin"),
              std::vector<std::string>{"Uniform1f(" + At("m_ReduceMin") + ", 0.0078125)"});
    EXPECT_EQ(Uploads(calls, "uTargetWidth"), std::vector<std::string>{"Uniform1f(" + At("uTargetWidth") + ", 1280)"});
    EXPECT_EQ(scene.currentFramebuffer, FramebufferB);
}

TEST_F(PostProcessUniformTest, ChromaAndDisplacementScaleWithTheWindow) {
    for (int width : {1280, 2560}) {
        WindowWidth = width;
        gl.Take();
        scene.ApplyChroma();
        scene.ApplyDisplace();
        const auto calls = gl.Take();
        const std::string factor = width == 1280 ? "1" : "2";
        // Two uploads in the order of the passes: one float from chroma, then a pair from
        // displacement. Doubling the width doubles the chroma and the horizontal displacement,
        // while the vertical stays at 32 because the height is unchanged.
        EXPECT_EQ(Uploads(calls, "uMagnitude"),
                  (std::vector<std::string>{"Uniform1f(" + At("uMagnitude") + ", " + (width == 1280 ? "-0.15" : "-0.3") + ")",
                                            "Uniform2f(" + At("uMagnitude") + ", " + (width == 1280 ? "32" : "64") + ", 32)"}))
            << factor;
    }
}

TEST_F(PostProcessUniformTest, ScanlinesUseTheWrappedOffsetAndColourBalanceItsSums) {
    scene.scanlineOffset = 30.0f;
    scene.colorBalanceOffset = 0.5f;
    scene.brightnessFlash = 0.25f;
    gl.Take();
    scene.ApplyScanlines();
    scene.ApplyColorBalance();
    const auto calls = gl.Take();
    // The pass writes the wrapped offset back to the scene, 30 becoming 6, besides uploading it.
    EXPECT_EQ(scene.scanlineOffset, 6.0f);
    EXPECT_EQ(Uploads(calls, "uOffset"), std::vector<std::string>{"Uniform1f(" + At("uOffset") + ", 6)"});
    EXPECT_EQ(Uploads(calls, "uScale"), std::vector<std::string>{"Uniform1f(" + At("uScale") + ", 1.5)"});
    // The default contrast of 1.25 plus the offset of 0.5. Brightness below leaves that offset out
    // and adds the flash: 1 plus 0.25.
    EXPECT_EQ(Uploads(calls, "uContrast"), std::vector<std::string>{"Uniform1f(" + At("uContrast") + ", 1.75)"});
    EXPECT_EQ(Uploads(calls, "uSaturation"), std::vector<std::string>{"Uniform1f(" + At("uSaturation") + ", 1.75)"});
    EXPECT_EQ(Uploads(calls, "uBrightness"), std::vector<std::string>{"Uniform1f(" + At("uBrightness") + ", 1.25)"});
    EXPECT_EQ(scene.currentFramebuffer, FramebufferC);
}

TEST_F(PostProcessUniformTest, DepthOfFieldReadsThePreviousBuffersDepthOnUnitOne) {
    scene.dofBlurAmount = 3.0f;
    gl.Take();
    scene.ApplyDepthOfField();
    const auto calls = gl.Take();
    EXPECT_EQ(Uploads(calls, "uDepthSampler"), std::vector<std::string>{"Uniform1i(" + At("uDepthSampler") + ", 1)"});
    EXPECT_EQ(Uploads(calls, "uMaxBlur"), std::vector<std::string>{"Uniform1f(" + At("uMaxBlur") + ", 3)"});
    EXPECT_EQ(Uploads(calls, "uNdofstart"), std::vector<std::string>{"Uniform1f(" + At("uNdofstart") + ", 10)"});
    EXPECT_EQ(Uploads(calls, "uFdofstart"), std::vector<std::string>{"Uniform1f(" + At("uFdofstart") + ", 50)"});
    EXPECT_EQ(Uploads(calls, "uFarPlane"), std::vector<std::string>{"Uniform1f(" + At("uFarPlane") + ", 2000)"});
    // 3553 is GL_TEXTURE_2D in decimal, as the recorder prints it.
    const std::string depth = "BindTexture(3553, " + std::to_string(FramebufferA->depthTexture.GetTextureId()) + ")";
    const auto bound = std::find(calls.begin(), calls.end(), depth);
    ASSERT_NE(bound, calls.end());
    // A bind goes to whichever unit is active, so the call just before it must select unit 1, the
    // one uDepthSampler was given.
    EXPECT_EQ(*(bound - 1), "ActiveTexture(" + std::to_string(GL_TEXTURE1) + ")");
    EXPECT_EQ(scene.currentFramebuffer, FramebufferB);
}

// Steps that grow make the missing segments; none or negative steps draw
// nothing, and every step count draws its wedges up to one per pixel of the
// rim (8043 round a circle of 1280 pixels), beyond which they are sub-pixel.
TEST_F(PostProcessUniformTest, KaleidoscopeBuffersFollowTheSteps) {
    // 2 pi times 1280 is about 8042.5, rounded up.
    const size_t rim = 8043;
    scene.kaleidoscopeAmount = 1.0f;
    // One scene takes all the counts in turn, so its buffers have to grow from call to call. The
    // last count, over a billion, would exhaust memory without the cap.
    for (int steps : {0, -4, 4, 6, 300, 1 << 30}) {
        scene.kaleidoscopeSteps = steps;
        scene.currentFramebuffer = FramebufferA;
        gl.Take();
        scene.ApplyKaleidoscope();
        const auto calls = gl.Take();
        // Holds for 0 and -4 as well: the pass moves on to the next buffer even when it draws no
        // wedge.
        EXPECT_EQ(scene.currentFramebuffer, FramebufferB) << steps;
        // Mode 4 is GL_TRIANGLES and each wedge is one triangle of three vertices, so these calls
        // count the wedges drawn.
        const size_t draws = static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("DrawArrays(4, 0, 3)", 0) == 0;
        }));
        // Steps of 0 or less are handled before the cast, which would turn -4 into a huge unsigned
        // number.
        EXPECT_EQ(draws, steps <= 0 ? 0u : std::min<size_t>(static_cast<size_t>(steps), rim)) << steps;
    }
    EXPECT_EQ(scene.kaleidoscopeVertexArrays.size(), rim);
    EXPECT_EQ(scene.kaleidoscopePositionBuffers.size(), rim);
}

}  // namespace
