// Preloaded with the pacer into every game an end-to-end test starts: the
// game's screenshots are written as PNG files whose picture is stored in
// uncompressed blocks. The tests ask for a picture several times a second
// while they wait on the game, and zlib at the game's default level took
// about a tenth of each game's processor time from the tests running beside
// it. Any other picture (not 32-bit RGBA) goes to the real writer.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const std::uint8_t* data, size_t size) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, const char type[4], const Bytes& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

bool IsRgba32(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x000000FFu && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x00FF0000u && f->Amask == 0xFF000000u && s->pixels && s->w > 0 && s->h > 0 &&
           !(s->flags & SDL_RLEACCEL);
}

// The PNG of a tightly described RGBA picture: every row unfiltered, the
// zlib stream in stored blocks of up to 65535 bytes.
Bytes StoredPng(const SDL_Surface* s) {
    const size_t rowBytes = static_cast<size_t>(s->w) * 4;
    Bytes raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        raw.push_back(0);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    Bytes z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    // The picture is never empty, so there is at least one block.
    for (size_t at = 0; at < raw.size();) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    PutBig32(z, (b << 16) | a);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(s->w));
    PutBig32(header, static_cast<std::uint32_t>(s->h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", Bytes());
    return png;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    using Save = int (*)(SDL_Surface*, const char*);
    if (!surface || !file || !IsRgba32(surface)) {
        static const Save real = reinterpret_cast<Save>(dlsym(RTLD_NEXT, "IMG_SavePNG"));
        return real ? real(surface, file) : -1;
    }
    const Bytes png = StoredPng(surface);
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return -1;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && written ? 0 : -1;
}
