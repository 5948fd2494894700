#include "ui/MainMenuState.h"

#include "audio/AudioManager.h"

MainMenuState::MainMenuState(int flag) : PlaceholderState("MainMenuState", 0.12f, 0.10f, 0.16f), flag(flag != 0) {
    // Until the real menu exists, its first level's music makes the game heard.
    AudioManager::PlayMusic(4, false, 0.0f, 1.0f, 0.0f);
}
