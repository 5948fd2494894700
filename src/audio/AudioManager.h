#pragma once
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AudioVolumes.h"
#include "audio/SoundHandle.h"
#include "audio/SoundInstance.h"

class AudioLooper;
class Callback;
class Mixer;
class Tweener;

// The game's single sound service: one-shot sounds, loopers, one music track
// chosen by music state, and the averaging filter over the whole mix.
//
// Owns the one-shots in playingSounds (callers hold handles, which name
// nothing once the sound is released), the music track and any track still fading
// out, the completion holders of a music load and of a filter sweep, and the
// music worker thread. Loopers are only listed: whoever creates one destroys
// it. The mixer and tween engine it drives are borrowed.
//
// Threads: the music worker writes only `music` (under musicMutex) and then
// its done flag; the mixer's channel-finished report only queues the channel
// number; the filter runs on the mixer's thread on its own record. Everything
// else is main-thread work.
class AudioManager : public AudioVolumes {
public:
    // What the post-mix effect is handed. The main thread writes the two
    // parameters; the effect reads each once per block and alone owns the
    // history, its copy of the previous filtered block.
    struct FilterParams {
        std::atomic<float> taps{22.0f};
        std::atomic<float> spacing{1.5f};
        std::vector<int16_t> history;
    };

    static AudioManager* GetInstance();

    // Tests and tools build their own on a mixer and tween engine that
    // outlive it. Close the mixer before destroying a manager it reports to.
    AudioManager(Mixer& mixer, Tweener& tweener);
    ~AudioManager() override;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void Initialize();
    // Once per frame on the main thread: releases finished one-shots and
    // starts a track whose load has finished.
    void Update();
    // Once at program end; the manager plays nothing afterwards.
    void Shutdown();

    // Sounds: "res/audio/sound/" + name + ".ogg", loaded anew for each play.
    static SoundHandle PlaySound(const std::string& name, int loops, float volume, float pan);
    static void StopSound(SoundHandle sound);
    static bool IsSoundPlaying(SoundHandle sound);
    static AudioLooper* CreateLooper(const std::string& name, bool playNow, float volume, float pan);
    static void DestroyLooper(AudioLooper* looper);
    SoundHandle StartSound(int loops, const std::string& name, float volume, float pan);
    void ReleaseSound(SoundHandle sound);
    bool HasSound(SoundHandle sound);
    // The record of a sound still playing; null for any other handle.
    const SoundInstance* FindSound(SoundHandle sound);
    AudioLooper* AddLooper(const std::string& name, bool playNow, float volume, float pan);
    void ReleaseLooper(AudioLooper* looper);

    void SetSoundVolume(float volume) override;
    float GetSoundVolume() const override { return soundVolume; }
    // Called by the mixer, on any thread.
    void OnChannelFinished(int channel);

    // Music by state: game code asks for a state number, never a file.
    static void PlayMusic(int state, bool force, float fadeSeconds, float volume, float startSeconds);
    void SetMusicState(int state, bool force, float fadeSeconds, float volume, float startSeconds);
    static std::string MusicFileName(int state);
    void LoadMusic(const std::string& fileName, float startSeconds);
    void StartMusic(float startSeconds);
    static void SetMusicLevel(float level);
    void ApplyMusicLevel(float level);
    void SetMusicVolume(float volume) override;
    float GetMusicVolume() const override { return musicVolume; }
    float GetMusicLevel() const { return musicLevel; }
    int GetMusicState() const { return musicState; }
    bool IsMusicLoaded();
    // No music worker is running or waiting to be joined.
    bool IsMusicWorkerIdle() const { return musicThreadJoined; }

    // The post-mix filter.
    void SetFilterEnabled(bool on);
    bool IsFilterEnabled() const { return filterEnabled; }
    void FilterFadeOut(float durationSeconds, float delaySeconds);
    void FilterFadeIn(float durationSeconds, float delaySeconds);
    void ResetFilter();
    float GetFilterSpacing() const { return filterSpacing; }
    const FilterParams& GetFilterParams() const { return filterParams; }
    static void SDLCALL ApplyFilter(int channel, void* stream, int lengthBytes, void* parameters);

private:
    friend class AudioLooper;

    // The chunk of "res/audio/sound/" + name + ".ogg", or null (reported).
    Mix_Chunk* LoadSoundFile(const std::string& name);
    // Logs, once per file, why a sound or track named by the game is silent.
    void ReportUnplayable(const std::string& kind, const std::string& path);
    void HandleFinishedChannels();
    std::vector<SoundInstance*>::iterator Playing(SoundHandle sound);
    void FreeSound(SoundInstance* sound);
    void FinishMusicLoad();
    void FreeFadedMusic();
    void StartFilterSweep(float from, float to, float durationSeconds, float delaySeconds);
    void PublishFilterSpacing();

    Mixer& mixer;
    Tweener& tweener;

    int musicState = 0;
    Mix_Music* music = nullptr;
    std::mutex musicMutex;
    float musicFade = 0.0f;
    float musicRequestVolume = 0.0f;
    float musicLevel = 1.0f;
    bool filterEnabled = false;
    FilterParams filterParams;
    // The sweeps tween this on the main thread; Update hands it to the effect.
    float filterSpacing = 1.5f;
    Callback* filterCallback = nullptr;
    std::thread musicThread;
    std::atomic<bool> musicLoadDone{true};
    bool musicThreadJoined = true;
    // The file the worker is opening, to name it if it fails.
    std::string loadingMusicFile;
    Callback* musicLoadCallback = nullptr;
    // A request made while the worker was busy, served once it is joined; an
    // empty file name is a state without a track.
    bool musicRequestWaiting = false;
    std::string waitingMusicFile;
    float waitingMusicStart = 0.0f;
    // Tracks faded out and not yet freed: freeing one waits for its fade.
    std::vector<Mix_Music*> fadingMusic;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    std::vector<SoundInstance*> playingSounds;
    uint64_t lastSoundId = 0;
    std::vector<AudioLooper*> loopers;
    std::mutex finishedMutex;
    std::vector<int> finishedChannels;  // in the order reported
    std::vector<int> handledChannels;   // main thread: the batch being handled
    bool shutDown = false;
    // Files already reported as unplayable: a door that moves every few
    // seconds names its missing sound once, not every time.
    std::set<std::string> reportedFiles;
};
