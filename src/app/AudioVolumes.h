#pragma once

// The sound and music volumes, as the settings store fills them at start-up.
// The audio manager, a floor above, implements it: the store holds it
// through this (SettingsIO::SetAudioVolumes).
class AudioVolumes {
public:
    virtual ~AudioVolumes() = default;

    virtual void SetSoundVolume(float volume) = 0;
    virtual float GetSoundVolume() const = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() const = 0;
};
