// The road: it slides the texture coordinates of its own copy of the
// model, each frame from the coordinates as loaded, and never those of the
// shared model every other object of that name draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/Road.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(RoadTest, ItSlidesUAlongItsOwnCopyAndNeverAddsTheOffsetTwice) {
    Road built;
    EXPECT_EQ(built.modelName, "road");
    EXPECT_NE(built.material.diffuseTexture, nullptr) << "roadTexture";
    EXPECT_FLOAT_EQ(built.rotation.x, -0.1f);
    EXPECT_FLOAT_EQ(built.speed, 1.0f);

    FakeModel shared("sharedRoad");
    const std::vector<float> loaded = shared.model.mesh->texCoords;
    Entity3D neighbour;
    neighbour.SetModel(&shared.model);
    Road road;
    road.SetModel(&shared.model);
    ASSERT_NE(road.model, &shared.model);
    EXPECT_TRUE(road.ownsModelCopy);
    EXPECT_EQ(road.modelName, "sharedRoad");
    road.speed = 0.3f;
    gl.Take();
    for (int second = 0; second < 3; ++second) road.Update(1.0f);
    // u + 0.9, v as loaded: not 0.3 + 0.6 + 0.9 added up frame on frame.
    const std::vector<float>& drawn = road.GetScrolledCoordinates();
    ASSERT_EQ(drawn.size(), loaded.size());
    for (size_t k = 0; k < loaded.size(); ++k)
        EXPECT_NEAR(drawn[k], loaded[k] + (k % 2 == 0 ? 0.9f : 0.0f), 1e-5f) << k;
    EXPECT_EQ(road.model->mesh->texCoords, loaded) << "the copy keeps the coordinates as loaded";
    EXPECT_EQ(shared.model.mesh->texCoords, loaded);
    EXPECT_EQ(neighbour.model, &shared.model);
    const std::string sharedBuffer = ", " + std::to_string(shared.model.mesh->texCoordBuffer) + ")";
    for (const std::string& call : gl.Take())
        EXPECT_FALSE(call.rfind("BindBuffer(", 0) == 0 && call.find(sharedBuffer) != std::string::npos) << call;

    // At 0.5 a second the texture moves one whole repeat every 2 s.
    road.speed = 0.5f;
    road.uvOffset = 0.0f;
    for (int frame = 0; frame < 4; ++frame) road.Update(0.5f);
    for (size_t k = 0; k < loaded.size(); ++k) EXPECT_NEAR(std::fmod(drawn[k] - loaded[k], 1.0f), 0.0f, 1e-5f);

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        road.speed = bad;
        road.Update(0.5f);
        road.speed = 1.0f;
        road.Update(bad);
        for (float u : drawn) ASSERT_TRUE(std::isfinite(u));
    }
}

}  // namespace
