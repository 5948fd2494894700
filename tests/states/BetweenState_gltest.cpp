// The hub's continue prompt drawn for real: by the time a click can leave
// (the prompt fully open) it stands in the window, facing the camera, its
// text drawn at a size one reads, standing out from what lies right around
// it, and wavering no further than its letters can bear.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Random.h"
#include "app/Tweener.h"
#include "puzzles/HomeRadio.h"
#include "render/Color.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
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

// The pixels a part of the prompt drew: where the picture with it differs
// from the one without it.
using Mask = std::vector<bool>;

Mask Drawn(const Frame& with, const Frame& without) {
    Mask mask(static_cast<size_t>(kW * kH), false);
    for (int i = 0; i < kW * kH; ++i) {
        int change = 0;
        for (int c = 0; c < 3; ++c) change += std::abs(int(with[i * 4 + c]) - int(without[i * 4 + c]));
        mask[static_cast<size_t>(i)] = change >= 24;
    }
    return mask;
}

int Luminance(const Frame& f, int i) { return (2 * f[i * 4] + 5 * f[i * 4 + 1] + f[i * 4 + 2]) / 8; }

// How far the letters stand out from the pixels right around them (within 3
// pixels, letters excepted): their mean brightness less that of the
// surroundings, both as the picture shows them.
int Contrast(const Frame& picture, const Mask& letters) {
    long inside = 0, around = 0;
    int n = 0, m = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int i = y * kW + x;
            if (letters[static_cast<size_t>(i)]) {
                inside += Luminance(picture, i);
                ++n;
                continue;
            }
            bool near = false;
            for (int dy = -3; dy <= 3 && !near; ++dy)
                for (int dx = -3; dx <= 3 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && u < kW && v >= 0 && v < kH && letters[static_cast<size_t>(v * kW + u)];
                }
            if (!near) continue;
            around += Luminance(picture, i);
            ++m;
        }
    if (n == 0 || m == 0) return 0;
    return static_cast<int>(inside / n - around / m);
}

// How far, across the window, the drawn pixels lie from the nearest pixel
// of the rest picture in their row (or the nearest row that has one): the
// largest such distance.
int FarthestAcross(const Mask& drawn, const Mask& rest) {
    std::vector<std::vector<int>> columns(kH);
    for (int i = 0; i < kW * kH; ++i)
        if (rest[static_cast<size_t>(i)]) columns[static_cast<size_t>(i / kW)].push_back(i % kW);
    int farthest = 0;
    for (int i = 0; i < kW * kH; ++i) {
        if (!drawn[static_cast<size_t>(i)]) continue;
        const int x = i % kW, y = i / kW;
        int best = kW;
        for (int d = 0; d < kH && best == kW; ++d)
            for (const int row : {y - d, y + d})
                if (row >= 0 && row < kH)
                    for (const int c : columns[static_cast<size_t>(row)]) best = std::min(best, std::abs(c - x));
        farthest = std::max(farthest, best);
    }
    return farthest;
}

int Width(const Mask& mask) {
    int left = kW, right = -1;
    for (int i = 0; i < kW * kH; ++i)
        if (mask[static_cast<size_t>(i)]) left = std::min(left, i % kW), right = std::max(right, i % kW);
    return right - left + 1;
}

// Every draw pushes as far as the prompt ever does.
int Highest() { return 254; }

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
        SetRandomSource(nullptr);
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
// the cameras of hubs 0 and 3: nothing of it was seen, yet a click left. In
// hub 1 its white letters stood before this visit's lens holder, which the
// lit room shows white, and could not be told from it. And the letters
// were pushed by a reach measured against the icon, a quarter of their
// width, which broke them into specks.
TEST_F(HubPromptGlTest, ThePromptIsOnScreenAndReadableBeforeAClickCanLeave) {
    // Grey halfway: a displacement map that pushes nothing, for the prompt
    // at rest.
    Texture2D still;
    ASSERT_TRUE(still.SetPixels(1, 1, {128, 128, 128}, GL_RGB));
    for (const unsigned hub : {0u, 1u, 2u, 3u}) {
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

        // Stand-ins for the text's picture: its letters in black, and a bar
        // two pixels wide down its middle.
        Texture2D* picture = text->material.diffuseTexture;
        std::unique_ptr<Texture2D> black(Texture2D::FromText(36, Color(0.0f, 0.0f, 0.0f, 1.0f), -1,
                                                             GetLocalString("BETWEEN_INSTRUCTION"), "PoetsenOne"));
        ASSERT_TRUE(black);
        ASSERT_EQ(black->width, picture->width);
        const int w = picture->width, h = picture->height;
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2 - 1; x <= w / 2; ++x)
                for (int c = 0; c < 4; ++c) pixels[static_cast<size_t>((y * w + x) * 4 + c)] = 255;
        Texture2D bar;
        ASSERT_TRUE(bar.SetPixels(w, h, pixels, GL_RGBA));

        // The letters alone at rest, as drawn and in black: where either
        // differs from the picture without them are the letters, whatever
        // lies behind.
        icon->visible = false;
        Texture2D* map = text->material.displaceTexture;
        text->material.displaceTexture = &still;
        manager.Draw();
        const Frame letters = ReadFrame();
        text->material.diffuseTexture = black.get();
        manager.Draw();
        const Mask inBlack = Drawn(ReadFrame(), none);
        text->material.diffuseTexture = picture;
        text->material.displaceTexture = map;
        Mask rest = Drawn(letters, none);
        for (size_t i = 0; i < rest.size(); ++i) rest[i] = rest[i] || inBlack[i];
        // Readable: as drawn, they stand out from what lies right around them.
        EXPECT_GT(std::count(rest.begin(), rest.end(), true), 100);
        const int contrast = Contrast(letters, rest);
        EXPECT_GT(std::abs(contrast), 70) << contrast;

        // The bar in place of the text, pushed as far as the prompt pushes
        // (over a stretch of its scrolling map), keeps within a tenth of the
        // text's width of its place at rest: about a letter's width, which
        // the eye still reads through.
        text->material.diffuseTexture = &bar;
        SetRandomSource(&Highest);
        int farthest = 0;
        for (int step = 0; step < 8; ++step) {
            // The room moves on with each step: each look has its own
            // picture without the bar.
            text->visible = false;
            manager.Draw();
            const Frame bare = ReadFrame();
            text->visible = true;
            text->material.displaceTexture = &still;
            manager.Draw();
            const Mask barAtRest = Drawn(ReadFrame(), bare);
            text->material.displaceTexture = map;
            manager.Draw();
            farthest = std::max(farthest, FarthestAcross(Drawn(ReadFrame(), bare), barAtRest));
            Step(0.02f);
        }
        SetRandomSource(nullptr);
        text->material.diffuseTexture = picture;
        icon->visible = true;
        EXPECT_LE(farthest, Width(rest) / 10 + 1) << Width(rest);
    }
    manager.Clear();
}

}  // namespace
