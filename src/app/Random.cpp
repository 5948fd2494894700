#include "app/Random.h"

#include <cstdlib>

namespace {
int (*g_source)() = std::rand;

uint32_t Byte() { return static_cast<uint32_t>(g_source() & 0xFF) % 255u; }
}  // namespace

void SetRandomSource(int (*source)()) { g_source = source ? source : std::rand; }

uint32_t RandomUInt32() {
    uint32_t b0 = Byte();
    uint32_t b1 = Byte();
    uint32_t b2 = Byte();
    uint32_t b3 = Byte();
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

int RandomInt(int min, int max) {
    const uint32_t r = RandomUInt32();
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // A span of 0 (max one below min, or the whole int range) would divide by
    // zero; the full wrap-around value is the sound answer for both.
    const uint32_t offset = span == 0 ? r : r % span;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float RandomFloat(float min, float max) {
    const float r = static_cast<float>(RandomUInt32());
    return r * (1.0f / 4294967296.0f) * (max - min) + min;
}

double RandomDouble(double min, double max) {
    const uint64_t a = RandomUInt32();
    const uint64_t b = RandomUInt32();
    const double v = static_cast<double>((b << 32) + a);
    return v / static_cast<double>(UINT64_MAX) * (max - min) + min;
}

int RandomObjectId() { return static_cast<int>(RandomUInt32() >> 12); }
