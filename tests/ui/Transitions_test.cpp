// The fade's opacity and the warp's magnitude as the progress runs.
#include <gtest/gtest.h>

#include "scene/Entity2D.h"
#include "ui/FadeTransition.h"
#include "scene/SceneManager.h"
#include "ui/WarpTransition.h"
#include "support/RecordingGL.h"

namespace {

TEST(FadeTransitionTest, AlphaFollowsOneMinusProgressAndTheCompletingFrameLeavesIt) {
    RecordingGL gl;
    SceneManager scene;
    FadeTransition fade(&scene, Color(0, 0, 1, 1));
    fade.duration = 0.5f;
    EXPECT_EQ(fade.quad->material.color.a, 0.0f);
    EXPECT_EQ(fade.quad->material.color.b, 1.0f);

    fade.Trigger(0, false);
    int updates = 0;
    float last = 1.0f;
    while (fade.active && updates < 100) {
        fade.Update(1.0f / 60.0f);
        ++updates;
        if (fade.active) {
            EXPECT_NEAR(fade.quad->material.color.a, 1.0f - updates / 30.0f, 1e-4f) << updates;
            last = fade.quad->material.color.a;
        }
    }
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(fade.quad->material.color.a, last);  // not set to 0 by the completion
    EXPECT_NEAR(last, 1.0f / 30.0f, 1e-4f);

    // Going out the colour fills the window.
    fade.Trigger(1, false);
    fade.Update(0.125f);
    EXPECT_NEAR(fade.quad->material.color.a, 0.25f, 1e-5f);
}

// Durations of nothing or less complete at the first update; a transition
// without a scene draws nothing.
TEST(FadeTransitionTest, NoDurationOrNoSceneEndsQuietly) {
    RecordingGL gl;
    for (float duration : {0.0f, -1.0f}) {
        FadeTransition fade(nullptr, Color(1, 1, 1, 1));
        fade.duration = duration;
        fade.Trigger(0, false);
        fade.Draw();
        fade.Update(1.0f / 60.0f);
        EXPECT_FALSE(fade.active);
        EXPECT_EQ(fade.quad->material.color.a, 0.0f);
        WarpTransition warp(nullptr, Color(1, 1, 1, 1));
        warp.duration = duration;
        warp.Trigger(1, false);
        gl.Take();
        warp.Draw();
        EXPECT_TRUE(gl.Take().empty());
        warp.Update(0.0f);
        EXPECT_FALSE(warp.active);
    }
}

TEST(WarpTransitionTest, MagnitudeShrinksFromFiveAndAHalfAsProgressGrows) {
    RecordingGL gl;
    SceneManager scene;
    WarpTransition warp(&scene, Color(0, 0, 1, 1));
    EXPECT_EQ(warp.duration, 0.0f);
    EXPECT_EQ(warp.progress, 1.0f);
    warp.Draw();
    EXPECT_EQ(warp.magnitude, 0.5f);  // never triggered: nothing drawn or changed
    warp.duration = 1.5f;
    warp.Trigger(0, false);
    for (auto [progress, magnitude] : {std::pair{0.0f, 5.5f}, {0.5f, 3.0f}, {1.0f, 0.5f}}) {
        warp.progress = progress;
        warp.Draw();
        EXPECT_FLOAT_EQ(warp.magnitude, magnitude) << progress;
    }
}

}  // namespace
