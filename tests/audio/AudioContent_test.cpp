#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"
#include "support/LogCapture.h"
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

// Whoever opens a FIFO for reading waits for a writer. After the deadline
// this plays the writer, again and again until it is stopped, so that a
// reader stuck in a FIFO gets an empty file and the test ends; released
// tells that someone was stuck.
class FifoRelease {
public:
    FifoRelease(std::vector<std::string> fifos, std::chrono::seconds deadline)
        : worker([this, fifos, deadline] {
              const auto end = std::chrono::steady_clock::now() + deadline;
              while (!stop.load()) {
                  if (std::chrono::steady_clock::now() >= end) {
                      for (const std::string& fifo : fifos) {
                          const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                          if (fd >= 0) {
                              released.store(true);
                              close(fd);
                          }
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoRelease() {
        stop.store(true);
        worker.join();
    }
    std::atomic<bool> released{false};

private:
    std::atomic<bool> stop{false};
    std::thread worker;
};

// Updates until the music worker has finished (bounded).
void AwaitMusicWorker(AudioManager& audio) {
    for (int i = 0; i < 2000 && !audio.IsMusicWorkerIdle(); ++i) {
        audio.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    audio.Update();
}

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

// A FIFO named as a sound or a track is refused without being opened: a
// sound is opened on the main thread (the frame would stop) and a track on
// the worker that Shutdown waits for (the game could not quit). Every file
// that cannot be played is logged once by its name, however often it is
// asked for.
TEST(AudioContent, UnplayableFilesAreLoggedOnceByNameAndAFifoIsNeverOpened) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.File("res/audio/sound"));
    fs::create_directories(dir.File("res/audio/music"));
    // Tracks by state: 1 Forest, 2 Road, 3 Coast.
    const std::string fifos[] = {"res/audio/sound/fifo.ogg", "res/audio/music/Forest.ogg"};
    for (const std::string& fifo : fifos) ASSERT_EQ(mkfifo(dir.File(fifo).c_str(), 0600), 0) << fifo;
    WriteWholeFile(dir.File("res/audio/sound/damaged.ogg"), "not a sound at all\n");
    WriteWholeFile(dir.File("res/audio/music/Road.ogg"), "not a track at all\n");
    ScopedWorkingDirectory cwd(dir.Path());
    Device device;
    ASSERT_TRUE(device.ok);
    LogCapture log;
    FifoRelease release({dir.File(fifos[0]), dir.File(fifos[1])}, std::chrono::seconds(5));
    {
        Tweener tweener;
        AudioManager audio(*SdlMixer::GetInstance(), tweener);
        for (int round = 0; round < 2; ++round) {
            for (const char* name : {"fifo", "damaged", "gone"}) {
                EXPECT_FALSE(audio.StartSound(0, name, 1.0f, 0.0f)) << name;
                AudioLooper* looper = audio.AddLooper(name, true, 1.0f, 0.0f);
                EXPECT_EQ(looper->instance->chunk, nullptr) << name;
                audio.ReleaseLooper(looper);
            }
            for (int state = 1; state <= 3; ++state) {
                audio.SetMusicState(state, true, 0.0f, 1.0f, 0.0f);
                AwaitMusicWorker(audio);
                EXPECT_TRUE(audio.IsMusicWorkerIdle()) << state;
                EXPECT_FALSE(audio.IsMusicLoaded()) << state;
            }
        }
        audio.Shutdown();
    }
    EXPECT_FALSE(release.released.load()) << "a FIFO was opened and waited on";

    const std::vector<std::string> messages = log.Messages();
    const std::pair<const char*, const char*> expected[] = {
        {"sound file \"res/audio/sound/fifo.ogg\"", "is not a regular file"},
        {"sound file \"res/audio/sound/damaged.ogg\"", "cannot be decoded"},
        {"sound file \"res/audio/sound/gone.ogg\"", "does not exist"},
        {"music file \"res/audio/music/Forest.ogg\"", "is not a regular file"},
        {"music file \"res/audio/music/Road.ogg\"", "cannot be decoded"},
        {"music file \"res/audio/music/Coast.ogg\"", "does not exist"},
    };
    for (const auto& [file, why] : expected) {
        const auto naming = [file = std::string(file)](const std::string& m) { return m.find(file) != std::string::npos; };
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(), naming), 1) << file << "\n" << log.Text();
        const auto line = std::find_if(messages.begin(), messages.end(), naming);
        if (line != messages.end()) {
            EXPECT_NE(line->find(why), std::string::npos) << *line;
        }
    }
}
