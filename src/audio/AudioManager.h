#pragma once

// The sound and music service. Only what start-up, the settings store and
// shutdown need exists so far; sounds, loopers and music come later.
class AudioManager {
public:
    static AudioManager* GetInstance();

    void Initialize();
    // Finishes a music track loaded on the worker thread (none yet).
    void Update();
    void Shutdown();

    void SetSoundVolume(float volume);
    float GetSoundVolume() const { return soundVolume; }
    // Stores the music volume and applies it to a loaded track at once.
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return musicVolume; }

private:
    AudioManager() = default;

    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    float musicLevel = 1.0f;
    bool musicLoaded = false;
    bool shutDown = false;
};
