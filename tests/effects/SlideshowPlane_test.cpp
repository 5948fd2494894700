// The slideshow plane: a picture one unit per 16 texels, turned half about
// y, drawn from one quad that every plane borrows and none deletes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/SlideshowPlane.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class SlideshowPlaneTest : public ::testing::Test {
protected:
    void SetUp() override { SlideshowPlane::ReleaseQuad(); }
    void TearDown() override {
        SlideshowPlane::ReleaseQuad();
        ResourceManager::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(SlideshowPlaneTest, ItIsSizedByItsTexture) {
    struct Row {
        int width, height;
        glm::vec3 scale;
    };
    const Row rows[] = {{320, 240, {20.0f, 15.0f, 0.2f}}, {64, 64, {4.0f, 4.0f, 0.2f}}, {16, 48, {1.0f, 3.0f, 0.2f}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        Texture2D texture;
        texture.width = r.width;
        texture.height = r.height;
        SlideshowPlane plane;
        plane.scale = glm::vec3(3.0f, 2.0f, 0.2f);
        plane.material.diffuseTexture = &texture;
        plane.Update(0.016f);
        EXPECT_EQ(plane.scale, r.scale);
        plane.material.diffuseTexture = nullptr;
    }
    SlideshowPlane bare;
    bare.scale = glm::vec3(3.0f, 2.0f, 0.2f);
    bare.Update(0.016f);
    EXPECT_EQ(bare.scale, glm::vec3(3.0f, 2.0f, 0.2f));  // as loaded
    EXPECT_TRUE(bare.material.unlit);
    EXPECT_FLOAT_EQ(bare.material.alphaDiscardLimit, 0.25f);
    EXPECT_FLOAT_EQ(bare.rotation.y, 3.14159265f);
}

// The first plane builds the quad (a vertex array and three buffers); later
// planes borrow its names into meshes of their own of six indices, and a
// plane deleted deletes none of them.
TEST_F(SlideshowPlaneTest, PlanesShareOneQuadThatOutlivesThem) {
    gl.Take();
    auto first = std::make_unique<SlideshowPlane>();
    std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "GenVertexArrays("), 1u);
    EXPECT_EQ(CountPrefix(calls, "GenBuffers("), 3u);
    ASSERT_TRUE(SlideshowPlane::QuadBuilt());
    const MeshData* mesh = first->model->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexArray, SlideshowPlane::QuadVertexArray());
    EXPECT_NE(mesh->positionBuffer, 0u);
    EXPECT_NE(mesh->texCoordBuffer, 0u);
    EXPECT_NE(mesh->indexBuffer, 0u);
    EXPECT_EQ(mesh->indices, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));

    auto second = std::make_unique<SlideshowPlane>();
    calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "Gen"), 0u);
    EXPECT_NE(second->model, first->model);
    EXPECT_EQ(second->model->mesh->positionBuffer, mesh->positionBuffer);
    const GLuint positions = mesh->positionBuffer;

    first.reset();
    calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "Delete"), 0u);
    EXPECT_EQ(second->model->mesh->positionBuffer, positions);
    EXPECT_EQ(second->model->mesh->vertexArray, SlideshowPlane::QuadVertexArray());
    auto third = std::make_unique<SlideshowPlane>();
    EXPECT_EQ(CountPrefix(gl.Take(), "Gen"), 0u);
}

// It draws its own quad: another model is refused, said so. Its record
// holds its picture's name when it has one, and its place.
TEST_F(SlideshowPlaneTest, ItKeepsItsQuadAndWritesItsPicture) {
    SlideshowPlane plane;
    ModelData* own = plane.model;
    ModelData other;
    other.name = "plane";
    plane.SetModel(&other);
    EXPECT_EQ(plane.model, own);
    EXPECT_NE(log.Text().find("A SLIDESHOWPLANE draws its own quad; the model \"plane\" is not used."),
              std::string::npos)
        << log.Text();
    plane.Update(0.016f);
    EXPECT_EQ(plane.model, own);

    const auto written = [](Entity& entity) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        entity.WriteJSON(writer);
        return std::string(buffer.GetString());
    };
    EXPECT_EQ(written(plane).find("texture"), std::string::npos);
    Texture2D texture;
    texture.name = "orientation_slide3";
    plane.material.diffuseTexture = &texture;
    const std::string text = written(plane);
    EXPECT_NE(text.find("\"texture\": \"orientation_slide3\""), std::string::npos) << text;
    EXPECT_EQ(text.find("unlit"), std::string::npos) << text;
    plane.material.diffuseTexture = nullptr;
}

}  // namespace
