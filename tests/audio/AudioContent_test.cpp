#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"
#include "support/TempDir.h"

namespace {

// The real mixer opened on SDL's dummy driver for one test.
struct Device {
    Device() {
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0;
    }
    ~Device() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok = false;
};

}  // namespace

// Every sound and track the game ships decodes through the real mixer (on
// the dummy driver), at the length it was made for.
TEST(AudioContent, ShippedSoundsAndTracksDecode) {
    Device device;
    ASSERT_TRUE(device.ok) << SDL_GetError() << Mix_GetError();
    const std::pair<const char*, double> sounds[] = {
        {"ui/button_hover", 0.12}, {"ui/button_select", 0.3}, {"interior/switch_off", 0.25}, {"Logo", 3.0},
        {"interior/door00", 1.0}, {"interior/door09", 1.0}, {"interior/rolldoor_open", 1.0},
        {"interior/rolldoor_close", 1.0}, {"interior/heavydoor_open", 2.0}, {"interior/heavydoor_close", 1.4},
        {"interior/secret_open", 0.9}, {"interior/elevator", 1.2}, {"interior/door_blocked", 0.4}};
    for (const auto& s : sounds) {
        const std::string path = std::string("res/audio/sound/") + s.first + ".ogg";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        EXPECT_NEAR(chunk->alen / 4.0 / 44100.0, s.second, 0.01) << path;
        Mix_FreeChunk(chunk);
    }
    for (const char* track : {"Menu", "Menu_warp1", "Menu_warp2", "Menu_warp3", "Menu_warp4", "Credits"}) {
        const std::string path = std::string("res/audio/music/") + track + ".ogg";
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << path;
        EXPECT_GE(Mix_MusicDuration(music), 13.0) << path;
        Mix_FreeMusic(music);
    }
}

// Empty, truncated and foreign files are silence, never a crash.
TEST(AudioContent, BadFilesAreSilence) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.File("res/audio/sound"));
    fs::create_directories(dir.File("res/audio/music"));
    const std::string ogg = ReadWholeFile("res/audio/sound/ui/button_select.ogg");
    ASSERT_GT(ogg.size(), 300u);
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""}, {"truncated", ogg.substr(0, 300)}, {"text", "not a sound at all\n"}};
    const char* tracks[] = {"Forest", "Road", "Coast"};  // states 1, 2, 3
    for (int i = 0; i < 3; ++i) {
        WriteWholeFile(dir.File(std::string("res/audio/sound/") + files[i].first + ".ogg"), files[i].second);
        WriteWholeFile(dir.File(std::string("res/audio/music/") + tracks[i] + ".ogg"), files[i].second);
    }
    ScopedWorkingDirectory cwd(dir.Path());
    Device device;
    ASSERT_TRUE(device.ok);
    Tweener tweener;
    AudioManager audio(*SdlMixer::GetInstance(), tweener);
    for (const auto& f : files) {
        EXPECT_FALSE(audio.StartSound(0, f.first, 1.0f, 0.0f)) << f.first;
        AudioLooper* looper = audio.AddLooper(f.first, true, 1.0f, 0.0f);
        EXPECT_EQ(looper->instance->chunk, nullptr) << f.first;
        audio.ReleaseLooper(looper);
    }
    for (int state = 1; state <= 3; ++state) {
        audio.SetMusicState(state, false, 0.0f, 1.0f, 0.0f);
        for (int i = 0; i < 200 && !audio.IsMusicWorkerIdle(); ++i) {
            audio.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        audio.Update();
        EXPECT_FALSE(Mix_PlayingMusic()) << state;
    }
    audio.Shutdown();
}
