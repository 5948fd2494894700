// The plume: one quad for every billboard, a funnel of twelve points that
// climb with the clock, and a quad that turns to the camera only once its
// picture exists, sized by it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "effects/FactoryPlume.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class FactoryPlumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Billboard::ReleaseQuad();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override {
        scene.reset();
        Billboard::ReleaseQuad();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    FactoryPlume* AddPlume() {
        auto* plume = new FactoryPlume();
        scene->AddEntity3D(plume);
        return plume;
    }
    // Where the model matrix puts a point of the unit quad.
    static glm::vec3 Placed(const FactoryPlume* plume, float x, float y) {
        return glm::vec3(plume->modelMatrix * glm::vec4(x, y, 0.0f, 1.0f));
    }

    RecordingGL gl;
    LogCapture log;
    std::unique_ptr<SceneManager> scene = std::make_unique<SceneManager>();
};

TEST_F(FactoryPlumeTest, EveryPlumeDrawsFromOneQuadBuiltByTheFirst) {
    gl.Take();
    auto first = std::make_unique<FactoryPlume>();
    std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "GenVertexArrays("), 1u);
    EXPECT_EQ(CountPrefix(calls, "GenBuffers("), 4u);
    const GLuint quad = Billboard::QuadVertexArray();
    ASSERT_NE(quad, 0u);

    auto second = std::make_unique<FactoryPlume>();
    calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "GenVertexArrays("), 0u);
    EXPECT_EQ(CountPrefix(calls, "GenBuffers("), 0u);
    // A plume going leaves the quad to the others.
    first.reset();
    EXPECT_EQ(CountPrefix(gl.Take(), "DeleteVertexArrays("), 0u);
    EXPECT_EQ(Billboard::QuadVertexArray(), quad);
    EXPECT_TRUE(Billboard::QuadBuilt());
}

// A matrix rebuilt before the first draw has no picture to size the quad
// by: nothing turns. The first draw makes the picture; from the next build
// the quad is W x H, in world units under the exterior's orthographic
// camera and in hundredths under a perspective one, standing on the middle
// of its bottom edge. Looking down narrows it; from straight above it is a
// point.
TEST_F(FactoryPlumeTest, TurnsToTheCameraOnceItsPictureExists) {
    struct Row {
        const char* name;
        bool orthographic;
        glm::vec3 eye, target;
        float width, height;  // of the placed quad
    };
    const float tilt = std::sqrt(0.5f);
    const Row rows[] = {
        {"orthographic", true, {0, 0, 500}, {0, 0, 0}, 320.0f, 256.0f},
        {"orthographic, from the side", true, {500, 0, 0}, {0, 0, 0}, 320.0f, 256.0f},
        {"perspective, level", false, {0, -30, 60}, {0, 0, 0}, 3.2f, 2.56f},
        {"perspective, looking down at 45 degrees", false, {0, -80, 50}, {0, 0, 0}, 3.2f * tilt, 2.56f * tilt},
        {"perspective, straight above", false, {0, -30 + 100, 0}, {0, 0, 0}, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene = std::make_unique<SceneManager>();
        Camera3D& camera = scene->camera3D;
        camera.orthographic = r.orthographic;
        camera.position = r.eye;
        camera.lookTarget = r.target;
        FactoryPlume* plume = AddPlume();
        plume->SetPosition(0.0f, -30.0f, 0.0f);

        plume->UpdateMatrix();
        EXPECT_EQ(plume->GetColorTexture(), nullptr);
        EXPECT_EQ(plume->scale, glm::vec3(1.0f));
        EXPECT_EQ(plume->customRotationMatrix, glm::mat4(1.0f));

        plume->Draw(0);
        ASSERT_NE(plume->GetColorTexture(), nullptr);
        EXPECT_EQ(plume->material.diffuseTexture, plume->GetColorTexture());
        EXPECT_EQ(plume->GetColorTexture()->width, 320);
        EXPECT_EQ(plume->GetColorTexture()->height, 256);
        plume->UpdateMatrix();
        const glm::vec3 foot = Placed(plume, 0.5f, 0.0f);
        EXPECT_NEAR(glm::distance(foot, plume->position), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(Placed(plume, 0, 0), Placed(plume, 1, 0)), r.width, 1e-3f);
        EXPECT_NEAR(glm::distance(Placed(plume, 0, 0), Placed(plume, 0, 1)), r.height, 1e-3f);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) ASSERT_TRUE(std::isfinite(plume->modelMatrix[i][j]));
    }
}

// With w = 0.45 the bottom square's side is 28.8 and the top corners stand
// at (-115.2, -172.8) and (144, -172.8); three points climb each slanted
// side at fmod(time, 0.33) + 0, 0.33, 0.66 of its length.
TEST_F(FactoryPlumeTest, ThePointsClimbTheSidesWithTheClock) {
    struct Row {
        float time;
        int point;
        glm::vec2 at;
    };
    const Row rows[] = {
        // At a phase of 0 the first climbing point sits on the corner of
        // each side, the segment to it of no length.
        {0.0f, 0, {0.0f, 0.0f}},          {0.0f, 1, {0.0f, 0.0f}},
        {0.0f, 2, {-38.016f, -57.024f}},  {0.0f, 3, {-76.032f, -114.048f}},
        {0.0f, 4, {-115.2f, -172.8f}},    {0.0f, 5, {144.0f, -172.8f}},
        {0.0f, 6, {104.832f, -114.048f}}, {0.0f, 7, {66.816f, -57.024f}},
        {0.0f, 8, {28.8f, 0.0f}},         {0.0f, 9, {28.8f, 0.0f}},
        {0.0f, 10, {28.8f, 28.8f}},       {0.0f, 11, {0.0f, 28.8f}},
        {0.165f, 1, {-19.008f, -28.512f}}, {0.165f, 3, {-95.04f, -142.56f}},
        {0.165f, 8, {47.808f, -28.512f}},
        // A phase past the period wraps.
        {0.43f, 1, {-11.52f, -17.28f}},   {0.43f, 8, {40.32f, -17.28f}},
    };
    FactoryPlume plume;
    for (const Row& r : rows) {
        plume.time = r.time;
        plume.UpdatePoints();
        ASSERT_EQ(plume.Points().size(), 12u);
        EXPECT_NEAR(plume.Points()[r.point].x, r.at.x, 1e-3f) << r.time << " P" << r.point;
        EXPECT_NEAR(plume.Points()[r.point].y, r.at.y, 1e-3f) << r.time << " P" << r.point;
    }
}

// The clock runs at 0.15 a second: a plume started at 0.165 is 1.1 seconds
// ahead of one started at 0, half a cycle of 2.2.
TEST_F(FactoryPlumeTest, AStartOffsetOfAHalfPeriodRunsHalfACycleAhead) {
    FactoryPlume behind;
    FactoryPlume ahead;
    ahead.SetStartOffset(0.165f);
    EXPECT_FLOAT_EQ(ahead.time, 0.165f);
    ahead.Update(0.0f);
    for (int i = 0; i < 11; ++i) behind.Update(0.1f);
    EXPECT_NEAR(behind.time, 0.165f, 1e-5f);
    for (int p = 0; p < 12; ++p) {
        EXPECT_NEAR(behind.Points()[p].x, ahead.Points()[p].x, 1e-2f) << p;
        EXPECT_NEAR(behind.Points()[p].y, ahead.Points()[p].y, 1e-2f) << p;
    }
    EXPECT_FLOAT_EQ(ahead.startOffset, 0.165f) << "kept for writing back";
}

}  // namespace
