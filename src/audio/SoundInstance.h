#pragma once
#include <SDL2/SDL_mixer.h>

#include <cstdint>

// One play of a sound: its decoded chunk (owned) and the mixer channel it
// sounds on, -1 when it has none. A one-shot's record also carries the
// number of its play, which its handle names.
struct SoundInstance {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    uint64_t id = 0;
};
