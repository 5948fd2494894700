// The hub's continue prompt drawn for real: by the time a click can leave
// (the prompt fully open) it stands in the window, facing the camera, its
// text drawn at a size one reads.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "puzzles/HomeRadio.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "states/BetweenState.h"
#include "support/SceneGlWindow.h"
#include "ui/AudioSequencer.h"
#include "ui/StateManager.h"
#include "world/InWorldInstruction.h"

namespace {

// The game's 1280 x 720 at half its pixels.
constexpr int kW = 640, kH = 360;

Uint8 keys[InputState::kKeyCount];
const Uint8* ReadKeys(int* count) {
    *count = InputState::kKeyCount;
    return keys;
}

using Frame = std::vector<unsigned char>;

Frame ReadFrame() {
    Frame pixels(static_cast<size_t>(kW * kH * 4));
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ReadPixels(0, 0, kW, kH, GL_RGBA, pixels.data());
    return pixels;
}

// Where two pictures differ: the pixels a part of the prompt drew.
struct Difference {
    int count = 0, left = kW, right = -1, top = kH, bottom = -1;
};

Difference Compare(const Frame& with, const Frame& without) {
    Difference d;
    for (int i = 0; i < kW * kH; ++i) {
        int change = 0;
        for (int c = 0; c < 3; ++c) change += std::abs(int(with[i * 4 + c]) - int(without[i * 4 + c]));
        if (change < 90) continue;
        const int x = i % kW, y = kH - 1 - i / kW;
        ++d.count;
        d.left = std::min(d.left, x), d.right = std::max(d.right, x);
        d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
    return d;
}

class HubPromptGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kW, kH);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        InputState::GetInstance()->SetKeyboardSource(nullptr);
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(TTF_Init(), 0);
        LocalStringDatabase::GetInstance()->Load();
        LoadInputBindings();
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
        InputState::GetInstance()->inputMode = 0;
        std::memset(keys, 0, sizeof keys);
        InputState::GetInstance()->SetKeyboardSource(&ReadKeys);
    }
    void TearDown() override {
        manager.Clear();
        GameIO::GetInstance()->Erase();
        TTF_Quit();
    }
    void Step(float dt) {
        InputState::GetInstance()->Update();
        now += dt * 1000.0;
        Tweener::GetInstance()->Update(now);
        manager.Update(dt);
    }

    static SceneGlWindow* window;
    // Ahead of any clock an earlier test left the tween engine on.
    double now = 1.0e13;
    StateManager manager;
};
SceneGlWindow* HubPromptGlTest::window = nullptr;

// Before, the prompt kept the turn it was built with and showed its back to
// the cameras of hubs 0 and 3: nothing of it was seen, yet a click left.
// Hub 1 is left out: there the prompt stands before this visit's lens
// holder, which the lit room shows white, and these pixels cannot tell
// white letters from it.
TEST_F(HubPromptGlTest, ThePromptIsOnScreenBeforeAClickCanLeave) {
    for (const unsigned hub : {0u, 2u, 3u}) {
        SCOPED_TRACE(hub);
        manager.Clear();
        auto* state = new BetweenState(hub, "spiralFactory", false);
        manager.PushState(state);
        for (int i = 0; i < 50; ++i) Step(0.02f);
        state->GetRadio()->used = true;
        state->GetRadio()->state = HomeRadio::PLAYING;
        // Space through the radio's lines to the prompt's cue.
        for (int i = 0; i < 200 && !state->GetContinuePrompt(); ++i) {
            keys[SDL_SCANCODE_SPACE] = 1;
            Step(0.02f);
            keys[SDL_SCANCODE_SPACE] = 0;
            Step(0.02f);
        }
        InWorldInstruction* prompt = state->GetContinuePrompt();
        ASSERT_NE(prompt, nullptr);
        // The first frame in which a click would leave.
        for (int i = 0; i < 200 && prompt->GetState() != EnumDefinitions::INSTRUCTION_OPENED; ++i) Step(0.02f);
        ASSERT_EQ(prompt->GetState(), EnumDefinitions::INSTRUCTION_OPENED);
        ASSERT_FALSE(state->IsLeaving());

        Entity3D* text = prompt->GetTextChild();
        Entity3D* icon = prompt->GetIconChild();
        manager.Draw();
        const Frame whole = ReadFrame();
        text->visible = false;
        manager.Draw();
        const Frame iconOnly = ReadFrame();
        icon->visible = false;
        manager.Draw();
        const Frame none = ReadFrame();
        text->visible = icon->visible = true;

        const Difference all = Compare(whole, none);
        const Difference words = Compare(whole, iconOnly);
        // Seen, and wholly inside the window.
        EXPECT_GT(all.count, 150);
        EXPECT_GT(all.left, 0);
        EXPECT_LT(all.right, kW - 1);
        EXPECT_GT(all.top, 0);
        EXPECT_LT(all.bottom, kH - 1);
        // Its text at a size one reads.
        EXPECT_GT(words.right - words.left, 30) << words.left << " " << words.right;
        EXPECT_GT(words.bottom - words.top, 5) << words.top << " " << words.bottom;
    }
    manager.Clear();
}

}  // namespace
