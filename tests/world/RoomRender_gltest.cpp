// A room's shell drawn for real: from inside, the back piece, the walls and
// the floor show their own textures; from outside, the dark shells.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "support/TempDir.h"
#include "world/Room.h"

namespace {

constexpr int kSize = 64;

class RoomRenderGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        Room::SetDirectory(dir.Path() + "/");
        // A 20 x 20 outline: local x and y -20..0, world z 25..30.
        std::ofstream(dir.File("room_render.json")) << R"({
            "wallTexture": "wall_panel", "floorTexture": "floor_plate", "backTexture": "back_plate",
            "backNormalTexture": "back_plate_nrm",
            "nodes": [{"x": 0, "y": 0}, {"x": 20, "y": 0}, {"x": 20, "y": 20}, {"x": 0, "y": 20}],
            "doors": [],
            "lights": [{"type": "AMBIENT_LIGHT", "intensity": 1.0, "color": [255, 255, 255]}]})";
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->colorBalanceOn = false;
        // The shell's own colours, not the passes that change the look.
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = false;
        scene->clearColor = Color(1, 0, 1, 1);
        auto* room = new Room();
        room->Load("room_render", false);
        room->BuildGeometry();
        scene->AddEntity3D(room);
    }
    void TearDown() override {
        scene.reset();
        Room::SetDirectory("res/json/rooms/");
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    Texel Look(const glm::vec3& from, const glm::vec3& at, const glm::vec3& point) {
        scene->camera3D.Set(1.0f, from, at);
        for (int i = 0; i < 2; ++i) {
            scene->Update(1.0f / 60.0f);
            scene->Render(false, true);
        }
        const glm::ivec2 pixel = WindowPixelOf(*scene, point, kSize, kSize);
        return ReadWindowPixel(pixel.x, pixel.y, kSize);
    }

    TempDir dir;
    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

bool IsClear(const Texel& t) { return t[0] > 240 && t[1] < 16 && t[2] > 240; }

TEST_F(RoomRenderGlTest, InsideTheBackWallsAndFloorShowTheirTextures) {
    const glm::vec3 eye(-10, -10, -20), centre(-10, -10, 30);
    const Texel back = Look(eye, centre, {-10, -10, 30});
    const Texel floor = Look(eye, centre, {-10, -19.9f, 26});
    const Texel wall = Look(eye, centre, {-10, -0.1f, 26});
    for (const Texel& t : {back, floor, wall}) EXPECT_FALSE(IsClear(t)) << ShowRgb(t);
    // The back plate is blue-grey, the floor plate brown, the wall panel
    // grey-green.
    EXPECT_GT(back[2], back[0]) << ShowRgb(back);
    EXPECT_GT(floor[0], floor[2] + 20) << ShowRgb(floor);
    EXPECT_GT(wall[1], wall[0]) << ShowRgb(wall);
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// From beside the room its wall piece faces away; the shell shows instead,
// unlit 16/255 grey.
TEST_F(RoomRenderGlTest, OutsideTheShellsAreDarkGrey) {
    const Texel shell = Look({30, -10, 27.5f}, {0, -10, 27.5f}, {0, -10, 27.5f});
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shell[c], 16, 3) << ShowRgb(shell);
}

}  // namespace
