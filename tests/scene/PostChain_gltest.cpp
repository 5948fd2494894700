// The optimised post-processing chain against the passes drawn one by one:
// a pass whose settings change no pixel is left out without changing one,
// and the fused programs draw the picture of the passes they replace, in the
// window and in the scene buffers a later scene or the pause screen reads.
// The game's chain, which may change pixels where no eye can see it, stays
// within a PSNR of 40 dB and 0.1 % of pixels beyond 8 levels of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/RingLeftovers.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/LogCapture.h"
#include "support/PictureDifference.h"
#include "support/SceneGlWindow.h"

namespace {

using Plan = PostChainPlan;

// A 16:9 window small enough for the sanitized build: the passes scale
// their reach with it.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Frame {
    std::vector<Texel> window, a, b;
};

int MostDifferent(const std::vector<Texel>& x, const std::vector<Texel>& y, int channels) {
    int most = 0;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        for (int c = 0; c < channels; ++c) most = std::max(most, std::abs(int(x[i][c]) - int(y[i][c])));
    return most;
}

class PostChainGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kWidth, kHeight);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        quad = MakeQuad(1.0f, 1.0f);
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->clearColor = Color(0.2f, 0.3f, 0.6f, 1.0f);
        // Hard edges at every angle, colours of every kind, depths for the
        // depth of field, and a see-through 2D panel.
        AddQuad(glm::vec3(-2.0f, 0.5f, 8.0f), 1.5f, Color(1, 0.1f, 0.1f, 1), 0.0f);
        AddQuad(glm::vec3(1.5f, -0.5f, 12.0f), 2.0f, Color(0.1f, 0.9f, 0.2f, 1), 0.5f);
        AddQuad(glm::vec3(0.0f, 0.0f, 40.0f), 6.0f, Color(0.95f, 0.9f, 0.3f, 1), 0.2f);
        AddQuad(glm::vec3(3.0f, 2.0f, 90.0f), 20.0f, Color(1, 1, 1, 1), 0.9f);
        auto* panel = new Entity2D();
        panel->SetPosition(-60.0f, 30.0f);
        panel->size = glm::vec2(70.0f, 40.0f);
        panel->material.color = Color(0.0f, 0.0f, 0.0f, 0.5f);
        scene->AddEntity2D(panel);
        // A scene's first frame may still place its entities; the frames
        // compared are later ones.
        Draw(true);
    }
    void TearDown() override {
        scene.reset();
        quad.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }

    void AddQuad(const glm::vec3& position, float size, const Color& colour, float turn) {
        auto* entity = new Entity3D();
        entity->SetModel(quad.get());
        entity->SetPosition(position.x, position.y, position.z);
        entity->SetScale(size, size, size);
        entity->SetRotation(0.0f, 0.0f, turn);
        entity->material.color = colour;
        entity->material.unlit = true;
        scene->AddEntity3D(entity);
    }

    // One frame in either mode, from the same random sequence, over a
    // window that holds the same picture before.
    Frame Draw(bool optimize, bool clear = true, bool approximate = false) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ClearColor(0.5f, 0.25f, 0.75f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (Framebuffer* buffer : {FramebufferA, FramebufferB, FramebufferC}) {
            GL::BindFramebuffer(GL_FRAMEBUFFER, buffer->name);
            GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        scene->optimizePostChain = optimize;
        scene->approximatePostChain = approximate;
        scene->Update(0.0f);
        std::srand(11);
        scene->Render(false, clear);
        // What the chain owes the scene buffers, as their readers take it.
        RingLeftovers::Settle();
        Frame frame;
        frame.window.resize(static_cast<size_t>(kWidth * kHeight));
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, frame.window.data());
        frame.a = ReadTexels(FramebufferA->colorTexture.GetTextureId(), GL_TEXTURE_2D, kWidth, kHeight);
        frame.b = ReadTexels(FramebufferB->colorTexture.GetTextureId(), GL_TEXTURE_2D, kWidth, kHeight);
        return frame;
    }

    // The window's colour, and all four channels of buffers A and B.
    void ExpectAlike(const Frame& optimized, const Frame& oneByOne, int tolerance, const std::string& what) {
        EXPECT_LE(MostDifferent(optimized.window, oneByOne.window, 3), tolerance) << what << ": the window";
        EXPECT_LE(MostDifferent(optimized.a, oneByOne.a, 4), tolerance) << what << ": FramebufferA";
        EXPECT_LE(MostDifferent(optimized.b, oneByOne.b, 4), tolerance) << what << ": FramebufferB";
    }

    void AllPassesOff() {
        scene->dofOn = scene->chromaOn = scene->noiseOn = scene->displaceOn = scene->scanlinesOn = false;
        scene->colorBalanceOn = scene->kaleidoscopeOn = false;
    }

    static SceneGlWindow* window;
    LogCapture log;
    std::unique_ptr<ModelData> quad;
    std::unique_ptr<SceneManager> scene;
};
SceneGlWindow* PostChainGlTest::window = nullptr;

// Each pass alone, switched on with settings that change nothing: left out,
// and the frame is the one it draws when it is drawn.
TEST_F(PostChainGlTest, APassWhoseSettingsChangeNoPixelIsLeftOutWithoutChangingOne) {
    const struct {
        const char* name;
        Plan::Pass pass;
        std::function<void(SceneManager&)> set;
    } idle[] = {
        {"depth of field at blur 0", Plan::DepthOfField, [](SceneManager& s) { s.dofOn = true; s.dofBlurAmount = 0.0f; }},
        {"chroma of 0", Plan::Chroma, [](SceneManager& s) { s.chromaOn = true; s.chromaMagnitude = 0.0f; }},
        {"grain of alpha 0", Plan::Noise, [](SceneManager& s) { s.noiseOn = true; s.noiseAlpha = 0.0f; }},
        {"no displacement", Plan::Displace,
         [](SceneManager& s) { s.displaceOn = true; s.displacementMagnitude = glm::vec2(0.0f); }},
        {"scan lines of alpha 0", Plan::Scanlines, [](SceneManager& s) { s.scanlinesOn = true; s.scanlineAlpha = 0.0f; }},
        {"a neutral colour balance", Plan::ColorBalance,
         [](SceneManager& s) {
             s.colorBalanceOn = true;
             s.colorBalanceContrast = s.colorBalanceSaturation = s.colorBalanceBrightness = 1.0f;
         }},
        {"a flash that has ended over a balance of 0.5", Plan::ColorBalance,
         [](SceneManager& s) {
             s.colorBalanceOn = true;
             s.colorBalanceContrast = s.colorBalanceSaturation = 1.0f;
             s.colorBalanceBrightness = s.brightnessFlash = 0.5f;
         }},
    };
    for (const auto& entry : idle) {
        AllPassesOff();
        entry.set(*scene);
        EXPECT_FALSE(scene->PassChangesPixels(entry.pass)) << entry.name;
        const Frame drawn = Draw(false);
        const Frame left = Draw(true);
        ExpectAlike(left, drawn, 0, entry.name);
    }
}

// Settings of the shipped states and of their post-processing files.
struct Look {
    const char* name;
    std::function<void(SceneManager&)> set;
    bool clear = true;
};

void Title(SceneManager& s, float chroma, float contrast, float saturation, float brightness, float noise,
           bool linesCleared) {
    s.dofOn = false;
    s.camera3D.orthographic = false;
    s.displacementTexture = ResourceManager::GetInstance()->GetTexture("menu_displace", true);
    s.chromaMagnitude = chroma;
    if (contrast >= 0.0f) s.colorBalanceContrast = contrast;
    if (saturation >= 0.0f) s.colorBalanceSaturation = saturation;
    if (brightness >= 0.0f) s.colorBalanceBrightness = brightness;
    s.noiseOn = noise > 0.0f;
    s.noiseAlpha = noise;
    if (linesCleared) s.scanlineAlpha = 0.0f;
    s.displacementMagnitude = glm::vec2(24.0f, 19.0f);
    s.displacementOffset = glm::vec2(0.13f, 0.37f);
    s.scanlineOffset = 7.5f;
}

const Look kLooks[] = {
    {"the defaults after Init: rooms, the tape world", [](SceneManager&) {}},
    {"the test state", [](SceneManager& s) { s.displaceOn = s.scanlinesOn = false; }},
    {"the title without a save", [](SceneManager& s) { Title(s, 2.0f, -1, -1, -1, 0.025f, false); }},
    {"the title at the last level", [](SceneManager& s) { Title(s, 2.0f, 4.0f, 2.0f, 0.74f, 0.17f, true); }},
    {"the title at level 2", [](SceneManager& s) { Title(s, 6.0f, 1.0f, 0.75f, 1.15f, 0.0f, false); }},
    {"the splash",
     [](SceneManager& s) {
         s.dofOn = s.displaceOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.035f;
         s.chromaMagnitude = -3.0f;
     }},
    {"the credits",
     [](SceneManager& s) {
         s.dofOn = s.scanlinesOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.035f;
         s.displacementTexture = ResourceManager::GetInstance()->GetTexture("credits_displace", true);
         s.displacementMagnitude = glm::vec2(12.0f);
     }},
    {"the pause backdrop as it opens",
     [](SceneManager& s) {
         s.dofOn = false;
         s.displacementTexture = ResourceManager::GetInstance()->GetTexture("pause_displace", true);
         s.chromaMagnitude = 0.0f;
         s.noiseOn = true;
         s.noiseAlpha = 0.1f;
         s.displacementMagnitude = glm::vec2(32.5f, 16.1f);
         s.displacementOffset = glm::vec2(0.0f, 0.005f);
     }},
    {"the pause backdrop settled",
     [](SceneManager& s) {
         s.dofOn = false;
         s.displacementTexture = ResourceManager::GetInstance()->GetTexture("pause_displace", true);
         s.chromaMagnitude = 8.0f;
         s.noiseOn = true;
         s.noiseAlpha = 0.1f;
         s.colorBalanceContrast = 1.033f;
         s.colorBalanceSaturation = 1.917f;
         s.colorBalanceBrightness = 1.25f;
         s.displacementMagnitude = glm::vec2(32.9f, 16.2f);
         s.displacementOffset = glm::vec2(0.0f, -0.004f);
     }},
    {"the pause menu over it",
     [](SceneManager& s) {
         s.dofOn = s.displaceOn = s.chromaOn = s.scanlinesOn = false;
         s.layer3DOn = false;
         s.clearColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
     },
     false},
    {"a dialog over a room",
     [](SceneManager& s) {
         s.dofOn = s.displaceOn = false;
         s.clearColor = Color(0, 0, 0, 0);
     },
     false},
    {"the exterior",
     [](SceneManager& s) {
         s.scanlinesOn = s.displaceOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.025f;
         s.dofBlurAmount = 0.0025f;
     }},
    {"the exterior with a deep blur",
     [](SceneManager& s) {
         s.scanlinesOn = s.displaceOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.025f;
         s.dofBlurAmount = 3.0f;
     }},
    {"the loading screen",
     [](SceneManager& s) {
         s.dofOn = false;
         s.displacementMagnitude = glm::vec2(20.0f);
         s.noiseOn = true;
         s.noiseAlpha = 0.01f;
         s.chromaMagnitude = 1.2f;
         s.colorBalanceContrast = s.colorBalanceSaturation = s.colorBalanceBrightness = 1.0f;
     }},
    {"a room's file colour balance with a brightness flash",
     [](SceneManager& s) {
         s.colorBalanceContrast = 1.2f;
         s.colorBalanceSaturation = 1.1f;
         s.brightnessFlash = 0.4f;
     }},
    {"every pass at its strongest",
     [](SceneManager& s) {
         s.noiseOn = true;
         s.noiseAlpha = 1.0f;
         s.chromaMagnitude = 40.0f;
         s.scanlineAlpha = 1.0f;
         s.dofBlurAmount = 2.0f;
         s.colorBalanceContrast = 1.6f;
         s.colorBalanceSaturation = 0.3f;
     }},
};

TEST_F(PostChainGlTest, TheFusedChainDrawsThePictureOfThePassesOneByOne) {
    for (const Look& look : kLooks) {
        SetUp();
        look.set(*scene);
        const Frame oneByOne = Draw(false, look.clear);
        const Frame optimized = Draw(true, look.clear);
        ExpectAlike(optimized, oneByOne, 2, look.name);
    }
}

// The exteriors' own depth of field and grain (FactoryState's looks), at
// the blur the exterior scales to the window's width.
struct ExteriorLook {
    const char* name;
    float focusStart, focusRange, falloff, noise;
};
const ExteriorLook kExteriors[] = {
    {"the square factory's exterior", -8.92f, 10.01f, 0.02f, 0.0125f},
    {"the triangle factory's exterior", -8.66f, 10.01f, 0.02f, 0.0125f},
    {"the hex factory's exterior", -8.92f, 10.075f, 0.05f, 0.01f},
    {"the cylinder factory's exterior", -8.92f, 10.025f, 0.02f, 0.01f},
    {"the spiral factory's exterior", -8.92f, 10.025f, 0.02f, 0.01f},
};

void Exterior(SceneManager& s, const ExteriorLook& look) {
    s.scanlinesOn = s.displaceOn = false;
    s.noiseOn = true;
    s.noiseAlpha = look.noise;
    s.dofThreshold = 0.869f;
    s.dofGain = 3.0f;
    s.dofBias = 0.829f;
    s.dofFocusStart = look.focusStart;
    s.dofFocusEnd = look.focusStart + look.focusRange;
    s.dofFocusFalloff = look.falloff;
    s.dofBlurAmount = 1.0f * static_cast<float>(kWidth) / 1280.0f;
}

// The bound of what the game's chain may change, per picture the player
// sees: the window, and the scene buffers a scene drawn over this one and
// the pause screen read.
void ExpectUnseen(const Frame& game, const Frame& oneByOne, const std::string& what) {
    const struct {
        const char* name;
        const std::vector<Texel>& picture;
        const std::vector<Texel>& reference;
        int channels;
    } pictures[] = {{"the window", game.window, oneByOne.window, 3},
                    {"FramebufferA", game.a, oneByOne.a, 4},
                    {"FramebufferB", game.b, oneByOne.b, 4}};
    for (const auto& picture : pictures) {
        const PictureDifference d = ComparePictures(picture.picture, picture.reference, picture.channels);
        std::cout << what << ", " << picture.name << ": " << d.Describe() << "\n";
        EXPECT_GE(d.psnr, 40.0) << what << ", " << picture.name << ": " << d.Describe();
        EXPECT_LE(d.outlierShare, 0.001) << what << ", " << picture.name << ": " << d.Describe();
    }
}

TEST_F(PostChainGlTest, TheGamesChainChangesNothingAnEyeCanSee) {
    std::vector<std::pair<std::string, std::function<void(SceneManager&)>>> rows;
    std::vector<bool> clears;
    for (const Look& look : kLooks) {
        rows.emplace_back(look.name, look.set);
        clears.push_back(look.clear);
    }
    for (const ExteriorLook& look : kExteriors) {
        rows.emplace_back(look.name, [&look](SceneManager& s) { Exterior(s, look); });
        clears.push_back(true);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        SetUp();
        rows[i].second(*scene);
        const Frame oneByOne = Draw(false, clears[i]);
        const Frame game = Draw(true, clears[i], true);
        ExpectUnseen(game, oneByOne, rows[i].first);
    }
}

// Something drawn into the finished picture after the chain keeps the
// picture in the buffer where the passes drawn one by one leave it.
TEST_F(PostChainGlTest, AnOverlayIsDrawnIntoTheSamePicture) {
    auto* overlay = new Entity2D();
    overlay->SetPosition(20.0f, -10.0f);
    overlay->size = glm::vec2(50.0f, 30.0f);
    overlay->material.color = Color(0.1f, 0.8f, 0.7f, 1.0f);
    overlay->overlay = true;
    scene->AddEntity2D(overlay);
    for (bool clear : {true, false}) {
        const Frame oneByOne = Draw(false, clear);
        const Frame optimized = Draw(true, clear);
        ExpectAlike(optimized, oneByOne, 2, clear ? "opaque" : "blended");
    }
}

}  // namespace
