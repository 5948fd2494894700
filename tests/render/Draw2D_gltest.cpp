// The 2D helpers and the shared screen quad on the driver, with back-face
// culling on as the game runs: shapes must land on the window pixels they
// name and face the viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>

#include "app/AppGlobals.h"
#include "ui/State.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/RenderFixtures.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Color.h"
#include "support/GlWindow.h"

namespace {

constexpr int kSize = 64;
const Texel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// The tests share one window and one build of the shaders, made once for the suite, while the log
// is captured afresh for each test. Since what one test draws stays in the window, SetUp has to
// wipe it before the next one reads pixels back.
class Draw2DGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new GlWindow(kSize, kSize);
        // The GL wrappers skip calls whose value they believe is already in force. A new context
        // starts from GL's defaults, so values remembered from an earlier one would suppress calls
        // this one needs.
        GL::ResetStateCache();
        // Without a window no shaders are built; the assertion in SetUp then fails each test
        // before its body runs.
        if (!window->Ok()) return;
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    static void TearDownTestSuite() {
        // GL objects are released while the window that holds their context still exists.
        if (window->Ok()) {
            ReleaseScreenQuad();
            DeleteFramebuffers();
            ShaderLibrary::GetInstance()->Release();
        }
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        GL::EnableCullFace();
        // Viewport, target and clear colour are set again because a test may leave others behind:
        // the screen quad test ends with green as its clear colour.
        GL::Viewport(kSize, kSize);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ClearColor(0, 0, 0, 1);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Draining the GL error queue here catches a bad call anywhere in the test and keeps it from
    // being blamed on the next one.
    void TearDown() override { EXPECT_FALSE(GL::CheckError()) << log.Text(); }

    // (x, y) from the top-left corner of the window.
    static Texel Pixel(int x, int y) {
        // ReadPixels counts rows from the bottom, so y is turned over: y 0 reads row 63.
        Texel t{};
        GL::ReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, t.data());
        return t;
    }
    static void ExpectPixel(int x, int y, const Texel& want) {
        EXPECT_TRUE(NearRgb(Pixel(x, y), want)) << "at " << x << "," << y << ": " << ShowRgb(Pixel(x, y));
    }

    static GlWindow* window;
    LogCapture log;
    const Color white{1, 1, 1, 1};
};
GlWindow* Draw2DGlTest::window = nullptr;

TEST_F(Draw2DGlTest, RectanglesLinesAndDiscsLandOnTheirPixels) {
    DrawRect2D(10, 5, 8, 4, kSize, white);  // x 10..18, y 5..9
    ExpectPixel(11, 6, kWhite);
    ExpectPixel(17, 8, kWhite);
    ExpectPixel(19, 6, kBlack);
    ExpectPixel(11, 10, kBlack);

    DrawLine2D(40, 10, 40, 50, 4, kSize, white);  // x 38..42, y 10..50
    ExpectPixel(39, 30, kWhite);
    ExpectPixel(41, 49, kWhite);
    ExpectPixel(43, 30, kBlack);
    ExpectPixel(39, 52, kBlack);

    for (int segments : {18, 24}) {
        // Wipes the ring of the previous round, whose white pixels would otherwise hide a failed
        // draw with 24 segments.
        SetUp();
        DrawRing2D(20, 40, 8, kSize, white, segments);
        ExpectPixel(20, 40, kWhite);
        ExpectPixel(26, 40, kWhite);
        ExpectPixel(20, 34, kWhite);
        // The ring reaches down to y 48, its centre 40 plus the radius 8.
        ExpectPixel(20, 49, kBlack);
        ExpectPixel(26, 46, kBlack);  // outside the circle, inside its box
    }
}

TEST_F(Draw2DGlTest, TheFullWindowRectangleCoversEveryCorner) {
    DrawRect2D(0, 0, kSize, kSize, kSize, white);
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) ExpectPixel(x, y, kWhite);
}

TEST_F(Draw2DGlTest, ShapesFaceTheViewerWhetherFannedOrClipped) {
    // Counter-clockwise with y up, as the callers give outlines.
    const std::vector<glm::vec2> square = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    // Placed at (4, 4) the square covers 4..20 both ways. The two probes sit near opposite
    // corners, so they fall in different triangles when it is split in two. A triangle wound the
    // wrong way would be culled and leave its probe black.
    DrawShape2D(square, true, 4, 4, kSize, white);
    ExpectPixel(6, 6, kWhite);
    ExpectPixel(18, 18, kWhite);
    DrawShape2D(square, false, 40, 40, kSize, white);
    ExpectPixel(42, 42, kWhite);
    ExpectPixel(54, 54, kWhite);
    // Lies between the two squares, which end at 20 and start at 40.
    ExpectPixel(30, 30, kBlack);

    // A triangle keeps the order it is given: clockwise with y up faces the viewer.
    DrawTriangles2D({0, 0, 0, 10, 10, 0}, 2, 40, kSize, white);
    ExpectPixel(4, 42, kWhite);
    DrawTriangles2D({0, 0, 10, 0, 0, 10, 10, 10}, 30, 2, kSize, white);  // four points: nothing
    // This is point (2, 2) of the shape, which the first three points would have covered had they
    // been drawn.
    ExpectPixel(32, 4, kBlack);
}

// Into a target shorter than the window, y counts from the target's top.
TEST_F(Draw2DGlTest, ShapesInAShorterTargetCountFromItsTop) {
    Framebuffer target;
    ASSERT_GT(target.Create(kSize, 16, true, false), 0);
    // Create leaves the window's framebuffer bound, so the target must be bound before clearing
    // and drawing. The viewport stays at the window's 64 rows although the target has 16.
    GL::BindFramebuffer(GL_FRAMEBUFFER, target.name);
    GL::ClearColor(0, 0, 0, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    DrawRect2D(0, 2, 4, 4, 16, white);  // rows 2..6 from the top of 16
    const auto texels = ReadTexels(target.colorTexture.GetTextureId(), GL_TEXTURE_2D, kSize, 16);
    // ReadTexels returns the bottom row first: 3 rows from the top is row 12, so (1, 3) is texel
    // 12 * 64 + 1 = 769.
    const auto at = [&](int x, int yFromTop) { return texels[size_t((15 - yFromTop) * kSize + x)]; };
    EXPECT_TRUE(NearRgb(at(1, 3), kWhite)) << ShowRgb(at(1, 3));
    EXPECT_TRUE(NearRgb(at(1, 0), kBlack)) << ShowRgb(at(1, 0));
    EXPECT_TRUE(NearRgb(at(1, 8), kBlack)) << ShowRgb(at(1, 8));
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(Draw2DGlTest, TheScreenQuadDrawsATextureOverTheViewport) {
    Framebuffer source;
    ASSERT_GT(source.Create(4, 4, true, false), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, source.name);
    GL::Viewport(4, 4);
    GL::ClearColor(0, 1, 0, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The quad fills whatever viewport is set; left at 4 x 4 it would miss the far corner checked
    // below.
    GL::Viewport(kSize, kSize);

    DrawScreenQuad(&source.colorTexture, ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit"), 10.0f, false,
                   false, glm::mat4(1.0f), glm::mat4(1.0f));
    ExpectPixel(0, 0, Texel{0, 255, 0, 255});
    ExpectPixel(kSize - 1, kSize - 1, Texel{0, 255, 0, 255});

    // A shader without texture coordinates still gets the quad.
    Shader* flat = ShaderLibrary::GetInstance()->GetShader("DiffVal_Unlit");
    // A negative location means the shader has no such attribute, which is the case this half of
    // the test needs.
    ASSERT_LT(flat->GetAttributeLocation("textureCoordAttribute"), 0);
    // The window is still green from the first quad, so white at the centre can only come from
    // this draw.
    DrawScreenQuad(&source.colorTexture, flat, 10.0f, false, false, glm::mat4(1.0f), glm::mat4(1.0f));
    ExpectPixel(kSize / 2, kSize / 2, kWhite);  // its diffuse value is set to white
}

// A State that draws nothing itself, so the test can call the inherited DrawScreenCopy alone.
class CopyingState : public State {
public:
    void Draw() override {}
};

TEST_F(Draw2DGlTest, TheScreenCopyTakesTheLastFinishedPicture) {
    // These framebuffers outlive the test and are deleted in TearDownTestSuite.
    ASSERT_EQ(CreateFramebuffers(), 0);
    // Only FramebufferB is filled with magenta, so finding that colour in the copy shows which
    // framebuffer was read.
    GL::BindFramebuffer(GL_FRAMEBUFFER, FramebufferB->name);
    GL::ClearColor(1, 0, 1, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    Framebuffer copy;
    ASSERT_GT(copy.Create(kSize, kSize, true, false), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, copy.name);
    CopyingState state;
    state.DrawScreenCopy();
    const auto texels = ReadTexels(copy.colorTexture.GetTextureId(), GL_TEXTURE_2D, kSize, kSize);
    // The first texel is the bottom left corner and the last the top right, so a copy that fills
    // only part of the target fails.
    EXPECT_TRUE(NearRgb(texels[0], Texel{255, 0, 255, 255})) << ShowRgb(texels[0]);
    EXPECT_TRUE(NearRgb(texels.back(), Texel{255, 0, 255, 255})) << ShowRgb(texels.back());
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
