#pragma once
#include <SDL2/SDL_mixer.h>

// One play of a sound: its decoded chunk (owned) and the mixer channel it
// sounds on, -1 when it has none.
struct SoundInstance {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};
