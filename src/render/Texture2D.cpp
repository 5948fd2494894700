/*
 * Turns PNG files, rendered text and raw buffers into GL textures. A PNG is read whole, checked
 * chunk by chunk, decoded to an SDL surface and copied by CopyRowsFlipped into tight, bottom-up
 * rows; text surfaces join at that copy, while SetPixels takes its bytes as given. The result
 * lands in width, height, format and pixels, from which Upload makes the GL texture. Upload
 * returns at once while a GL name is held, so ReleaseGL has to come before a new image can show,
 * and before that image is stored, since it drops the pixels too.
 */
#include "render/Texture2D.h"

#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "app/DataFile.h"
#include "app/Log.h"
#include "render/GL.h"
#include "render/Surface.h"
#include "render/Text.h"

const unsigned char Texture2D::kPlaceholderPixel[4] = {255, 0, 255, 255};

// A destructor cannot reach an override, so the qualified call names the version that runs. A
// derived class cleans up in its own destructor; an id it has set to 0 is not deleted again here.
Texture2D::~Texture2D() { Texture2D::ReleaseGL(); }

// 0 marks a format that cannot be stored: SetPixels then refuses the buffer and Upload falls back
// to the placeholder.
int Texture2D::BytesPerPixel(GLenum pixelFormat) {
    switch (pixelFormat) {
        case GL_ALPHA: return 1;
        case GL_RGB: return 3;
        case GL_RGBA: return 4;
        default: return 0;
    }
}

namespace {

// PNG stores numbers with the highest byte first: 0, 0, 1, 2 gives 1 x 256 + 2 = 258. Each byte is
// widened before its shift so that the top one cannot run into an int's sign bit.
uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// The image library reads a chunk that claims more bytes than the file holds
// as if they were there, and may then inflate garbage for a long time.
bool ChunksFitTheFile(const std::vector<unsigned char>& png) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes besides
    // its data. An IHDR of 13 bytes at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
    const size_t kSignature = 8, kLengthTypeAndCrc = 12;
    size_t at = kSignature;
    while (at < png.size()) {
        if (png.size() - at < kLengthTypeAndCrc) return false;
        const uint32_t length = BigEndian32(&png[at]);
        // The check above keeps the subtraction from wrapping, and nothing is added to length, so
        // a huge claim cannot overflow. With 20 bytes left, a length of 8 fits and 9 does not.
        if (length > png.size() - at - kLengthTypeAndCrc) return false;
        const bool end = std::memcmp(&png[at + 4], "IEND", 4) == 0;
        at += kLengthTypeAndCrc + length;
        if (end) break;
    }
    // Bytes after IEND are not looked at. A file that stops on a chunk boundary without IEND
    // passes as well and is left to the decoder.
    return true;
}

}  // namespace

SDL_Surface* Texture2D::ReadPng(const std::string& filePath) {
    if (NamesSpecialFile(filePath)) {
        Log::Write("Could not open image file \"" + LogValue(filePath) + "\": not a regular file.");
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
    if (!file) {
        Log::Write("Could not open image file \"" + LogValue(filePath) + "\": " + AsSentence(LogValue(SDL_GetError())));
        return nullptr;
    }
    // Read whole first, so its chunks can be checked before decoding.
    std::vector<unsigned char> bytes;
    // A read error yields 0 just as the end of the file does; the shortened data then goes through
    // the checks below.
    unsigned char buffer[65536];
    size_t got;
    while ((got = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    SDL_RWclose(file);

    // The stream reads straight from bytes without a copy, so bytes must stay unchanged until the
    // stream is closed.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Only PNG is read: a file of another format under a .png name is an
    // error to report, not something to guess at.
    const bool isPng = memory && IMG_isPNG(memory) != 0;
    const bool whole = isPng && ChunksFitTheFile(bytes);
    SDL_Surface* image = whole ? IMG_LoadPNG_RW(memory) : nullptr;
    if (memory) SDL_RWclose(memory);
    if (!image) {
        // The order matters: whole is also false when isPng is, and the library's error text means
        // something only once decoding was tried.
        const char* problem = !isPng ? "not a PNG image" : !whole ? "a chunk runs past the end of the file" : IMG_GetError();
        Log::Write("Could not read image file \"" + LogValue(filePath) + "\": " + AsSentence(LogValue(problem)));
    }
    return image;
}

// Writes out only at the very end, so a false return leaves it untouched. The source stays the
// caller's.
bool Texture2D::CopyRowsFlipped(SDL_Surface* source, Image& out) {
    if (!source || source->w <= 0 || source->h <= 0) return false;
    const Uint32 kind = source->format->format;
    SDL_Surface* plain = source;
    // GL takes RGB and RGBA bytes as they lie; everything else (paletted and
    // grey PNGs, the BGRA that SDL_ttf renders, 16-bit formats) is turned
    // into RGBA here so that it looks as it should.
    if (kind != SDL_PIXELFORMAT_RGB24 && kind != SDL_PIXELFORMAT_RGBA32) {
        plain = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
        if (!plain) {
            Log::Write(std::string("Could not convert image to RGBA: ") + AsSentence(SDL_GetError()));
            return false;
        }
    }
    const int bpp = plain->format->BytesPerPixel;
    // The copy drops the padding that pitch includes. For an RGB surface of 3 x 2 pixels with
    // pitch 12, rowBytes is 9: row 0 is read at 0 and written at 9, row 1 is read at 12 and
    // written at 0.
    const size_t rowBytes = static_cast<size_t>(plain->w) * static_cast<size_t>(bpp);
    std::vector<unsigned char> copy(rowBytes * static_cast<size_t>(plain->h));
    // Only surfaces that need it, such as RLE ones, are locked. The pixel pointer is fetched
    // afterwards because locking may unpack the pixels into new memory.
    const bool locked = SDL_MUSTLOCK(plain) && SDL_LockSurface(plain) == 0;
    const auto* rows = static_cast<const unsigned char*>(plain->pixels);
    for (int y = 0; y < plain->h; ++y)
        std::memcpy(copy.data() + rowBytes * static_cast<size_t>(plain->h - 1 - y),
                    rows + static_cast<size_t>(plain->pitch) * static_cast<size_t>(y), rowBytes);
    if (locked) SDL_UnlockSurface(plain);
    out.width = plain->w;
    out.height = plain->h;
    out.format = bpp == 3 ? GL_RGB : GL_RGBA;
    out.pixels = std::move(copy);
    if (plain != source) SDL_FreeSurface(plain);
    return true;
}

bool Texture2D::ReadPngImage(const std::string& filePath, Image& out) {
    // Frees the decoded surface on every return. ReadPng has already logged its own failures, so
    // only a failed copy is logged here.
    Surface image(ReadPng(filePath));
    if (!image.Get()) return false;
    if (!CopyRowsFlipped(image.Get(), out)) {
        Log::Write("Could not read image file \"" + LogValue(filePath) + "\": unusable pixel data.");
        return false;
    }
    return true;
}

bool Texture2D::LoadFromFile(const std::string& filePath, bool upload) {
    if (!filePath.empty()) path = filePath;
    if (path.empty()) return false;
    Image image;
    const bool ok = ReadPngImage(path, image);
    if (ok) {
        width = image.width;
        height = image.height;
        format = image.format;
        pixels = std::move(image.pixels);
    }
    if (upload) Upload();
    return ok;
}

bool Texture2D::SetFromSurface(Surface* surface, bool upload) {
    if (!surface || !surface->Get()) return false;
    Image image;
    if (!CopyRowsFlipped(surface->Get(), image)) return false;
    width = image.width;
    height = image.height;
    format = image.format;
    pixels = std::move(image.pixels);
    if (upload) Upload();
    return true;
}

bool Texture2D::SetPixels(int newWidth, int newHeight, std::vector<unsigned char> newPixels, GLenum newFormat) {
    const int bpp = BytesPerPixel(newFormat);
    const size_t needed = newWidth > 0 && newHeight > 0
                              ? static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * static_cast<size_t>(bpp)
                              : 0;
    if (bpp == 0 || needed == 0 || newPixels.size() < needed) {
        Log::Write("Texture2D::SetPixels: " + std::to_string(newPixels.size()) + " bytes do not make a " +
                   std::to_string(newWidth) + " x " + std::to_string(newHeight) + " image of format " +
                   std::to_string(newFormat) + "; image not set.");
        return false;
    }
    // Must come before the new values are stored: ReleaseGL zeroes the size and empties pixels.
    if (GetTextureId() != 0) ReleaseGL();
    format = newFormat;
    width = newWidth;
    height = newHeight;
    pixels = std::move(newPixels);
    Upload();
    return true;
}

void Texture2D::Upload() {
    if (GetTextureId() != 0) return;
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) return;
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(id);
    // The rows are packed, while GL by default expects each to start on a multiple of four bytes:
    // it would step 12 bytes for a 3-pixel RGB row of 9 and shear the image.
    GL::PixelStoreUnpackAlignment();
    const int bpp = BytesPerPixel(format);
    const bool hasImage = bpp > 0 && width > 0 && height > 0 &&
                          pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) *
                                               static_cast<size_t>(bpp);
    if (!hasImage) {
        GL::TexImage2D(GL_TEXTURE_2D, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kPlaceholderPixel);
    } else if (format == GL_ALPHA) {
        // The core profile has no GL_ALPHA textures: keep one channel and let
        // the sampler read it as (0, 0, 0, a), as an alpha texture would.
        GL::TexImage2D(GL_TEXTURE_2D, GL_R8, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ZERO);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ZERO);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        GL::TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(format), width, height, format, GL_UNSIGNED_BYTE,
                       pixels.data());
    }
    // No mipmaps: the minification filter never reads them, and building
    // them was most of a launch on a software GL.
    GL::SetWrap(GL_REPEAT, GL_REPEAT);
    GL::SetMinFilter(GL_LINEAR);
    GL::SetMagFilter(GL_LINEAR);
    GL::BindTexture2D(0);
    // Stored last, so that another thread sees a nonzero id only after the image and its
    // parameters have been set.
    SetTextureId(id);
}

void Texture2D::ReleaseGL() {
    const GLuint id = GetTextureId();
    if (id != 0) {
        GL::BindTexture2D(0);
        GL::DeleteTextures(&id);
        SetTextureId(0);
    }
    width = 0;
    height = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(pixels);
}

GLuint Texture2D::GetTextureId() const {
    // The mutex is not recursive: neither this nor SetTextureId may be called by a thread that
    // already holds it.
    std::lock_guard<std::mutex> lock(GL::Mutex());
    return textureId;
}

void Texture2D::SetTextureId(GLuint id) {
    std::lock_guard<std::mutex> lock(GL::Mutex());
    textureId = id;
}

namespace {
long g_textRenders = 0;  // main thread only, as every GL upload
}  // namespace

long Texture2D::TextRenderCount() { return g_textRenders; }

Texture2D* Texture2D::FromText(int pointSize, const Color& colour, int wrapWidth, const std::string& text,
                               const std::string& fontName, bool centreLines) {
    if (text.empty() || fontName.empty() || pointSize == 0) return nullptr;
    // Counted before rendering, so a text whose font cannot be opened counts too, while the empty
    // cases above do not.
    ++g_textRenders;
    Surface* surface = RenderTextToSurface(pointSize, colour, wrapWidth, text, fontName, centreLines);
    if (!surface) return nullptr;
    // The GL refuses a larger texture and would leave this one undefined.
    const GLint largest = GL::GetInteger(GL_MAX_TEXTURE_SIZE);
    if (surface->Get() && largest > 0 && (surface->Get()->w > largest || surface->Get()->h > largest)) {
        Log::Write("The text \"" + LogValue(text) + "\" is " + std::to_string(surface->Get()->w) + " x " +
                   std::to_string(surface->Get()->h) + " pixels, more than the largest texture (" +
                   std::to_string(largest) + "); it is not shown.");
        delete surface;
        return nullptr;
    }
    auto* texture = new Texture2D();
    const bool ok = texture->SetFromSurface(surface, true);
    delete surface;
    if (!ok) {
        delete texture;
        return nullptr;
    }
    return texture;
}
