/*
 * Checks on a real GL context that framebuffers are complete and can be drawn into. One test
 * builds the global set at two window sizes and reads a cleared colour back; the other makes
 * targets that cannot be complete and then repairs one by attaching a texture. Each test opens its
 * own window and must reset the wrappers' state cache before using GL, as the cache may describe
 * an earlier context.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/RenderFixtures.h"
#include "support/GlWindow.h"

namespace {

TEST(FramebufferGlTest, TheSixAreMadeAndRemadeAtWindowAndHalfSize) {
    GlWindow window(1280, 720);
    ASSERT_TRUE(window.Ok()) << SDL_GetError();
    GL::ResetStateCache();
    LogCapture log;
    struct Case {
        int w, h;
    };
    // The second round runs with the first set still in place, so it tests replacement; 642 x 362
    // must give halves of 321 x 181.
    for (const Case& c : {Case{1280, 720}, Case{642, 362}}) {
        WindowWidth = c.w;
        WindowHeight = c.h;
        ASSERT_EQ(CreateFramebuffers(), 0) << log.Text();
        int full = 0, half = 0;
        for (Framebuffer* f : {FramebufferA, FramebufferB, FramebufferC, HalfFramebufferA, HalfFramebufferB,
                               PickingFramebuffer}) {
            ASSERT_NE(f, nullptr);
            ASSERT_NE(f->colorTexture.GetTextureId(), 0u);
            ASSERT_NE(f->depthTexture.GetTextureId(), 0u);
            // Sizes are counted rather than tied to names: four at window size and two at half.
            if (f->width == c.w && f->height == c.h) ++full;
            if (f->width == c.w / 2 && f->height == c.h / 2) ++half;
        }
        EXPECT_EQ(full, 4);
        EXPECT_EQ(half, 2);

        // What is drawn into one lands in its colour texture.
        GL::BindFramebuffer(GL_FRAMEBUFFER, HalfFramebufferA->name);
        GL::Viewport(HalfFramebufferA->width, HalfFramebufferA->height);
        GL::ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        const auto texels = ReadTexels(HalfFramebufferA->colorTexture.GetTextureId(), GL_TEXTURE_2D, 1, 1);
        EXPECT_EQ(texels[0], (Texel{0, 255, 0, 255}));
    }
    // Must come before the window is destroyed at the end of the test, while its context can still
    // delete them.
    DeleteFramebuffers();
    EXPECT_EQ(FramebufferA, nullptr);
    EXPECT_FALSE(GL::CheckError()) << log.Text();
}

TEST(FramebufferGlTest, IncompleteTargetsFailAndFloatTexturesAttach) {
    GlWindow window(64, 64);
    ASSERT_TRUE(window.Ok()) << SDL_GetError();
    GL::ResetStateCache();
    LogCapture log;

    // Zero-sized attachments make a framebuffer the GL will not draw into.
    Framebuffer empty;
    EXPECT_EQ(empty.Create(0, 0, true, true), -1);
    EXPECT_TRUE(log.Contains("Framebuffer 0 x 0 is incomplete")) << log.Text();

    Framebuffer displacement;
    EXPECT_EQ(displacement.Create(32, 16, false, false), -1);
    // With no attachment the framebuffer was incomplete; this one texture is enough to complete
    // it, and it is kept in depthTexture.
    displacement.AttachFloatTexture();
    ASSERT_NE(displacement.depthTexture.GetTextureId(), 0u);
    GL::BindFramebuffer(GL_FRAMEBUFFER, displacement.name);
    EXPECT_EQ(GL::CheckFramebufferStatus(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::CheckError();  // the zero-sized allocation may have left an error behind
}

}  // namespace
