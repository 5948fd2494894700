// The noise sky drawn for real: static over the whole view, hiding what was
// drawn before it and writing no depth, so what comes after shows whatever
// its distance; in the picking pass it answers for every pixel nothing
// after it covers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/InputState.h"
#include "effects/NoiseSky.h"
#include "scene/SceneGlFixture.h"

namespace {

class NoiseSkyGlTest : public SceneRenderGlTest {
protected:
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        input->inputMode = 0;
    }
    void TearDown() override {
        input->mousePosition = glm::vec2(0.0f);
        SceneRenderGlTest::TearDown();
    }
    NoiseSky* AddSky() {
        auto* sky = new NoiseSky();
        scene->AddEntity3D(sky);
        return sky;
    }
    std::vector<Texel> Window() const {
        std::vector<Texel> pixels;
        for (int y = 0; y < kEdge; ++y)
            for (int x = 0; x < kEdge; ++x) pixels.push_back(WindowPixel(x, y));
        return pixels;
    }

    InputState* input = InputState::GetInstance();
};

TEST_F(NoiseSkyGlTest, ItCoversTheViewWithoutDepth) {
    // Red before the sky, near; green after it, far: had the sky written
    // depth, nothing behind its quad would show.
    AddQuad(glm::vec3(3, 0, 10), Color(1, 0, 0, 1));
    NoiseSky* sky = AddSky();
    AddQuad(glm::vec3(-6, 0, 30), Color(0, 1, 0, 1));
    Frame();
    const glm::ivec2 red = PixelOf(glm::vec3(3, 0, 10)), green = PixelOf(glm::vec3(-6, 0, 30));
    ASSERT_TRUE(red.x >= 0 && red.x < kEdge && green.x >= 0 && green.x < kEdge) << red.x << " " << green.x;
    EXPECT_TRUE(NearRgb(WindowPixel(green.x, green.y), kGreen, 8)) << ShowRgb(WindowPixel(green.x, green.y));

    const std::vector<Texel> first = Window();
    std::set<int> levels;
    int greens = 0;
    for (const Texel& t : first) {
        ASSERT_FALSE(t[0] > t[1] + 8 && t[0] > t[2] + 8) << "red shows through: " << ShowRgb(t);
        // The green quad and its smoothed edge.
        if (t[1] > t[0] + 8 && t[1] > t[2] + 8) {
            ++greens;
            continue;
        }
        // The sky's own pixels: grey static of the white material (the
        // smoothing pass tints the edge next to the green quad a little).
        ASSERT_NEAR(t[0], t[1], 10) << ShowRgb(t);
        ASSERT_NEAR(t[1], t[2], 10) << ShowRgb(t);
        levels.insert(t[0] / 16);
    }
    EXPECT_GT(greens, 0);
    EXPECT_LT(greens, kEdge * kEdge / 2);
    EXPECT_GE(levels.size(), 6u) << "static, not a flat colour";

    // A new seed, a new picture; the same seed, the same one.
    Frame();
    EXPECT_EQ(Window(), first);
    scene->Update(1.0f);
    scene->Render(false, true);
    EXPECT_NE(Window(), first);
    EXPECT_NE(sky->seed, 0.0f);
}

TEST_F(NoiseSkyGlTest, ThePickingPassAnswersWithItsColourWhereNothingCovers) {
    NoiseSky* sky = AddSky();
    Entity3D* quad = AddQuad(glm::vec3(0, 0, 10), Color(1, 1, 1, 1));
    quad->SetPickable(true);
    quad->UpdateMatrix();
    input->mousePosition = glm::vec2(2, 2);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(sky->pickingColor));
    EXPECT_FALSE(scene->IsPicked(quad->pickingColor));

    const glm::ivec2 centre = PixelOf(glm::vec3(0, 0, 10));
    input->mousePosition = glm::vec2(centre.x, centre.y);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(quad->pickingColor));
    EXPECT_FALSE(scene->IsPicked(sky->pickingColor));
}

}  // namespace
