#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

// Every sound and track the game ships decodes through the real mixer (on
// the dummy driver), at the length it was made for.
TEST(AudioContent, ShippedSoundsAndTracksDecode) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    struct Device {
        ~Device() {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } device;
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    const std::pair<const char*, double> sounds[] = {
        {"ui/button_hover", 0.12}, {"ui/button_select", 0.3}, {"interior/switch_off", 0.25}, {"Logo", 3.0}};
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
