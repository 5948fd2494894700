#include <cmath>

#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/Log.h"
#include "audio/AudioLevels.h"
#include "audio/AudioManager.h"
#include "audio/Mixer.h"

namespace {

// Indexed by music state; 0 is silence.
const char* const kMusicFiles[] = {
    "",                 "Forest",           "Road",           "Coast",           "Menu",
    "SquareInterior",   "SquareExterior",   "TriangleExterior", "TriangleInterior", "HexInterior",
    "HexExterior",      "Arboretum",        "Field",          "Stream",          "Arboretum_warp",
    "Field_warp",       "Train",            "Cave",           "Orientation",     "Orientation_warp",
    "Cave_warp",        "Train_warp",       "Forest_warp",    "Road_warp",       "Coast_warp",
    "CylinderExterior", "CylinderInterior", "Ice",            "Mountain",        "Tundra",
    "Ice_warp",         "Mountain_warp",    "Tundra_warp",    "SpiralExterior",  "SpiralInterior",
    "Stream_warp",      "Alpha",            "Beta",           "Alpha_warp",      "Beta_warp",
    "Gamma",            "Gamma_warp",       "Menu_warp1",     "Menu_warp2",      "Menu_warp3",
    "Menu_warp4",       "Credits",          "Ending",         "Plateau",
};
const int kMusicStates = static_cast<int>(sizeof(kMusicFiles) / sizeof(kMusicFiles[0]));

}  // namespace

void AudioManager::PlayMusic(int state, bool force, float fadeSeconds, float volume, float startSeconds) {
    GetInstance()->SetMusicState(state, force, fadeSeconds, volume, startSeconds);
}

std::string AudioManager::MusicFileName(int state) {
    if (state < 1 || state >= kMusicStates) return std::string();
    return std::string("res/audio/music/") + kMusicFiles[state] + ".ogg";
}

void AudioManager::SetMusicState(int state, bool force, float fadeSeconds, float volume, float startSeconds) {
    // Several states ask every frame; asking again must cost nothing.
    if (state == musicState && !force) return;
    musicRequestVolume = volume;
    musicFade = fadeSeconds > 0.0f ? fadeSeconds : 0.0f;
    musicState = state;
    musicLevel = 1.0f;
    {
        std::lock_guard<std::mutex> lock(musicMutex);
        // A track still fading out from an earlier request is the one heard
        // until the next one is loaded: a request without a fade cuts it too.
        if (music || !fadingMusic.empty()) {
            if (musicFade != 0.0f) {
                // Freed once the fade is over: freeing it now would wait for it.
                mixer.FadeOutMusic(AudioLevels::Milliseconds(musicFade));
                if (music) fadingMusic.push_back(music);
            } else {
                mixer.HaltMusic();
                if (music) mixer.FreeMusic(music);
            }
            music = nullptr;
        }
    }
    const std::string name = MusicFileName(state);
    if (!name.empty()) {
        LoadMusic(name, startSeconds);
    } else if (!musicThreadJoined) {
        // The track being loaded was asked for before this silence.
        musicRequestWaiting = true;
        waitingMusicFile.clear();
        waitingMusicStart = 0.0f;
    }
}

void AudioManager::LoadMusic(const std::string& fileName, float startSeconds) {
    if (shutDown) return;
    if (!musicLoadDone.load() || !musicThreadJoined) {
        // One worker at a time; the latest request waits for it.
        DebugLog("Thread pileup in AudioManager::LoadMusic!");
        musicRequestWaiting = true;
        waitingMusicFile = fileName;
        waitingMusicStart = startSeconds;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(musicMutex);
        if (music) fadingMusic.push_back(music);
        music = nullptr;
    }
    // Opening a FIFO waits for a writer: the worker would never end, and
    // Shutdown waits for it.
    if (NamesSpecialFile(fileName)) {
        ReportUnplayable("music", fileName);
        delete musicLoadCallback;
        musicLoadCallback = nullptr;
        return;
    }
    loadingMusicFile = fileName;
    musicThreadJoined = false;
    musicLoadDone.store(false);
    delete musicLoadCallback;
    musicLoadCallback = new Callback([this, startSeconds] { StartMusic(startSeconds); });
    musicThread = std::thread([this, fileName] {
        Mix_Music* handle = mixer.LoadMusic(fileName);
        {
            std::lock_guard<std::mutex> lock(musicMutex);
            music = handle;
        }
        musicLoadDone.store(true);
    });
}

void AudioManager::FinishMusicLoad() {
    if (musicLoadDone.load() && !musicThreadJoined) {
        musicThread.join();
        musicThreadJoined = true;
        if (!IsMusicLoaded()) ReportUnplayable("music", loadingMusicFile);
        if (musicRequestWaiting) {
            musicRequestWaiting = false;
            delete musicLoadCallback;
            musicLoadCallback = nullptr;
            Mix_Music* superseded;
            {
                std::lock_guard<std::mutex> lock(musicMutex);
                superseded = music;
                music = nullptr;
            }
            // Never started, so freeing it does not wait.
            if (superseded) mixer.FreeMusic(superseded);
            if (!waitingMusicFile.empty()) LoadMusic(waitingMusicFile, waitingMusicStart);
            return;
        }
    }
    FreeFadedMusic();
    // The mixer would hold the main thread until a fade-out ends before it
    // starts the next track; waiting here costs the frame nothing.
    if (musicLoadCallback && musicThreadJoined && !mixer.MusicFadingOut()) {
        Callback* done = musicLoadCallback;
        musicLoadCallback = nullptr;
        done->Run();
        delete done;
    }
}

void AudioManager::FreeFadedMusic() {
    if (fadingMusic.empty() || mixer.MusicFadingOut()) return;
    for (Mix_Music* faded : fadingMusic) mixer.FreeMusic(faded);
    fadingMusic.clear();
}

void AudioManager::StartMusic(float startSeconds) {
    Mix_Music* track;
    {
        std::lock_guard<std::mutex> lock(musicMutex);
        track = music;
    }
    if (!track) return;
    if (musicFade == 0.0f) {
        mixer.PlayMusic(track, -1);
        mixer.VolumeMusic(AudioLevels::MixerVolume(musicVolume));
    } else {
        mixer.FadeInMusic(track, -1, AudioLevels::Milliseconds(musicFade));
        mixer.VolumeMusic(AudioLevels::MixerVolume(musicVolume * musicRequestVolume));
    }
    if (std::isfinite(startSeconds) && startSeconds != 0.0f) {
        mixer.RewindMusic();
        mixer.SetMusicPosition(static_cast<double>(startSeconds));
    }
}

void AudioManager::SetMusicLevel(float level) { GetInstance()->ApplyMusicLevel(level); }

void AudioManager::ApplyMusicLevel(float level) {
    musicLevel = level;
    std::lock_guard<std::mutex> lock(musicMutex);
    if (music) mixer.VolumeMusic(AudioLevels::MixerVolume(musicVolume * level));
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = volume;
    std::lock_guard<std::mutex> lock(musicMutex);
    if (music) mixer.VolumeMusic(AudioLevels::MixerVolume(musicLevel * volume));
}

bool AudioManager::IsMusicLoaded() {
    std::lock_guard<std::mutex> lock(musicMutex);
    return music != nullptr;
}
