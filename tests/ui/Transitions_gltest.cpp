// The fade and the warp read back from the window.
#include <gtest/gtest.h>

#include "ui/FadeTransition.h"
#include "scene/SceneGlFixture.h"
#include "ui/WarpTransition.h"

namespace {

using TransitionsGlTest = SceneRenderGlTest;

TEST_F(TransitionsGlTest, AFadeCoversTheWindowByItsAlpha) {
    FadeTransition fade(scene.get(), Color(0, 0, 1, 1));
    fade.duration = 1.0f;
    fade.Trigger(0, false);
    fade.Update(0.25f);  // alpha 0.75
    FillWindow(kRed);
    fade.Draw();
    EXPECT_TRUE(NearRgb(WindowPixel(5, 60), Texel{64, 0, 191, 255})) << ShowRgb(WindowPixel(5, 60));
    EXPECT_EQ(scene->currentFramebuffer, nullptr);
}

// Coming in the warp starts with colour A everywhere and ends showing the
// state through the transparent colour B.
TEST_F(TransitionsGlTest, AWarpWipesFromColourAToTheStateBelow) {
    WarpTransition warp(scene.get(), Color(0, 0, 1, 1));
    warp.duration = 1.5f;
    warp.Trigger(0, false);
    FillWindow(kRed);
    warp.Draw();
    EXPECT_TRUE(NearRgb(WindowPixel(30, 30), kBlue)) << ShowRgb(WindowPixel(30, 30));
    warp.progress = 1.0f;
    FillWindow(kRed);
    warp.Draw();
    EXPECT_TRUE(NearRgb(WindowPixel(30, 30), kRed)) << ShowRgb(WindowPixel(30, 30));
}

}  // namespace
