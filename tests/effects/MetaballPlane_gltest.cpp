// The metaball plane drawn for real: its blobs show on its band, at the
// place its own camera gives them whatever the scene's camera does, and the
// scene's matrices are the same after its draw as before. It is a backdrop:
// behind what the scene drew, and hiding nothing drawn after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "effects/MetaballPlane.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

namespace {

int Brightness(const Texel& t) { return int(t[0]) + int(t[1]) + int(t[2]); }

class MetaballPlaneGlTest : public SceneGlSuite<256> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        scene = MakePlainScene();
        plane = new MetaballPlane(128, 128);
        scene->AddEntity3D(plane);
        scene->Update(0.016f);
        // One ball at mid-height, the rest at the top, where they have no
        // size; the camera looks at the band where the plane's x 0 falls
        // (the band wraps it round eight times).
        for (MetaballPlane::Ball& ball : plane->balls) ball.y = 0.0f;
        plane->balls[0] = {0.0f, 128.0f, 32.0f, 30.0f};
        plane->viewAngle = 3.14159265f;
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }

    std::unique_ptr<SceneManager> scene;
    MetaballPlane* plane = nullptr;  // the scene's
    LogCapture log;
};

// A 256-pixel window makes k = 0.2: the band is 64 pixels high, its middle
// 20 pixels below the window's. The blob is round and small: its middle is
// lit, the band beside it and everything above and below the band is not.
// Moving the scene's camera moves nothing.
TEST_F(MetaballPlaneGlTest, TheBlobShowsWhereTheOwnCameraPutsIt) {
    scene->Render(false, true);
    const Texel middle = ReadWindowPixel(128, 148, kSize);
    EXPECT_GT(Brightness(middle), 300) << ShowRgb(middle);
    EXPECT_GT(middle[2], middle[0]) << "pale blue: " << ShowRgb(middle);
    EXPECT_EQ(Brightness(ReadWindowPixel(160, 148, kSize)), 0) << "beside the blob";
    for (int row : {40, 100, 200, 240}) EXPECT_EQ(Brightness(ReadWindowPixel(128, row, kSize)), 0) << row;
    EXPECT_TRUE(scene->projectionStack.empty());
    EXPECT_TRUE(scene->viewStack.empty());

    scene->camera3D.position = glm::vec3(300.0f, -40.0f, 90.0f);
    scene->camera3D.lookTarget = glm::vec3(-10.0f, 500.0f, 3.0f);
    scene->camera3D.targetPosition = scene->camera3D.position;
    scene->camera3D.targetLookTarget = scene->camera3D.lookTarget;
    scene->Render(false, true);
    const Texel again = ReadWindowPixel(128, 148, kSize);
    EXPECT_TRUE(NearRgb(again, middle, 2)) << ShowRgb(again) << " was " << ShowRgb(middle);

    // The uniforms of its last draw.
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Metaballs");
    ASSERT_NE(shader, nullptr);
    const GLuint program = shader->GetProgram();
    GLint count = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "uMetaballCount"), &count);
    EXPECT_EQ(count, 48);
    GLfloat size[2] = {0.0f, 0.0f}, radius = 0.0f, threshold = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "uScreenSize"), size);
    glGetUniformfv(program, glGetUniformLocation(program, "uMetaballRadii[0]"), &radius);
    glGetUniformfv(program, glGetUniformLocation(program, "uThreshold"), &threshold);
    EXPECT_EQ(size[0], 128.0f);
    EXPECT_EQ(size[1], 128.0f);
    EXPECT_EQ(radius, 64.0f);
    EXPECT_EQ(threshold, 1.0f);

    // Above the threshold's reach the blob is gone.
    plane->SetThreshold(1.0e6f);
    scene->Render(false, true);
    EXPECT_LT(Brightness(ReadWindowPixel(128, 148, kSize)), 30);
}

// The band's clear parts hide nothing drawn after it: the cylinder
// factory's second, larger plane shows its blob through the first's band,
// whose blobs are all gone here.
TEST_F(MetaballPlaneGlTest, WhatIsDrawnAfterTheBandShowsThroughIt) {
    plane->SetThreshold(1.0e6f);
    auto* behind = new MetaballPlane(128, 128);
    behind->scaleFactor = 2.0f;
    scene->AddEntity3D(behind);
    scene->Update(0.016f);
    for (MetaballPlane::Ball& ball : behind->balls) ball.y = 0.0f;
    behind->balls[0] = {0.0f, 128.0f, 32.0f, 30.0f};
    behind->viewAngle = plane->viewAngle;
    scene->Render(false, true);
    const Texel middle = ReadWindowPixel(128, 148, kSize);
    EXPECT_GT(Brightness(middle), 300) << ShowRgb(middle);
}

// A backdrop: where the scene drew before it, the blob stays behind.
TEST_F(MetaballPlaneGlTest, TheBlobStaysBehindWhatTheSceneDrew) {
    std::unique_ptr<ModelData> quad = MakeQuad(100.0f, 100.0f);
    auto* wall = new Entity3D();
    wall->SetModel(quad.get());
    wall->SetPosition(0.0f, 0.0f, 30.0f);  // filling the scene camera's view
    wall->material.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    wall->material.unlit = true;
    scene->AddEntity3D(wall, 0);
    scene->Render(false, true);
    const Texel middle = ReadWindowPixel(128, 148, kSize);
    EXPECT_TRUE(NearRgb(middle, {255, 0, 0, 255})) << ShowRgb(middle);
    scene.reset();
}

// The bands change no pixel: balls all over the plane, of every size, drawn
// with the bands and with every ball at every pixel, give the same window
// to the bit, and the picture holds blobs to compare.
TEST_F(MetaballPlaneGlTest, TheBandsDrawThePictureOfEveryBall) {
    for (size_t i = 0; i < plane->balls.size(); ++i) {
        const float step = static_cast<float>(i);
        plane->balls[i] = {std::fmod(step * 11.0f, 128.0f), std::fmod(step * 41.0f + 7.0f, 256.0f), 32.0f, 30.0f};
    }
    plane->SetThreshold(0.6f);
    const auto window = [&] {
        std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
        scene->Render(false, true);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<unsigned char> banded = window();
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Metaballs");
    ASSERT_NE(shader, nullptr);
    GLint used = 0;
    glGetUniformiv(shader->GetProgram(), glGetUniformLocation(shader->GetProgram(), "uBanded"), &used);
    EXPECT_EQ(used, 1);
    plane->banded = false;
    const std::vector<unsigned char> every = window();
    glGetUniformiv(shader->GetProgram(), glGetUniformLocation(shader->GetProgram(), "uBanded"), &used);
    EXPECT_EQ(used, 0);
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < every.size(); i += 4) {
        lit += every[i] + every[i + 1] + every[i + 2] > 300;
        differ += std::memcmp(&every[i], &banded[i], 4) != 0;
    }
    EXPECT_GT(lit, 200u) << "blobs to compare";
    EXPECT_EQ(differ, 0u) << "pixels the bands changed";
}

// The draw swaps the scene's matrices for its own and puts them back, in
// either pass.
TEST_F(MetaballPlaneGlTest, TheScenesMatricesSurviveTheDraw) {
    const glm::mat4 projection = glm::perspective(0.7f, 1.0f, 0.5f, 300.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0, 0, -5), glm::vec3(0, 1, 0));
    for (char pass : {0, 1}) {
        scene->projectionMatrix = projection;
        scene->viewMatrix = view;
        plane->Draw(pass);
        EXPECT_EQ(scene->projectionMatrix, projection);
        EXPECT_EQ(scene->viewMatrix, view);
        EXPECT_TRUE(scene->projectionStack.empty());
    }
}

}  // namespace
