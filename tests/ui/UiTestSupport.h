#pragma once
// A window-less stage for the widgets and dialogs: GL calls recorded, fonts
// open, the game's bindings loaded, and the one input state driven by hand
// (keyboard from a table of our own, mouse and mode set directly).
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstring>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "support/RecordingGL.h"

namespace ui_test {

inline Uint8 keys[InputState::kKeyCount];

inline const Uint8* ReadKeys(int* count) {
    *count = InputState::kKeyCount;
    return keys;
}

constexpr int kEnter = SDL_SCANCODE_RETURN;
constexpr int kEscape = SDL_SCANCODE_ESCAPE;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        LoadInputBindings();
        LocalStringDatabase::GetInstance()->Load();
        savedWidth = WindowWidth;
        savedHeight = WindowHeight;
        SetWindow(1280, 720);
        std::memset(keys, 0, sizeof keys);
        input = InputState::GetInstance();
        input->SetKeyboardSource(&ReadKeys);
        input->SetRelativeMouseSource([] { return SDL_FALSE; });
        std::memset(input->keysNow, 0, sizeof input->keysNow);
        std::memset(input->keysBefore, 0, sizeof input->keysBefore);
        input->inputMode = input->previousInputMode = 0;
        input->modeChanged = false;
        input->leftRaw = input->leftNow = input->leftBefore = false;
        MouseAt(-1000, -1000);
        CursorRequest = CURSOR_ARROW;
        clockMs = 1000.0;
        Tweener::GetInstance()->Update(clockMs);
    }

    void TearDown() override {
        input->SetKeyboardSource(nullptr);
        input->SetRelativeMouseSource(nullptr);
        input->inputMode = input->previousInputMode = 0;
        input->modeChanged = false;
        input->leftRaw = input->leftNow = input->leftBefore = false;
        std::memset(input->keysNow, 0, sizeof input->keysNow);
        std::memset(input->keysBefore, 0, sizeof input->keysBefore);
        WindowWidth = savedWidth;
        WindowHeight = savedHeight;
        TTF_Quit();
    }

    static void SetWindow(int w, int h) {
        WindowWidth = w;
        WindowHeight = h;
    }

    // Window pixels from the top-left corner.
    void MouseAt(float x, float y) { input->mousePosition = input->previousMousePosition = glm::vec2(x, y); }
    // The frame in which the button goes down (down now, up before).
    void ButtonDownThisFrame() {
        input->leftBefore = false;
        input->leftNow = input->leftRaw = true;
    }
    void ButtonHeld() { input->leftBefore = input->leftNow = input->leftRaw = true; }
    void ButtonUp() { input->leftBefore = input->leftNow = input->leftRaw = false; }
    // Freshly pressed in this frame, as the frame's snapshot would leave it.
    void KeyPressedThisFrame(int scancode) {
        input->keysBefore[scancode] = 0;
        input->keysNow[scancode] = 1;
        keys[scancode] = 1;
    }
    void KeysUp() {
        std::memset(keys, 0, sizeof keys);
        std::memset(input->keysNow, 0, sizeof input->keysNow);
        std::memset(input->keysBefore, 0, sizeof input->keysBefore);
    }
    // The mode the player's last device set; modeChanged for this frame only.
    void SwitchMode(int mode) {
        input->previousInputMode = input->inputMode;
        input->inputMode = mode;
        input->modeChanged = input->inputMode != input->previousInputMode;
    }
    void SettleMode() {
        input->previousInputMode = input->inputMode;
        input->modeChanged = false;
    }
    void AdvanceTweens(float seconds) {
        clockMs += seconds * 1000.0;
        Tweener::GetInstance()->Update(clockMs);
    }

    RecordingGL gl;
    InputState* input = nullptr;
    double clockMs = 0.0;
    int savedWidth = 0, savedHeight = 0;
};

}  // namespace ui_test
