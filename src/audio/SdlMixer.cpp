#include "audio/SdlMixer.h"

#include <atomic>
#include <mutex>

#include "audio/AudioManager.h"

namespace {

// SDL_mixer takes a plain function, called on its audio thread, so the
// manager it reports to is kept where that function can read it safely.
std::atomic<AudioManager*> channelFinishedTarget{nullptr};

// The mixer's decoders keep state of their own that is not safe to share:
// a sound read on the main thread while the music worker opens a track
// frees the same buffer twice. One read at a time.
std::mutex decodeMutex;

void SDLCALL ForwardChannelFinished(int channel) {
    if (AudioManager* manager = channelFinishedTarget.load()) manager->OnChannelFinished(channel);
}

}  // namespace

SdlMixer* SdlMixer::GetInstance() {
    static SdlMixer instance;
    return &instance;
}

Mix_Chunk* SdlMixer::LoadChunk(const std::string& path) {
    // The mixer closes the file, also when it cannot decode it.
    std::lock_guard<std::mutex> lock(decodeMutex);
    return Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
}

void SdlMixer::FreeChunk(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }

int SdlMixer::PlayChannel(Mix_Chunk* chunk, int loops) {
    if (!chunk) return -1;
    return Mix_PlayChannelTimed(-1, chunk, loops, -1);
}

void SdlMixer::HaltChannel(int channel) { Mix_HaltChannel(channel); }

void SdlMixer::VolumeChunk(Mix_Chunk* chunk, int volume) { Mix_VolumeChunk(chunk, volume); }

void SdlMixer::SetPanning(int channel, int left, int right) {
    Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void SdlMixer::SetChannelFinished(AudioManager* manager) {
    // Forgetting a manager touches no mixer function, so it is safe at exit,
    // after SDL is gone; the forwarder then drops the reports.
    channelFinishedTarget.store(manager);
    if (manager) Mix_ChannelFinished(ForwardChannelFinished);
}

Mix_Music* SdlMixer::LoadMusic(const std::string& path) {
    Mix_Music* music = nullptr;
    {
        std::lock_guard<std::mutex> lock(decodeMutex);
        music = Mix_LoadMUS(path.c_str());
    }
    // Called on the music worker, a thread SDL did not start: the error text
    // a failed load leaves in its thread-local storage would outlive it.
    SDL_TLSCleanup();
    return music;
}

void SdlMixer::FreeMusic(Mix_Music* music) { Mix_FreeMusic(music); }

void SdlMixer::PlayMusic(Mix_Music* music, int loops) { Mix_PlayMusic(music, loops); }

void SdlMixer::FadeInMusic(Mix_Music* music, int loops, int milliseconds) {
    Mix_FadeInMusic(music, loops, milliseconds);
}

void SdlMixer::FadeOutMusic(int milliseconds) { Mix_FadeOutMusic(milliseconds); }

void SdlMixer::HaltMusic() { Mix_HaltMusic(); }

void SdlMixer::VolumeMusic(int volume) { Mix_VolumeMusic(volume); }

void SdlMixer::RewindMusic() { Mix_RewindMusic(); }

void SdlMixer::SetMusicPosition(double seconds) { Mix_SetMusicPosition(seconds); }

bool SdlMixer::MusicFadingOut() { return Mix_FadingMusic() == MIX_FADING_OUT; }

void SdlMixer::RegisterPostEffect(Mix_EffectFunc_t effect, void* parameters) {
    Mix_RegisterEffect(MIX_CHANNEL_POST, effect, nullptr, parameters);
}

void SdlMixer::UnregisterPostEffect(Mix_EffectFunc_t effect) { Mix_UnregisterEffect(MIX_CHANNEL_POST, effect); }

void SdlMixer::CloseAudio() { Mix_CloseAudio(); }

void SdlMixer::Quit() { Mix_Quit(); }
