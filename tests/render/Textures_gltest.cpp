/*
 * Uploads textures and cube maps through a real GL context and compares what the GPU holds with
 * the source pixels. Most checks read the texels straight back; where the result of sampling
 * matters, as for alpha-only pixels and mipmaps, the texture is first drawn into a small
 * framebuffer and that is read instead. One window serves the whole suite, so GL state carries
 * over from test to test, and each test ends by failing on any GL error. Image files are written
 * to a temporary directory that each test has to itself.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/RenderFixtures.h"
#include "render/Surface.h"
#include "render/Text.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "render/Color.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

// Compares as ints, so that a difference below zero cannot wrap round. The default lets each
// channel be off by 2: 51 matches 53 but not 54. A tolerance of 0 asks for exact bytes.
bool Near(const Texel& got, const Rgba& want, int tolerance = 2) {
    for (size_t c = 0; c < 4; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > tolerance) return false;
    return true;
}

std::string Show(const Texel& t) {
    return "(" + std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " + std::to_string(t[2]) + ", " +
           std::to_string(t[3]) + ")";
}

// The window is static because the GL context must outlive the single tests; the directory and the
// log are made anew for each.
class TextureGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new GlWindow(64, 64);
        GL::ResetStateCache();  // a fresh context: nothing set yet
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        delete window;
        window = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so no GL call is made without a
    // context.
    void SetUp() override { ASSERT_TRUE(window->Ok()) << SDL_GetError(); }
    void TearDown() override { EXPECT_FALSE(GL::CheckError()) << log.Text(); }

    static GlWindow* window;
    TempDir dir;
    LogCapture log;
};
GlWindow* TextureGlTest::window = nullptr;

// Each pixel format a PNG brings comes out on the GPU with the image's
// colours, its top row last (rows bottom first) and nothing skewed.
TEST_F(TextureGlTest, PngImagesOfEachFormatUploadUprightAndUnskewed) {
    struct Case {
        const char* what;
        Uint32 format;
        int w, h;
        GLenum expectedFormat;
    };
    // Three RGB pixels make a row of 9 bytes. GL by default expects rows to start at multiples of
    // 4 bytes, so an upload that ignores this, or the padding of the surface's rows, comes out
    // skewed from the second row on.
    const Case cases[] = {
        {"RGB, rows of 9 bytes", SDL_PIXELFORMAT_RGB24, 3, 2, GL_RGB},
        {"RGBA", SDL_PIXELFORMAT_RGBA32, 2, 3, GL_RGBA},
        {"paletted, one byte per pixel", SDL_PIXELFORMAT_INDEX8, 3, 3, GL_RGBA},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(std::string("image") + std::to_string(c.format) + ".png");
        auto image = NumberedPixels(c.w, c.h);
        // SDL_image turns a palette with translucent entries into RGBA itself.
        if (c.format == SDL_PIXELFORMAT_INDEX8)
            for (Rgba& p : image) p[3] = 255;
        ASSERT_TRUE(WritePng(path, c.w, c.h, c.format, image)) << c.what;
        if (c.format == SDL_PIXELFORMAT_INDEX8) {
            // If SDL_image expanded the palette itself, the one-byte path in LoadFromFile would go
            // untested without anyone noticing.
            SDL_Surface* raw = IMG_Load(path.c_str());
            ASSERT_NE(raw, nullptr);
            EXPECT_EQ(raw->format->BytesPerPixel, 1) << "the fixture should reach us as one byte per pixel";
            SDL_FreeSurface(raw);
        }
        Texture2D texture;
        ASSERT_TRUE(texture.LoadFromFile(path, true)) << c.what;
        EXPECT_EQ(texture.format, c.expectedFormat) << c.what;
        ASSERT_NE(texture.GetTextureId(), 0u) << c.what;
        const auto texels = ReadTexels(texture.GetTextureId(), GL_TEXTURE_2D, c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Texel row 0 is the bottom row of the image. In the 2 x 3 case texel (0, 0) is
                // compared with image[(3 - 1 - 0) * 2 + 0], which is pixel 4, the first of the
                // last row.
                Rgba want = image[static_cast<size_t>((c.h - 1 - y) * c.w + x)];
                // An RGB texture stores no alpha, and GL supplies full alpha when it is read as
                // RGBA.
                if (c.format == SDL_PIXELFORMAT_RGB24) want[3] = 255;
                const Texel& got = texels[static_cast<size_t>(y * c.w + x)];
                EXPECT_TRUE(Near(got, want, 0)) << c.what << " texel " << x << "," << y << " " << Show(got);
            }
    }
}

TEST_F(TextureGlTest, AlphaOnlyPixelsSampleAsBlackWithThatAlpha) {
    Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(2, 1, {51, 204}, GL_ALPHA));
    Framebuffer target;
    ASSERT_GT(target.Create(2, 1, true, false), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, target.name);
    GL::Viewport(2, 1);
    {
        // The check is on what a shader gets from the texture, not on how it is stored, so it is
        // drawn into a colour target of the same 2 x 1 size, one texel to a pixel.
        TextureSampler sampler;
        sampler.Draw(texture.GetTextureId());
    }
    const auto texels = ReadTexels(target.colorTexture.GetTextureId(), GL_TEXTURE_2D, 2, 1);
    EXPECT_TRUE(Near(texels[0], {0, 0, 0, 51})) << Show(texels[0]);
    EXPECT_TRUE(Near(texels[1], {0, 0, 0, 204})) << Show(texels[1]);
}

TEST_F(TextureGlTest, UploadBuildsTheMipmapChain) {
    Texture2D texture;
    // Black and white columns: level 1 (1 x 1) is their mean.
    ASSERT_TRUE(texture.SetPixels(2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}, GL_RGBA));
    Framebuffer target;
    ASSERT_GT(target.Create(1, 1, true, false), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, target.name);
    GL::Viewport(1, 1);
    {
        TextureSampler sampler;
        // Asks for level 1 in place of the full image. Two black and two white texels average
        // 127.5, hence 128 with a tolerance of 3; a missing level would not give this grey.
        sampler.Draw(texture.GetTextureId(), 1.0f);
    }
    const Texel mean = ReadTexels(target.colorTexture.GetTextureId(), GL_TEXTURE_2D, 1, 1)[0];
    EXPECT_TRUE(Near(mean, {128, 128, 128, 255}, 3)) << Show(mean);
}

// Solid colours per face; each face of the cube map reads back its own.
const Rgba kFaceColours[6] = {
    {255, 0, 0, 255},    // +X
    {0, 255, 0, 255},    // -X
    {0, 0, 255, 255},    // +Y
    {255, 255, 0, 255},  // -Y
    {0, 255, 255, 255},  // +Z
    {255, 0, 255, 255},  // -Z
};

// The first and last texel are opposite corners of the face, so a cell cut one row or column off
// shows a foreign colour in one of them. The ASSERT leaves only this helper; the calling test goes
// on.
void ExpectFaces(const TextureCubemap& cube, int size, const char* what) {
    ASSERT_NE(cube.GetTextureId(), 0u) << what;
    for (int face = 0; face < 6; ++face) {
        const auto texels = ReadTexels(cube.GetTextureId(), GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, size, size);
        for (const Texel& t : {texels.front(), texels.back()})
            EXPECT_TRUE(Near(t, kFaceColours[face])) << what << " face " << face << " " << Show(t);
    }
}

TEST_F(TextureGlTest, CubeMapFromSixFaceFiles) {
    std::string paths[6];
    for (int face = 0; face < 6; ++face) {
        paths[face] = dir.File("face" + std::to_string(face) + ".png");
        ASSERT_TRUE(WritePng(paths[face], 8, 8, SDL_PIXELFORMAT_RGB24, std::vector<Rgba>(64, kFaceColours[face])));
    }
    TextureCubemap cube;
    // Argument order -Z, +Z, -Y, +Y, -X, +X.
    ASSERT_TRUE(cube.LoadFaces(paths[5], paths[4], paths[3], paths[2], paths[1], paths[0]));
    ExpectFaces(cube, 8, "faces");
}

// The cross, as drawn (top row of cells first): -Y over +Z; -X, +Z, +X, -Z
// across the middle; +Y at the bottom. The cells are counted from the
// bottom because rows are stored bottom first.
TEST_F(TextureGlTest, CubeMapFromAFourByThreeCross) {
    const int face = 4, w = 4 * face, h = 3 * face;
    // (column, row from the top) of each face's cell, in +X, -X, +Y, -Y, +Z, -Z order.
    const int cells[6][2] = {{2, 1}, {0, 1}, {1, 2}, {1, 0}, {1, 1}, {3, 1}};
    // The six cells outside the cross stay grey, a colour no face has, so a face cut from one of
    // them cannot pass.
    std::vector<Rgba> image(static_cast<size_t>(w * h), Rgba{40, 40, 40, 255});
    // Writes each cell as a 4 x 4 block of the 16 x 12 image. For +X, in column 2 and row 1 from
    // the top, the block starts at (1 * 4 + 0) * 16 + 2 * 4 + 0 = 72.
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < face; ++y)
            for (int x = 0; x < face; ++x)
                image[static_cast<size_t>((cells[f][1] * face + y) * w + cells[f][0] * face + x)] = kFaceColours[f];
    const std::string path = dir.File("cross.png");
    ASSERT_TRUE(WritePng(path, w, h, SDL_PIXELFORMAT_RGBA32, image));

    TextureCubemap cube;
    ASSERT_TRUE(cube.LoadFromFile(path, true));
    ExpectFaces(cube, face, "cross");
    EXPECT_TRUE(cube.pixels.empty());
}

TEST_F(TextureGlTest, AMissingCrossBuildsAVisiblePlaceholder) {
    TextureCubemap cube;
    EXPECT_FALSE(cube.LoadFromFile(dir.File("missing.png"), true));
    // The load reports failure but still leaves a usable cube map, so a caller that ignores the
    // result has something to bind.
    ASSERT_NE(cube.GetTextureId(), 0u);
    const Texel t = ReadTexels(cube.GetTextureId(), GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 1, 1)[0];
    EXPECT_TRUE(Near(t, {255, 0, 255, 255})) << Show(t);
    EXPECT_TRUE(log.Contains("missing.png"));
}

// Texts in both of the game's fonts, read from "res/fonts/".
TEST_F(TextureGlTest, TextBecomesATextureInBothFontsWrappedOrNot) {
    // The green of 0.5 becomes 127, since 0.5 * 255 = 127.5 is cut and not rounded; the texel
    // check below allows no tolerance.
    const Color orange(1.0f, 0.5f, 0.0f, 1.0f);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (const char* font : {"PoetsenOne", "BebasNeueBold"}) {
        // The surface made from the same arguments is the measure for the texture's size. Both
        // calls return objects the caller owns.
        std::unique_ptr<Surface> surface(RenderTextToSurface(32, orange, 0, text, font));
        ASSERT_NE(surface, nullptr) << font << ": " << TTF_GetError();
        std::unique_ptr<Texture2D> line(Texture2D::FromText(32, orange, 0, text, font));
        ASSERT_NE(line, nullptr) << font;
        EXPECT_EQ(line->width, surface->Get()->w) << font;
        EXPECT_EQ(line->height, surface->Get()->h) << font;
        EXPECT_EQ(line->format, static_cast<GLenum>(GL_RGBA)) << font;
        // The unwrapped line has to be wider than 200, or the wrap limit of 200 below would change
        // nothing and the test would prove nothing.
        EXPECT_GT(line->width, 200) << font;

        std::unique_ptr<Texture2D> wrapped(Texture2D::FromText(32, orange, 200, text, font));
        ASSERT_NE(wrapped, nullptr) << font;
        EXPECT_LE(wrapped->width, 200) << font;
        EXPECT_GE(wrapped->height, 2 * line->height) << font;

        // Solid glyph pixels carry the colour's bytes 255, 127, 0 in that
        // order on the GPU too.
        const auto texels = ReadTexels(line->GetTextureId(), GL_TEXTURE_2D, line->width, line->height);
        // Edge pixels are blended, so only those with full alpha are compared. The loop stops
        // after 21 of them, and the count must end above 0, or a blank texture would pass.
        int solid = 0;
        for (const Texel& t : texels)
            if (t[3] == 255) {
                ++solid;
                EXPECT_TRUE(Near(t, {255, 127, 0, 255}, 0)) << font << " " << Show(t);
                if (solid > 20) break;
            }
        EXPECT_GT(solid, 0) << font;
    }
}

}  // namespace
