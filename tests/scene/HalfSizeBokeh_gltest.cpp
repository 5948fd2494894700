// The half-size depth of field against the full pass (Bokeh.fs at full
// size, drawn as the scene draws it) over one 3D picture: the same picture
// to the eye for each look the game gives it, every in-focus pixel left as
// it was, at any window size, and the GL left as a full-screen pass leaves
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/HalfSizeBokeh.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/LogCapture.h"
#include "support/PictureDifference.h"
#include "support/SceneGlWindow.h"

namespace {

// The factory's looks are tuned at 1280 wide and scaled with the window.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kRatio = kWidth / 1280.0f;
// The factory's camera: orthographic, planes 1 and 6000.
constexpr float kNear = 1.0f;
constexpr float kFar = 6000.0f;

const glm::mat4 kIdentity(1.0f);

using Settings = HalfSizeBokeh::Settings;

Settings Factory(float focusStart, float range, float falloff, float blur = 1.0f * kRatio) {
    Settings s;
    s.blurAmount = blur;
    s.threshold = 0.869f;
    s.gain = 3.0f;
    s.bias = 0.829f;
    s.focusStart = focusStart;
    s.focusEnd = focusStart + range;
    s.falloff = falloff;
    s.nearPlane = kNear;
    s.farPlane = kFar;
    return s;
}

Settings Plain(float blur) {
    Settings s = Factory(-8.92f, 10.01f, 0.02f);
    s.blurAmount = blur;
    s.threshold = s.gain = s.bias = 0.0f;
    return s;
}

// Whether Bokeh.fs keeps the pixel of this depth as it is, with a margin
// for the rounding of its arithmetic against this one's.
bool InFocus(float depth, const Settings& s) {
    const float ndc = depth * 2.0f - 1.0f;
    const float eye = 2.0f * s.nearPlane * s.farPlane / (s.farPlane + s.nearPlane - ndc * (s.farPlane - s.nearPlane));
    return eye >= s.focusStart + 1e-4f && eye <= s.focusEnd - 1e-4f;
}

std::unique_ptr<Framebuffer> MakeBuffer(int width, int height) {
    auto buffer = std::make_unique<Framebuffer>();
    buffer->Create(width, height, true, true);
    return buffer;
}

std::vector<Texel> Colour(const Framebuffer* buffer) {
    return ReadTexels(buffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, buffer->width, buffer->height);
}

std::vector<float> Depth(const Framebuffer* buffer) {
    std::vector<float> depth(static_cast<size_t>(buffer->width * buffer->height));
    GL::BindFramebuffer(GL_FRAMEBUFFER, buffer->name);
    glReadPixels(0, 0, buffer->width, buffer->height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return depth;
}

// The full pass as SceneManager::DrawDepthOfField draws it, at the
// source's size.
void DrawFullPass(Framebuffer* source, Framebuffer* target, const Settings& s) {
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Bokeh");
    ASSERT_NE(shader, nullptr);
    GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
    GL::Viewport(target->width, target->height);
    GL::UseProgram(shader->GetProgram());
    const auto at = [shader](const char* key) { return shader->GetUniformLocation(key); };
    GL::Uniform2f(at("screenSize"), static_cast<float>(source->width), static_cast<float>(source->height));
    GL::Uniform1f(at("maxBlur"), s.blurAmount);
    GL::Uniform1f(at("threshold"), s.threshold);
    GL::Uniform1f(at("gain"), s.gain);
    GL::Uniform1f(at("bias"), s.bias);
    GL::Uniform1f(at("ndofstart"), s.focusStart);
    GL::Uniform1f(at("fdofstart"), s.focusEnd);
    GL::Uniform1f(at("falloff"), s.falloff);
    GL::Uniform1f(at("nearPlane"), s.nearPlane);
    GL::Uniform1f(at("farPlane"), s.farPlane);
    GL::ActiveTexture(GL_TEXTURE1);
    GL::BindTexture2D(source->depthTexture.GetTextureId());
    GL::ActiveTexture(GL_TEXTURE0);
    GL::Uniform1i(at("depthSampler"), 1);
    DrawScreenQuadPass(&source->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
    GL::ActiveTexture(GL_TEXTURE1);
    GL::BindTexture2D(0);
    GL::ActiveTexture(GL_TEXTURE0);
}

class HalfSizeBokehGlTest : public ::testing::Test {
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
        Camera3D& camera = scene->camera3D;
        camera.Set(kRatio, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 100.0f));
        camera.orthographic = true;
        camera.nearPlane = kNear;
        camera.farPlane = kFar;
        // From in front of the factory's focus to far behind it: hard edges
        // at every angle, a bar two pixels wide, highlights above the
        // factory's threshold, fine grain, and a rainbow leaning through the
        // focus's end.
        ResourceManager* resources = ResourceManager::GetInstance();
        AddQuad(glm::vec3(-300.0f, -120.0f, 100.0f), glm::vec3(150.0f), Color(1, 0.1f, 0.1f, 1), 0.0f);
        AddQuad(glm::vec3(-420.0f, 180.0f, 300.0f), glm::vec3(110.0f), Color(0.1f, 0.9f, 0.2f, 1), 0.5f);
        AddQuad(glm::vec3(80.0f, 40.0f, 1100.0f), glm::vec3(700.0f, 90.0f, 1.0f), Color(1, 1, 1, 1), 0.0f, 1.3f)
            ->material.diffuseTexture = resources->GetTexture("rainbow", true);
        AddQuad(glm::vec3(300.0f, -200.0f, 2500.0f), glm::vec3(200.0f), Color(1, 1, 1, 1), 0.9f);
        AddQuad(glm::vec3(-80.0f, -250.0f, 3500.0f), glm::vec3(250.0f, 2.0f, 1.0f), Color(0.9f, 1, 1, 1), 0.3f);
        AddQuad(glm::vec3(450.0f, 220.0f, 5000.0f), glm::vec3(140.0f), Color(0.2f, 0.2f, 0.9f, 1), 0.2f);
        AddQuad(glm::vec3(-150.0f, 120.0f, 450.0f), glm::vec3(60.0f), Color(0.95f, 0.95f, 0.95f, 1), 0.7f);
        AddQuad(glm::vec3(-250.0f, 250.0f, 5800.0f), glm::vec3(420.0f, 130.0f, 1.0f), Color(1, 1, 1, 1), 0.0f)
            ->material.diffuseTexture = resources->GetTexture("forest_ground_texture", true);
        scene->Update(0.0f);
        frame = MakeBuffer(kWidth, kHeight);
        GL::BindFramebuffer(GL_FRAMEBUFFER, frame->name);
        GL::Viewport(kWidth, kHeight);
        GL::ClearColor(0.25f, 0.3f, 0.45f, 1.0f);
        GL::DepthMask(true);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A new context starts with the depth test off while the state cache
        // takes it for on, and the first entity would draw without it.
        glEnable(GL_DEPTH_TEST);
        // The entities draw into the scene's current buffer.
        scene->currentFramebuffer = frame.get();
        scene->DrawEntities3D();
        scene->currentFramebuffer = nullptr;
    }
    void TearDown() override {
        frame.reset();
        scene.reset();
        quad.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }

    Entity3D* AddQuad(const glm::vec3& position, const glm::vec3& size, const Color& colour, float turn,
                      float lean = 0.0f) {
        auto* entity = new Entity3D();
        entity->SetModel(quad.get());
        entity->SetPosition(position.x, position.y, position.z);
        entity->SetScale(size.x, size.y, size.z);
        entity->SetRotation(0.0f, lean, turn);
        entity->material.color = colour;
        entity->material.unlit = true;
        scene->AddEntity3D(entity);
        return entity;
    }

    // Both passes over the source; the half-size one's picture against the
    // full one's, and its in-focus pixels against the source's texels. The
    // target starts out magenta: every pixel must be written.
    void Compare(const std::string& name, Framebuffer* source, const Settings& s) {
        auto full = MakeBuffer(source->width, source->height);
        auto halfSize = MakeBuffer(source->width, source->height);
        GL::BindFramebuffer(GL_FRAMEBUFFER, halfSize->name);
        GL::ClearColor(1.0f, 0.0f, 1.0f, 0.5f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        DrawFullPass(source, full.get(), s);
        bokeh.Draw(source, halfSize.get(), s);
        const std::vector<Texel> reference = Colour(full.get());
        const std::vector<Texel> picture = Colour(halfSize.get());
        const PictureDifference difference = ComparePictures(picture, reference, 3);
        RecordProperty(name, difference.Describe());
        EXPECT_GE(difference.psnr, 40.0) << name;
        EXPECT_LE(difference.outlierShare, 0.001) << name;

        const std::vector<Texel> sharp = Colour(source);
        const std::vector<float> depth = Depth(source);
        size_t inFocus = 0, moved = 0;
        for (size_t i = 0; i < depth.size(); ++i) {
            if (!InFocus(depth[i], s)) continue;
            ++inFocus;
            if (picture[i] != sharp[i]) ++moved;
        }
        EXPECT_EQ(moved, 0u) << name << ": of " << inFocus << " pixels in focus";
        std::cout << "[ " << name << " ] " << difference.Describe() << ", " << inFocus << " pixels in focus\n";
    }

    static SceneGlWindow* window;
    std::unique_ptr<ModelData> quad;
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<Framebuffer> frame;
    HalfSizeBokeh bokeh;
    LogCapture log;
};
SceneGlWindow* HalfSizeBokehGlTest::window = nullptr;

TEST_F(HalfSizeBokehGlTest, DrawsThePictureOfTheFullPassToTheEye) {
    const struct {
        const char* name;
        Settings settings;
    } rows[] = {
        {"FACTORY0", Factory(-8.92f, 10.01f, 0.02f)},
        {"FACTORY1", Factory(-8.66f, 10.01f, 0.02f)},
        {"FACTORY2", Factory(-8.92f, 10.075f, 0.05f)},
        // The last two factories share their depth of field.
        {"FACTORY3 and 4", Factory(-8.92f, 10.025f, 0.02f)},
        // The factory's disc as a window 1280 wide sees it, and the intros'
        // widest.
        {"FACTORY0 at 1280", Factory(-8.92f, 10.01f, 0.02f, 1.0f)},
        {"an intro's blur of 5", Factory(-8.92f, 10.01f, 0.02f, 5.0f)},
        {"partly in focus", Factory(-8.92f, 11.92f, 0.3f)},
        // The least blur that moves a tap by half a pixel.
        {"blur 0.17", Plain(0.17f)},
        {"blur 2", Plain(2.0f)},
        {"blur 3", Plain(3.0f)},
    };
    for (const auto& row : rows) Compare(row.name, frame.get(), row.settings);
}

// A window of odd size: the half-size buffer is made again for it, and its
// last row and column of texels cover a single pixel.
TEST_F(HalfSizeBokehGlTest, FollowsTheWindowSize) {
    Compare("640 x 360", frame.get(), Factory(-8.92f, 10.01f, 0.02f, 1.0f));
    auto odd = MakeBuffer(333, 187);
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, frame->name);
    GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, odd->name);
    glBlitFramebuffer(100, 80, 433, 267, 0, 0, 333, 187, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    Compare("333 x 187", odd.get(), Factory(-8.92f, 10.01f, 0.02f, 1.0f));
}

// The composite shades only the pixels beyond the focus range's ends,
// over a copy of the source, where the target has a depth buffer; without
// one it shades every pixel. Both give the same picture to the bit, with a
// near end in front of some of the quads and behind others, and without.
TEST_F(HalfSizeBokehGlTest, ShadesOnlyBeyondTheFocusWithoutChangingAPixel) {
    const struct {
        const char* name;
        Settings settings;
    } rows[] = {
        {"the factory's", Factory(-8.92f, 10.01f, 0.02f)},
        {"a focus between the quads", Factory(200.0f, 1500.0f, 150.0f, 2.0f)},
        {"a room's", Factory(20.0f, 20.0f, 5.0f, 2.0f)},
        {"a focus behind every quad", Factory(5900.0f, 50.0f, 400.0f, 2.0f)},
    };
    for (const auto& row : rows) {
        auto banded = MakeBuffer(kWidth, kHeight);
        auto plain = std::make_unique<Framebuffer>();
        plain->Create(kWidth, kHeight, true, false);
        for (Framebuffer* target : {banded.get(), plain.get()}) {
            GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
            GL::ClearColor(1.0f, 0.0f, 1.0f, 0.5f);
            GL::Clear(GL_COLOR_BUFFER_BIT);
            bokeh.Draw(frame.get(), target, row.settings);
        }
        const std::vector<Texel> a = Colour(banded.get()), b = Colour(plain.get());
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        EXPECT_EQ(differing, 0u) << row.name;
        const std::vector<float> depth = Depth(banded.get());
        EXPECT_TRUE(std::all_of(depth.begin(), depth.end(), [](float d) { return d == 1.0f; })) << row.name;
    }
}

TEST_F(HalfSizeBokehGlTest, LeavesTheGlAsAFullScreenPassLeavesIt) {
    auto target = MakeBuffer(kWidth, kHeight);
    bokeh.Draw(frame.get(), target.get(), Factory(-8.92f, 10.01f, 0.02f));
    GLint value = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, static_cast<GLint>(target->name));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(value, 0) << "unit " << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The target's depth cleared, as the full pass leaves it.
    const std::vector<float> depth = Depth(target.get());
    EXPECT_TRUE(std::all_of(depth.begin(), depth.end(), [](float d) { return d == 1.0f; }));
}

TEST(HalfSizeBokehTest, MovesASampleOnceATapShiftsAnEdgeByMoreThanEightLevels) {
    const struct {
        float blur;
        bool moves;
    } rows[] = {{0.0025f, false}, {0.01f, false}, {0.011f, true}, {0.16f, true}, {1.0f, true}, {0.0f, false}, {-1.0f, false}};
    for (const auto& row : rows) EXPECT_EQ(HalfSizeBokeh::MovesAnySample(row.blur), row.moves) << row.blur;
}

}  // namespace

// Every eye distance beyond the focus range lies beyond the depths given,
// on the side where the composite shades it; settings without a range give
// none.
TEST(HalfSizeBokehTest, TheFocusDepthsHoldEveryDistanceThatBlurs) {
    const auto depthOf = [](double eye, double n, double f) {
        return 0.5 * ((f + n - 2.0 * n * f / eye) / (f - n) + 1.0);
    };
    const struct {
        float start, end, nearPlane, farPlane;
    } ranges[] = {{20.0f, 40.0f, 1.0f, 2000.0f}, {-8.92f, 1.09f, 1.0f, 6000.0f}, {0.5f, 3.0f, 1.0f, 100.0f},
                  {100.0f, 1900.0f, 0.1f, 2000.0f}, {10.0f, 5000.0f, 1.0f, 2000.0f}};
    for (const auto& r : ranges) {
        Settings s = Plain(1.0f);
        s.focusStart = r.start;
        s.focusEnd = r.end;
        s.nearPlane = r.nearPlane;
        s.farPlane = r.farPlane;
        float nearDepth = -1.0f, farDepth = -1.0f;
        ASSERT_TRUE(HalfSizeBokeh::FocusDepths(s, nearDepth, farDepth)) << r.start << ".." << r.end;
        EXPECT_LT(nearDepth, farDepth);
        EXPECT_GE(nearDepth, 0.0f);
        EXPECT_LE(farDepth, 1.0f);
        for (double eye = r.nearPlane; eye <= r.farPlane; eye *= 1.01) {
            const double depth = depthOf(eye, r.nearPlane, r.farPlane);
            if (eye > r.end) {
                EXPECT_GE(depth, farDepth) << eye;
            }
            if (eye < r.start) {
                EXPECT_LE(depth, nearDepth) << eye;
            }
        }
    }
    const struct {
        float start, end, nearPlane, farPlane;
    } none[] = {{40.0f, 20.0f, 1.0f, 2000.0f}, {30.0f, 30.0f, 1.0f, 2000.0f}, {20.0f, 40.0f, 0.0f, 2000.0f},
                {20.0f, 40.0f, 5.0f, 5.0f}, {NAN, 40.0f, 1.0f, 2000.0f}, {20.0f, INFINITY, 1.0f, 2000.0f},
                {-5.0f, -1.0f, 1.0f, 2000.0f}};
    for (const auto& r : none) {
        Settings s = Plain(1.0f);
        s.focusStart = r.start;
        s.focusEnd = r.end;
        s.nearPlane = r.nearPlane;
        s.farPlane = r.farPlane;
        float nearDepth = 0.0f, farDepth = 0.0f;
        EXPECT_FALSE(HalfSizeBokeh::FocusDepths(s, nearDepth, farDepth)) << r.start << ".." << r.end;
    }
}
