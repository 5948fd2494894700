// Each full-screen pass shown by the pixels it leaves in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "scene/SceneGlFixture.h"

namespace {

class PostProcessGlTest : public SceneRenderGlTest {
protected:
    std::vector<Texel> Window() {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<Texel> pixels(static_cast<size_t>(kEdge * kEdge));
        GL::ReadPixels(0, 0, kEdge, kEdge, GL_RGBA, pixels.data());
        return pixels;
    }
    // Pixels of the window whose red differs from both 0 and 255 by more
    // than a few levels: the in-between shades of a softened edge.
    static int SoftPixels(const std::vector<Texel>& pixels) {
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(),
                                              [](const Texel& t) { return t[0] > 20 && t[0] < 235; }));
    }
    static size_t DistinctReds(const std::vector<Texel>& pixels) {
        std::set<int> reds;
        for (const Texel& t : pixels) reds.insert(t[0]);
        return reds.size();
    }
    void RedHalfGreenHalf() {
        scene->clearColor = Color(0, 1, 0, 1);
        quad = MakeQuad(20.0f, 20.0f);
        AddQuad(glm::vec3(-20.0f, 0, 10), Color(1, 0, 0, 1));
    }
};

// The colour balance as the shipped defaults set it maps a grey of 0.7 to
// 0.75: contrast 1.25 about mid grey.
TEST_F(PostProcessGlTest, ColourBalanceStretchesGreyAboutTheMiddle) {
    scene->colorBalanceOn = true;
    scene->clearColor = Color(0.7f, 0.7f, 0.7f, 1);
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(20, 20), Texel{191, 191, 191, 255}, 2)) << ShowRgb(WindowPixel(20, 20));
}

TEST_F(PostProcessGlTest, FxaaSoftensAHardSlantedEdge) {
    scene->clearColor = Color(0, 0, 0, 1);
    AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1))->SetRotation(0, 0, 0.3f);
    Frame();
    const auto sharp = ReadTexels(FramebufferA->colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge);
    EXPECT_LT(SoftPixels(sharp), 3);
    EXPECT_GT(SoftPixels(Window()), 20);
}

TEST_F(PostProcessGlTest, ChromaSplitsRedFromBlueTowardTheEdges) {
    scene->clearColor = Color(0, 0, 0, 1);
    quad = MakeQuad(1.0f, 20.0f);
    AddQuad(glm::vec3(2.0f, 0, 10), Color(1, 1, 1, 1));
    Frame();
    const auto before = Window();
    scene->chromaOn = true;
    scene->chromaMagnitude = 400.0f;
    Frame();
    const auto after = Window();
    int split = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(before[i][0], before[i][2]);
        if (std::abs(int(after[i][0]) - int(after[i][2])) > 100) ++split;
    }
    EXPECT_GT(split, 20);
}

TEST_F(PostProcessGlTest, DisplacementAndScanLinesChangeAFlatPictureOnlyWhereTheirTexturesSay) {
    scene->clearColor = Color(1, 1, 1, 1);
    scene->scanlinesOn = true;
    scene->scanlineAlpha = 1.0f;
    Frame();
    // Every row of one colour; the rows differ.
    const auto lined = Window();
    std::set<int> rowColours;
    for (int y = 0; y < kEdge; ++y) {
        for (int x = 1; x < kEdge; ++x)
            ASSERT_EQ(lined[size_t(y * kEdge + x)][0], lined[size_t(y * kEdge)][0]) << x << ", " << y;
        rowColours.insert(lined[size_t(y * kEdge)][0]);
    }
    EXPECT_GT(rowColours.size(), 1u);

    scene->scanlinesOn = false;
    RedHalfGreenHalf();
    Frame();
    const auto still = Window();
    scene->displaceOn = true;
    scene->displacementMagnitude = glm::vec2(400.0f);
    Frame();
    EXPECT_NE(Window(), still);
}

// At blur amount 0 the pass copies; with blur, what lies beyond the focus
// range loses its hard edge.
TEST_F(PostProcessGlTest, DepthOfFieldBlursOnlyWhenItHasABlurAmount) {
    scene->clearColor = Color(0, 0, 0, 1);
    quad = MakeQuad(60.0f, 60.0f);
    AddQuad(glm::vec3(-60.0f, 0, 300), Color(1, 0, 0, 1));
    scene->dofOn = true;
    Frame();
    EXPECT_LT(SoftPixels(ReadTexels(FramebufferB->colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge)), 3);
    scene->dofBlurAmount = 4.0f;
    Frame();
    EXPECT_GT(SoftPixels(ReadTexels(FramebufferB->colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge)), 40);
}

TEST_F(PostProcessGlTest, NoiseLaysGrainOverAFlatFrame) {
    scene->clearColor = Color(0.5f, 0.5f, 0.5f, 1);
    Frame();
    EXPECT_EQ(DistinctReds(Window()), 1u);
    scene->noiseOn = true;
    Frame();
    EXPECT_GT(DistinctReds(Window()), 8u);
}

// Four wedges of the picture's left half (green; the red quad lies to the
// right as the camera sees it): green reaches the right half.
TEST_F(PostProcessGlTest, TheKaleidoscopeRepeatsOneWedgeRoundTheCentre) {
    RedHalfGreenHalf();
    Frame();
    EXPECT_TRUE(NearRgb(WindowPixel(48, 16), kRed)) << ShowRgb(WindowPixel(48, 16));
    scene->kaleidoscopeOn = true;
    scene->kaleidoscopeAmount = 1.0f;
    Frame();
    for (auto [x, y] : {std::pair{48, 16}, {48, 48}, {16, 16}, {16, 48}})
        EXPECT_TRUE(NearRgb(WindowPixel(x, y), kGreen)) << x << ", " << y << ShowRgb(WindowPixel(x, y));
}

TEST_F(PostProcessGlTest, SpreadEffectsEndOnTheBufferTheyStartedFrom) {
    scene->clearColor = Color(0, 1, 0, 1);
    scene->colorSpreadProgress = 1.0f;
    scene->colorSpreadTint = Color(1, 0, 0, 1);
    Frame();
    const Texel toned = WindowPixel(30, 30);
    EXPECT_GT(toned[0], 100) << ShowRgb(toned);
    EXPECT_LT(toned[1], 20) << ShowRgb(toned);

    scene->colorSpreadProgress = 0.0f;
    scene->noiseSpreadProgress = 1.0f;
    scene->noiseSpreadAlphaMultiplier = 1.0f;
    scene->currentFramebuffer = FramebufferA;
    scene->ApplySpreadEffects();
    EXPECT_EQ(scene->currentFramebuffer, FramebufferA);
    EXPECT_GT(DistinctReds(ReadTexels(FramebufferA->colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge)), 8u);
}

// The glow layer is never shown: it is left, white on black, in the first
// half-size framebuffer for the gamepad cursor.
TEST_F(PostProcessGlTest, TheGlowLayerHoldsWhiteSilhouettesOnBlack) {
    scene->clearColor = Color(0, 0, 1, 1);
    Entity3D* quad = AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
    quad->glow = true;
    Frame();
    const int half = kEdge / 2;
    const size_t middle = size_t(half / 2 * half + half / 2);
    auto glow = ReadTexels(scene->halfFramebuffer1->colorTexture.GetTextureId(), GL_TEXTURE_2D, half, half);
    EXPECT_TRUE(NearRgb(glow[middle], Texel{255, 255, 255, 255})) << ShowRgb(glow[middle]);
    EXPECT_TRUE(NearRgb(glow[0], Texel{0, 0, 0, 255})) << ShowRgb(glow[0]);
    // The frame itself shows the entity's own colour.
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kRed));

    // Once nothing glows the layer is black again, not last frame's.
    quad->glow = false;
    Frame();
    glow = ReadTexels(scene->halfFramebuffer1->colorTexture.GetTextureId(), GL_TEXTURE_2D, half, half);
    EXPECT_TRUE(NearRgb(glow[middle], Texel{0, 0, 0, 255})) << ShowRgb(glow[middle]);
}

}  // namespace
