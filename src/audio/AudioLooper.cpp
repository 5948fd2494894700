#include "audio/AudioLooper.h"

#include "audio/AudioLevels.h"
#include "audio/AudioManager.h"
#include "audio/Mixer.h"

AudioLooper::AudioLooper(AudioManager& manager, const std::string& name, bool playNow, float volume, float pan)
    : name(name), pan(pan), volume(volume), appliedVolume(volume), appliedPan(pan), manager(manager) {
    Load();
    if (playNow) Play();
}

AudioLooper::~AudioLooper() {
    if (!instance) return;
    if (playing && instance->channel >= 0) manager.mixer.HaltChannel(instance->channel);
    if (instance->chunk) manager.mixer.FreeChunk(instance->chunk);
    delete instance;
    instance = nullptr;
}

void AudioLooper::Load() {
    if (instance) {
        if (instance->chunk) manager.mixer.FreeChunk(instance->chunk);
        delete instance;
    }
    instance = new SoundInstance();
    instance->chunk = manager.LoadSoundFile(name);
    SetPan(pan);
    SetVolume(volume);
}

// Applied at once, and so not again by the next Update.
void AudioLooper::SetPan(float p) {
    pan = appliedPan = AudioLevels::ClampPan(p);
    ApplyPan();
}

void AudioLooper::SetVolume(float v) {
    volume = appliedVolume = AudioLevels::ClampUnit(v);
    ApplyVolume();
}

void AudioLooper::Update() {
    if (appliedPan != pan) SetPan(pan);
    if (appliedVolume != volume) SetVolume(volume);
}

void AudioLooper::Play() {
    if (playing) return;
    playing = true;
    // Once the device is closed the mixer has no channels left, and asking it
    // for one reads freed state.
    instance->channel = manager.shutDown ? -1 : manager.mixer.PlayChannel(instance->chunk, -1);
    // The mixer forgets a channel's panning when the sound on it ends, and a
    // looper may have been panned before it had a channel at all.
    ApplyPan();
    ApplyVolume();
}

void AudioLooper::Stop() {
    if (!playing) return;
    playing = false;
    // Forgotten at once: the channel is soon someone else's.
    if (instance->channel >= 0) manager.mixer.HaltChannel(instance->channel);
    instance->channel = -1;
}

void AudioLooper::ApplyPan() {
    if (!instance || instance->channel < 0) return;
    const AudioLevels::Gains gains = AudioLevels::PanningPair(pan);
    manager.mixer.SetPanning(instance->channel, gains.left, gains.right);
}

void AudioLooper::ApplyVolume() {
    if (!instance || !instance->chunk) return;
    manager.mixer.VolumeChunk(instance->chunk, AudioLevels::MixerVolume(manager.soundVolume * volume));
}
