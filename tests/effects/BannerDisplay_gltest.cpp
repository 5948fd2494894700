// The banner drawn for real: page 0's grey lines where the triangles'
// sides run, the full grey of the flash on being switched on fading by 5 %
// an update, and the canvas shown on the banner's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "effects/BannerDisplay.h"
#include "render/Framebuffer.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 256;
constexpr int W = BannerDisplay::kCanvasWidth;
constexpr int H = BannerDisplay::kCanvasHeight;

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + t * ab);
}

class BannerDisplayGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        Look(glm::vec3(0, 0, 60), glm::vec3(0, 0, 0));
        banner = new BannerDisplay();
        scene->AddEntity3D(banner);
    }
    // Canvas pixels by row from the top, as the 2D helpers count.
    std::vector<Texel> Canvas() const {
        const Framebuffer* target = banner->GetRenderTarget();
        std::vector<Texel> bottomUp =
            ReadTexels(target->colorTexture.GetTextureId(), GL_TEXTURE_2D, target->width, target->height);
        std::vector<Texel> topDown(bottomUp.size());
        for (int y = 0; y < H; ++y)
            std::copy_n(bottomUp.begin() + (H - 1 - y) * W, W, topDown.begin() + y * W);
        return topDown;
    }
    // The level most of the canvas shows.
    static int CommonLevel(const std::vector<Texel>& canvas) {
        std::map<int, int> counts;
        for (const Texel& t : canvas) ++counts[t[0]];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    // The mean level of 25 points spread over the screen (x within 20 and
    // y within 4 of its middle) in the window: the page's thin strokes
    // blur into their neighbours there, the flash's fill does not.
    double ScreenLevel() {
        double sum = 0.0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const glm::vec3 world(-20.0f + 10.0f * i, -4.0f + 2.0f * j, 2.0f);
                const glm::ivec2 p = WindowPixelOf(*scene, world, kSize, kSize);
                sum += ReadWindowPixel(p.x, p.y, kSize)[0];
            }
        return sum / 25.0;
    }

    BannerDisplay* banner = nullptr;
};

// At scroll 0 the ten triangles share the centre and a = 0; every lit pixel
// lies on one of their grey sides, and there are many.
TEST_F(BannerDisplayGlTest, PageZeroDrawsTheTrianglesSidesInGrey) {
    Frame(0.0f);
    ASSERT_NE(banner->GetRenderTarget(), nullptr);
    ASSERT_EQ(banner->pageIndex, 0);
    ASSERT_EQ(banner->scroll, 0.0f);
    std::vector<std::pair<glm::vec2, glm::vec2>> sides;
    const glm::vec2 c(W * 0.5f, H * 0.5f);
    for (int j = 0; j < 10; ++j) {
        const float R = W * j * 0.1f;
        glm::vec2 p = c + glm::vec2(R, 0.0f);
        for (int k = 1; k <= 3; ++k) {
            const float b = k * 2.0943951f;
            const glm::vec2 q = c + R * glm::vec2(std::cos(b), std::sin(b));
            sides.emplace_back(p, q);
            p = glm::vec2(c.x + R * std::cos(b + 0.1f), q.y);
        }
    }
    const std::vector<Texel> canvas = Canvas();
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Texel& t = canvas[y * W + x];
            ASSERT_TRUE(t[0] == 0 || t[0] == 255) << x << ", " << y << " " << ShowRgb(t);
            if (t[0] == 0) continue;
            ++lit;
            float nearest = 1e9f;
            for (const auto& s : sides)
                nearest = std::min(nearest, DistanceToSegment(glm::vec2(x + 0.5f, y + 0.5f), s.first, s.second));
            ASSERT_LE(nearest, 2.0f) << "a lit pixel off every side at " << x << ", " << y;
        }
    EXPECT_GT(lit, 300);
}

// Switched on from off: the whole canvas at grey 1.0 under the page, then
// 5 % of the way back each update; the screen in front shows it.
TEST_F(BannerDisplayGlTest, SwitchingOnFlashesTheWholeCanvasGrey) {
    banner->SetOn(false);
    Frame(0.016f);
    banner->SetOn(true);
    scene->Render(false, true);
    EXPECT_EQ(CommonLevel(Canvas()), 255);
    EXPECT_GT(ScreenLevel(), 200.0);

    // 2 -> 1.95 -> 1.9025: grey 0.95 and 0.9025.
    Frame(0.016f);
    EXPECT_NEAR(CommonLevel(Canvas()), 242, 1);
    Frame(0.016f);
    EXPECT_NEAR(CommonLevel(Canvas()), 230, 1);
    // Eased all the way back (the updates' share is the logic test's), the
    // page shows on black again.
    banner->fade = 1.0f;
    Frame(0.016f);
    EXPECT_EQ(CommonLevel(Canvas()), 0);
    EXPECT_LT(ScreenLevel(), 60.0);
}

// Off, the pages stop: only up to four rectangles, grey at the fading
// level or black, drawn afresh each pass.
TEST_F(BannerDisplayGlTest, OffShowsOnlyFlickeringBlocksAtTheFadingLevel) {
    banner->SetOn(false);
    bool anyGrey = false;
    for (int frame = 0; frame < 12; ++frame) {
        Frame(0.016f);
        const int level = static_cast<int>(std::lround(banner->fade * 255.0f));
        for (const Texel& t : Canvas()) {
            ASSERT_TRUE(t[0] == 0 || std::abs(t[0] - level) <= 1) << ShowRgb(t) << " at level " << level;
            anyGrey = anyGrey || t[0] != 0;
        }
    }
    EXPECT_TRUE(anyGrey);
}

}  // namespace
