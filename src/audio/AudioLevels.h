#pragma once
#include <cmath>

// Volumes and pans arrive from data files, tweens and settings; each
// conversion gives a defined result for NaN, infinities and values out of
// range, so nothing undefined reaches the mixer.
namespace AudioLevels {

// A factor clamped to 0..1; NaN is silence.
inline float ClampUnit(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// A pan clamped to -1..1; NaN is the centre.
inline float ClampPan(float p) {
    if (std::isnan(p)) return 0.0f;
    if (p < -1.0f) return -1.0f;
    return p > 1.0f ? 1.0f : p;
}

// The mixer's volume for a product of factors: truncated, 0..128.
inline int MixerVolume(float factors) {
    const float v = factors * 128.0f;
    if (!(v > 0.0f)) return 0;
    if (v >= 128.0f) return 128;
    return static_cast<int>(v);
}

struct Gains {
    int left;
    int right;
};

// Pan -1 gives (254, 0), 0 gives (127, 127), 1 gives (0, 255).
inline Gains PanningPair(float pan) {
    const int r = static_cast<int>((ClampPan(pan) + 1.0f) * 0.5f * 255.0f);
    return {254 - r > 0 ? 254 - r : 0, r};
}

// A duration for the mixer, truncated to whole milliseconds; 0 for anything
// that is not a positive time, capped far beyond any fade.
inline int Milliseconds(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    if (seconds >= 1.0e6f) return 1000000000;
    return static_cast<int>(seconds * 1000.0f);
}

}  // namespace AudioLevels
