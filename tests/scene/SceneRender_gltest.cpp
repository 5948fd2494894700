// Small scenes rendered through the whole pipeline into the game's window,
// checked by the pixels read back from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/RenderFixtures.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "scene/SceneGlFixture.h"

namespace {

TEST_F(SceneRenderGlTest, AnEntityOfThe3DLayerReachesTheWindowOverTheClearColour) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    FillWindow(kYellow);
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kRed)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
    EXPECT_TRUE(NearRgb(WindowPixel(1, 1), kBlue)) << ShowRgb(WindowPixel(1, 1));
}

TEST_F(SceneRenderGlTest, TheTwoDLayerDrawsInWindowPixelsOverThe3DLayer) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    AddRect(28, 28, 8, 8, Color(0, 1, 0, 1));  // over the middle of the red quad
    AddRect(2, 50, 6, 6, Color(0, 1, 0, 1));
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(31, 31), kGreen)) << ShowRgb(WindowPixel(31, 31));
    EXPECT_TRUE(NearRgb(WindowPixel(4, 52), kGreen)) << ShowRgb(WindowPixel(4, 52));
    EXPECT_TRUE(NearRgb(WindowPixel(4, 45), kBlue)) << ShowRgb(WindowPixel(4, 45));
    EXPECT_TRUE(NearRgb(WindowPixel(26, 31), kRed)) << ShowRgb(WindowPixel(26, 31));
}

// The light selection end to end: a point light near one side of a lit quad
// makes that side brighter than the other.
TEST_F(SceneRenderGlTest, ALitEntityIsBrighterOnTheSideOfItsLight) {
    scene->clearColor = Color(0, 0, 0, 1);
    quad = MakeQuad(4.0f, 3.0f);
    AddQuad(glm::vec3(0, 0, 10), Color(1, 1, 1, 1), false);
    auto* light = new PointLight();
    light->Set(1.0f, 4.0f, Color(1, 1, 1, 1), glm::vec3(3, 0, 8));
    scene->AddPointLight(light);
    Frame();
    const glm::ivec2 near = PixelOf(glm::vec3(3, 0, 10)), far = PixelOf(glm::vec3(-3, 0, 10));
    const Texel lit = WindowPixel(near.x, near.y), unlit = WindowPixel(far.x, far.y);
    EXPECT_GT(Brightness(lit), Brightness(unlit) + 150) << ShowRgb(lit) << " vs " << ShowRgb(unlit);
}

TEST_F(SceneRenderGlTest, ASceneWithNothingInItShowsItsClearColour) {
    scene->clearColor = Color(0, 1, 0, 1);
    FillWindow(kYellow);
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(10, 40), kGreen)) << ShowRgb(WindowPixel(10, 40));
}

// An overlay state's scene starts on the buffer the state below left and
// is blended over the window: both pictures show.
TEST_F(SceneRenderGlTest, ASceneDrawnWithoutClearingGoesOverTheStateBelow) {
    AddQuad(glm::vec3(-2.5f, 0, 10), Color(1, 0, 0, 1));
    Frame(true);

    SceneManager overlay;
    overlay.Init();
    overlay.clearColor = Color(1, 0, 1, 1);  // must not show: nothing is cleared
    auto* green = new Entity3D();
    green->SetModel(quad.get());
    green->SetPosition(2.5f, 0, 10);
    green->material.color = Color(0, 1, 0, 1);
    green->material.unlit = true;
    overlay.AddEntity3D(green);
    overlay.Update(1.0f / 60.0f);
    overlay.Render(false, false);

    const glm::ivec2 red = PixelOf(glm::vec3(-2.5f, 0, 10)), greenAt = PixelOf(glm::vec3(2.5f, 0, 10));
    EXPECT_TRUE(NearRgb(WindowPixel(red.x, red.y), kRed)) << ShowRgb(WindowPixel(red.x, red.y));
    EXPECT_TRUE(NearRgb(WindowPixel(greenAt.x, greenAt.y), kGreen)) << ShowRgb(WindowPixel(greenAt.x, greenAt.y));
    EXPECT_TRUE(NearRgb(WindowPixel(1, 1), kBlue)) << ShowRgb(WindowPixel(1, 1));
}

// Without clearing and without mask, the window keeps what it had wherever
// the scene's alpha is 0.
TEST_F(SceneRenderGlTest, TheBlendedCompositeShowsTheWindowWhereTheSceneIsTransparent) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    GL::BindFramebuffer(GL_FRAMEBUFFER, FramebufferA->name);
    GL::ClearColor(0, 0, 0, 0);
    GL::DepthMask(true);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FillWindow(kYellow);
    Frame(false);
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kRed)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
    EXPECT_TRUE(NearRgb(WindowPixel(1, 1), kYellow)) << ShowRgb(WindowPixel(1, 1));
}

// Inside a mask entity's silhouette the window keeps its content, also
// where other entities were drawn; elsewhere the scene covers it.
TEST_F(SceneRenderGlTest, TheMaskCompositeLetsTheWindowThroughTheMask) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    auto smallQuad = MakeQuad(0.5f, 0.5f);
    auto* doorway = new Entity3D();
    doorway->SetModel(smallQuad.get());
    doorway->SetPosition(0, 0, 9);
    doorway->material.color = Color(0, 1, 0, 1);
    doorway->material.unlit = true;
    doorway->alphaMask = true;
    scene->AddEntity3D(doorway);
    scene->maskMode = true;

    GL::BindFramebuffer(GL_FRAMEBUFFER, FramebufferA->name);
    GL::ClearColor(0, 0, 1, 0);  // blue, but transparent: the mask pass makes it opaque
    GL::DepthMask(true);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FillWindow(kYellow);
    Frame(false);

    const glm::ivec2 inRed = PixelOf(glm::vec3(1.5f, 1.5f, 10));
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kYellow)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
    EXPECT_TRUE(NearRgb(WindowPixel(inRed.x, inRed.y), kRed)) << ShowRgb(WindowPixel(inRed.x, inRed.y));
    EXPECT_TRUE(NearRgb(WindowPixel(1, 1), kBlue)) << ShowRgb(WindowPixel(1, 1));
    scene.reset();  // before the small quad's model goes
}

// Blend mode 10 draws in the late pass with the depth cleared: over a
// nearer entity.
TEST_F(SceneRenderGlTest, BlendModeTenDrawsLateOverEverything) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    auto smallQuad = MakeQuad(0.5f, 0.5f);
    auto* late = new Entity3D();
    late->SetModel(smallQuad.get());
    late->SetPosition(0, 0, 20);  // behind the red quad
    late->material.color = Color(0, 1, 0, 1);
    late->material.unlit = true;
    late->material.blendMode = 10;
    scene->AddEntity3D(late);
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kGreen)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
    scene.reset();
}

TEST_F(SceneRenderGlTest, OverlaysOfBothLayersDrawAfterTheChain) {
    auto* overlay3D = AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    overlay3D->overlay = true;
    AddRect(2, 2, 6, 6, Color(0, 1, 0, 1))->overlay = true;
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kRed)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
    EXPECT_TRUE(NearRgb(WindowPixel(4, 4), kGreen)) << ShowRgb(WindowPixel(4, 4));
}

TEST_F(SceneRenderGlTest, TheDisplacementPassCopiesTheFrameAtWindowSize) {
    AddQuad(glm::vec3(0, 0, 12), Color(1, 0, 0, 1));
    auto* displaced = AddQuad(glm::vec3(0, 0, 10), Color(1, 1, 1, 1));
    displaced->usesScreenDisplacement = true;
    Frame();
    EXPECT_TRUE(scene->displacementNeeded);
    ASSERT_NE(scene->displacementColorCopy, nullptr);
    EXPECT_EQ(scene->displacementColorCopy->width, kEdge);
    EXPECT_EQ(scene->displacementDepthCopy->height, kEdge);
    // The copy holds the frame drawn before the displaced entity.
    const auto copy = ReadTexels(scene->displacementColorCopy->colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge,
                                 kEdge);
    EXPECT_TRUE(NearRgb(copy[size_t(kEdge / 2 * kEdge + kEdge / 2)], kRed)) << ShowRgb(copy[size_t(kEdge / 2 * kEdge + kEdge / 2)]);
}

// A root in the displacement pass skips its draw, so the main pass draws the
// hover outline of its displaced children itself; an outline model is enough
// for that, the child needs no model of its own.
TEST_F(SceneRenderGlTest, TheMainPassOutlinesTheDisplacedChildrenOfADisplacedRoot) {
    auto* root = new Entity3D();
    root->SetPosition(0, 0, 10);
    root->usesScreenDisplacement = true;
    auto* child = new Entity3D();
    child->usesScreenDisplacement = true;
    child->outlineModel = quad.get();
    child->outlineOn = true;
    child->outlineUsesMask = false;
    child->outlineIntensity = child->outlineTarget = 0.25f;  // full strength, steady
    root->AddChild(child);
    scene->AddEntity3D(root);
    Frame();  // the first frame places the child
    Frame();
    // White at alpha 0.75 added over the blue clear colour.
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), Texel{191, 191, 255, 255}))
        << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
}

// A window of one pixel: the framebuffers shrink with it and a frame goes
// through without a GL error.
TEST_F(SceneRenderGlTest, AOnePixelWindowRendersWithoutError) {
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    AddRect(0, 0, 1, 1, Color(0, 1, 0, 1));
    WindowWidth = WindowHeight = 1;
    CreateFramebuffers();
    Frame();
    EXPECT_EQ(scene->framebufferWidth, 1);
    Frame(false);
    EXPECT_FALSE(GL::CheckError());
    // A debug build checks at each bind and logs what it drains.
    EXPECT_FALSE(log.Contains("OpenGL error")) << log.Text();
    EXPECT_FALSE(log.Contains("incomplete")) << log.Text();
    WindowWidth = WindowHeight = kEdge;
    CreateFramebuffers();
    GL::Viewport(kEdge, kEdge);
}

}  // namespace
