#include "audio/AudioManager.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/Log.h"
#include "app/SettingsIO.h"
#include "app/Tweener.h"
#include "audio/AudioLevels.h"
#include "audio/AudioLooper.h"
#include "audio/Mixer.h"
#include "audio/SdlMixer.h"

AudioManager* AudioManager::GetInstance() {
    // The mixer and the tween engine are built first, so they outlive it.
    static AudioManager instance(*SdlMixer::GetInstance(), *Tweener::GetInstance());
    // The settings store fills the volumes of the game's own manager only.
    static const bool volumesHandedOver = (SettingsIO::SetAudioVolumes(&instance), true);
    (void)volumesHandedOver;
    return &instance;
}

AudioManager::AudioManager(Mixer& mixer, Tweener& tweener) : mixer(mixer), tweener(tweener) {
    mixer.SetChannelFinished(this);
}

AudioManager::~AudioManager() {
    if (musicThread.joinable()) musicThread.join();
    if (!shutDown) {
        // Destroyed without a shutdown (the process ending by exit()), the
        // device may still be mixing: its thread must not read our filter.
        if (filterEnabled) mixer.UnregisterPostEffect(&AudioManager::ApplyFilter);
        // The tracks go with their manager. Halted first: freeing a track
        // that fades out waits for its fade, which a closed device never ends.
        if (music || !fadingMusic.empty()) mixer.HaltMusic();
        if (music) mixer.FreeMusic(music);
        music = nullptr;
        for (Mix_Music* faded : fadingMusic) mixer.FreeMusic(faded);
        fadingMusic.clear();
        tweener.RemoveTweensOf(&filterSpacing);
        delete filterCallback;
        delete musicLoadCallback;
    }
    mixer.SetChannelFinished(nullptr);
}

void AudioManager::Initialize() { Log::Write("Initialzing audio manager."); }

void AudioManager::Update() {
    HandleFinishedChannels();
    PublishFilterSpacing();
    FinishMusicLoad();
}

void AudioManager::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    if (!musicThreadJoined) {
        musicThread.join();
        musicThreadJoined = true;
    }
    musicRequestWaiting = false;
    for (SoundInstance* sound : playingSounds) FreeSound(sound);
    playingSounds.clear();
    mixer.CloseAudio();
    // Closing halted every channel; a looper that outlives the device must
    // not halt or pan a channel of it later, which the closed mixer cannot
    // survive.
    for (AudioLooper* looper : loopers)
        if (looper->instance) looper->instance->channel = -1;
    {
        // Closing the device halted every track, so none of these waits.
        std::lock_guard<std::mutex> lock(musicMutex);
        if (music) mixer.FreeMusic(music);
        music = nullptr;
    }
    for (Mix_Music* faded : fadingMusic) mixer.FreeMusic(faded);
    fadingMusic.clear();
    mixer.Quit();
    std::vector<int16_t>().swap(filterParams.history);
    for (Callback** holder : {&filterCallback, &musicLoadCallback}) {
        if (!*holder) continue;
        tweener.RemoveTweensByCallback(*holder);
        delete *holder;
        *holder = nullptr;
    }
    tweener.RemoveTweensOf(&filterSpacing);
}

SoundHandle AudioManager::PlaySound(const std::string& name, int loops, float volume, float pan) {
    return GetInstance()->StartSound(loops, name, volume, pan);
}

void AudioManager::StopSound(SoundHandle sound) { GetInstance()->ReleaseSound(sound); }

bool AudioManager::IsSoundPlaying(SoundHandle sound) { return GetInstance()->HasSound(sound); }

AudioLooper* AudioManager::CreateLooper(const std::string& name, bool playNow, float volume, float pan) {
    return GetInstance()->AddLooper(name, playNow, volume, pan);
}

void AudioManager::DestroyLooper(AudioLooper* looper) { GetInstance()->ReleaseLooper(looper); }

SoundHandle AudioManager::StartSound(int loops, const std::string& name, float volume, float pan) {
    HandleFinishedChannels();
    if (shutDown) return nullptr;
    const AudioLevels::Gains gains = AudioLevels::PanningPair(pan);
    SoundInstance* sound = new SoundInstance();
    sound->chunk = LoadSoundFile(name);
    if (!sound->chunk) {
        delete sound;
        return nullptr;
    }
    sound->channel = mixer.PlayChannel(sound->chunk, loops);
    if (sound->channel < 0) {
        mixer.FreeChunk(sound->chunk);
        delete sound;
        return nullptr;
    }
    mixer.VolumeChunk(sound->chunk, AudioLevels::MixerVolume(soundVolume * volume));
    mixer.SetPanning(sound->channel, gains.left, gains.right);
    sound->id = ++lastSoundId;
    playingSounds.push_back(sound);
    return SoundHandle(sound->id);
}

void AudioManager::ReleaseSound(SoundHandle sound) {
    if (!sound) return;
    HandleFinishedChannels();
    auto it = Playing(sound);
    if (it == playingSounds.end()) return;
    // The mixer reports the halt at once, on this thread.
    mixer.HaltChannel((*it)->channel);
    HandleFinishedChannels();
}

bool AudioManager::HasSound(SoundHandle sound) { return FindSound(sound) != nullptr; }

const SoundInstance* AudioManager::FindSound(SoundHandle sound) {
    HandleFinishedChannels();
    auto it = Playing(sound);
    return it == playingSounds.end() ? nullptr : *it;
}

Mix_Chunk* AudioManager::LoadSoundFile(const std::string& name) {
    const std::string path = "res/audio/sound/" + name + ".ogg";
    // The mixer opens with a blocking read: a FIFO would hold the frame
    // until something writes to it.
    if (NamesSpecialFile(path)) {
        ReportUnplayable("sound", path);
        return nullptr;
    }
    Mix_Chunk* chunk = mixer.LoadChunk(path);
    if (!chunk) ReportUnplayable("sound", path);
    return chunk;
}

void AudioManager::ReportUnplayable(const std::string& kind, const std::string& path) {
    if (!reportedFiles.insert(path).second) return;
    struct stat info;
    const char* why = stat(path.c_str(), &info) != 0 ? "does not exist"
                      : !S_ISREG(info.st_mode)       ? "is not a regular file"
                                                     : "cannot be decoded";
    Log::Write("The " + kind + " file \"" + path + "\" " + why + "; it stays silent.");
}

std::vector<SoundInstance*>::iterator AudioManager::Playing(SoundHandle sound) {
    if (!sound) return playingSounds.end();
    return std::find_if(playingSounds.begin(), playingSounds.end(),
                        [&sound](const SoundInstance* s) { return s->id == sound.id; });
}

AudioLooper* AudioManager::AddLooper(const std::string& name, bool playNow, float volume, float pan) {
    AudioLooper* looper = new AudioLooper(*this, name, playNow, volume, pan);
    loopers.push_back(looper);
    return looper;
}

void AudioManager::ReleaseLooper(AudioLooper* looper) {
    if (!looper) return;
    loopers.erase(std::remove(loopers.begin(), loopers.end(), looper), loopers.end());
    delete looper;
}

void AudioManager::SetSoundVolume(float volume) {
    soundVolume = volume;
    HandleFinishedChannels();
    for (SoundInstance* sound : playingSounds) mixer.VolumeChunk(sound->chunk, AudioLevels::MixerVolume(volume));
    for (AudioLooper* looper : loopers) {
        looper->volume = AudioLevels::ClampUnit(looper->volume);
        if (looper->instance && looper->instance->chunk)
            mixer.VolumeChunk(looper->instance->chunk, AudioLevels::MixerVolume(looper->volume * volume));
    }
}

void AudioManager::OnChannelFinished(int channel) {
    std::lock_guard<std::mutex> lock(finishedMutex);
    finishedChannels.push_back(channel);
}

void AudioManager::HandleFinishedChannels() {
    handledChannels.clear();
    {
        // Swapping keeps both buffers' storage, so the hand-over does not
        // allocate once the game has warmed up.
        std::lock_guard<std::mutex> lock(finishedMutex);
        handledChannels.swap(finishedChannels);
    }
    for (int channel : handledChannels) {
        // The oldest: a channel's end is reported before it is handed out
        // again, so a later sound on it is still playing.
        auto it = std::find_if(playingSounds.begin(), playingSounds.end(),
                               [channel](const SoundInstance* s) { return s->channel == channel; });
        if (it == playingSounds.end()) continue;
        SoundInstance* sound = *it;
        playingSounds.erase(it);
        FreeSound(sound);
    }
}

void AudioManager::FreeSound(SoundInstance* sound) {
    if (sound->chunk) mixer.FreeChunk(sound->chunk);
    delete sound;
}
