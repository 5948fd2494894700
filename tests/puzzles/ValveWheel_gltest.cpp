// The valve wheel's key texture painted for real: the wheel's own picture
// with each key drawn over it from the centre outward, turned by its angle;
// without "valveWheel_texture" there is no key texture, logged once.
#include <gtest/gtest.h>

#include <vector>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "puzzles/ValveWheel.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"

namespace {

class ValveWheelGlTest : public SceneGlSuite<64> {
protected:
    void SetUp() override { ASSERT_TRUE(window->Ok()); }
    void TearDown() override { EXPECT_FALSE(GL::CheckError()) << log.Text(); }
    static std::vector<Texel> Keys(ValveWheel& w) {
        Framebuffer* fb = w.keyFramebuffer;
        return ReadTexels(fb->colorTexture.GetTextureId(), GL_TEXTURE_2D, fb->width, fb->height);
    }
    // Filled keys are yellow: red and green high, blue low.
    static int Yellow(const std::vector<Texel>& t, int size, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Texel& p = t[y * size + x];
                n += p[0] > 180 && p[1] > 150 && p[2] < 110;
            }
        return n;
    }
    LogCapture log;
};

TEST_F(ValveWheelGlTest, KeysArePaintedIntoTheWheelsTexture) {
    ValveWheel bare(1);
    bare.RedrawKeyTexture();
    ASSERT_NE(bare.keyFramebuffer, nullptr);
    const int s = bare.keyFramebuffer->width;
    ASSERT_EQ(s, 512);
    EXPECT_EQ(bare.material.diffuseTexture, &bare.keyFramebuffer->colorTexture);
    const std::vector<Texel> none = Keys(bare);
    EXPECT_EQ(Yellow(none, s, 0, s, 0, s), 0);

    // One filled key at angle 0 and one at pi: each paints its own side.
    ValveWheel right(2), left(3);
    right.AddKeyedAngle(0, 0.0f);
    left.AddKeyedAngle(0, 3.1415927f);
    right.RedrawKeyTexture();
    left.RedrawKeyTexture();
    const std::vector<Texel> r = Keys(right), l = Keys(left);
    const int rightOfCentre = Yellow(r, s, 256, s, 0, s), leftOfCentre = Yellow(r, s, 0, 220, 0, s);
    EXPECT_GT(rightOfCentre, 500);
    EXPECT_EQ(leftOfCentre, 0);
    EXPECT_GT(Yellow(l, s, 0, 230, 0, s), 500);
    EXPECT_EQ(Yellow(l, s, 260, s, 0, s), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
