// The gamepad cursor drawn for real: its ring texture (white ring, faint
// shadow, red cross when refused), the ring on the window at the cursor's
// place, and the assist drawn toward bright pixels of the scene's
// half-size copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Tweener.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "ui/GamepadCursor.h"

namespace {

constexpr int kSize = 256;

class GamepadCursorGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        LoadInputBindings();
        input = InputState::GetInstance();
        input->inputMode = input->previousInputMode = 2;
        input->controller.Reset();
        for (float& axis : input->controller.axes) axis = 0.0f;
        Build();
    }
    // A fresh scene holding a fresh cursor at the centre.
    void Build() {
        scene.reset();
        input->gamepadCursorPosition = glm::vec2(0.0f);
        scene = std::make_unique<SceneManager>();
        scene->Init();
        // A plain picture: nothing between the 2D layer and the window.
        scene->fogOn = false;
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        cursor = new GamepadCursor();
        scene->AddEntity2D(cursor);
    }
    void TearDown() override {
        scene.reset();
        CursorHint = 0;
        input->inputMode = input->previousInputMode = 0;
        input->gamepadCursorPosition = glm::vec2(0.0f);
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    // Frames with the hint the objects under the cursor would set.
    void Frames(int count, int hint) {
        for (int i = 0; i < count; ++i) {
            CursorHint = hint;
            scene->Update(1.0f / 60.0f);
            scene->Render(false, true);
        }
    }
    // The ring texture's texel at (x, y) from its top-left corner.
    Texel RingTexel(int x, int y) {
        Framebuffer& ring = cursor->GetRingFramebuffer();
        const std::vector<Texel> texels =
            ReadTexels(ring.colorTexture.GetTextureId(), GL_TEXTURE_2D, ring.width, ring.height);
        return texels[static_cast<size_t>((ring.height - 1 - y) * ring.width + x)];
    }
    // The brightest window pixel on the ray from the centre at angle a,
    // between the radii.
    static int BrightestOnRay(glm::vec2 centre, float a, float from, float to) {
        int best = 0;
        for (float r = from; r <= to; r += 1.0f) {
            const Texel t = ReadWindowPixel(static_cast<int>(centre.x + r * std::cos(a)),
                                            static_cast<int>(centre.y + r * std::sin(a)), kSize);
            best = std::max(best, int(t[0]) + int(t[1]) + int(t[2]));
        }
        return best;
    }

    InputState* input = nullptr;
    std::unique_ptr<SceneManager> scene;
    GamepadCursor* cursor = nullptr;
    LogCapture log;
};

TEST_F(GamepadCursorGlTest, TheRingTextureHoldsAWhiteHexagonOverAFaintShadowAndARedCrossWhenRefused) {
    Frames(200, 1);  // hovered: radius 28
    ASSERT_NEAR(cursor->GetRingRadius(), 28.0f, 0.01f);
    // Along +x the hexagon has a corner at 28; the shadow's at 30.8.
    const Texel ring = RingTexel(60 + 28, 60);
    EXPECT_GE(ring[0], 250);
    EXPECT_GE(ring[3], 250);
    const Texel shadow = RingTexel(60 + 31, 60);
    EXPECT_LT(shadow[0], 40);
    EXPECT_NEAR(shadow[3], 32, 8) << "black at an eighth of full";
    const Texel middle = RingTexel(60, 60);
    EXPECT_EQ(middle[3], 0) << "clear inside";
    const Texel outside = RingTexel(2, 2);
    EXPECT_EQ(outside[3], 0);

    Frames(200, 3);  // refused: radius 32 and a cross
    ASSERT_EQ(cursor->GetState(), GamepadCursor::BLOCKED);
    const Texel cross = RingTexel(60, 60);
    EXPECT_TRUE(NearRgb(cross, {255, 0, 0, 255})) << ShowRgb(cross);
    EXPECT_GE(cross[3], 250);
    const Texel diagonal = RingTexel(60 + 10, 60 + 10);
    EXPECT_TRUE(NearRgb(diagonal, {255, 0, 0, 255})) << ShowRgb(diagonal);
    EXPECT_GE(RingTexel(60 + 32, 60)[0], 250);
}

TEST_F(GamepadCursorGlTest, TheWindowShowsTheRingWhereTheCursorIs) {
    Frames(200, 1);
    const glm::vec2 centre(kSize / 2.0f, kSize / 2.0f);
    for (float a : {0.0f, 1.0472f, 3.1416f}) {
        EXPECT_GT(BrightestOnRay(centre, a, 18.0f, 38.0f), 500) << "a white corner at angle " << a;
        EXPECT_LT(BrightestOnRay(centre, a, 0.0f, 8.0f), 60) << "dark inside";
        EXPECT_LT(BrightestOnRay(centre, a, 50.0f, 90.0f), 60) << "dark beyond";
    }

    // The stick held to the left: the ring goes 0.85 of the half window
    // left and the picture follows.
    input->controller.axes[0] = -1.0f;
    Frames(240, 1);
    EXPECT_NEAR(cursor->position.x, -0.85f * kSize / 2.0f, 0.5f);
    const glm::vec2 left = centre + cursor->position;
    EXPECT_GT(BrightestOnRay(left, 0.0f, 18.0f, 38.0f), 500);
    EXPECT_LT(BrightestOnRay(centre, 0.0f, 18.0f, 38.0f), 60);
    input->controller.axes[0] = 0.0f;
}

TEST_F(GamepadCursorGlTest, TheAssistLeansTowardBrightPixelsOfTheHalfSizeCopy) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        Build();
        // A white block beside the cursor, where the samples to that side
        // (24 window pixels out) fall.
        auto* block = new Entity2D();
        block->SetPosition(side > 0 ? 12.0f : -40.0f, -28.0f);
        block->size = glm::vec2(28.0f, 56.0f);
        block->material.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        scene->AddEntity2D(block);
        scene->halfCopyOn = true;
        Frames(3, 0);
        EXPECT_NE(scene->halfFrameCopy, nullptr);
        Frames(30, 0);
        EXPECT_GT(cursor->GetNudge().x * side, 0.01f) << cursor->GetNudge().x;
        EXPECT_LT(std::fabs(cursor->GetNudge().y), std::fabs(cursor->GetNudge().x));
        // Holding CURSOR_STICK lets go of it.
        input->controller.axes[4] = 1.0f;
        Frames(1, 0);
        EXPECT_EQ(cursor->GetNudge(), glm::vec2(0.0f));
        input->controller.axes[4] = 0.0f;
    }
}

}  // namespace
