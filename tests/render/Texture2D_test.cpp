/*
 * Checks the path of an image from file, SDL surface or raw bytes into a Texture2D's pixels and on
 * to GL, along with the row flip and the text helpers used on the way. Pixels are stored tightly
 * packed with the bottom row first, and uploading is a separate step that loading can leave out.
 * File tests work in a temporary directory and read the captured log; upload tests compare
 * recorded GL calls as text, with enum arguments printed as decimal numbers.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "render/Surface.h"
#include "render/Text.h"
#include "render/Texture2D.h"
#include "render/Color.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"
#include "render/RenderFixtures.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Needs the whole recorded text to match, arguments included; CountPrefix serves where the
// arguments do not matter.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    // rfind with position 0 can only match at the start, so this tests for a prefix without
    // searching the rest of the string.
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// A pitch of 0 means tight rows, so the stride is width * bpp. In the padded case 3 * 3 = 9 bytes
// of pixels sit in a stride of 12.
TEST(FlipRowsTest, SwapsWholeRowsAndLeavesPaddingAndTheMiddleRow) {
    struct Case {
        const char* what;
        int width, height, bpp, pitch;
    };
    const Case cases[] = {
        {"odd height, tight rows", 2, 3, 3, 0},
        {"even height, tight rows", 1, 4, 4, 0},
        {"RGB rows padded to four bytes", 3, 3, 3, 12},
        {"single row", 5, 1, 4, 0},
    };
    for (const Case& c : cases) {
        const int stride = c.pitch ? c.pitch : c.width * c.bpp;
        Bytes image(static_cast<size_t>(stride * c.height));
        // The largest image here is 36 bytes, so each byte has its own value and a misplaced one
        // cannot go unnoticed.
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i);
        Bytes flipped = image;
        FlipRowsVertically(c.width, c.height, c.bpp, flipped.data(), c.pitch);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < stride; ++x) {
                const bool padding = x >= c.width * c.bpp;
                // Pixels come from the mirrored row while padding stays in its own. With height 3,
                // row 1 maps to 3 - 1 - 1 = 1, so the middle row does not move.
                const int sourceRow = padding ? y : c.height - 1 - y;
                EXPECT_EQ(flipped[static_cast<size_t>(y * stride + x)], image[static_cast<size_t>(sourceRow * stride + x)])
                    << c.what << " at byte " << x << " of row " << y;
            }
    }
}

// Surfaces as SDL_image and SDL_ttf hand them over: every one ends up as
// tight RGB or RGBA bytes, bottom row first.
class TextureFromSurfaceTest : public ::testing::Test {
protected:
    static SDL_Surface* Make(int w, int h, Uint32 format) {
        return SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    }
};

TEST_F(TextureFromSurfaceTest, RgbRowsAreCopiedPastThePitchPaddingAndFlipped) {
    SDL_Surface* s = Make(3, 3, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->pitch, 12);  // 9 bytes of pixels, 3 of padding
    auto* px = static_cast<unsigned char*>(s->pixels);
    // Rows start at multiples of the pitch, but the numbering runs over the 9 pixel bytes only,
    // giving 0 to 26 without gaps.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) px[y * s->pitch + x] = static_cast<unsigned char>(y * 9 + x);
    Surface surface(s);
    Texture2D texture;
    ASSERT_TRUE(texture.SetFromSurface(&surface, false));
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 3);
    ASSERT_EQ(texture.pixels.size(), 27u);
    // Stored row 0 is the image's last: its first byte is (2 - 0) * 9 = 18. Copying the padding
    // along would shift every row after the first.
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(texture.pixels[static_cast<size_t>(row * 9 + x)], (2 - row) * 9 + x) << row << "," << x;
    // The false argument holds back the upload, so the pixels are ready but no GL texture exists
    // yet.
    EXPECT_EQ(texture.GetTextureId(), 0u);
}

TEST_F(TextureFromSurfaceTest, PalettedAndBgraSurfacesBecomeRgba) {
    // A paletted image: one byte per pixel that means a colour, not alpha.
    SDL_Surface* indexed = Make(2, 1, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr);
    const SDL_Color colours[] = {{200, 10, 20, 255}, {1, 2, 250, 128}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
    // The indices are in reverse order, so the expected bytes begin with palette entry 1,
    // including its alpha of 128.
    static_cast<unsigned char*>(indexed->pixels)[0] = 1;
    static_cast<unsigned char*>(indexed->pixels)[1] = 0;

    // What SDL_ttf renders: blue, green, red, alpha in memory.
    SDL_Surface* bgra = Make(1, 2, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(bgra, nullptr);
    auto* rows = static_cast<Uint32*>(bgra->pixels);
    rows[0] = SDL_MapRGBA(bgra->format, 255, 127, 0, 255);
    // The pitch is in bytes and rows counts 32-bit pixels, so pitch / 4 steps down one row. This
    // lower pixel comes first in the expected bytes.
    rows[bgra->pitch / 4] = SDL_MapRGBA(bgra->format, 9, 8, 7, 6);

    struct Case {
        const char* what;
        SDL_Surface* surface;
        int w, h;
        Bytes expected;  // bottom row first
    };
    const Case cases[] = {
        {"paletted", indexed, 2, 1, {1, 2, 250, 128, 200, 10, 20, 255}},
        {"bgra text", bgra, 1, 2, {9, 8, 7, 6, 255, 127, 0, 255}},
    };
    for (const Case& c : cases) {
        Surface surface(c.surface);
        Texture2D texture;
        ASSERT_TRUE(texture.SetFromSurface(&surface, false)) << c.what;
        EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGBA)) << c.what;
        EXPECT_EQ(texture.width, c.w) << c.what;
        EXPECT_EQ(texture.height, c.h) << c.what;
        EXPECT_EQ(texture.pixels, c.expected) << c.what;
    }
}

TEST_F(TextureFromSurfaceTest, NoSurfaceOrAnEmptyOneGivesFalse) {
    Texture2D texture;
    EXPECT_FALSE(texture.SetFromSurface(nullptr, false));
    Surface empty;
    EXPECT_FALSE(texture.SetFromSurface(&empty, false));
    EXPECT_TRUE(texture.pixels.empty());
}

class TextureFileTest : public ::testing::Test {
protected:
    std::string WriteNumberedPng(const std::string& name, int w, int h, Uint32 format) {
        const std::string path = dir.File(name);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions that
        // return void.
        EXPECT_TRUE(WritePng(path, w, h, format, NumberedPixels(w, h)));
        return path;
    }
    TempDir dir;
    LogCapture log;
};

// The resource worker reads files: nothing of it may reach the GL.
TEST_F(TextureFileTest, LoadingWithoutUploadMakesNoGlCall) {
    // The image is written before the recorder starts, so the recording covers the load alone.
    const std::string path = WriteNumberedPng("rgb.png", 5, 3, SDL_PIXELFORMAT_RGB24);
    RecordingGL gl;
    Texture2D texture;
    ASSERT_TRUE(texture.LoadFromFile(path, false));
    EXPECT_TRUE(gl.Take().empty());
    EXPECT_EQ(texture.path, path);
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGB));
    // 5 * 3 pixels of 3 bytes each, with no row padding.
    ASSERT_EQ(texture.pixels.size(), 45u);
    // First stored row is the image's last row: pixel (0, 2) is (10, 120, 14).
    EXPECT_EQ(texture.pixels[0], 10);
    EXPECT_EQ(texture.pixels[1], 120);
    EXPECT_EQ(texture.pixels[2], 14);
}

TEST_F(TextureFileTest, UnreadableFilesAreLoggedAndLeaveTheImageAsItWas) {
    const std::string good = WriteNumberedPng("good.png", 4, 4, SDL_PIXELFORMAT_RGBA32);
    const std::string whole = ReadWholeFile(good);
    WriteWholeFile(dir.File("truncated.png"), whole.substr(0, whole.size() / 2));
    // A valid bitmap under a .png name: the content decides, not the extension.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_EQ(SDL_SaveBMP(bmp, dir.File("bitmap.png").c_str()), 0);
    SDL_FreeSurface(bmp);
    WriteWholeFile(dir.File("empty.png"), "");

    const char* const bad[] = {"missing.png", "truncated.png", "bitmap.png", "empty.png"};
    for (const char* name : bad) {
        Texture2D texture;
        EXPECT_FALSE(texture.LoadFromFile(dir.File(name), false)) << name;
        EXPECT_EQ(texture.width, 0) << name;
        EXPECT_TRUE(texture.pixels.empty()) << name;
        EXPECT_TRUE(log.Contains(dir.File(name))) << name << " not logged:\n" << log.Text();

        // A texture that already holds an image keeps it.
        Texture2D loaded;
        ASSERT_TRUE(loaded.LoadFromFile(good, false));
        EXPECT_FALSE(loaded.LoadFromFile(dir.File(name), false)) << name;
        EXPECT_EQ(loaded.width, 4) << name;
        EXPECT_EQ(loaded.pixels.size(), 64u) << name;
    }
}

// The image library would take the missing bytes of such a chunk as given
// and inflate garbage, for seconds on a damaged file.
TEST_F(TextureFileTest, AChunkThatRunsPastTheEndIsRefusedBeforeDecoding) {
    const std::string good = ReadWholeFile(WriteNumberedPng("good.png", 4, 4, SDL_PIXELFORMAT_RGBA32));
    // A PNG chunk starts with a four-byte length, followed by its type, so the chunk begins 4
    // bytes before the name. If the name were not found, the subtraction would give a huge value
    // and the next assertion would stop the test.
    const size_t idat = good.find("IDAT") - 4;
    ASSERT_LT(idat, good.size());
    std::string longData = good;
    // The explicit length of 4 is needed because the first byte is zero, which would otherwise end
    // the string at once. PNG lengths are big-endian.
    longData.replace(idat, 4, std::string("\x00\x03\x0d\x40", 4));  // 200000 bytes claimed
    // The cut file keeps the four length bytes and two of the type's. The huge one claims the
    // largest 32-bit length, which would wrap round if added to an offset in 32-bit arithmetic.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"long.png", longData},
        {"cut.png", good.substr(0, idat + 6)},                    // cut inside a chunk's header
        {"huge.png", std::string(longData).replace(idat, 4, "\xff\xff\xff\xff")},
    };
    for (const auto& c : cases) {
        WriteWholeFile(dir.File(c.name), c.bytes);
        Texture2D texture;
        EXPECT_FALSE(texture.LoadFromFile(dir.File(c.name), false)) << c.name;
        // Matching the whole message shows that the chunk check refused the file, not the decoder
        // later on.
        EXPECT_TRUE(log.Contains("Could not read image file \"" + dir.File(c.name) +
                                 "\": a chunk runs past the end of the file."))
            << c.name << ":\n" << log.Text();
    }
    // Bytes after the end chunk do not matter.
    WriteWholeFile(dir.File("trailing.png"), good + "junk");
    EXPECT_TRUE(Texture2D().LoadFromFile(dir.File("trailing.png"), false));
}

TEST_F(TextureFileTest, AnEmptyPathReusesTheStoredOne) {
    const std::string path = WriteNumberedPng("a.png", 2, 2, SDL_PIXELFORMAT_RGBA32);
    Texture2D texture;
    // With no stored path either, there is nothing to load and the call fails.
    EXPECT_FALSE(texture.LoadFromFile("", false));
    texture.path = path;
    EXPECT_TRUE(texture.LoadFromFile("", false));
    EXPECT_EQ(texture.width, 2);
}

class TextureUploadTest : public ::testing::Test {
protected:
    // As a fixture member it exists before a test's textures are created and outlives them, so
    // their destructors are recorded too.
    RecordingGL gl;
};

TEST_F(TextureUploadTest, UploadsOnceWithRepeatAndLinearFiltersAndNoMipmaps) {
    Texture2D texture;
    // The fields are filled directly because SetPixels would upload at once, and this test is
    // about Upload itself.
    texture.width = 3;
    texture.height = 1;
    texture.format = GL_RGB;
    texture.pixels = Bytes(9, 7);
    texture.Upload();
    texture.Upload();
    const auto calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "GenTextures"), 1u);
    // With GL's default alignment of 4, a 9-byte row would be taken to occupy 12 bytes.
    EXPECT_TRUE(Has(calls, "PixelStorei(3317, 1)"));  // GL_UNPACK_ALIGNMENT: RGB rows of 9 bytes
    EXPECT_TRUE(Has(calls, "TexImage2D(3553, 0, 6407, 3, 1, 0, 6407, 5121, ptr)"));
    EXPECT_EQ(CountPrefix(calls, "GenerateMipmap"), 0u);  // never sampled
    EXPECT_TRUE(Has(calls, "TexParameteri(3553, 10242, 10497)"));  // wrap S repeat
    EXPECT_TRUE(Has(calls, "TexParameteri(3553, 10241, 9729)"));   // min filter linear
    EXPECT_NE(texture.GetTextureId(), 0u);
    EXPECT_EQ(texture.pixels.size(), 9u);  // the CPU copy stays
}

TEST_F(TextureUploadTest, AlphaOnlyPixelsBecomeOneRedChannelReadAsAlpha) {
    Texture2D texture;
    // The single channel is stored as red and swizzled back, so a shader still reads the value
    // from alpha and gets 0 from red, as with a real alpha texture.
    ASSERT_TRUE(texture.SetPixels(2, 2, Bytes{0, 64, 128, 255}, GL_ALPHA));
    const auto calls = gl.Take();
    EXPECT_TRUE(Has(calls, "TexImage2D(3553, 0, 33321, 2, 2, 0, 6403, 5121, ptr)"));  // GL_R8, GL_RED
    EXPECT_TRUE(Has(calls, "TexParameteri(3553, 36418, 0)"));      // swizzle R <- 0
    EXPECT_TRUE(Has(calls, "TexParameteri(3553, 36421, 6403)"));   // swizzle A <- red
    EXPECT_EQ(CountPrefix(calls, "TexImage2D(3553, 0, 6406"), 0u);  // never GL_ALPHA
}

TEST_F(TextureUploadTest, SetPixelsReplacesAnUploadedTextureAndRefusesShortBuffers) {
    LogCapture log;
    Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(1, 1, Bytes{1, 2, 3, 4}, GL_RGBA));
    const GLuint first = texture.GetTextureId();
    // Drops the calls of the first upload, so the checks below see only the replacement.
    gl.Take();
    ASSERT_TRUE(texture.SetPixels(2, 1, Bytes{1, 2, 3, 4, 5, 6}, GL_RGB));
    auto calls = gl.Take();
    EXPECT_TRUE(Has(calls, "DeleteTextures(1, ptr)"));
    EXPECT_EQ(CountPrefix(calls, "GenTextures"), 1u);
    EXPECT_NE(texture.GetTextureId(), first);

    // 4 * 4 RGBA pixels need 64 bytes and only 10 are given.
    EXPECT_FALSE(texture.SetPixels(4, 4, Bytes(10, 0), GL_RGBA));
    // Eight bytes are more than enough for one pixel, so it is the format that is refused here.
    EXPECT_FALSE(texture.SetPixels(1, 1, Bytes(8, 0), GL_BGRA));
    // Both refusals come before any GL call, so the 2x1 image and its texture stay in use.
    EXPECT_TRUE(gl.Take().empty());
    EXPECT_EQ(texture.width, 2);
    EXPECT_TRUE(log.Contains("SetPixels"));
}

TEST_F(TextureUploadTest, AnEmptyTextureUploadsAVisiblePlaceholder) {
    LogCapture log;
    Texture2D never;
    never.Upload();
    Texture2D unreadable;
    // The load reports failure, yet with uploading requested the texture still gets the
    // placeholder and can be bound.
    EXPECT_FALSE(unreadable.LoadFromFile("no/such/image.png", true));
    for (Texture2D* texture : {&never, &unreadable}) {
        EXPECT_NE(texture->GetTextureId(), 0u);
        // The placeholder is one pixel in GL only; a width of 0 still tells callers that no image
        // was loaded.
        EXPECT_EQ(texture->width, 0);
    }
    EXPECT_EQ(CountPrefix(gl.Take(), "TexImage2D(3553, 0, 6408, 1, 1, 0, 6408, 5121, ptr)"), 2u);
}

TEST_F(TextureUploadTest, ReleaseDeletesTheGlTextureAndThePixels) {
    Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(1, 1, Bytes{1, 2, 3, 4}, GL_RGBA));
    gl.Take();
    // Clears the size and the CPU copy as well as the GL name, so another image has to be set
    // before this one can be shown again.
    texture.ReleaseGL();
    EXPECT_TRUE(Has(gl.Take(), "DeleteTextures(1, ptr)"));
    EXPECT_EQ(texture.GetTextureId(), 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_TRUE(texture.pixels.empty());
}

TEST(TextTest, ColourBytesAreTruncatedAndClamped) {
    // Truncation, not rounding: 0.5 * 255 = 127.5 gives 127, and 0.999 * 255 = 254.7 gives 254.
    // The clamp has to come before the conversion, since turning 1e30 into an integer is undefined
    // in C++.
    const std::pair<float, int> cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.999f, 254},
                                           {2.0f, 255}, {-1.0f, 0}, {1e30f, 255}};
    for (const auto& c : cases) EXPECT_EQ(ColorComponentToByte(c.first), c.second) << c.first;
}

TEST(TextTest, EmptyTextFontOrSizeGivesNull) {
    const Color white(1, 1, 1, 1);
    // Each call spoils one argument and keeps the others usable, so a null can be traced to that
    // argument. FromText passes the failure on as null instead of returning an empty texture.
    EXPECT_EQ(RenderTextToSurface(12, white, 0, "", "PoetsenOne"), nullptr);
    EXPECT_EQ(RenderTextToSurface(12, white, 0, "text", ""), nullptr);
    EXPECT_EQ(RenderTextToSurface(0, white, 0, "text", "PoetsenOne"), nullptr);
    EXPECT_EQ(RenderTextToSurface(12, white, 0, "text", "NoSuchFont"), nullptr);
    EXPECT_EQ(Texture2D::FromText(0, white, 0, "text", "PoetsenOne"), nullptr);
    EXPECT_EQ(Texture2D::FromText(12, white, 0, "text", "NoSuchFont"), nullptr);
}

}  // namespace
