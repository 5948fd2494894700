#pragma once
#include <SDL2/SDL_mixer.h>

#include <string>

class AudioManager;

// The part of SDL_mixer the audio manager drives, behind one seam so that its
// rules (volumes, pans, release order, music requests) can be checked against
// a recording stand-in without a sound device. Every call is made on the main
// thread except LoadMusic, which the music worker makes.
class Mixer {
public:
    virtual ~Mixer() = default;

    // Null when the file is missing or not a sound the mixer decodes.
    virtual Mix_Chunk* LoadChunk(const std::string& path) = 0;
    virtual void FreeChunk(Mix_Chunk* chunk) = 0;
    // Plays on the first free channel; -1 when none is free.
    virtual int PlayChannel(Mix_Chunk* chunk, int loops) = 0;
    virtual void HaltChannel(int channel) = 0;
    virtual void VolumeChunk(Mix_Chunk* chunk, int volume) = 0;
    virtual void SetPanning(int channel, int left, int right) = 0;
    // From now on every stopped channel is reported to the manager's
    // OnChannelFinished, from whichever thread stops it.
    virtual void SetChannelFinished(AudioManager* manager) = 0;

    virtual Mix_Music* LoadMusic(const std::string& path) = 0;
    virtual void FreeMusic(Mix_Music* music) = 0;
    virtual void PlayMusic(Mix_Music* music, int loops) = 0;
    virtual void FadeInMusic(Mix_Music* music, int loops, int milliseconds) = 0;
    virtual void FadeOutMusic(int milliseconds) = 0;
    virtual void HaltMusic() = 0;
    virtual void VolumeMusic(int volume) = 0;
    virtual void RewindMusic() = 0;
    virtual void SetMusicPosition(double seconds) = 0;
    virtual bool MusicFadingOut() = 0;

    virtual void RegisterPostEffect(Mix_EffectFunc_t effect, void* parameters) = 0;
    virtual void UnregisterPostEffect(Mix_EffectFunc_t effect) = 0;

    virtual void CloseAudio() = 0;
    virtual void Quit() = 0;
};
