// The blue distributor: its area's four bars, its spawns over the area,
// rebuilt on any change of its six numbers, and handed to the scene by
// "AddSpawnsToScene" as ordinary roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "effects/BlueDistributor.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class BlueDistributorTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// Four bars on the area's sides (red and green across x, blue and yellow
// across z), then one spawn per sample: the model and texture named, at the
// sample less half the area on the ground, sized radius x base scale,
// turned about y only.
TEST_F(BlueDistributorTest, BarsMarkTheAreaAndSpawnsFillIt) {
    std::srand(4);
    BlueDistributor distributor(glm::vec2(12.0f, 8.0f), 0.5f, 0.3f, 0.2f, 2.0f, "lightCube", "blank_texture");
    const struct {
        glm::vec3 position, scale;
        float r, g, b;
    } bars[] = {
        {{6, 0, 0}, {1, 1, 8}, 1, 0, 0},
        {{-6, 0, 0}, {1, 1, 8}, 0, 1, 0},
        {{0, 0, -4}, {12, 1, 1}, 0, 0, 1},
        {{0, 0, 4}, {12, 1, 1}, 1, 1, 0},
    };
    for (int i = 0; i < 4; ++i) {
        Entity3D* bar = distributor.boundsMarkers[i];
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(distributor.children[static_cast<size_t>(i)], bar);
        EXPECT_EQ(bar->wantedModelName, "centeredCube");
        EXPECT_EQ(bar->position, bars[i].position);
        EXPECT_EQ(bar->scale, bars[i].scale);
        EXPECT_EQ(bar->material.color.r, bars[i].r);
        EXPECT_EQ(bar->material.color.g, bars[i].g);
        EXPECT_EQ(bar->material.color.b, bars[i].b);
    }
    const size_t n = distributor.sampler.points.size();
    ASSERT_GT(n, 5u);
    ASSERT_EQ(distributor.spawns.size(), n);
    EXPECT_EQ(distributor.children.size(), n + 4);
    ModelData* cube = ResourceManager::GetInstance()->GetModel("lightCube");
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture("blank_texture", true);
    for (size_t i = 0; i < n; ++i) {
        Entity3D* spawn = distributor.spawns[i];
        const glm::vec3& sample = distributor.sampler.points[i];
        EXPECT_EQ(spawn->model, cube);
        EXPECT_EQ(spawn->material.diffuseTexture, texture);
        EXPECT_EQ(spawn->position, glm::vec3(sample.x - 6.0f, 0.0f, sample.y - 4.0f));
        EXPECT_EQ(spawn->scale, glm::vec3(distributor.sampler.radii[i] * 2.0f));
        EXPECT_EQ(spawn->rotation.x, 0.0f);
        EXPECT_EQ(spawn->rotation.z, 0.0f);
        EXPECT_GE(spawn->position.x, -6.0f);
        EXPECT_LE(spawn->position.z, 4.0f);
    }

    // Any of its numbers, the base scale too, makes a fresh set; the old
    // spawns leave (and are deleted) at the next update (ASan).
    const std::vector<Entity3D*> old = distributor.spawns;
    distributor.baseScale = 1.0f;
    distributor.radiusRange = 9.0f;
    distributor.Update(0.016f);
    EXPECT_FLOAT_EQ(distributor.radiusRange, 0.6f);
    for (Entity3D* spawn : distributor.spawns) EXPECT_EQ(std::find(old.begin(), old.end(), spawn), old.end());
    distributor.Update(0.016f);
    EXPECT_EQ(distributor.children.size(), distributor.spawns.size() + 4);
}

// The button hands every spawn to the scene as a root at its place in the
// world (the distributor moved, not turned or scaled); the distributor
// keeps only its bars, and the next change makes a fresh set while the
// handed ones stay. Out of any scene it keeps its spawns, logged.
TEST_F(BlueDistributorTest, AddSpawnsToSceneHandsThemToTheRoots) {
    std::srand(6);
    auto* loose = new BlueDistributor(glm::vec2(10.0f, 10.0f), 0.5f, 0.3f, 0.0f, 1.0f, "lightCube", "");
    const size_t kept = loose->spawns.size();
    BlueDistributor::AddSpawnsToScene(loose);
    EXPECT_EQ(loose->spawns.size(), kept);
    EXPECT_TRUE(log.Contains("in no scene keeps its spawns")) << log.Text();
    delete loose;

    SceneManager scene;
    auto* distributor = new BlueDistributor(glm::vec2(10.0f, 6.0f), 0.5f, 0.3f, 0.0f, 1.0f, "lightCube", "");
    distributor->position = glm::vec3(100.0f, 2.0f, -50.0f);
    scene.AddEntity3D(distributor);
    const std::vector<Entity3D*> spawns = distributor->spawns;
    ASSERT_GT(spawns.size(), 3u);
    std::vector<glm::vec3> places;
    for (Entity3D* spawn : spawns) places.push_back(spawn->position + distributor->position);

    BlueDistributor::AddSpawnsToScene(distributor);
    EXPECT_TRUE(distributor->spawns.empty());
    EXPECT_EQ(distributor->children.size(), 4u);
    ASSERT_EQ(scene.entities3D.size(), spawns.size() + 1);
    for (size_t i = 0; i < spawns.size(); ++i) {
        EXPECT_EQ(scene.entities3D[i + 1], spawns[i]);
        EXPECT_EQ(spawns[i]->parent, nullptr);
        EXPECT_EQ(spawns[i]->scene, &scene);
        EXPECT_FALSE(spawns[i]->markedForRemoval);
        EXPECT_EQ(spawns[i]->position, places[i]);
    }
    distributor->density = 0.4f;
    scene.Update(0.016f);
    EXPECT_FALSE(distributor->spawns.empty());
    EXPECT_EQ(scene.entities3D.size(), spawns.size() + 1);
    for (Entity3D* spawn : distributor->spawns) EXPECT_EQ(std::find(spawns.begin(), spawns.end(), spawn), spawns.end());
}

}  // namespace
