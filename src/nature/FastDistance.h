#pragma once
#include <cstdint>
#include <cstring>

// The distance from its square through the quick inverse square root that
// the ropes, the cloth and the water were tuned with: one Newton step from
// 0x5F375A86. A zero square gives a distance near 0, never a division by
// zero, so the direction it divides comes out (0, 0, 0).
inline float FastDistance(float squared) {
    uint32_t bits = 0;
    std::memcpy(&bits, &squared, sizeof bits);
    bits = 0x5F375A86u - (bits >> 1);
    float r = 0.0f;
    std::memcpy(&r, &bits, sizeof r);
    r = r * (1.5f - 0.5f * squared * r * r);
    return 1.0f / r;
}
