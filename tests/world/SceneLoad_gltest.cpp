// Scene files loaded through the readers and drawn for real: the keys of
// the file must show in the pixels.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "world/EntityFactory.h"
#include "world/SceneReaders.h"

namespace {

constexpr int kSize = 64;

class SceneLoadGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->clearColor = Color(0, 0, 0, 1);
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }

    // Attaches what the readers made, as a viewer of the file would.
    void Load(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        for (Entity* entity : LoadSceneObjects(doc)) {
            if (auto* entity3D = dynamic_cast<Entity3D*>(entity))
                scene->AddEntity3D(entity3D);
            else
                scene->AddEntity2D(entity);
        }
    }
    void Frame() {
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
    }
    // The window's pixel where the last 3D pass put a world point.
    Texel PixelAt(const glm::vec3& world) const {
        const glm::ivec2 at = WindowPixelOf(*scene, world, kSize, kSize);
        return ReadWindowPixel(at.x, at.y, kSize);
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

// A white texture tinted by the file's colour, and a hue sweep whose blue a
// yellow tint takes away: both texture and colour reach the picture.
TEST_F(SceneLoadGlTest, TheFilesTexturesAndColoursShowInThePixels) {
    Load(R"({"objects": [
        {"name": "ENTITY3D", "model": "centeredCube", "texture": "blank_texture", "color": [0, 0, 255],
         "unlit": true, "position": [-2.5, 0, 10]},
        {"name": "ENTITY3D", "model": "centeredCube", "texture": "rainbow", "color": [255, 255, 0],
         "unlit": true, "position": [2.5, 0, 10], "scale": [1.5, 1.5, 0.1]}]})");
    ASSERT_EQ(scene->entities3D.size(), 2u);
    Frame();

    const Texel blue = PixelAt({-2.5f, 0, 10});
    EXPECT_TRUE(NearRgb(blue, Texel{0, 0, 255, 255})) << ShowRgb(blue);
    const Texel left = PixelAt({1.3f, 0, 10}), right = PixelAt({3.7f, 0, 10});
    for (const Texel& t : {left, right}) {
        EXPECT_LT(t[2], 8) << ShowRgb(t);
        EXPECT_GT(int(t[0]) + t[1], 150) << ShowRgb(t);
    }
    // The sweep runs from red to violet: the two ends differ in red.
    EXPECT_GT(std::abs(int(left[0]) - int(right[0])), 60) << ShowRgb(left) << " vs " << ShowRgb(right);
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// A 2D object is placed in window pixels from the centre; it takes its
// material keys but no 3D transform.
TEST(SceneLoad2DGlTest, ClampsPlaceA2DEntityAtTheWindowEdges) {
    GlWindow window(1280, 720);
    ASSERT_TRUE(window.Ok());
    GL::ResetStateCache();
    EnumDefinitions::Register();
    rapidjson::Document doc;
    doc.Parse(R"({"objects": [
        {"name": "ENTITY2D", "clampHorizontal": "right"},
        {"name": "ENTITY2D", "clampHorizontal": "right", "clampVertical": "top"},
        {"name": "ENTITY2D", "clampHorizontal": "left", "clampVertical": "bottom", "originX": 8, "originY": 4},
        {"name": "ENTITY2D", "color": [0, 255, 0], "position": [5, 6, 7], "deferDrawingToLast": true}]})");
    std::vector<std::unique_ptr<Entity>> loaded;
    for (Entity* e : LoadSceneObjects(doc)) loaded.emplace_back(e);
    ASSERT_EQ(loaded.size(), 4u);
    std::vector<Entity2D*> e;
    for (auto& entity : loaded) {
        e.push_back(dynamic_cast<Entity2D*>(entity.get()));
        ASSERT_NE(e.back(), nullptr);
    }
    EXPECT_TRUE(Entity2D::SharedQuadBuilt());
    EXPECT_EQ(e[0]->position, glm::vec2(640, 0));
    EXPECT_EQ(e[1]->position, glm::vec2(640, -360));
    EXPECT_EQ(e[2]->position, glm::vec2(-640, 360));
    EXPECT_EQ(e[2]->origin, glm::vec2(8, 4));
    EXPECT_EQ(e[3]->position, glm::vec2(0, 0));
    EXPECT_FLOAT_EQ(e[3]->material.color.g, 1.0f);
    EXPECT_TRUE(e[3]->drawLast);
}

}  // namespace
