// The outdoor water column without a window: where its surface and fog go,
// and its scrolling texture coordinates on a box of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effects/FogVolume.h"
#include "nature/ExteriorWaterSurface.h"
#include "nature/InteriorWaterSurface.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class ExteriorWaterSurfaceTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    // A stand-in for the shared box model: one quad with texture
    // coordinates 0 and 1.
    ModelData* ShareBox() {
        ObjMesh quad;
        quad.positions = {-0.5f, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 1, 0.5f, -0.5f, 1, 0.5f};
        quad.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        quad.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
        quad.indices = {0, 1, 2, 0, 2, 3};
        auto* box = new ModelData();
        box->name = "exterior_watersurface";
        box->mesh = new MeshData();
        box->mesh->SetFromShape(quad);
        ResourceManager::GetInstance()->AddModel("exterior_watersurface", box);
        return box;
    }

    RecordingGL gl;
    LogCapture log;
};

// A (6, 3, 4) column: a 6 x 4 surface of unit cells centred on it in x and
// z, 0.025 under its top, and a black fog box of 0.99 in its scaled space,
// drifting at a quarter speed.
TEST_F(ExteriorWaterSurfaceTest, TheSurfaceLiesOnTheTopAndTheFogFillsTheColumn) {
    ShareBox();
    ExteriorWaterSurface column(0.025f, -0.0125f, glm::vec3(6.0f, 3.0f, 4.0f), 0.125f, 8.0f);
    EXPECT_EQ(column.scale, glm::vec3(6.0f, 3.0f, 4.0f));
    EXPECT_TRUE(column.usesScreenDisplacement);
    EXPECT_TRUE(column.material.unlit);
    EXPECT_EQ(column.displacementMagnitude, 8.0f);

    ASSERT_NE(column.surface, nullptr);
    EXPECT_EQ(column.surface->cells, glm::ivec2(6, 4));
    EXPECT_EQ(column.surface->cellSize, 1);
    EXPECT_FALSE(column.surface->inheritParentTransform);
    column.SetPosition(10.0f, -1.0f, 20.0f);
    column.UpdateMatrix();
    column.Update(0.016f);
    column.surface->UpdateMatrix();
    // The grid's centre (3, 0, 2) lands over the column's position.
    const glm::vec3 centre(column.surface->modelMatrix * glm::vec4(3.0f, 0.0f, 2.0f, 1.0f));
    EXPECT_NEAR(centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(centre.y, -1.0f + 2.975f, 1e-5f);
    EXPECT_NEAR(centre.z, 20.0f, 1e-5f);

    ASSERT_NE(column.fog, nullptr);
    EXPECT_EQ(column.fog->parent, &column);
    EXPECT_EQ(column.fog->scale, glm::vec3(0.99f));
    EXPECT_EQ(column.fog->position, glm::vec3(0.0f, 0.505f, 0.0f));
    EXPECT_EQ(column.fog->driftSpeed, 0.25f);
    EXPECT_EQ(column.fog->material.color.r, 0.0f);
    EXPECT_EQ(column.children.size(), 2u);
}

// Each column scrolls a box of its own: two columns of one shared model
// never rewrite one buffer (the second no longer decides what the first
// shows), and the shared model's coordinates stay as loaded.
TEST_F(ExteriorWaterSurfaceTest, EachColumnScrollsABoxOfItsOwn) {
    ModelData* shared = ShareBox();
    const std::vector<float> loaded = shared->mesh->texCoords;
    ExteriorWaterSurface a(0.5f, -0.25f, glm::vec3(5.0f), 2.0f, 8.0f);
    ExteriorWaterSurface b(1.0f, 1.0f, glm::vec3(5.0f), 0.125f, 8.0f);
    ASSERT_NE(a.model, nullptr);
    ASSERT_NE(b.model, nullptr);
    EXPECT_NE(a.model, shared);
    EXPECT_NE(a.model, b.model);
    EXPECT_NE(a.model->mesh->texCoordBuffer, b.model->mesh->texCoordBuffer);
    EXPECT_NE(a.model->mesh->texCoordBuffer, shared->mesh->texCoordBuffer);
    EXPECT_EQ(a.model->mesh->tangents.size(), 16u);

    gl.Take();
    for (int frame = 0; frame < 4; ++frame) {
        a.Update(0.5f);
        b.Update(0.5f);
    }
    EXPECT_FLOAT_EQ(a.scrollOffset.x, 1.0f);
    EXPECT_FLOAT_EQ(a.scrollOffset.y, -0.5f);
    EXPECT_EQ(a.ScrolledTexCoord(glm::vec2(1.0f, 1.0f)), glm::vec2(3.0f, 1.5f));
    const auto calls = gl.Take();
    const std::string ownBuffer = "BindBuffer(" + std::to_string(GL_ARRAY_BUFFER) + ", " +
                                  std::to_string(a.model->mesh->texCoordBuffer) + ")";
    EXPECT_NE(std::find(calls.begin(), calls.end(), ownBuffer), calls.end());
    EXPECT_EQ(shared->mesh->texCoords, loaded);
    EXPECT_EQ(a.model->mesh->texCoords, loaded);

    // A file's "model" key hands the column the shared box again: it takes
    // a copy before it scrolls.
    a.SetModel(shared);
    a.Update(0.5f);
    EXPECT_NE(a.model, shared);
    EXPECT_TRUE(a.ownsModelCopy);
    EXPECT_EQ(shared->mesh->texCoords, loaded);
}

// Without a usable box the column still builds, logged, and scrolls nothing.
TEST_F(ExteriorWaterSurfaceTest, AMissingBoxIsLoggedAndTheColumnStillWorks) {
    auto* empty = new ModelData();
    empty->name = "exterior_watersurface";
    ResourceManager::GetInstance()->AddModel("exterior_watersurface", empty);
    ExteriorWaterSurface column(0.025f, -0.0125f, glm::vec3(5.0f), 0.125f, 8.0f);
    column.Update(0.016f);
    EXPECT_EQ(column.model, nullptr);
    EXPECT_NE(column.surface, nullptr);
    EXPECT_TRUE(log.Contains("\"exterior_watersurface\" is missing")) << log.Text();
}

}  // namespace
