// The plume drawn for real: its 320 x 256 picture holds a white funnel on
// clear that changes as the clock runs and comes back every 2.2 seconds,
// and under an orthographic camera the picture stands upright at its own
// size over the plume's position, three quarters opaque.
#include <gtest/gtest.h>

#include <vector>

#include "effects/FactoryPlume.h"
#include "render/Framebuffer.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 512;

class FactoryPlumeGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        Look(glm::vec3(0, 0, 500), glm::vec3(0, 0, 0));
        scene->camera3D.orthographic = true;
        plume = new FactoryPlume();
        plume->SetPosition(0.0f, -128.0f, 0.0f);
        // Off the phase where a point sits on a corner, so that a cycle later
        // the points are where they were, not one step along.
        plume->SetStartOffset(0.1f);
        scene->AddEntity3D(plume);
    }
    std::vector<Texel> Canvas() const {
        const Framebuffer* target = plume->GetRenderTarget();
        return ReadTexels(target->colorTexture.GetTextureId(), GL_TEXTURE_2D, target->width, target->height);
    }
    // A canvas pixel, (0, 0) its top-left corner, as the 2D helpers count.
    static const Texel& At(const std::vector<Texel>& canvas, int x, int y) {
        return canvas[size_t(FactoryPlume::kCanvasHeight - 1 - y) * FactoryPlume::kCanvasWidth + size_t(x)];
    }
    static int Differing(const std::vector<Texel>& a, const std::vector<Texel>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
        return count;
    }

    FactoryPlume* plume = nullptr;
};

TEST_F(FactoryPlumeGlTest, AWhiteFunnelThatClimbsAndComesBack) {
    const std::vector<Texel> window = Frame(0.0f);
    ASSERT_NE(plume->GetRenderTarget(), nullptr);
    const std::vector<Texel> start = Canvas();
    ASSERT_EQ(start.size(), size_t(320 * 256));
    struct Spot {
        const char* where;
        int x, y;
        bool white;
    };
    // The bottom square spans (146, 200) to (174.8, 228.8); the sides flare
    // up to the top edge at y 27.2, from x 30.8 to 290.
    const Spot spots[] = {
        {"the bottom square", 160, 214, true}, {"the throat", 160, 150, true},
        {"under the top edge", 160, 40, true}, {"the top-left corner", 4, 4, false},
        {"below the funnel", 160, 250, false}, {"beside the bottom", 60, 214, false},
        {"beside the bottom, right", 260, 214, false}, {"above the top edge", 160, 6, false},
    };
    for (const Spot& s : spots) {
        const Texel& t = At(start, s.x, s.y);
        if (s.white)
            EXPECT_TRUE(t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255) << s.where << " " << ShowRgb(t);
        else
            EXPECT_EQ(t[3], 0) << s.where;
    }

    // On screen, upright and at its own size: canvas (x, y) lies at world
    // (x - 160, y - 128); white shows three quarters over the black clear.
    for (const Spot& s : spots) {
        const glm::ivec2 p = WindowPixelOf(*scene, glm::vec3(s.x - 160.0f, s.y - 128.0f, 0.0f), kSize, kSize);
        const Texel& t = window[size_t(kSize - 1 - p.y) * kSize + size_t(p.x)];
        if (s.white)
            EXPECT_TRUE(NearRgb(t, {191, 191, 191, 255}, 3)) << s.where << " " << ShowRgb(t);
        else
            EXPECT_TRUE(NearRgb(t, {0, 0, 0, 255}, 0)) << s.where << " " << ShowRgb(t);
    }

    // 0.1 s moves every climbing point; half a cycle (1.1 s) moves them
    // halfway to the next; a whole cycle (2.2 s) brings the picture back.
    Frame(0.1f);
    EXPECT_GT(Differing(Canvas(), start), 100);
    Frame(1.0f);
    EXPECT_GT(Differing(Canvas(), start), 1000);
    Frame(1.1f);
    EXPECT_LE(Differing(Canvas(), start), 40);
}

}  // namespace
