#include "app/DataFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {

const char kScrambleMarker[] = "___DRUV___";
const size_t kScrambleMarkerLength = sizeof kScrambleMarker - 1;

// Depends on the position alone, so XOR with it undoes itself. Files scrambled
// by the packing tool only read back while these values stay as they are.
uint8_t ScrambleByte(size_t position) {
    uint32_t x = static_cast<uint32_t>(position) * 1664525u + 1013904223u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<uint8_t>(x >> 24);
}

}  // namespace

bool BeginsWithScrambleMarker(const std::string& text) {
    return text.compare(0, kScrambleMarkerLength, kScrambleMarker) == 0;
}

std::string Unscramble(const std::string& text) {
    if (text.size() <= kScrambleMarkerLength || !BeginsWithScrambleMarker(text)) return text;
    std::string plain = text.substr(kScrambleMarkerLength);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) ^ ScrambleByte(i));
    return plain;
}

std::string ReadDataFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string();

    // A directory or a device opens fine but has no sensible whole content.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return std::string();
    }

    // The size is only a hint: the file may change under us, so read to the end.
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    std::fclose(file);
    return Unscramble(content);
}
