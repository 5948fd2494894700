// The cable-car line drawn for real: raised, its towers' tops, wheels and
// cables stand where the lowered line shows nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "world/CableCarTower.h"
#include "world/PopupCableCar.h"

namespace {

// Draws a raised line in a window of 256 by 256 pixels and looks for light just above each of its
// tower tops. The same places must then be dark when a line that was never raised stands in the
// scene. The fixture builds the shaders and a plain scene for each test, and LitAround links the
// two by turning a world point into a window square and reading its pixels back.
constexpr int kSize = 256;

class PopupCableCarGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        scene = MakePlainScene();
        scene->camera3D.farPlane = 5000.0f;
        scene->camera3D.Set(1.0f, glm::vec3(1400.0f, 0.0f, -1800.0f), glm::vec3(1400.0f, 0.0f, 520.0f));
    }
    void TearDown() override {
        // The scene goes first, while the shaders and models its entities point to still exist.
        // The GL error check comes last so that it covers the releases too.
        scene.reset();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene->Update(0.016f);
            scene->Render(false, true);
        }
    }
    // Lit pixels in a square of the window round a world point.
    int LitAround(const glm::vec3& world, int half = 6) {
        const glm::ivec2 at = WindowPixelOf(*scene, world, kSize, kSize);
        int lit = 0;
        for (int y = at.y - half; y <= at.y + half; ++y)
            for (int x = at.x - half; x <= at.x + half; ++x) {
                // Pixels outside the window count as dark, so a point out of view gives 0. With
                // half at 6 the square is 13 by 13, or 169 pixels at most.
                if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
                const Texel t = ReadWindowPixel(x, y, kSize);
                lit += t[0] > 20 || t[1] > 20 || t[2] > 20;
            }
        return lit;
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

TEST_F(PopupCableCarGlTest, RaisedItsTowersStandWhereTheLoweredLineShowsNothing) {
    auto* line = new PopupCableCar(0.0f, nullptr, false);
    scene->AddEntity3D(line);
    line->Raise(true);
    Frames(3);
    std::vector<glm::vec3> tops;
    // Positions are copied because the towers go with the first line, before the second one is
    // checked.
    for (CableCarTower* tower : line->GetTowers()) tops.push_back(glm::vec3(tower->modelMatrix[3]));
    int raised = 0;
    for (const glm::vec3& top : tops) raised += LitAround(top + glm::vec3(0.0f, 30.0f, 0.0f)) > 0;
    // All five must be lit here; this also proves that the points are in view, without which the
    // zeros below would mean nothing.
    EXPECT_EQ(raised, 5);

    scene->ClearEntities3D(true);
    auto* lowered = new PopupCableCar(0.0f, nullptr, false);
    scene->AddEntity3D(lowered);
    Frames(3);
    for (const glm::vec3& top : tops) EXPECT_EQ(LitAround(top + glm::vec3(0.0f, 30.0f, 0.0f)), 0);
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

}  // namespace
