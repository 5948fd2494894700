// The gamepad cursor without a window: when it shows, what look it takes,
// its show and hide tweens, how the stick moves it, when its ring is drawn
// again, and that nothing of it outlives it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "ui/GamepadCursor.h"
#include "ui/UiTestSupport.h"

namespace {

using ui_test::UiTest;

class GamepadCursorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SwitchMode(2);
        SettleMode();
        CursorHint = 0;
        Stick(0.0f, 0.0f);
        Trigger(false);
    }
    void TearDown() override {
        Stick(0.0f, 0.0f);
        Trigger(false);
        CursorHint = 0;
        input->gamepadCursorPosition = glm::vec2(0.0f);
        UiTest::TearDown();
    }
    // The left stick after the dead zone, as the events leave it.
    void Stick(float x, float y) {
        input->controller.axes[0] = x;
        input->controller.axes[1] = y;
    }
    // The left trigger that holds CURSOR_STICK.
    void Trigger(bool held) { input->controller.axes[4] = held ? 1.0f : 0.0f; }
    void Frames(GamepadCursor& cursor, int count) {
        for (int i = 0; i < count; ++i) {
            AdvanceTweens(1.0f / 60.0f);
            cursor.Update(1.0f / 60.0f);
        }
    }
};

TEST_F(GamepadCursorTest, ItShowsOnlyWithTheControllerUnlessForcedAndForcedHiddenWins) {
    struct Case {
        bool forcedHidden, forcedVisible;
        int mode;
        bool visible;
    };
    const Case cases[] = {
        {false, false, 2, true}, {false, false, 0, false}, {false, true, 0, true},
        {true, true, 2, false},  {true, false, 2, false},  {true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forcedHidden << c.forcedVisible << " mode " << c.mode);
        GamepadCursor cursor;
        cursor.forcedHidden = c.forcedHidden;
        cursor.forcedVisible = c.forcedVisible;
        input->inputMode = c.mode;
        Stick(1.0f, 0.0f);
        cursor.Update(1.0f / 60.0f);
        EXPECT_EQ(cursor.visible, c.visible);
        // Hidden, it does nothing else: it neither moves nor publishes.
        EXPECT_EQ(cursor.position.x > 0.0f, c.visible);
    }

    // The mouse hides it in the frame it moves; the controller brings it
    // back in the look it had.
    input->inputMode = 2;
    Stick(0.0f, 0.0f);
    GamepadCursor cursor;
    CursorHint = 1;
    cursor.Update(1.0f / 60.0f);
    ASSERT_EQ(cursor.GetState(), GamepadCursor::HOVER);
    SwitchMode(0);
    cursor.Update(1.0f / 60.0f);
    EXPECT_FALSE(cursor.visible);
    SwitchMode(2);
    cursor.Update(1.0f / 60.0f);
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::HOVER);
}

TEST_F(GamepadCursorTest, ShowAndHideTweenWithTheBackCurveAndAHiddenCursorIgnoresTheHint) {
    GamepadCursor cursor;
    EXPECT_FLOAT_EQ(cursor.material.alpha, 1.0f);  // made visible at full size
    cursor.Hide(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cursor.material.alpha, 0.0f);
    EXPECT_EQ(cursor.scale, glm::vec2(0.0f));

    const size_t tweens = Tweener::GetInstance()->Count();
    cursor.Show(0.0f, 0.5f);
    cursor.Show(0.0f, 0.5f);
    cursor.Hide(0.0f, 0.5f);
    EXPECT_EQ(Tweener::GetInstance()->Count(), tweens + 1) << "requests during a tween are ignored";
    EXPECT_TRUE(cursor.IsTweening());
    AdvanceTweens(0.25f);
    EXPECT_GT(cursor.scale.x, 0.5f);
    // An instant hide acts even mid-tween; the tween still ends and its end
    // sets the state from the alpha it leaves.
    cursor.Hide(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cursor.material.alpha, 0.0f);
    EXPECT_EQ(cursor.scale, glm::vec2(0.0f));
    AdvanceTweens(0.3f);
    EXPECT_FALSE(cursor.IsTweening());
    EXPECT_EQ(cursor.GetState(), GamepadCursor::IDLE);
    EXPECT_FLOAT_EQ(cursor.material.alpha, 1.0f);

    // A hide that ends below alpha 0.1 leaves it hidden, whatever is under it.
    cursor.Hide(0.0f, 0.5f);
    AdvanceTweens(0.6f);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::HIDDEN);
    CursorHint = 1;
    Frames(cursor, 5);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::HIDDEN);
    cursor.Show(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cursor.material.alpha, 0.25f);
    EXPECT_EQ(cursor.scale, glm::vec2(1.0f));
    Frames(cursor, 2);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::HIDDEN) << "only a show tween's end shows it again";

    // A delayed show waits for its delay, then tweens.
    cursor.Show(1.0f, 0.5f);
    AdvanceTweens(0.9f);
    EXPECT_FALSE(cursor.IsTweening());
    AdvanceTweens(0.2f);
    AdvanceTweens(0.01f);  // the engine runs a call in the update after its delay
    EXPECT_TRUE(cursor.IsTweening());
    AdvanceTweens(0.6f);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::IDLE);
    cursor.Update(1.0f / 60.0f);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::HOVER);
    CursorHint = 3;
    cursor.Update(1.0f / 60.0f);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::BLOCKED);
}

TEST_F(GamepadCursorTest, TheStickMovesItAbsolutelyRelativelyOrNearItsAnchor) {
    for (glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(800, 600)}) {
        SCOPED_TRACE(testing::Message() << window.x << " x " << window.y);
        SetWindow(window.x, window.y);
        const glm::vec2 reach(0.85f * window.x / 2.0f, 0.85f * window.y / 2.0f);

        // Absolute: a full deflection held brings it toward the reach.
        GamepadCursor cursor;
        Stick(1.0f, 0.0f);
        Frames(cursor, 240);
        EXPECT_NEAR(cursor.position.x, reach.x, reach.x * 0.001f);
        EXPECT_NEAR(cursor.position.y, 0.0f, 1e-3f);
        EXPECT_EQ(input->gamepadCursorPosition, cursor.position);
        EXPECT_EQ(cursor.aimOffset, glm::vec2(640.0f, 0.0f));
        Stick(0.0f, 1.0f);
        Frames(cursor, 240);
        EXPECT_NEAR(cursor.position.y, reach.y, reach.y * 0.001f);
        // Released, it glides back at a fifth of the pace.
        Stick(0.0f, 0.0f);
        const float before = cursor.position.y;
        Frames(cursor, 1);
        EXPECT_NEAR(cursor.position.y, before * (1.0f - 0.075f / 5.0f), 0.01f);

        // Relative: the trigger held, it stops at the reach and stays where
        // the stick leaves it.
        GamepadCursor relative;
        Trigger(true);
        Stick(-1.0f, 0.0f);
        Frames(relative, 10);
        EXPECT_NEAR(relative.position.x, -reach.x * 0.5f, 0.01f);
        EXPECT_NEAR(relative.aimOffset.x, -640.0f, 1e-3f);
        EXPECT_EQ(relative.aimOffset.y, 0.0f);
        Frames(relative, 100);
        EXPECT_FLOAT_EQ(relative.position.x, -reach.x);
        Stick(0.0f, 0.0f);
        Frames(relative, 30);
        EXPECT_FLOAT_EQ(relative.position.x, -reach.x);
        Trigger(false);

        // Anchored: a fifth of the stick's reach around the anchor.
        GamepadCursor anchoredCursor;
        anchoredCursor.anchored = true;
        anchoredCursor.anchor = glm::vec2(0.5f, -0.5f);
        Frames(anchoredCursor, 300);
        EXPECT_NEAR(anchoredCursor.position.x, 0.4f * reach.x, 0.5f);
        EXPECT_NEAR(anchoredCursor.position.y, -0.4f * reach.y, 0.5f);

        // Frozen: the stick does nothing.
        GamepadCursor frozen;
        frozen.frozen = true;
        Stick(1.0f, 1.0f);
        Frames(frozen, 30);
        EXPECT_EQ(frozen.position, glm::vec2(0.0f));
        Stick(0.0f, 0.0f);
    }
}

TEST_F(GamepadCursorTest, EachChangeOfLookTurnsTheRingAndItsShapeEasesToTheState) {
    GamepadCursor cursor;
    cursor.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cursor.rotation, 0.0f);
    EXPECT_NEAR(cursor.material.alpha, 1.0f + (0.25f - 1.0f) * 0.1f, 1e-5f);

    CursorHint = 3;
    cursor.Update(1.0f / 60.0f);
    EXPECT_EQ(cursor.GetState(), GamepadCursor::BLOCKED);
    EXPECT_NEAR(cursor.rotation, 1.0471976f, 1e-6f);
    EXPECT_NEAR(cursor.GetRingRadius(), 24.0f + 8.0f * 0.1f, 1e-4f);
    EXPECT_NEAR(cursor.GetRingThickness(), 3.0f + 0.1f, 1e-4f);
    cursor.Update(1.0f / 60.0f);
    EXPECT_NEAR(cursor.rotation, 1.0471976f * 0.8f, 1e-5f) << "twice the easing while blocked";
    // Blocked, its alpha rises even during a show tween.
    cursor.Hide(0.0f, 0.0f);
    cursor.StartTween(10.0f, 1.0f);
    cursor.Update(1.0f / 60.0f);
    EXPECT_GT(cursor.material.alpha, 0.09f);

    CursorHint = 1;
    cursor.Update(1.0f / 60.0f);
    EXPECT_NEAR(cursor.rotation, 1.0471976f, 1e-6f);
    const float alpha = cursor.material.alpha;
    cursor.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cursor.material.alpha, alpha) << "hovered, the tween owns the alpha";
    for (int i = 0; i < 200; ++i) cursor.Update(1.0f / 60.0f);
    EXPECT_NEAR(cursor.GetRingRadius(), 28.0f, 1e-3f);
    EXPECT_NEAR(cursor.GetRingThickness(), 3.0f, 1e-3f);
}

TEST_F(GamepadCursorTest, TheRingIsDrawnAgainOnlyWhenItsShapeChanges) {
    ShaderLibrary::GetInstance()->BuildShaders();
    {
        SceneManager scene;
        auto* cursor = new GamepadCursor();
        scene.AddEntity2D(cursor);
        gl.Take();
        cursor->Update(1.0f / 60.0f);
        EXPECT_EQ(cursor->GetRedrawCount(), 1);
        std::vector<std::string> calls = gl.Take();
        EXPECT_EQ(CountPrefix(calls, "Clear("), 1u);
        EXPECT_EQ(CountPrefix(calls, "DrawArrays("), 12u) << "a shadow and a ring of six sides each";
        for (int i = 0; i < 20; ++i) cursor->Update(1.0f / 60.0f);
        EXPECT_EQ(cursor->GetRedrawCount(), 1) << "at rest nothing is drawn";
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawArrays("), 0u);

        // Blocked: a red cross besides; the shape eases, drawn each frame
        // until it has settled to the float.
        CursorHint = 3;
        cursor->Update(1.0f / 60.0f);
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawArrays("), 14u);
        long settled = 0;
        for (int i = 0; i < 600; ++i) cursor->Update(1.0f / 60.0f);
        settled = cursor->GetRedrawCount();
        for (int i = 0; i < 60; ++i) cursor->Update(1.0f / 60.0f);
        EXPECT_EQ(cursor->GetRedrawCount(), settled);
        EXPECT_LT(settled, 400);
    }
    ShaderLibrary::GetInstance()->Release();
}

TEST_F(GamepadCursorTest, WithoutTheScenesHalfSizeCopyTheAssistStaysAtRest) {
    SceneManager scene;
    auto* cursor = new GamepadCursor();
    scene.AddEntity2D(cursor);
    Stick(0.3f, 0.2f);
    for (bool copyOn : {false, true}) {
        scene.halfCopyOn = copyOn;  // switched on but never made: still nothing to read
        gl.Take();
        Frames(*cursor, 10);
        EXPECT_EQ(cursor->GetNudge(), glm::vec2(0.0f));
        EXPECT_EQ(CountPrefix(gl.Take(), "ReadPixels("), 0u);
    }
    // With a copy the read starts; the buffer it maps was filled a frame ago.
    scene.halfFrameCopy = new Framebuffer();
    scene.halfFrameCopy->Create(640, 360, true, false);
    gl.Take();
    Frames(*cursor, 2);
    std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "ReadPixels("), 2u);
    EXPECT_EQ(CountPrefix(calls, "MapBufferRange("), 1u) << "nothing to map in the first frame";
    // Holding CURSOR_STICK switches it off.
    Trigger(true);
    Frames(*cursor, 1);
    EXPECT_EQ(CountPrefix(gl.Take(), "ReadPixels("), 0u);
}

TEST_F(GamepadCursorTest, ACursorDeletedMidTweenLeavesNothingThatReachesIt) {
    auto* cursor = new GamepadCursor();
    cursor->Show(0.0f, 0.5f);
    AdvanceTweens(0.1f);
    delete cursor;
    AdvanceTweens(1.0f);

    cursor = new GamepadCursor();
    cursor->Hide(0.5f, 0.5f);  // the delayed start is pending
    delete cursor;
    AdvanceTweens(2.0f);
}

}  // namespace
