#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "RepositoryRoot.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"

namespace {

const int kFrames = 2048;  // one block as the mixer is opened: 46.4 ms of sound
const int kSamples = 2 * kFrames;
const int kTaps = 22;
const float kSpacing = 1.5f;

std::vector<int16_t> NoiseBlock() {
    std::vector<int16_t> block(kSamples);
    uint32_t seed = 12345;
    for (int16_t& s : block) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>((seed >> 16) % 20000) - 10000;
    }
    return block;
}

// The post-mix filter on one block at full strength. The block is refilled
// each time (as the mixer hands over a new one), in both benchmarks alike.
void BM_ApplyFilter(benchmark::State& state) {
    const std::vector<int16_t> source = NoiseBlock();
    std::vector<int16_t> block(source);
    AudioManager::FilterParams params;
    params.spacing.store(kSpacing);
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), kSamples * sizeof(int16_t));
        AudioManager::ApplyFilter(-2, block.data(), kSamples * 2, &params);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_ApplyFilter)->Unit(benchmark::kMicrosecond);

// The floor: the same 22 taps of every sample summed from the block alone,
// with no history, no parameters and no checks.
void BM_BareTapLoop(benchmark::State& state) {
    const std::vector<int16_t> source = NoiseBlock();
    std::vector<int16_t> block(source);
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), kSamples * sizeof(int16_t));
        for (int p = 0; p < kSamples; ++p) {
            float sum = 0.0f;
            for (int j = 0; j < kTaps; ++j) {
                const int k = static_cast<int>(static_cast<float>(p) - static_cast<float>(j) * kSpacing);
                sum += block[k < 0 ? 0 : k];
            }
            block[p] = static_cast<int16_t>((block[p] + sum) / (kTaps + 1.0f) * 0.975f);
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_BareTapLoop)->Unit(benchmark::kMicrosecond);

// An open mixer on SDL's dummy driver for the play benchmarks.
struct DummyMixer {
    DummyMixer() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ok = EnterRepositoryRoot() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0;
    }
    ~DummyMixer() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok = false;
};

const char* const kUiSound = "res/audio/sound/ui/button_select.ogg";  // 0.3 s

// A one-shot through the manager: the file opened and decoded, played, then
// stopped and freed so the channels never run out.
void BM_PlaySound(benchmark::State& state) {
    DummyMixer device;
    if (!device.ok) {
        state.SkipWithError("no audio device or no content");
        return;
    }
    Tweener tweener;
    AudioManager audio(*SdlMixer::GetInstance(), tweener);
    for (auto _ : state) {
        SoundHandle sound = audio.StartSound(0, "ui/button_select", 1.0f, 0.0f);
        if (!sound) {
            state.SkipWithError("the sound did not play");
            break;
        }
        audio.ReleaseSound(sound);
    }
    audio.Shutdown();
}
BENCHMARK(BM_PlaySound)->Unit(benchmark::kMicrosecond);

// The bare mixer: load and play the same file, then halt and free it.
void BM_BareLoadAndPlay(benchmark::State& state) {
    DummyMixer device;
    if (!device.ok) {
        state.SkipWithError("no audio device or no content");
        return;
    }
    for (auto _ : state) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(kUiSound, "rb"), 1);
        const int channel = Mix_PlayChannelTimed(-1, chunk, 0, -1);
        if (channel < 0) {
            state.SkipWithError("the sound did not play");
            break;
        }
        Mix_HaltChannel(channel);
        Mix_FreeChunk(chunk);
    }
}
BENCHMARK(BM_BareLoadAndPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
