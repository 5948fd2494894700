// The horizon ring drawn for real. In screen mode its stack lies low in the
// window through its own camera, whatever the scene's camera does, white
// where its first ring is opaque, and its edges breathe as the scene's
// clocks run; the scene's matrices are as they were after it. Out of screen
// mode the scene's camera sees it. A negative base scale draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "effects/HorizonRing.h"
#include "render/ResourceManager.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 256;

class HorizonRingGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        Look(glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f));
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    }
    // The window's pixel (x, y), y from the top.
    static const Texel& At(const std::vector<Texel>& frame, int x, int y) {
        return frame[static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)];
    }
    static bool Black(const Texel& t) { return t[0] + t[1] + t[2] == 0; }
    static bool White(const Texel& t) { return t[0] == 255 && t[1] == 255 && t[2] == 255; }
};

// k = 256 / 1280 = 0.2: the first ring's middle lies 295 k + 64 k = 71.8
// pixels below the window's, 64 pixels high (give or take its breathing of
// about 4); the rest of the stack stays within it and 40 pixels above it.
TEST_F(HorizonRingGlTest, TheStackLiesLowInTheWindowThroughItsOwnCamera) {
    auto* ring = new HorizonRing(1.0f, true);
    scene->AddEntity3D(ring);
    std::vector<Texel> frame = Frame(0.0f);
    for (int x : {10, 128, 245}) {
        for (int y : {185, 200, 215}) EXPECT_TRUE(White(At(frame, x, y))) << x << ", " << y << ShowRgb(At(frame, x, y));
        for (int y : {10, 64, 128, 150, 245}) EXPECT_TRUE(Black(At(frame, x, y))) << x << ", " << y;
    }

    // The scene's camera turned away: the same stack. Its matrices come back.
    scene->camera3D.Set(1.0f, glm::vec3(30.0f, -200.0f, 40.0f), glm::vec3(0.0f, 500.0f, -90.0f));
    const std::vector<Texel> turned = Frame(0.0f);
    for (int y : {150, 200, 245}) EXPECT_EQ(At(turned, 128, y), At(frame, 128, y)) << y;
    const glm::mat4 projection = glm::perspective(0.7f, 1.0f, 0.5f, 300.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0, 0, -5), glm::vec3(0, 1, 0));
    for (char pass : {0, 1}) {
        scene->projectionMatrix = projection;
        scene->viewMatrix = view;
        ring->Draw(pass);
        EXPECT_EQ(scene->projectionMatrix, projection);
        EXPECT_EQ(scene->viewMatrix, view);
        EXPECT_TRUE(scene->projectionStack.empty());
    }

    // The edges breathe: somewhere along the stack's rows the picture
    // changes as the clocks run, and above it nothing shows.
    int changed = 0;
    frame = Frame(0.25f);
    for (int step = 0; step < 4 && changed == 0; ++step) {
        const std::vector<Texel> later = Frame(0.25f);
        for (int y = 160; y < kSize; ++y)
            for (int x = 0; x < kSize; x += 8) changed += At(later, x, y) != At(frame, x, y);
        for (int x = 0; x < kSize; x += 8) ASSERT_TRUE(Black(At(later, x, 140))) << x;
        frame = later;
    }
    EXPECT_GT(changed, 0);
}

// Out of screen mode the scene's camera sees the band where it stands, and
// nothing when it looks away.
TEST_F(HorizonRingGlTest, OutOfScreenModeTheScenesCameraSeesIt) {
    auto* ring = new HorizonRing(1.0f, false);
    ring->SetScale(0.1f, 1.0f, 0.1f);
    scene->AddEntity3D(ring);
    EXPECT_TRUE(White(At(Frame(0.0f), 128, 128))) << ShowRgb(At(Frame(0.0f), 128, 128));
    scene->camera3D.Set(1.0f, glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f, 0.0f, -100.0f));
    EXPECT_TRUE(Black(At(Frame(0.0f), 128, 128)));
}

// A negative base scale would halve its rings toward a bound below 0 for
// ever: it draws nothing and says so.
TEST_F(HorizonRingGlTest, ANegativeBaseScaleDrawsNothing) {
    scene->AddEntity3D(new HorizonRing(-1.0f, true));
    const std::vector<Texel> frame = Frame(0.016f);
    for (int y = 0; y < kSize; y += 8) EXPECT_TRUE(Black(At(frame, 128, y))) << y;
    EXPECT_TRUE(log.Contains("A horizon ring's base scale is -1")) << log.Text();
}

}  // namespace
