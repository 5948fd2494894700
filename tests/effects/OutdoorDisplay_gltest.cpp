// The outdoor display's screen drawn for real: a 32 x 32 target made on the
// first colour pass, a grid of random black cells on white that changes
// every pass while on, black while off.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/OutdoorDisplay.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"

namespace {

class OutdoorDisplayGlTest : public SceneGlSuite<128> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        scene = std::make_unique<SceneManager>();
        scene->Init();
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    static std::vector<Texel> Canvas(OutdoorDisplay* d) {
        Framebuffer* fb = d->GetRenderTarget();
        return ReadTexels(fb->colorTexture.GetTextureId(), GL_TEXTURE_2D, fb->width, fb->height);
    }
    // Each 8 x 8 cell is wholly black or wholly white.
    static bool IsGrid(const std::vector<Texel>& t) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Texel& corner = t[(y / 8 * 8) * 32 + x / 8 * 8];
                const Texel& here = t[y * 32 + x];
                if (here[0] != corner[0] || (here[0] != 0 && here[0] != 255)) return false;
            }
        return true;
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

TEST_F(OutdoorDisplayGlTest, FlickersWhileOnAndIsBlackOff) {
    auto* display = new OutdoorDisplay();
    scene->AddEntity3D(display);
    scene->Update(0.016f);
    EXPECT_EQ(display->GetRenderTarget(), nullptr);
    scene->Render(false, true);
    ASSERT_NE(display->GetRenderTarget(), nullptr);
    EXPECT_EQ(display->GetRenderTarget()->width, 32);
    EXPECT_EQ(display->screen->material.diffuseTexture, &display->GetRenderTarget()->colorTexture);

    // On: a grid each pass, not the same every pass (16 fair coins).
    std::vector<std::vector<Texel>> passes;
    for (int i = 0; i < 4; ++i) {
        scene->Render(false, true);
        passes.push_back(Canvas(display));
        EXPECT_TRUE(IsGrid(passes.back()));
    }
    EXPECT_TRUE(passes[0] != passes[1] || passes[1] != passes[2] || passes[2] != passes[3]);

    display->on = false;
    scene->Render(false, true);
    for (const Texel& t : Canvas(display)) ASSERT_TRUE(NearRgb(t, {0, 0, 0, 255}, 0)) << ShowRgb(t);
    display->on = true;
    scene->Render(false, true);
    EXPECT_TRUE(IsGrid(Canvas(display)));
}

}  // namespace
