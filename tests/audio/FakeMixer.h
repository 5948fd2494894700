/*
 * Keeps the state of a pretend audio device and lets tests both steer it and read it back. Sound
 * calls fill and empty channel slots, and Finish is the path by which an ended channel is cleared
 * and reported to the manager. Music calls append to one event list that TakeEvents empties, so
 * each check sees only what came after the previous one. One mutex guards slots, live sets and
 * events; it is not recursive, so it is released before the manager is called and before a helper
 * that locks it again.
 */
#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/Mixer.h"

// A mixer without a device that behaves as SDL_mixer does where the manager
// relies on it: eight channels handed out lowest first, a channel's end
// reported to the manager (at once when halted), panning forgotten when a
// channel's sound ends, and freeing a track that is fading out stalls.
// Channel calls after the device is closed, which crash SDL_mixer, fail the
// test. Music calls are kept as a readable list of events; loads may be held
// back to catch the worker mid-load.
class FakeMixer : public Mixer {
public:
    static const int kChannels = 8;

    // Stands behind the opaque Mix_Music pointers handed out by LoadMusic, so a pointer passed
    // back in must have come from there.
    struct Track {
        std::string file;  // the name without directory and extension
    };

    ~FakeMixer() override {
        // Deletes what a test left loaded. Leaks are caught by the LiveChunks and LiveTracks
        // checks, not here.
        for (Mix_Chunk* c : liveChunks) delete c;
        for (Track* t : liveTracks) delete t;
    }

    // --- sounds
    Mix_Chunk* LoadChunk(const std::string& path) override {
        // Called before the mutex is taken, because a hook may call Finish, which locks it.
        if (onLoadChunk) onLoadChunk();
        std::lock_guard<std::mutex> lock(mutex);
        loadedPaths.push_back(path);
        if (missing.count(path)) return nullptr;
        Mix_Chunk* chunk = new Mix_Chunk();
        liveChunks.insert(chunk);
        return chunk;
    }
    void FreeChunk(Mix_Chunk* chunk) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The set knows every chunk handed out and not yet freed, so a second free erases 0
        // entries and fails the test.
        EXPECT_EQ(liveChunks.erase(chunk), 1u) << "a chunk freed twice or never loaded";
        for (Mix_Chunk*& c : channelChunk)
            if (c == chunk) c = nullptr;  // as SDL_mixer: the chunk stops, unreported
        volumes.erase(chunk);
        delete chunk;
    }
    int PlayChannel(Mix_Chunk* chunk, int loops) override {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(closed) << "a channel asked for after close: SDL_mixer would crash";
        if (!chunk) return -1;
        // With channels 0 and 2 busy this returns 1; with all eight busy the result is -1, as for
        // a null chunk.
        for (int c = 0; c < kChannels; ++c) {
            if (!channelChunk[c]) {
                channelChunk[c] = chunk;
                channelLoops[c] = loops;
                return c;
            }
        }
        return -1;
    }
    void HaltChannel(int channel) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_FALSE(closed) << "channel " << channel << " halted after close: SDL_mixer would crash";
        }
        // Recorded even if the channel is empty and Finish then reports nothing, so a test can
        // spot a stray halt.
        halted.push_back(channel);
        Finish(channel);
    }
    void VolumeChunk(Mix_Chunk* chunk, int volume) override {
        std::lock_guard<std::mutex> lock(mutex);
        volumes[chunk] = volume;
    }
    void SetPanning(int channel, int left, int right) override {
        std::lock_guard<std::mutex> lock(mutex);
        // A fatal check returns from the function, so a pan for channel -1 is never stored.
        ASSERT_GE(channel, 0);
        EXPECT_FALSE(closed) << "channel " << channel << " panned after close";
        panning[channel] = {left, right};
    }
    void SetChannelFinished(AudioManager* m) override { manager = m; }

    // The sound on the channel ends (by itself or halted): reported to the
    // manager on the calling thread, as the mixer's audio thread would.
    void Finish(int channel) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // An empty channel is ignored, so each play is reported at most once, however often
            // Finish is called.
            if (channel < 0 || channel >= kChannels || !channelChunk[channel]) return;
            channelChunk[channel] = nullptr;
            panning.erase(channel);
        }
        if (manager) manager->OnChannelFinished(channel);
    }

    bool Playing(int channel) {
        std::lock_guard<std::mutex> lock(mutex);
        return channelChunk[channel] != nullptr;
    }
    Mix_Chunk* ChunkOn(int channel) {
        std::lock_guard<std::mutex> lock(mutex);
        return channelChunk[channel];
    }
    int VolumeOf(Mix_Chunk* chunk) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = volumes.find(chunk);
        // -1 means that no volume was set for the chunk or that it has been freed.
        return it == volumes.end() ? -1 : it->second;
    }
    // (-1, -1) when the channel has no panning.
    std::pair<int, int> PanningOf(int channel) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = panning.find(channel);
        return it == panning.end() ? std::make_pair(-1, -1) : it->second;
    }
    size_t LiveChunks() {
        std::lock_guard<std::mutex> lock(mutex);
        return liveChunks.size();
    }

    // --- music
    Mix_Music* LoadMusic(const std::string& path) override {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waiting gives up the mutex, so the main thread can go on using the mixer while a
            // worker is held here. The load event is logged after the gate, so it appears when the
            // load completes, not when it was asked for.
            loadGate.wait(lock, [this] { return !holdLoads; });
        }
        // "res/audio/music/Menu.ogg" becomes "Menu.ogg" and then "Menu". Without a slash, npos + 1
        // wraps to 0 and the whole path is kept.
        std::string file = path.substr(path.find_last_of('/') + 1);
        file = file.substr(0, file.find('.'));
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("load " + file);
        if (missing.count(path)) return nullptr;
        Track* track = new Track{file};
        liveTracks.insert(track);
        return reinterpret_cast<Mix_Music*>(track);
    }
    void FreeMusic(Mix_Music* music) override {
        std::lock_guard<std::mutex> lock(mutex);
        Track* track = reinterpret_cast<Track*>(music);
        EXPECT_EQ(liveTracks.erase(track), 1u) << "a track freed twice or never loaded";
        // Only the track that is playing can stall; one that was loaded but never started may be
        // freed during another's fade.
        if (track == playing) {
            // SDL_mixer would wait here for the fade-out to end.
            EXPECT_FALSE(fadingOut) << "freed " << track->file << " while it fades out";
            playing = nullptr;
        }
        events.push_back("free " + track->file);
        delete track;
    }
    void PlayMusic(Mix_Music* music, int loops) override { Start(music, loops, "play "); }
    void FadeInMusic(Mix_Music* music, int loops, int ms) override {
        Start(music, loops, "fadein " + std::to_string(ms) + " ");
    }
    void FadeOutMusic(int ms) override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("fadeout " + std::to_string(ms));
        // With nothing playing the call is logged but no fade begins, so MusicFadingOut stays
        // false.
        if (playing) fadingOut = true;
    }
    void HaltMusic() override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("halt");
        // Also ends a running fade, which is why a track may be freed straight after a halt.
        playing = nullptr;
        fadingOut = false;
    }
    void VolumeMusic(int volume) override { Event("volume " + std::to_string(volume)); }
    void RewindMusic() override { Event("rewind"); }
    void SetMusicPosition(double seconds) override {
        // A stream prints 12.5 as "12.5", where std::to_string would give "12.500000".
        std::ostringstream text;
        text << "position " << seconds;
        Event(text.str());
    }
    bool MusicFadingOut() override {
        std::lock_guard<std::mutex> lock(mutex);
        return fadingOut;
    }
    // The running fade-out reaches silence: the mixer stops that track.
    void EndFade() {
        std::lock_guard<std::mutex> lock(mutex);
        // The track stops but stays live until FreeMusic. Nothing is reported; the change shows
        // only through MusicFadingOut.
        if (fadingOut) playing = nullptr;
        fadingOut = false;
    }
    void HoldLoads(bool hold) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            holdLoads = hold;
        }
        loadGate.notify_all();
    }
    std::vector<std::string> TakeEvents() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::string PlayingTrack() {
        std::lock_guard<std::mutex> lock(mutex);
        return playing ? playing->file : std::string();
    }
    size_t LiveTracks() {
        std::lock_guard<std::mutex> lock(mutex);
        return liveTracks.size();
    }

    // --- effect and device
    void RegisterPostEffect(Mix_EffectFunc_t effect, void* parameters) override {
        ++registrations;
        postEffect = effect;
        postParameters = parameters;
    }
    void UnregisterPostEffect(Mix_EffectFunc_t effect) override {
        ++unregistrations;
        if (effect == postEffect) postEffect = nullptr;
    }
    void CloseAudio() override {
        Event("close");
        // Sounds still on a channel are reported to the manager during the close. Finish takes the
        // mutex itself, so it is locked only after this loop.
        for (int c = 0; c < kChannels; ++c) Finish(c);
        std::lock_guard<std::mutex> lock(mutex);
        playing = nullptr;
        fadingOut = false;
        // Never reset: from here on, playing, halting or panning a channel fails the test.
        closed = true;
    }
    void Quit() override { Event("quit"); }

    // Holds full paths, compared exactly with the path passed to the load call.
    std::set<std::string> missing;  // paths that do not load
    std::function<void()> onLoadChunk;
    std::vector<std::string> loadedPaths;
    std::vector<int> halted;
    std::map<int, int> channelLoops;
    int registrations = 0;
    int unregistrations = 0;
    Mix_EffectFunc_t postEffect = nullptr;
    void* postParameters = nullptr;

private:
    // Takes the mutex, so it must not be called while it is held.
    void Event(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(text);
    }
    void Start(Mix_Music* music, int loops, const std::string& verb) {
        std::lock_guard<std::mutex> lock(mutex);
        Track* track = reinterpret_cast<Track*>(music);
        EXPECT_FALSE(fadingOut) << "started " << track->file << " while a fade-out runs: the mixer would stall";
        // Music is always expected to loop without end.
        EXPECT_EQ(loops, -1);
        playing = track;
        events.push_back(verb + track->file);
    }

    std::mutex mutex;
    std::condition_variable loadGate;
    bool holdLoads = false;
    AudioManager* manager = nullptr;
    Mix_Chunk* channelChunk[kChannels] = {};
    std::map<Mix_Chunk*, int> volumes;
    std::map<int, std::pair<int, int>> panning;
    std::set<Mix_Chunk*> liveChunks;
    std::set<Track*> liveTracks;
    std::vector<std::string> events;
    // Null or a member of liveTracks: freeing the track clears it, so it never dangles.
    Track* playing = nullptr;
    bool fadingOut = false;
    bool closed = false;
};
