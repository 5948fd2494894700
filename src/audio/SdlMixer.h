/*
 * Adapts SDL_mixer to the Mixer interface through one shared instance. Most methods pass straight
 * through; loading a sound and loading music take turns on one lock, because they run on different
 * threads.
 */
#pragma once
#include "audio/Mixer.h"

// The real mixer: each call is the SDL_mixer function of the same name.
class SdlMixer : public Mixer {
public:
    static SdlMixer* GetInstance();

    Mix_Chunk* LoadChunk(const std::string& path) override;
    void FreeChunk(Mix_Chunk* chunk) override;
    // Returns -1 for a null chunk without asking the mixer.
    int PlayChannel(Mix_Chunk* chunk, int loops) override;
    void HaltChannel(int channel) override;
    void VolumeChunk(Mix_Chunk* chunk, int volume) override;
    // Both sides must lie in 0 to 255: they are cut to a byte, so 256 would become 0.
    void SetPanning(int channel, int left, int right) override;
    void SetChannelFinished(AudioManager* manager) override;

    Mix_Music* LoadMusic(const std::string& path) override;
    void FreeMusic(Mix_Music* music) override;
    void PlayMusic(Mix_Music* music, int loops) override;
    void FadeInMusic(Mix_Music* music, int loops, int milliseconds) override;
    void FadeOutMusic(int milliseconds) override;
    void HaltMusic() override;
    void VolumeMusic(int volume) override;
    void RewindMusic() override;
    void SetMusicPosition(double seconds) override;
    bool MusicFadingOut() override;

    void RegisterPostEffect(Mix_EffectFunc_t effect, void* parameters) override;
    void UnregisterPostEffect(Mix_EffectFunc_t effect) override;

    void CloseAudio() override;
    void Quit() override;
};
