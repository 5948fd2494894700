// The water drawn for real over a white wall: a volume's water reaches as
// high as its level says, and a fall switched off leaves nothing of itself
// in the picture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/FogVolume.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

namespace {

constexpr int kSize = 128;

bool White(const Texel& t) { return t[0] > 235 && t[1] > 235 && t[2] > 235; }
bool Red(const Texel& t) { return t[0] > 150 && t[1] < 90 && t[2] < 90; }

class WaterGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        scene = MakePlainScene();
        scene->clearColor = Color(1, 1, 1, 1);
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, 20), glm::vec3(0, 0, 0));
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            scene->Update(dt);
            scene->Render(false, true);
        }
    }
    std::vector<Texel> Picture() const {
        std::vector<Texel> all(size_t(kSize) * kSize);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kSize, kSize, GL_RGBA, all.data());
        return all;
    }
    // The window's pixel (x, y from the top left) of a picture.
    static const Texel& At(const std::vector<Texel>& picture, int x, int y) {
        return picture[size_t(kSize - 1 - y) * kSize + size_t(x)];
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

// Down the middle of the box, the first row that is not the white wall is
// where the water's top stands: 0.025 + (1 - cos pi f) / 2 of the height
// above the floor. Below it the water's own tint shows: the fog it holds,
// whose faces lie on the water's, does not hide it.
TEST_F(WaterGlTest, AVolumeShowsTheHeightOfItsLevel) {
    auto* volume = new WaterVolume(glm::vec3(6.0f, 4.0f, 2.0f), 4, 0.0f, 0.0f, 0.125f, 0.0f, 1.0f);
    volume->SetPosition(0.0f, -2.0f, 0.0f);
    volume->material.SetColor(Color(1, 0, 0, 1));
    scene->AddEntity3D(volume);
    // Seen from its far end (z -1 of its box), as a room's view sees it:
    // there the fog's front face lies on the water's.
    scene->camera3D.Set(1.0f, glm::vec3(0, 0, -20), glm::vec3(0, 0, 0));
    int lastTop = -1;
    for (float level : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(level);
        volume->filledAmount = level;
        Frames(3, 0.016f);
        const float top = -2.0f + 4.0f * WaterVolume::DisplayedAmount(level);
        const glm::ivec2 expected = WindowPixelOf(*scene, glm::vec3(0.0f, top, 0.0f), kSize, kSize);
        const std::vector<Texel> picture = Picture();
        int firstWater = -1;
        for (int y = 0; y < kSize && firstWater < 0; ++y)
            if (!White(At(picture, expected.x, y))) firstWater = y;
        ASSERT_GE(firstWater, 0);
        EXPECT_NEAR(firstWater, expected.y, 2);
        EXPECT_GT(firstWater, lastTop);  // lower each time
        lastTop = firstWater;
        // The floor stays where it is.
        const glm::ivec2 floor = WindowPixelOf(*scene, glm::vec3(0.0f, -1.95f, -2.0f), kSize, kSize);
        EXPECT_FALSE(White(At(picture, floor.x, floor.y)));
        if (level == 1.0f) {
            const glm::ivec2 inside = WindowPixelOf(*scene, glm::vec3(0.0f, 0.0f, 0.0f), kSize, kSize);
            const Texel& water = At(picture, inside.x, inside.y);
            EXPECT_TRUE(water[0] > 90 && water[0] > 2 * water[1] && water[0] > 2 * water[2])
                << int(water[0]) << ", " << int(water[1]) << ", " << int(water[2]);
        }
    }
}

// A red fall in front of the wall: there while it flows, gone once switched
// off and its cut-off has run down, back from the top when switched on.
TEST_F(WaterGlTest, AFallSwitchedOffShowsNothing) {
    ModelData sheet;
    sheet.name = "sheet";
    sheet.mesh = new MeshData();
    sheet.mesh->positions = {-5, -20, 0, 5, -20, 0, 5, 15, 0, -5, 15, 0};
    sheet.mesh->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    sheet.mesh->texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    sheet.mesh->indices = {0, 1, 2, 0, 2, 3};
    auto* fall = new Waterfall("", 0.0f, 0.0f, 0.0f, 60.0f);
    fall->SetModel(&sheet);
    fall->SetPosition(0.0f, 0.0f, 0.0f);
    fall->SetScale(0.25f, 0.25f, 0.25f);
    fall->material.SetColor(Color(1, 0, 0, 1));
    scene->AddEntity3D(fall);
    const glm::ivec2 middle = WindowPixelOf(*scene, glm::vec3(0.0f, 0.0f, 0.0f), kSize, kSize);
    auto redPixels = [&] {
        const std::vector<Texel> picture = Picture();
        size_t n = 0;
        for (const Texel& t : picture) n += Red(t);
        return n;
    };

    Frames(3, 0.016f);
    EXPECT_TRUE(Red(At(Picture(), middle.x, middle.y)));
    const size_t whole = redPixels();
    EXPECT_GT(whole, size_t(kSize * kSize / 40));

    // The fall is 10.2 high: its cut-off crosses it in a quarter second.
    fall->SetFlowing(false);
    Frames(3, 0.02f);  // the top gone, the rest still there
    const size_t half = redPixels();
    EXPECT_LT(half, whole);
    EXPECT_GT(half, 0u);
    Frames(20, 0.05f);
    EXPECT_EQ(redPixels(), 0u);

    fall->SetFlowing(true);
    Frames(5, 0.02f);
    const std::vector<Texel> picture = Picture();
    const glm::ivec2 high = WindowPixelOf(*scene, glm::vec3(0.0f, 3.5f, 0.0f), kSize, kSize);
    const glm::ivec2 low = WindowPixelOf(*scene, glm::vec3(0.0f, -4.0f, 0.0f), kSize, kSize);
    EXPECT_TRUE(Red(At(picture, high.x, high.y)));
    EXPECT_FALSE(Red(At(picture, low.x, low.y)));
    Frames(30, 0.05f);
    EXPECT_NEAR(double(redPixels()), double(whole), whole / 50.0);
}

}  // namespace
