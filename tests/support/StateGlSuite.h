#pragma once
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/InputState.h"
#include "ui/StateManager.h"
#include "support/SceneGlWindow.h"

// Runs game states by hand in a small GL window: the content's manifest,
// fonts and input bindings loaded once per suite, a keyboard the test
// presses by writing into `keys`, and frames stepped on a clock of the
// test's own.
class StateGlSuite : public ::testing::Test {
public:
    static Uint8 keys[InputState::kKeyCount];
    // One frame as the loop runs it: input, the shared tween engine (whose
    // clock only moves forward, across tests too), then the states.
    static void Step(StateManager& manager, float dt);

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static SceneGlWindow* window;
};
