#include <gtest/gtest.h>

#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "states/FirstPersonState.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"
#include "world/Door.h"

namespace {

class FirstPersonStateTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

Door* FindDoor(SceneManager* scene) {
    for (Entity3D* root : scene->entities3D)
        if (auto* door = dynamic_cast<Door*>(root)) return door;
    return nullptr;
}

TEST_F(FirstPersonStateTest, ReadsThePlateau) {
    FirstPersonState state;
    EXPECT_EQ(state.GetName(), "FirstPersonState");
    EXPECT_TRUE(log.Contains("FirstPersonState created."));
    EXPECT_EQ(state.playerPosition, glm::vec3(0, 12, 60));
    EXPECT_EQ(state.lookPoint, glm::vec3(0, 12, 59));
    EXPECT_EQ(state.zones.size(), 4u);
    ASSERT_EQ(state.heightAreas.size(), 2u);
    EXPECT_EQ(state.heightAreas[0].file, "plateau_dais");

    // The dais rises 3 toward its far edge; the plateau around it is flat.
    struct Row { float x, z, height; };
    const Row rows[] = {{0, 60, 12}, {0, -155, 12}, {0, -170, 13.5f}, {10, -185, 15}, {0, -199, 12}, {70, 0, 12}};
    for (const Row& r : rows) EXPECT_NEAR(state.GetGroundHeight(r.x, r.z), r.height, 1e-4) << r.x << ", " << r.z;

    Door* door = FindDoor(state.GetScene());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->firstPersonState, &state);
    EXPECT_EQ(door->hingeType, EnumDefinitions::HEAVY_RIGHT);
    EXPECT_EQ(door->GetPosition()->z, -100.0f);
    EXPECT_TRUE(door->locked);
    EXPECT_FALSE(door->blackout->visible);
    EXPECT_FALSE(log.Contains("was not found"));
    EXPECT_FALSE(log.Contains("is missing"));
}

TEST_F(FirstPersonStateTest, DamagedLevelKeepsItsDefaults) {
    TempDir dir;
    WriteWholeFile(dir.File("level.json"),
                   R"({"playerStart": [1, 2], "playerLook": "north",
                       "heightAreas": [{"file": "plateau_ground"}, {"position": [0, 0]}, 7],
                       "interactionZones": [{"position": [0, 0, 0]}, {"position": [1, 2, 3], "radius": 4}]})");
    FirstPersonState state;
    state.heightAreas.clear();
    state.zones.clear();
    state.LoadLevel(dir.File("level.json"));
    EXPECT_TRUE(state.heightAreas.empty());
    ASSERT_EQ(state.zones.size(), 1u);
    EXPECT_EQ(state.zones[0].radius, 4.0f);
    EXPECT_TRUE(log.Contains("\"playerStart\" is not three numbers; the default is kept."));
    EXPECT_TRUE(std::isfinite(state.lookPoint.x));

    state.LoadLevel(dir.File("missing.json"));  // logged by the reader, nothing changes
    EXPECT_EQ(state.zones.size(), 1u);
}

}  // namespace
