// The shipped final camera path and the plateau's outer wall, run as the
// ending and the first-person walk will run them: the window made by
// start-up's own function, the "global" section loaded, the camera placed
// from the path every frame through the scene's update and render, and a
// walking circle pushed out of the wall by half its depth each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "scene/CameraPath.h"
#include "scene/CollisionShape.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "support/SceneGlWindow.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

constexpr int kSize = 64;
const Texel kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class ShippedPathAndOutlineGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cwd = new ScopedWorkingDirectory(HARROWTONE_SOURCE_DIR);
        window = new SceneGlWindow(kSize, kSize);
        // Loaded before the first state, as start-up does.
        if (window->Ok()) ResourceManager::GetInstance()->LoadSection("global", true);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        delete cwd;
        cwd = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(window->Ok()); }
    void TearDown() override { EXPECT_FALSE(GL::CheckError()); }

    static std::vector<Texel> WindowPixels() {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<Texel> pixels(kSize * kSize);
        GL::ReadPixels(0, 0, kSize, kSize, GL_RGBA, pixels.data());
        return pixels;
    }

    static ScopedWorkingDirectory* cwd;
    static SceneGlWindow* window;
    LogCapture log;
};
ScopedWorkingDirectory* ShippedPathAndOutlineGlTest::cwd = nullptr;
SceneGlWindow* ShippedPathAndOutlineGlTest::window = nullptr;

TEST_F(ShippedPathAndOutlineGlTest, TheCameraRidesTheFinalPathOntoTheDeck) {
    auto scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->fogOn = false;
    scene->clearColor = Color(0, 0, 1, 1);
    // The passes that change the picture's look are tested on their own.
    scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
    // The ending's camera sits on the path, without the spring's lag.
    scene->camera3D.springEnabled = false;

    // The point every node of the final path looks at, between the heights
    // of the final scene's deck before and after its drop
    // (tools/gen_ending.py).
    const glm::vec3 focus(41.71f, 3.0f, -23.494f);
    auto* deck = new Entity3D();
    deck->SetModel(ResourceManager::GetInstance()->GetModel("centeredCube"));
    deck->SetPosition(focus.x, focus.y, focus.z);
    deck->SetScale(2, 2, 2);  // the deck's size, clear of the last node
    deck->material.unlit = true;
    deck->material.color = Color(0, 1, 0, 1);
    scene->AddEntity3D(deck);

    auto* path = new CameraPath("ending/cam_final.json");
    ASSERT_GE(path->keyframes.size(), 2u) << log.Text();
    ASSERT_GT(path->totalDuration, 1.0f);
    scene->AddEntity3D(path);
    path->SetVisible(false);

    const float dt = 1.0f / 30.0f;
    const int frames = static_cast<int>(std::ceil(path->totalDuration / dt)) + 15;
    ASSERT_LT(frames, 900) << "a bounded run";
    int offPath = 0, strayPixels = 0;
    std::vector<int> deckPixels;
    float elapsed = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        elapsed += dt;
        const CameraPathKeyframe k = path->Evaluate(elapsed);
        scene->camera3D.targetPosition = k.position;
        scene->camera3D.targetLookTarget = k.position + k.look;
        scene->camera3D.up = k.up;
        scene->Update(dt);
        if (glm::length(scene->camera3D.position - k.position) > 1e-3f) ++offPath;
        scene->Render(false, true);
        if (frame % 20 != 0 && frame != frames - 1) continue;

        // The deck's centre, seen through a view built here from the path
        // alone, must be where the scene drew the deck.
        const glm::mat4 view = glm::lookAt(k.position, k.position + k.look, k.up);
        const glm::vec4 clip = scene->camera3D.GetProjectionMatrix() * view * glm::vec4(focus, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const int x = static_cast<int>((ndc.x + 1.0f) * 0.5f * kSize);
        const int y = static_cast<int>((ndc.y + 1.0f) * 0.5f * kSize);  // from the bottom row
        ASSERT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << "the deck left the view at " << elapsed << " s";
        const std::vector<Texel> pixels = WindowPixels();
        EXPECT_TRUE(NearRgb(pixels[static_cast<size_t>(y * kSize + x)], kGreen))
            << ShowRgb(pixels[static_cast<size_t>(y * kSize + x)]) << " at " << elapsed << " s";
        int green = 0;
        for (const Texel& t : pixels) {
            if (NearRgb(t, kGreen))
                ++green;
            else if (!NearRgb(t, kBlue) && !(t[0] <= 6 && std::abs(t[1] + t[2] - 255) <= 12))
                ++strayPixels;  // the hidden path's markers would show here; the
                                // antialiasing's blends of deck and sky would not
        }
        deckPixels.push_back(green);
    }
    EXPECT_EQ(offPath, 0) << "frames whose camera was not where the path put it";
    EXPECT_EQ(strayPixels, 0);
    ASSERT_GE(deckPixels.size(), 3u);
    EXPECT_GT(deckPixels.back(), 8 * deckPixels.front()) << "the camera closes in on the deck";
    EXPECT_EQ(scene->camera3D.position, path->keyframes.back().position) << "it rests on the last node";

    // Shown, the path marks its nodes ahead of the camera's start.
    path->SetVisible(true);
    const CameraPathKeyframe start = path->Evaluate(0.0f);
    scene->camera3D.targetPosition = start.position;
    scene->camera3D.targetLookTarget = start.position + start.look;
    scene->Update(dt);
    scene->Render(false, true);
    int markerPixels = 0;
    for (const Texel& t : WindowPixels()) markerPixels += !NearRgb(t, kGreen) && !NearRgb(t, kBlue);
    EXPECT_GT(markerPixels, 0);
}

TEST_F(ShippedPathAndOutlineGlTest, AWalkerPressedIntoThePlateauWallStaysOnItsSide) {
    // Not in "global": the shape loads it on the spot.
    CollisionShape walls("plateau_walls_outer");
    ASSERT_EQ(walls.outlines.size(), 1u) << log.Text();
    ASSERT_EQ(walls.outlines[0].size(), 4u);

    const float radius = 5.0f, speed = 30.0f, dt = 1.0f / 60.0f;
    struct Walk {
        glm::vec2 direction;
        glm::vec2 rest;  // where the pushes balance the walking
    };
    for (const Walk& walk : {Walk{{0, 1}, {0, 75}}, Walk{{-1, 0}, {-55, 60}}, Walk{{0, -1}, {0, -195}},
                             Walk{glm::normalize(glm::vec2(1, 1)), {55, 75}}}) {
        glm::vec2 p(0, 60);  // the plateau's start
        EXPECT_EQ(walls.Collide(radius, p.x, p.y), nullptr);
        for (int frame = 0; frame < 60 * 12; ++frame) {
            p += walk.direction * speed * dt;
            if (std::unique_ptr<CollisionResult> hit = walls.Collide(radius, p.x, p.y))
                p += glm::vec2(hit->normalX, hit->normalZ) * (hit->depth * 0.5f);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            ASSERT_TRUE(p.x > -60 && p.x < 60 && p.y > -200 && p.y < 80)
                << "through the wall at (" << p.x << ", " << p.y << ")";
        }
        EXPECT_LT(glm::length(p - walk.rest), 1.5f) << "rests at (" << p.x << ", " << p.y << ")";
    }
}

}  // namespace
