// Doors drawn for real: every kind that moves shows a different doorway
// shut and open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/GL.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "world/Door.h"

namespace {

constexpr int kSize = 96;

// The window is made once for the suite and shared by its tests. SetUp's ASSERT ends a test before
// its body runs when the window is not usable.
class DoorGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = new SceneGlWindow(kSize, kSize); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
    }

    static SceneGlWindow* window;
    LogCapture log;
};
SceneGlWindow* DoorGlTest::window = nullptr;

// Samples a grid over the doorway as the camera sees it; the door stands
// at the origin, its opening about 5 wide and 9 high.
std::vector<Texel> Doorway(SceneManager& scene, Door* door, float openness) {
    // Setting the field directly skips Open() and its timed motion. Update then poses the door's
    // parts from it, so it has to run before Render.
    door->openness = openness;
    scene.Update(1.0f / 60.0f);
    scene.Render(false, true);
    std::vector<Texel> texels;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            // The samples run from x -2.4 to 2.4 and y 0.5 to 8.5 in the plane z = 0; i = 4, j = 0
            // gives (0, 0.5, 0). The 81 texels come in the same order on every call, so two
            // results can be compared index by index.
            const glm::vec3 at(-2.4f + 0.6f * i, 0.5f + 1.0f * j, 0.0f);
            const glm::ivec2 px = WindowPixelOf(scene, at, kSize, kSize);
            texels.push_back(ReadWindowPixel(px.x, px.y, kSize));
        }
    return texels;
}

TEST_F(DoorGlTest, EveryMovingKindShowsADifferentDoorwayOpen) {
    namespace ED = EnumDefinitions;
    struct Row { ED::HingeType kind; float side; };
    // The roll-up door is built turned about: its panel faces -z.
    const Row rows[] = {{ED::SWING_LEFT_IN, 1}, {ED::SWING_LEFT_OUT, 1}, {ED::SWING_RIGHT_IN, 1},
                        {ED::SWING_RIGHT_OUT, 1}, {ED::ROLLUP, -1}, {ED::ROLLDOWN, 1}, {ED::HEAVY_RIGHT, 1},
                        {ED::DUCT, 1}, {ED::ELEVATOR, 1}, {ED::SEWER, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        auto scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->clearColor = Color(0.3f, 0.5f, 0.7f, 1.0f);
        auto* ambient = new AmbientLight();
        ambient->intensity = 0.6f;
        scene->AddAmbientLight(ambient);
        auto* sun = new DirectionalLight();
        // side sets the sign of z for the sun and the camera alike, so a row with -1 is seen from
        // z = -22 instead of 22.
        sun->direction = glm::vec3(0.2f, 0.5f, r.side);
        scene->AddDirectionalLight(sun);
        scene->camera3D.Set(1.0f, glm::vec3(0, 4.65f, 22.0f * r.side), glm::vec3(0, 4.65f, 0));
        auto* door = new Door("");
        door->Setup(r.kind, 0, nullptr, -1, 0, 0, 0, "");
        scene->AddEntity3D(door);

        const std::vector<Texel> shut = Doorway(*scene, door, 1.0f);
        const std::vector<Texel> open = Doorway(*scene, door, 0.0f);
        int changed = 0;
        for (size_t k = 0; k < shut.size(); ++k)
            if (!NearRgb(shut[k], open[k], 30)) ++changed;
        // Shut and open count as different from 4 changed samples out of 81.
        EXPECT_GE(changed, 4) << "of " << shut.size();
        // The scene goes first, so that GL errors raised while it is torn down reach the check as
        // well.
        scene.reset();
        EXPECT_FALSE(GL::CheckError());
    }
    EXPECT_FALSE(log.Contains("is missing")) << log.Text();
}

}  // namespace
