// A subtitle line drawn for real: its white text where the sequence put it,
// and its displacement map, which starts from a known ground and gathers
// squares frame after frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Random.h"
#include "app/Tweener.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "ui/Subtitle.h"

#include <SDL2/SDL_ttf.h>

namespace {

constexpr int kSize = 256;

class SubtitleGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(TTF_Init(), 0);
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        SetRandomSource(nullptr);
        scene.reset();
        TTF_Quit();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    std::vector<Texel> DisplaceTexels(Subtitle* line) {
        Framebuffer* map = line->GetDisplaceBuffer();
        return ReadTexels(map->colorTexture.GetTextureId(), GL_TEXTURE_2D, map->width, map->height);
    }
    static bool IsGround(const Texel& t) {
        return std::abs(t[0] - 128) <= 1 && std::abs(t[1] - 128) <= 1 && t[2] == 255 && t[3] <= 3;
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

TEST_F(SubtitleGlTest, AShownLineIsWhiteTextAtItsPosition) {
    auto* line = new Subtitle(1, "HARROWTONE", "left");
    line->SetPosition(-100.0f, 60.0f);
    scene->AddEntity2D(line);
    // The engine's clock is set before the fade is scheduled: a test run
    // earlier may have left it at another time.
    double now = 1.0e9;
    Tweener::GetInstance()->Update(now);
    line->Show();
    for (int i = 0; i < 40; ++i) {
        now += 1000.0 / 60.0;
        Tweener::GetInstance()->Update(now);
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
    }
    ASSERT_FLOAT_EQ(line->material.alpha, 1.0f);
    // The left edge's middle at (-100, 60) from the centre: white to its
    // right, none to its left or above.
    const int w = line->material.diffuseTexture->width, h = line->material.diffuseTexture->height;
    const int left = kSize / 2 - 100, middle = kSize / 2 + 60;
    int inside = 0, outside = 0;
    for (int y = middle - h / 2; y < middle + h / 2; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Texel t = ReadWindowPixel(x, y, kSize);
            const bool white = t[0] > 200 && t[1] > 200 && t[2] > 200;
            if (x >= left && x < left + w) inside += white;
            else outside += white;
        }
    for (int y = 0; y < middle - h; ++y) {
        const Texel t = ReadWindowPixel(kSize / 2, y, kSize);
        outside += t[0] > 200;
    }
    EXPECT_GT(inside, w * h / 20) << "ink of the letters";
    EXPECT_LT(outside, 10);
}

TEST_F(SubtitleGlTest, TheDisplacementMapStartsClearedAndItsSquaresAccumulate) {
    auto* line = new Subtitle(1, "Thank you for listening.", "center");
    scene->AddEntity2D(line);
    // A generator of zeros draws squares of no size: the first frame leaves
    // the ground alone.
    SetRandomSource([] { return 0; });
    scene->Update(1.0f / 60.0f);
    scene->Render(false, true);
    ASSERT_NE(line->GetDisplaceBuffer(), nullptr);
    const std::vector<Texel> first = DisplaceTexels(line);
    size_t ground = 0;
    for (const Texel& t : first) ground += IsGround(t);
    EXPECT_EQ(ground, first.size()) << "texel 0 is " << ShowRgb(first[0]) << " alpha " << int(first[0][3]);

    // With squares, each frame keeps what the frames before drew.
    SetRandomSource(nullptr);
    size_t drawn = 0;
    for (int frame = 0; frame < 5; ++frame) {
        scene->Render(false, true);
        const std::vector<Texel> now = DisplaceTexels(line);
        size_t squares = 0;
        for (const Texel& t : now) squares += !IsGround(t);
        EXPECT_GE(squares, drawn) << frame;
        drawn = squares;
    }
    EXPECT_GT(drawn, 0u);
}

}  // namespace
