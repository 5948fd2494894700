/*
 * Muffles the whole mix by averaging each sample with earlier ones, and sweeps that effect in or
 * out over time. A sweep sets the starting spacing, registers the post-mix effect and tweens
 * filterSpacing; publishing copies that main-thread value into the atomic that ApplyFilter reads
 * on the mixer's thread. The callback handed to the tween runs ResetFilter, which takes the effect
 * off again.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Callback.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "audio/Mixer.h"

namespace {

enum { CURVE_SINE = 1 };
enum { EASE_IN_OUT = 2 };

const float kSpacingClosed = 1.5f;
// At spacing 0 every tap reads the current sample s, so 22 taps give 23s / 23 * 0.975: the plain
// sound, slightly quieter.
const float kSpacingOpen = 0.0f;
// Beyond any value the game sets; keeps every index and conversion defined.
const float kParameterLimit = 64.0f;

float Sanitized(float value) {
    // The negated test also turns NaN into 0.
    if (!(value > 0.0f)) return 0.0f;
    return std::min(value, kParameterLimit);
}

}  // namespace

void AudioManager::SetFilterEnabled(bool on) {
    // A second registration would filter each block twice.
    if (on == filterEnabled) return;
    filterEnabled = on;
    if (shutDown) return;
    if (on) {
        PublishFilterSpacing();
        mixer.RegisterPostEffect(&AudioManager::ApplyFilter, &filterParams);
    } else {
        mixer.UnregisterPostEffect(&AudioManager::ApplyFilter);
    }
}

void AudioManager::FilterFadeOut(float durationSeconds, float delaySeconds) {
    StartFilterSweep(kSpacingClosed, kSpacingOpen, durationSeconds, delaySeconds);
}

void AudioManager::FilterFadeIn(float durationSeconds, float delaySeconds) {
    StartFilterSweep(kSpacingOpen, kSpacingClosed, durationSeconds, delaySeconds);
}

void AudioManager::StartFilterSweep(float from, float to, float durationSeconds, float delaySeconds) {
    if (shutDown) return;
    filterSpacing = from;
    SetFilterEnabled(true);
    // Needed when the filter was already on: SetFilterEnabled then returns before publishing.
    PublishFilterSpacing();
    // The old sweep's reset must not cut the new one short.
    if (filterCallback) tweener.RemoveTweensByCallback(filterCallback);
    tweener.RemoveTweensOf(&filterSpacing);
    // Freed only after the tweens that refer to it are removed.
    delete filterCallback;
    filterCallback = new Callback([this] { ResetFilter(); });
    const float delay = delaySeconds > 0.0f ? delaySeconds : 0.0f;
    const float duration = durationSeconds > 0.0f ? durationSeconds : 0.0f;
    Tween::To({{&filterSpacing, to}}, CURVE_SINE, EASE_IN_OUT, delay, filterCallback, &tweener, duration);
}

void AudioManager::ResetFilter() {
    // The effect goes first, or the closed spacing restored below could be heard after a sweep to
    // open.
    SetFilterEnabled(false);
    filterSpacing = kSpacingClosed;
    PublishFilterSpacing();
}

void AudioManager::PublishFilterSpacing() { filterParams.spacing.store(filterSpacing, std::memory_order_relaxed); }

void SDLCALL AudioManager::ApplyFilter(int channel, void* stream, int lengthBytes, void* parameters) {
    FilterParams* params = static_cast<FilterParams*>(parameters);
    if (!params || !stream || lengthBytes <= 0) return;
    int16_t* samples = static_cast<int16_t*>(stream);
    const int n = lengthBytes / 2;
    const int frames = n / 2;
    // Sized by the block itself: the device may have been opened with
    // another channel count or block length than asked for.
    std::vector<int16_t>& history = params->history;
    if (static_cast<int>(history.size()) != n) history.assign(static_cast<size_t>(n), 0);

    const float taps = Sanitized(params->taps.load(std::memory_order_relaxed));
    const float spacing = Sanitized(params->spacing.load(std::memory_order_relaxed));
    const float divisor = taps + 1.0f;
    const int tapCount = static_cast<int>(std::ceil(taps));  // every j < taps

    // In place and in order: taps before the current sample read outputs
    // already filtered, so the filter feeds back on itself.
    for (int p = 0; p < 2 * frames; ++p) {
        const float position = static_cast<float>(p);
        float sum = 0.0f;
        for (int j = 0; j < tapCount; ++j) {
            // At spacing 1.5 and p = 1, tap 2 lands on -2 and reads history[n - 2], near the end
            // of the previous block.
            const int k = static_cast<int>(position - static_cast<float>(j) * spacing);
            if (k >= 0) {
                sum += samples[k];
            } else if (k + n >= 0) {
                sum += history[static_cast<size_t>(k + n)];
            }
        }
        // With 22 taps the weights add up to 0.975, but a fractional count can pass 1: 2.5 taps
        // sum four values over 3.5, so the clamp is needed.
        const int out = static_cast<int>((static_cast<float>(samples[p]) + sum) / divisor * 0.975f);
        samples[p] = static_cast<int16_t>(std::max(-32768, std::min(32767, out)));
    }
    std::memcpy(history.data(), samples, static_cast<size_t>(n) * sizeof(int16_t));
}
