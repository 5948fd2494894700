#include "app/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

bool NamesSpecialFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string ReadDataFile(const std::string& path) {
    // Opened without waiting, so that a FIFO does not block us before the
    // check below turns it away; on a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string();

    // A directory or a device opens fine but has no sensible whole content.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::string();
    }

    // The size is only a hint: the file may change under us, so read to the end.
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return Unscramble(content);
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPlainNameLength) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool IsPlainRelativePath(const std::string& path) {
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        if (!IsPlainName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}
