/*
 * Checks which GL calls a cross image, six face files or a render-target request turn into. The
 * recorder in the fixture keeps the calls as text; Take() hands over those made so far and starts
 * afresh, so a Take() in mid-test marks off what the next step does on its own. The tests count
 * calls by their text, then look at the cube's id, size and pixels and at the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/Framebuffer.h"
#include "render/RenderFixtures.h"
#include "render/TextureCubemap.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

namespace {

// rfind with position 0 can match only at the start of a call. A bare "TexImage2D" therefore
// counts every upload, while a prefix that runs on through the arguments picks out a single face.
size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class CubemapTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
    TempDir dir;
};

TEST_F(CubemapTest, ACrossIsCutIntoSixFacesOfAQuarterItsWidth) {
    TextureCubemap cube;
    cube.width = 1024;
    cube.height = 768;
    cube.format = GL_RGB;
    cube.pixels.assign(1024u * 768u * 3u, 9);
    cube.BuildFromCross();
    const auto calls = gl.Take();
    // A cross is 4 cells wide and 3 high, so 1024 / 4 and 768 / 3 both give faces of 256. Each
    // face target must be filled exactly once.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Count(calls, "TexImage2D(" + std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) +
                                   ", 0, 6408, 256, 256, 0, 6407, 5121, ptr)"),
                  1u)
            << face;
    EXPECT_NE(cube.GetTextureId(), 0u);
    EXPECT_TRUE(cube.pixels.empty());
    // Built once.
    cube.BuildFromCross();
    EXPECT_TRUE(gl.Take().empty());
}

TEST_F(CubemapTest, AnythingButACrossGivesPlaceholderFacesAndALogLine) {
    struct Case {
        const char* what;
        int w, h;
        bool withPixels;
        bool logged;
    };
    // 64 x 64 is no cross because 64 / 4 and 64 / 3 differ; with 3 x 3 the face width 3 / 4 is 0
    // in whole numbers. The case that logs nothing has to stay first, as the log keeps the lines
    // of earlier cases.
    const Case cases[] = {
        {"no image", 0, 0, false, false},
        {"square image", 64, 64, true, true},
        {"too narrow", 3, 3, true, true},
    };
    for (const Case& c : cases) {
        TextureCubemap cube;
        cube.width = c.w;
        cube.height = c.h;
        cube.format = GL_RGBA;
        if (c.withPixels) cube.pixels.assign(static_cast<size_t>(c.w * c.h * 4), 1);
        cube.BuildFromCross();
        EXPECT_EQ(Count(gl.Take(), "TexImage2D"), 6u) << c.what;
        EXPECT_NE(cube.GetTextureId(), 0u) << c.what;
        EXPECT_EQ(log.Contains("is not a cross"), c.logged) << c.what;
    }
}

TEST_F(CubemapTest, LoadingACrossWithoutUploadMakesNoGlCall) {
    const std::string path = dir.File("cross.png");
    ASSERT_TRUE(WritePng(path, 8, 6, SDL_PIXELFORMAT_RGBA32, NumberedPixels(8, 6)));
    TextureCubemap cube;
    EXPECT_TRUE(cube.LoadFromFile(path, false));
    EXPECT_TRUE(gl.Take().empty());
    EXPECT_EQ(cube.width, 8);
    EXPECT_EQ(cube.GetTextureId(), 0u);
}

TEST_F(CubemapTest, BadFacesAreReplacedSoTheCubeMapStaysComplete) {
    const std::vector<Rgba> red(16, Rgba{255, 0, 0, 255});
    ASSERT_TRUE(WritePng(dir.File("good.png"), 4, 4, SDL_PIXELFORMAT_RGBA32, red));
    ASSERT_TRUE(WritePng(dir.File("small.png"), 2, 2, SDL_PIXELFORMAT_RGBA32, {red.begin(), red.begin() + 4}));
    const std::string good = dir.File("good.png");
    TextureCubemap cube;
    EXPECT_FALSE(cube.LoadFaces(good, good, dir.File("missing.png"), good, dir.File("small.png"), good));
    const auto calls = gl.Take();
    // Six faces, all 4 x 4 RGBA.
    EXPECT_EQ(Count(calls, "TexImage2D"), 6u);
    // GL treats a cube map as complete only if its six faces share one size and format, so the
    // replacements must match the 4 x 4 RGBA of the good files.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Count(calls, "TexImage2D(" + std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) +
                                   ", 0, 6408, 4, 4, 0, 6408, 5121, ptr)"),
                  1u)
            << face;
    EXPECT_TRUE(log.Contains("missing.png"));
    EXPECT_TRUE(log.Contains("small.png\" is 2 x 2"));

    // Loading again replaces the GL cube map.
    EXPECT_TRUE(cube.LoadFaces(good, good, good, good, good, good));
    EXPECT_EQ(Count(gl.Take(), "DeleteTextures"), 1u);
}

TEST_F(CubemapTest, ARenderTargetIsMadeOnce) {
    Framebuffer framebuffer;
    framebuffer.Create(4, 4, false, false);
    TextureCubemap cube;
    // Drops the calls that made the framebuffer, so that the uploads counted below are the cube's
    // own.
    gl.Take();
    EXPECT_TRUE(cube.CreateRenderTarget(16, &framebuffer, GL_DEPTH_ATTACHMENT));
    const auto calls = gl.Take();
    EXPECT_EQ(Count(calls, "TexImage2D"), 6u);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "TexImage2D(34069, 0, 36012, 16, 16, 0, 6402, 5121, null)"),  // +X, DEPTH_COMPONENT32F
              calls.end());
    // The cube has its texture by now, so a second request is refused before it reaches GL, even
    // for another attachment.
    EXPECT_FALSE(cube.CreateRenderTarget(16, &framebuffer, GL_COLOR_ATTACHMENT0));
    EXPECT_TRUE(gl.Take().empty());

    TextureCubemap unusable;
    gl.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    EXPECT_FALSE(unusable.CreateRenderTarget(16, &framebuffer, GL_COLOR_ATTACHMENT0));
    EXPECT_TRUE(log.Contains("is unusable"));
}

TEST_F(CubemapTest, ReleasingDeletesTheCubeMapAndForgetsItsSizeButNotItsPixels) {
    TextureCubemap cube;
    cube.width = 8;
    cube.height = 6;
    cube.format = GL_RGB;
    cube.BuildFromCross();
    ASSERT_NE(cube.GetTextureId(), 0u);
    // A build leaves pixels empty, so three bytes go in afterwards to show that ReleaseGL keeps
    // them.
    cube.pixels.assign(3, 7);
    gl.Take();

    cube.ReleaseGL();
    EXPECT_EQ(Count(gl.Take(), "DeleteTextures"), 1u);
    EXPECT_EQ(cube.GetTextureId(), 0u);
    EXPECT_EQ(cube.width, 0);
    EXPECT_EQ(cube.height, 0);
    EXPECT_EQ(cube.pixels.size(), 3u);
}

}  // namespace
