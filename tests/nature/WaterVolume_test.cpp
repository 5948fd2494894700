// The water volume without a window: the shown height of a fill level, the
// surface on top of the water, the texture coordinates it rewrites, its own
// copy of the shared model, and its record.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/FogVolume.h"
#include "effects/TwinkleVolume.h"
#include "nature/InteriorWaterSurface.h"
#include "nature/PrivateMesh.h"
#include "nature/WaterVolume.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "world/WorldTestSupport.h"

namespace {

class WaterVolumeTest : public RecordedWorldTest {
protected:
    static std::unique_ptr<WaterVolume> Basin(float start) {
        return std::make_unique<WaterVolume>(glm::vec3(20.0f, 6.0f, 8.0f), 4, 0.025f, -0.0125f, 0.125f, 8.0f, start);
    }
    std::string Written(WaterVolume& volume) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        volume.WriteJSON(writer);
        return buffer.GetString();
    }
};

// Level f shows 0.025 + (1 - cos pi f) / 2 of the height, the surface 0.025
// under the top of what is shown, in world space over the box's corner.
TEST_F(WaterVolumeTest, TheShownHeightEasesWithTheLevelAndTheSurfaceRidesOnTop) {
    const struct { float filled, shown; } rows[] = {{0.0f, 0.025f}, {0.5f, 0.525f}, {1.0f, 1.025f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.filled);
        auto volume = Basin(1.0f);
        volume->SetPosition(-35.0f, -30.0f, -4.0f);
        volume->filledAmount = r.filled;
        volume->material.unlit = false;
        volume->Update(0.016f);
        EXPECT_NEAR(volume->displayedAmount, r.shown, 1e-6f);
        EXPECT_NEAR(volume->scale.y, 6.0f * r.shown, 1e-5f);
        EXPECT_EQ(volume->lastScale, volume->scale);
        EXPECT_TRUE(volume->material.unlit);
        ASSERT_NE(volume->surface, nullptr);
        EXPECT_FALSE(volume->surface->inheritParentTransform);
        EXPECT_EQ(volume->surface->origin, glm::vec3(10.0f, 0.0f, 8.0f));
        EXPECT_NEAR(volume->surface->modelMatrix[3][1], -30.0f + 6.0f * r.shown - 0.025f, 1e-4f);
        EXPECT_NEAR(volume->surface->modelMatrix[3][0], -35.0f - 10.0f, 1e-4f);
    }
    // The children, as the box's units place them.
    auto volume = Basin(1.0f);
    ASSERT_NE(volume->fogVolume, nullptr);
    EXPECT_EQ(volume->fogVolume->position, glm::vec3(0.0f, 0.505f, -0.505f));
    EXPECT_FLOAT_EQ(volume->fogVolume->driftSpeed, 0.25f);
    EXPECT_EQ(volume->fogVolume->material.color.r, 0.0f);
    ASSERT_NE(volume->twinkleVolume, nullptr);
    EXPECT_TRUE(volume->twinkleVolume->clipToBox);
    EXPECT_FLOAT_EQ(volume->twinkleVolume->scale.x, 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(volume->twinkleVolume->scale.y, 1.0f / 6.0f);
    EXPECT_EQ(volume->surface->cellSize, 4);
    EXPECT_TRUE(volume->drawLast && volume->usesScreenDisplacement && volume->pickable);
}

// u: 0 stays 0, else uvScale x height; v: 0 stays 0, else uvScale x width,
// or depth for the last five vertices when the mesh has twelve floats or
// more; both plus the scroll, v plus the shown amount.
TEST_F(WaterVolumeTest, TextureCoordinatesFollowTheBoxAndScroll) {
    for (size_t vertices : {size_t(5), size_t(6), size_t(8)}) {
        SCOPED_TRACE(vertices);
        auto volume = Basin(0.0f);
        ModelData shape;
        shape.name = "shape";
        shape.mesh = new MeshData();
        shape.mesh->positions.assign(vertices * 3, 0.0f);
        shape.mesh->indices = {0, 1, 2};
        shape.mesh->texCoords.assign(vertices * 2, 1.0f);
        shape.mesh->texCoords[0] = 0.0f;  // the first u
        shape.mesh->texCoords[3] = 0.0f;  // the second v
        SetPrivateModel(*volume, &shape);
        volume->Update(2.0f);
        const std::vector<float>& uv = volume->GetTextureCoordinates();
        ASSERT_EQ(uv.size(), vertices * 2);
        const float shown = WaterVolume::DisplayedAmount(0.0f), height = 6.0f * shown;
        const float scrollU = 0.025f * 2.0f, scrollV = -0.0125f * 2.0f;
        EXPECT_NEAR(uv[0], scrollU, 1e-6f);
        EXPECT_NEAR(uv[3], shown + scrollV, 1e-6f);
        for (size_t v = 1; v < vertices; ++v) {
            const bool alongDepth = vertices >= 6 && v >= vertices - 5;
            EXPECT_NEAR(uv[2 * v], 0.125f * height + scrollU, 1e-5f) << v;
            if (v != 1) {
                EXPECT_NEAR(uv[2 * v + 1], 0.125f * (alongDepth ? 8.0f : 20.0f) + shown + scrollV, 1e-5f) << v;
            }
        }
    }
}

// Two volumes rewrite coordinates of their own: the shared model keeps its
// own, and neither volume draws from the other's buffers.
TEST_F(WaterVolumeTest, EachVolumeDrawsFromItsOwnCopyOfTheModel) {
    ModelData* shared = ResourceManager::GetInstance()->GetModel("waterVolume");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->mesh, nullptr);
    const std::vector<float> before = shared->mesh->texCoords;
    auto a = Basin(1.0f), b = Basin(0.3f);
    for (int i = 0; i < 3; ++i) {
        a->Update(0.1f);
        b->Update(0.1f);
    }
    ASSERT_NE(a->model, nullptr);
    EXPECT_NE(a->model, shared);
    EXPECT_NE(a->model, b->model);
    EXPECT_NE(a->model->mesh->texCoordBuffer, b->model->mesh->texCoordBuffer);
    EXPECT_NE(a->model->mesh->texCoordBuffer, shared->mesh->texCoordBuffer);
    EXPECT_EQ(shared->mesh->texCoords, before);
    EXPECT_EQ(a->modelName, "waterVolume");
    EXPECT_FALSE(a->model->mesh->tangents.empty());
    EXPECT_NE(a->GetTextureCoordinates(), b->GetTextureCoordinates());
}

// Written with the level it started at and the file's material keys, never
// with its scale, which is as it was afterwards.
TEST_F(WaterVolumeTest, TheRecordKeepsTheStartLevelAndTheMaterialButNoScale) {
    auto volume = std::unique_ptr<WaterVolume>(BuildRecordAs<WaterVolume>(
        R"({"name": "WATERVOLUME", "dimension": [20, 6, 8], "density": 4.9, "startFilledAmount": 0.75,
            "color": [255, 0, 0], "texture": "fog", "position": [-35, -30, -4]})"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->density, 4);
    volume->filledAmount = 0.1f;
    volume->Update(0.1f);
    const glm::vec3 scale = volume->scale;
    rapidjson::Document doc;
    doc.Parse(Written(*volume).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "WATERVOLUME");
    EXPECT_DOUBLE_EQ(doc["startFilledAmount"].GetDouble(), 0.75);
    EXPECT_EQ(doc["density"].GetInt(), 4);
    EXPECT_EQ(doc["dimension"][1].GetDouble(), 6.0);
    EXPECT_FALSE(doc.HasMember("scale"));
    ASSERT_TRUE(doc.HasMember("color"));
    EXPECT_EQ(doc["color"][1].GetInt(), 0);
    ASSERT_TRUE(doc.HasMember("texture"));
    EXPECT_STREQ(doc["texture"].GetString(), "fog");
    EXPECT_EQ(doc["position"][0].GetDouble(), -35.0);
    EXPECT_EQ(volume->scale, scale);

    // Read back, it is the same volume.
    auto again = std::unique_ptr<WaterVolume>(BuildRecordAs<WaterVolume>(Written(*volume)));
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->filledAmount, 0.75f);
    EXPECT_EQ(again->dimension, glm::vec3(20, 6, 8));
    EXPECT_EQ(again->material.color.g, 0.0f);
}

// A level that is no number for one frame is forgotten the next: the box,
// its scale memory and the surface come back with the level.
TEST_F(WaterVolumeTest, ALevelThatIsNoNumberBreaksNothingElse) {
    auto volume = Basin(1.0f);
    volume->filledAmount = std::numeric_limits<float>::quiet_NaN();
    volume->Update(0.016f);
    volume->filledAmount = 0.5f;
    volume->Update(0.016f);
    EXPECT_NEAR(volume->scale.y, 6.0f * 0.525f, 1e-5f);
    EXPECT_EQ(volume->lastScale, volume->scale);
    EXPECT_TRUE(std::isfinite(volume->surface->modelMatrix[3][1]));
}

}  // namespace
