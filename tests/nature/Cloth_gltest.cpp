// The cloth and the deck's cable drawn for real: what the GL holds is what
// the particles say, the net shows in its colour, and the wire's bobbing
// end moves its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "nature/Cloth.h"
#include "nature/DeckWire.h"
#include "nature/Wire.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

namespace {

constexpr int kSize = 128;

class ClothGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        scene = MakePlainScene();
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, -6), glm::vec3(0, 0, 0));
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    void Frame(float dt) {
        scene->Update(dt);
        scene->Render(false, true);
    }
    // The window's pixels that pass the test, as (x, y) from the top left.
    template <typename Test>
    std::vector<glm::ivec2> Pixels(Test test) const {
        std::vector<Texel> all(kSize * kSize);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kSize, kSize, GL_RGBA, all.data());
        std::vector<glm::ivec2> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (test(all[size_t(y) * kSize + x])) out.push_back({x, kSize - 1 - y});
        return out;
    }
    static std::vector<float> BufferContents(GLuint buffer, size_t floats) {
        std::vector<float> out(floats, -99.0f);
        GL::BindArrayBuffer(buffer, true);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), out.data());
        return out;
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

// A red net turned to face the camera: it hangs in the middle of the
// picture, and the GL holds this frame's positions and normals.
TEST_F(ClothGlTest, TheClothShowsAndTheGlHoldsItsFrame) {
    auto* cloth = new Cloth();
    cloth->SetParameters(0.005f, 9, 5, 0.001f, 0.1f);
    cloth->material.SetColor(Color(1, 0, 0, 1));
    cloth->SetPosition(2.0f, 1.0f, 0.0f);
    cloth->SetRotation(0.0f, 3.14159265f, 0.0f);
    cloth->SetScale(2.0f, 2.0f, 2.0f);
    scene->AddEntity3D(cloth);
    for (int i = 0; i < 30; ++i) Frame(1.0f / 60.0f);

    const auto red = Pixels([](const Texel& t) { return t[0] > 200 && t[1] < 40 && t[2] < 40; });
    EXPECT_GT(red.size(), size_t(kSize * kSize / 10)) << red.size();
    glm::vec2 mean(0.0f);
    for (const glm::ivec2& p : red) mean += glm::vec2(p);
    if (!red.empty()) mean /= float(red.size());
    EXPECT_NEAR(mean.x, kSize / 2, kSize / 8);
    EXPECT_NEAR(mean.y, kSize / 2, kSize / 6);

    const MeshData* mesh = cloth->model->mesh;
    std::vector<float> positions, normals;
    cloth->GridPositions(positions);
    cloth->GridNormals(normals);
    // The last update's upload, before this frame's gravity moved nothing
    // more: the scene updated, then drew.
    EXPECT_EQ(BufferContents(mesh->positionBuffer, positions.size()), positions);
    EXPECT_EQ(BufferContents(mesh->normalBuffer, normals.size()), normals);
}

// The cable lit by white light in its yellow, across the picture; its far
// end bobs, so a quarter turn later its pixels lie elsewhere. Hidden, it is
// gone.
TEST_F(ClothGlTest, TheDeckWireShowsAndItsBobMovesIt) {
    auto* wire = new DeckWire(5.0f, 0.5f, false);
    ASSERT_NE(wire->material.diffuseTexture, nullptr);
    wire->SetPosition(2.5f, 0.0f, 0.0f);
    scene->AddEntity3D(wire);
    auto yellow = [](const Texel& t) { return t[0] > 150 && t[1] > 110 && t[2] < t[0] / 3; };
    auto mean = [](const std::vector<glm::ivec2>& pixels) {
        glm::vec2 m(0.0f);
        for (const glm::ivec2& p : pixels) m += glm::vec2(p);
        return pixels.empty() ? m : m / float(pixels.size());
    };

    // Up at a quarter turn of the bob, down at three quarters.
    float t = 0.0f;
    while (t < 1.5707963f) Frame(0.05f), t += 0.05f;
    const auto up = Pixels(yellow);
    while (t < 4.712389f) Frame(0.05f), t += 0.05f;
    const auto down = Pixels(yellow);
    ASSERT_GT(up.size(), 200u);
    ASSERT_GT(down.size(), 200u);
    EXPECT_FALSE(wire->material.unlit);
    // Particle 0, the bobbing end, is the wire's right end on screen (the
    // camera looks along +z, so +x is to the left).
    const glm::vec2 a = mean(up), b = mean(down);
    EXPECT_GT(b.y - a.y, 2.0f) << a.y << " then " << b.y;

    wire->SetVisible(false);
    Frame(0.05f);
    EXPECT_TRUE(Pixels(yellow).empty());
}

// A power wire across the picture drawn with its own shader: dim grey
// while no power runs, much brighter once the flow has crossed it; the GL
// holds its tube and its colours.
TEST_F(ClothGlTest, APowerWireBrightensWhenPowerHasCrossedIt) {
    auto* wire = new Wire();
    ASSERT_NE(wire->overrideShader, nullptr);
    RopeParameters params;
    params.start = glm::vec3(-3, 0, 0);
    params.end = glm::vec3(3, 0, 0);
    params.thickness = 0.5f;
    params.gravityMagnitude = 0.0f;
    wire->Setup(6.0f, 0.5f, params);
    scene->AddEntity3D(wire);
    Frame(1.0f / 60.0f);
    const auto bright = [](const Texel& t) { return t[0] > 80 && t[0] == t[1] && t[1] == t[2]; };
    const auto dim = [](const Texel& t) { return t[0] > 15 && t[0] < 50; };
    const size_t dimBefore = Pixels(dim).size();
    EXPECT_GT(dimBefore, size_t(200)) << "the wire shows dark";
    EXPECT_LT(Pixels(bright).size(), size_t(20));

    wire->flowing = true;
    wire->progress = 1.0f;
    Frame(1.0f / 60.0f);
    EXPECT_GT(Pixels(bright).size(), dimBefore / 2) << "lit once the flow is across";
    EXPECT_EQ(BufferContents(wire->colorBuffer, wire->colors.size()), wire->colors);
    EXPECT_EQ(BufferContents(wire->model->mesh->positionBuffer, wire->model->mesh->positions.size()),
              wire->model->mesh->positions);
}

}  // namespace
