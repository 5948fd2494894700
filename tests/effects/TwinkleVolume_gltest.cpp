// Twinkles drawn for real: each shows as a small square of white at its
// volume's alpha where its matrix puts it, the ones out of a clipping box
// do not show, the scene's fog tints them unless the volume or its parent
// has fog off, and a second generation draws beside the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Twinkle.h"
#include "effects/TwinkleVolume.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 128;

class TwinkleVolumeGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        // From behind: the quad faces -z, so a twinkle not turned shows its
        // front to this eye.
        Look(glm::vec3(0.0f, 0.0f, -10.0f), glm::vec3(0.0f));
        volume = new TwinkleVolume();
        volume->width = 4.0f, volume->height = 2.0f, volume->depth = 1.0f, volume->density = 0.5f;  // 4 twinkles
        volume->Generate();
        scene->AddEntity3D(volume);
        Pin({{-1.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-1.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    }

    // Holds the twinkles still, unturned and half a unit wide, corner at
    // each point.
    void Pin(const std::vector<glm::vec3>& points, size_t from = 0) {
        for (size_t i = 0; i < points.size(); ++i) {
            auto* twinkle = dynamic_cast<Twinkle*>(volume->children.at(from + i));
            ASSERT_NE(twinkle, nullptr);
            twinkle->basePoint = points[i];
            twinkle->radius = 0.0f;
            twinkle->rotation = glm::vec3(0.0f);
            twinkle->SetScale(0.5f, 0.5f, 0.5f);
        }
    }
    // The pixel at the middle of the twinkle whose corner is at point.
    Texel At(const std::vector<Texel>& frame, const glm::vec3& point) {
        const glm::ivec2 p = WindowPixelOf(*scene, point + glm::vec3(0.25f, 0.25f, 0.0f), kSize, kSize);
        return frame[static_cast<size_t>(kSize - 1 - p.y) * kSize + static_cast<size_t>(p.x)];
    }

    TwinkleVolume* volume = nullptr;  // the scene's
};

TEST_F(TwinkleVolumeGlTest, EachTwinkleShowsAtItsPlaceInTheVolumesAlpha) {
    std::vector<Texel> frame = Frame(0.0f);
    for (const glm::vec3& p : {glm::vec3(-1.5f, 0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f)})
        EXPECT_TRUE(NearRgb(At(frame, p), {255, 255, 255, 255}, 1)) << ShowRgb(At(frame, p));
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(-0.5f, 0.0f, 0.0f)), {0, 0, 0, 255}, 0)) << "between them";
    EXPECT_EQ(volume->DrawnCount(), 4);

    // Placed under the volume: moved with it.
    volume->SetPosition(0.0f, 1.0f, 0.0f);
    frame = Frame(0.0f);
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(-1.5f, 1.5f, 0.0f)), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(-1.5f, -0.5f, 0.0f)), {0, 0, 0, 255}, 0));

    // Half opaque over the black clear.
    volume->SetPosition(0.0f, 0.0f, 0.0f);
    for (Entity* child : volume->children) child->GetMaterial()->color.a = 0.5f;
    frame = Frame(0.0f);
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(0.5f, 0.5f, 0.0f)), {128, 128, 128, 255}, 2))
        << ShowRgb(At(frame, glm::vec3(0.5f, 0.5f, 0.0f)));
}

// Clipping keeps a twinkle that wandered out of the box out of the draw
// until it comes back.
TEST_F(TwinkleVolumeGlTest, ATwinkleOutOfAClippingBoxIsNotDrawn) {
    volume->clipToBox = true;
    Pin({{2.5f, 0.5f, 0.0f}});  // beyond the side at x 2
    std::vector<Texel> frame = Frame(0.0f);
    EXPECT_EQ(volume->DrawnCount(), 3);
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(2.5f, 0.5f, 0.0f)), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(0.5f, 0.5f, 0.0f)), {255, 255, 255, 255}, 1));
    Pin({{1.5f, 0.5f, 0.0f}});
    frame = Frame(0.0f);
    EXPECT_EQ(volume->DrawnCount(), 4);
    EXPECT_TRUE(NearRgb(At(frame, glm::vec3(1.5f, 0.5f, 0.0f)), {255, 255, 255, 255}, 1));
}

// The scene's fog reaches the twinkles through their volume: off for the
// volume, or for its parent, they stay white.
TEST_F(TwinkleVolumeGlTest, TheScenesFogTintsThemUnlessSwitchedOff) {
    scene->fogOn = true;
    scene->fogDensity = 0.1f;
    scene->fogColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec3 p(0.5f, 0.5f, 0.0f);
    Texel fogged = At(Frame(0.0f), p);
    EXPECT_GT(fogged[0] - fogged[1], 100) << ShowRgb(fogged);
    volume->SetFogEnabled(false);
    Texel clear = At(Frame(0.0f), p);
    EXPECT_TRUE(NearRgb(clear, {255, 255, 255, 255}, 1)) << ShowRgb(clear);

    // Under a parent without fog.
    volume->SetVisible(false);
    auto* holder = new Entity3D();
    holder->SetFogEnabled(false);
    volume = new TwinkleVolume();
    volume->width = 4.0f, volume->height = 2.0f, volume->depth = 1.0f, volume->density = 0.5f;
    volume->Generate();
    holder->AddChild(volume);
    scene->AddEntity3D(holder);
    Pin({{0.5f, 0.5f, 0.0f}});
    clear = At(Frame(0.0f), p);
    EXPECT_TRUE(NearRgb(clear, {255, 255, 255, 255}, 1)) << ShowRgb(clear);
}

// Generated again, the volume draws both sets from its new objects.
TEST_F(TwinkleVolumeGlTest, ASecondGenerationDrawsBesideTheFirst) {
    volume->Generate();
    ASSERT_EQ(volume->TwinkleCount(), 8u);
    Pin({{-1.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-1.5f, 0.5f, 0.0f}, {-0.5f, 0.0f, 0.0f}}, 4);
    const std::vector<Texel> frame = Frame(0.0f);
    EXPECT_EQ(volume->DrawnCount(), 8);
    for (const glm::vec3& p : {glm::vec3(0.5f, 0.5f, 0.0f), glm::vec3(-0.5f, 0.0f, 0.0f)})
        EXPECT_TRUE(NearRgb(At(frame, p), {255, 255, 255, 255}, 1)) << ShowRgb(At(frame, p));
}

}  // namespace
