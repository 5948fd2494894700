/*
 * Loads once per suite what game states need, then lets a test advance them frame by frame through
 * Step. InputState reads the static keys array through ReadKeys; SetUp clears it and connects it
 * before each test, so no key stays held from the test before.
 */
#include "support/StateGlSuite.h"

#include <SDL2/SDL_ttf.h>

#include <cstring>

#include "app/InputBindings.h"
#include "app/Tweener.h"
#include "menus/PauseState.h"
#include "render/ResourceManager.h"

Uint8 StateGlSuite::keys[InputState::kKeyCount];
SceneGlWindow* StateGlSuite::window = nullptr;

namespace {

double g_now = 1.0e10;

const Uint8* ReadKeys(int* count) {
    *count = InputState::kKeyCount;
    return StateGlSuite::keys;
}

}  // namespace

void StateGlSuite::SetUpTestSuite() {
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    ASSERT_EQ(TTF_Init(), 0);
    LoadInputBindings();
    // As start-up connects it.
    State::SetPauseMenuMaker(&PauseState::Make);
    window = new SceneGlWindow(128, 72);
}

void StateGlSuite::TearDownTestSuite() {
    delete window;
    window = nullptr;
    InputState::GetInstance()->SetKeyboardSource(nullptr);
}

void StateGlSuite::SetUp() {
    ASSERT_TRUE(window->Ok());
    std::memset(keys, 0, sizeof keys);
    InputState::GetInstance()->SetKeyboardSource(&ReadKeys);
}

void StateGlSuite::Step(StateManager& manager, float dt) {
    InputState::GetInstance()->Update();
    // The clock counts milliseconds and dt seconds: a step of 0.5 adds 500.
    g_now += dt * 1000.0;
    Tweener::GetInstance()->Update(g_now);
    manager.Update(dt);
}
