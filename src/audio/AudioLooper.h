#pragma once
#include <string>

#include "audio/SoundInstance.h"

class AudioManager;

// A sound that loops on one mixer channel while its owner lets it play.
// Owns its instance and chunk; made and destroyed only through the manager.
// Owners (and their tweens) may write `pan` and `volume` directly: the
// change reaches the mixer at the next Update.
class AudioLooper {
public:
    virtual ~AudioLooper();
    AudioLooper(const AudioLooper&) = delete;
    AudioLooper& operator=(const AudioLooper&) = delete;

    void Load();
    void SetPan(float pan);
    void SetVolume(float volume);
    void Update();
    void Play();
    void Stop();

    SoundInstance* instance = nullptr;
    std::string name;
    bool playing = false;
    float pan = 0.0f;
    float volume = 1.0f;
    float appliedVolume = 1.0f;
    float appliedPan = 0.0f;

private:
    friend class AudioManager;
    AudioLooper(AudioManager& manager, const std::string& name, bool playNow, float volume, float pan);

    void ApplyPan();
    void ApplyVolume();

    AudioManager& manager;
};
