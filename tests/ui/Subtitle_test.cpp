// The subtitle line without a window: where it is anchored, how it fades,
// its wavering and spikes, how it leaves its scene, its displacement map,
// and that nothing of it outlives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/Framebuffer.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "ui/Subtitle.h"
#include "ui/UiTestSupport.h"

namespace {

using ui_test::UiTest;

// Shaders are built once the base fixture is up and released before it goes down, so each test
// gets its own set and the library singleton carries none into the next.
class SubtitleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override {
        ShaderLibrary::GetInstance()->Release();
        UiTest::TearDown();
    }
};

TEST_F(SubtitleTest, TheAlignmentPicksTheEdgeOrCentreThatStandsOnThePosition) {
    struct Case {
        const char* align;
        float x, y;  // the origin as fractions of the text's size
    };
    // A 200 by 40 text gives an origin of (0, 20) for left, (200, 20) for right and (100, 20) for
    // center. The word middle is not an alignment the line knows, so it falls back to the top left
    // corner, (0, 0), on both axes.
    const Case cases[] = {{"left", 0.0f, 0.5f}, {"right", 1.0f, 0.5f}, {"center", 0.5f, 0.5f}, {"middle", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Subtitle line(3, "The signal is clear now.", c.align);
        const Texture2D* text = line.material.diffuseTexture;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(line.size, glm::vec2(float(text->width), float(text->height)));
        EXPECT_EQ(line.origin, glm::vec2(c.x * text->width, c.y * text->height)) << c.align;
        // Born drawn but unseen, wavering hard, and deleted by its scene.
        EXPECT_FLOAT_EQ(line.material.alpha, 0.0f);
        EXPECT_FLOAT_EQ(line.GetMagnitude(), 128.0f);
        EXPECT_TRUE(line.deleteOnRemoval);
        EXPECT_TRUE(line.visible);
    }
    // A long line wraps at 600 pixels.
    std::string text;
    // Twelve copies make 276 characters. The height check matters as much as the width: a line cut
    // off at 600 pixels would pass the first but not stand more than 60 pixels tall.
    for (int i = 0; i < 12; ++i) text += "Every reel is turning. ";
    Subtitle wide(1, text, "left");
    ASSERT_NE(wide.material.diffuseTexture, nullptr);
    EXPECT_LE(wide.material.diffuseTexture->width, 600);
    EXPECT_GT(wide.material.diffuseTexture->height, 60);
}

TEST_F(SubtitleTest, ShownItSettlesAtTwoAndSpikesNowAndThenDecayingEachFrame) {
    SceneManager scene;
    auto* line = new Subtitle(1, "Can you hear me?", "center");
    scene.AddEntity2D(line);
    line->Show();
    // The fade in lasts half a second: a quarter second lands inside it, and the further 0.26 s
    // goes just past its end.
    AdvanceTweens(0.25f);
    EXPECT_GT(line->material.alpha, 0.0f);
    EXPECT_LT(line->material.alpha, 1.0f);
    AdvanceTweens(0.26f);
    EXPECT_FLOAT_EQ(line->material.alpha, 1.0f);
    EXPECT_FLOAT_EQ(line->GetMagnitude(), 2.0f);
    EXPECT_FLOAT_EQ(line->GetBaseMagnitude(), 2.0f);

    // In the colour pass only; the picking pass leaves it alone.
    gl.Take();
    line->Draw(1, nullptr);
    EXPECT_TRUE(gl.Take().empty());

    int spikes = 0, decays = 0;
    float previous = line->GetMagnitude();
    for (int frame = 0; frame < 4000; ++frame) {
        line->Draw(0, nullptr);
        const float now = line->GetMagnitude();
        ASSERT_GE(now, 0.0f);
        ASSERT_LT(now, 48.0f);
        // Each frame takes 5 to 15 % of the way back to 2, unless it spikes.
        const float most = 2.0f + (previous - 2.0f) * 0.85f, least = 2.0f + (previous - 2.0f) * 0.95f;
        // Above 2 the strongest decay gives the lower bound, below 2 the higher one, hence the min
        // and max. From 42 the band is 36 to 40; from 0 it is 0.1 to 0.3. At exactly 2 it shrinks
        // to a point, and such a frame counts as neither decay nor spike.
        if (now >= std::min(most, least) - 1e-4f && now <= std::max(most, least) + 1e-4f)
            decays += previous != 2.0f;
        else
            ++spikes;
        previous = now;
    }
    EXPECT_GT(decays, 400) << "each spike decays over frames";
    // One in forty frames on average; some spikes fall below the decay.
    EXPECT_GT(spikes, 50);
    // 4000 frames at one in forty give about 100 spikes. The wide bounds leave room for chance and
    // for spikes that land inside the band and are counted as decays.
    EXPECT_LT(spikes, 160);
}

TEST_F(SubtitleTest, TheDisplacementMapIsClearedWhenMadeAndThenOnlyGathersSquares) {
    SceneManager scene;
    auto* line = new Subtitle(1, "To keep playing.", "left");
    scene.AddEntity2D(line);
    // The map is made by the first colour draw, not by the constructor. Emptying the call record
    // next keeps earlier GL calls out of the counts below.
    EXPECT_EQ(line->GetDisplaceBuffer(), nullptr);
    gl.Take();
    line->Draw(0, nullptr);
    ASSERT_NE(line->GetDisplaceBuffer(), nullptr);
    EXPECT_EQ(line->material.displaceTexture, &line->GetDisplaceBuffer()->colorTexture);
    EXPECT_EQ(line->GetDisplaceBuffer()->width, line->material.diffuseTexture->width);
    std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "Clear("), 1u) << "a new texture is undefined until cleared";
    // Twelve squares and the line itself.
    EXPECT_EQ(CountPrefix(calls, "DrawArrays("), 13u);
    for (int frame = 0; frame < 3; ++frame) {
        line->Draw(0, nullptr);
        calls = gl.Take();
        EXPECT_EQ(CountPrefix(calls, "Clear("), 0u) << "the squares accumulate";
        EXPECT_EQ(CountPrefix(calls, "DrawArrays("), 13u);
    }
}

TEST_F(SubtitleTest, AHiddenLineLeavesItsSceneAtOnceOrAfterItsFadeAndOnlyOnce) {
    SceneManager scene;
    auto* sudden = new Subtitle(1, "Go.", "left");
    scene.AddEntity2D(sudden);
    sudden->Show();
    AdvanceTweens(0.6f);
    // An immediate hide sets its end values without any tween running, but the line stays alive
    // until the scene's next update, after which the pointer must not be used.
    sudden->Hide(true);
    EXPECT_FLOAT_EQ(sudden->material.alpha, 0.0f);
    EXPECT_FLOAT_EQ(sudden->GetMagnitude(), 32.0f);
    scene.Update(0.0f);
    EXPECT_TRUE(scene.entities2D.empty()) << "deleted by the scene";

    auto* faded = new Subtitle(2, "Off you go.", "left");
    bool deleted = false;
    faded->onDeleted = [&deleted](Subtitle*) { deleted = true; };
    scene.AddEntity2D(faded);
    faded->Show();
    AdvanceTweens(0.6f);
    faded->Hide(false);
    AdvanceTweens(0.25f);
    const float halfway = faded->material.alpha;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_GT(faded->GetMagnitude(), 2.0f);
    // A second hide fades again from here: the first one's end never comes.
    faded->Hide(false);
    // By now 0.55 s have passed since the first hide, beyond its half second, but only 0.3 s since
    // the second. Had the first fade survived, its end would have removed the line here.
    AdvanceTweens(0.3f);
    scene.Update(0.0f);
    ASSERT_EQ(scene.entities2D.size(), 1u);
    EXPECT_GT(faded->material.alpha, 0.0f);
    EXPECT_LT(faded->material.alpha, halfway);
    // This brings the second fade to 0.51 s, just past its end.
    AdvanceTweens(0.21f);
    EXPECT_FLOAT_EQ(faded->material.alpha, 0.0f);
    EXPECT_FLOAT_EQ(faded->GetMagnitude(), 32.0f);
    AdvanceTweens(0.01f);
    scene.Update(0.0f);
    EXPECT_TRUE(scene.entities2D.empty());
    EXPECT_TRUE(deleted);
    // The line is gone by now, so a leftover tween or a second removal would reach into freed
    // memory.
    AdvanceTweens(1.0f);
    scene.Update(0.0f);
}

// These lines never join a scene, so the test deletes them itself. There is nothing to expect: a
// tween that outlived its line would show only as a crash or a memory checker's report.
TEST_F(SubtitleTest, ALineDeletedWhileItFadesLeavesNoTweenWritingIntoIt) {
    auto* showing = new Subtitle(1, "Truly.", "right");
    showing->Show();
    AdvanceTweens(0.2f);
    delete showing;
    AdvanceTweens(1.0f);

    auto* hiding = new Subtitle(2, "Truly.", "right");
    hiding->Show();
    // Hiding straight after showing, with no time between, replaces a fade that has not yet
    // advanced, so the delete has to cope with both having been scheduled.
    hiding->Hide(false);
    AdvanceTweens(0.1f);
    delete hiding;
    AdvanceTweens(1.0f);
}

}  // namespace
