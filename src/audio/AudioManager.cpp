#include "audio/AudioManager.h"

#include <SDL2/SDL_mixer.h>

#include "app/Log.h"

AudioManager* AudioManager::GetInstance() {
    static AudioManager instance;
    return &instance;
}

void AudioManager::Initialize() { Log::Write("Initialzing audio manager."); }

void AudioManager::Update() {}

void AudioManager::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    Mix_CloseAudio();
    Mix_Quit();
}

void AudioManager::SetSoundVolume(float volume) { soundVolume = volume; }

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = volume;
    if (musicLoaded) Mix_VolumeMusic(static_cast<int>(musicLevel * musicVolume * 128.0f));
}
