// The control prompts drawn for real: the first-person prompts show their
// icon beside their text, never over it, on the side the prompt names.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "support/SceneGlWindow.h"
#include "ui/Instruction.h"

namespace {

constexpr int kW = 640, kH = 360;

// The columns and rows a picture's lit pixels span; empty when none.
struct Ink {
    int left = kW, right = -1, top = kH, bottom = -1;
    bool Empty() const { return right < left; }
};

class InstructionGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kW, kH);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(TTF_Init(), 0);
        LocalStringDatabase::GetInstance()->Load();
        InputState::GetInstance()->inputMode = 0;
        NewScene();
    }
    void TearDown() override {
        scene.reset();
        TTF_Quit();
    }
    // A scene of nothing but what the test adds, black behind.
    void NewScene() {
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->noiseOn = false;
        scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Shown in full: the fade has run.
    void Open(Instruction* prompt) {
        prompt->Show();
        for (int i = 0; i < 70; ++i) {
            now += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(now);
            scene->Update(1.0f / 60.0f);
        }
    }
    Ink Draw() {
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
        std::vector<unsigned char> pixels(static_cast<size_t>(kW * kH * 4));
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kW, kH, GL_RGBA, pixels.data());
        Ink ink;
        for (int i = 0; i < kW * kH; ++i) {
            if (pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2] < 300) continue;
            const int x = i % kW, y = kH - 1 - i / kW;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
        return ink;
    }

    static SceneGlWindow* window;
    double now = 1.0e13;  // ahead of any clock an earlier test left the tween engine on
    std::unique_ptr<SceneManager> scene;
};
SceneGlWindow* InstructionGlTest::window = nullptr;

// Drawn alone, the icon and the text of each first-person prompt cover
// columns that do not meet: the move icon left of "Move", the look icon
// right of "Look around". Before, the icons stood 45 from the text's middle
// and covered its first or middle letters.
TEST_F(InstructionGlTest, TheFirstPersonPromptsShowTheirIconBesideTheText) {
    for (const int kind : {8, 9}) {
        SCOPED_TRACE(kind);
        NewScene();
        auto* prompt = new Instruction(kind);
        prompt->SetPosition(kind == 8 ? -152.0f : 152.0f, 100.0f);
        scene->AddEntity2D(prompt);
        Open(prompt);
        ASSERT_NE(prompt->GetIconSprite(), nullptr);
        prompt->GetIconSprite()->visible = false;
        const Ink text = Draw();
        prompt->GetIconSprite()->visible = true;
        prompt->GetTextSprite()->visible = false;
        const Ink icon = Draw();
        prompt->GetTextSprite()->visible = true;
        ASSERT_FALSE(text.Empty());
        ASSERT_FALSE(icon.Empty());
        if (kind == 8)
            EXPECT_LT(icon.right, text.left) << icon.right << " " << text.left;
        else
            EXPECT_GT(icon.left, text.right) << icon.left << " " << text.right;
        // Side by side, on one line.
        EXPECT_LT(icon.top, text.bottom);
        EXPECT_GT(icon.bottom, text.top);
    }
}

}  // namespace
