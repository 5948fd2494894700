// The water mesh, the column and the fall without a window: scrolled and
// wobbled coordinates on a copy of their own, the fall's limits, cut-offs,
// sound and switch, and their records.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/InputState.h"
#include "app/SettingsIO.h"
#include "audio/AudioLooper.h"
#include "nature/WaterColumn.h"
#include "nature/WaterMesh.h"
#include "nature/Waterfall.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "world/WorldTestSupport.h"

namespace {

constexpr int kKeyB = 5;

class WaterMeshTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        RecordedWorldTest::SetUp();
        quad.name = "quad";
        quad.mesh = new MeshData();
        quad.mesh->positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        quad.mesh->texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
        quad.mesh->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        quad.mesh->indices = {0, 1, 2, 0, 2, 3};
    }
    void TearDown() override {
        InputState::GetInstance()->keysNow[kKeyB] = InputState::GetInstance()->keysBefore[kKeyB] = 0;
        SettingsIO::GetInstance()->Erase();
        RecordedWorldTest::TearDown();
    }
    template <class Kind>
    std::unique_ptr<Kind> Make(float speedX, float speedY) {
        auto water = std::make_unique<Kind>("waterColumn_displace", speedX, speedY, 18.0f, 60.0f);
        water->SetModel(&quad);
        return water;
    }
    static std::string Written(Entity& entity) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        entity.WriteJSON(writer);
        return buffer.GetString();
    }

    ModelData quad;
};

// A coordinate of 1 is 1/60 plus the scroll in a plain mesh, scale.x / 60
// in a column; a column scrolls u at speedX x speedY and v at speedY
// squared, both backwards.
TEST_F(WaterMeshTest, MeshesDivideColumnsScaleAndBothScroll) {
    auto mesh = Make<WaterMesh>(0.5f, 2.0f);
    mesh->Update(1.0f);
    const std::vector<float>& plain = mesh->GetScrolledCoordinates();
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_NEAR(plain[2], 1.0f / 60.0f + 0.5f, 1e-6f);
    EXPECT_NEAR(plain[5], 1.0f / 60.0f + 2.0f, 1e-6f);

    const struct { float speedX, speedY, uRate, vRate; } rows[] = {{1, 1, 1, 1}, {0.5f, 2, 1, 4}, {2, 0, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.speedX);
        auto column = Make<WaterColumn>(r.speedX, r.speedY);
        column->SetScale(3.0f, 6.0f, 1.0f);
        column->Update(0.0f);
        const std::vector<float> start = column->GetScrolledCoordinates();
        ASSERT_EQ(start.size(), 8u);
        EXPECT_NEAR(start[2], 3.0f / 60.0f, 1e-6f);
        EXPECT_NEAR(start[5], 6.0f / 60.0f, 1e-6f);
        column->Update(0.5f);
        column->Update(0.5f);
        const std::vector<float>& later = column->GetScrolledCoordinates();
        EXPECT_NEAR(start[2] - later[2], r.uRate, 1e-5f);
        EXPECT_NEAR(start[5] - later[5], r.vRate, 1e-5f);
    }
}

// The wobble is taken from the stored positions each frame: it swells x
// and z by the same factor, keeps y, and never adds up.
TEST_F(WaterMeshTest, TheColumnWobblesWithoutDrifting) {
    auto column = Make<WaterColumn>(1.0f, 1.0f);
    EXPECT_TRUE(column->material.unlit);
    for (int i = 0; i < 50; ++i) column->Update(0.05f);
    const std::vector<float>& moved = column->GetWobbledPositions();
    ASSERT_EQ(moved.size(), 12u);
    for (size_t v = 0; v < 12; v += 3) {
        const float w = 1.0f + 0.15f * std::sin(16.0f * quad.mesh->positions[v + 1] + 12.0f * 2.5f);
        EXPECT_NEAR(moved[v], quad.mesh->positions[v] * w, 1e-4f);
        EXPECT_EQ(moved[v + 1], quad.mesh->positions[v + 1]);
    }
    EXPECT_EQ(column->model->mesh->positions, quad.mesh->positions);
}

// Meshes with one model draw from copies of their own: the model and each
// other's buffers keep what they hold.
TEST_F(WaterMeshTest, EachMeshDrawsFromItsOwnCopy) {
    auto a = Make<WaterMesh>(1.0f, 1.0f);
    auto b = Make<WaterColumn>(1.0f, 1.0f);
    a->Update(0.3f);
    b->Update(0.3f);
    EXPECT_NE(a->model, &quad);
    EXPECT_NE(a->model->mesh->texCoordBuffer, b->model->mesh->texCoordBuffer);
    EXPECT_EQ(quad.mesh->texCoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(a->modelName, "quad");
}

// Limits +17.56 and -23.15 times the height; placed, the fall shows whole;
// switched, the moving cut-off runs down at 40 a second; the loop's volume
// follows it: 0.5 (1 - r^4) coming on, 0.5 r^4 going off.
TEST_F(WaterMeshTest, AFallSwitchesByItsCutoffsAndItsSoundFollows) {
    auto fall = Make<Waterfall>(1.0f, 1.0f);
    ASSERT_NE(fall->GetLooper(), nullptr);
    EXPECT_EQ(fall->GetLooper()->name, "interior/waterfall");
    fall->SetPosition(0.0f, 10.0f, 0.0f);
    fall->SetScale(1.0f, 2.0f, 1.0f);
    fall->Update(0.0f);
    EXPECT_FLOAT_EQ(fall->upperLimit, 10.0f + 35.12f);
    EXPECT_FLOAT_EQ(fall->lowerLimit, 10.0f - 46.3f);
    EXPECT_TRUE(fall->flowing);
    EXPECT_FLOAT_EQ(fall->topCutoff, fall->bottomCutoff);  // whole
    EXPECT_FLOAT_EQ(fall->GetLooper()->volume, 0.5f);
    EXPECT_TRUE(fall->GetLooper()->playing);

    const float height = fall->upperLimit - fall->lowerLimit;
    fall->SetFlowing(false);
    EXPECT_FLOAT_EQ(fall->topCutoff, fall->upperLimit);
    EXPECT_FLOAT_EQ(fall->bottomCutoff, fall->upperLimit);
    fall->Update(0.5f);
    EXPECT_NEAR(fall->topCutoff, fall->upperLimit - 20.0f, 1e-3f);
    float r = (fall->topCutoff - fall->lowerLimit) / height;
    EXPECT_NEAR(fall->GetLooper()->volume, 0.5f * r * r * r * r, 1e-5f);

    fall->SetFlowing(true);
    EXPECT_FLOAT_EQ(fall->bottomCutoff, fall->upperLimit);
    EXPECT_FLOAT_EQ(fall->topCutoff, fall->lowerLimit);
    fall->Update(0.25f);
    EXPECT_NEAR(fall->bottomCutoff, fall->upperLimit - 10.0f, 1e-3f);
    r = (fall->bottomCutoff - fall->lowerLimit) / height;
    EXPECT_NEAR(fall->GetLooper()->volume, 0.5f * (1.0f - r * r * r * r), 1e-5f);
    for (int i = 0; i < 100; ++i) fall->Update(0.02f);
    EXPECT_LE(fall->bottomCutoff, fall->lowerLimit);
    EXPECT_FLOAT_EQ(fall->GetLooper()->volume, 0.5f);

    // Flattened, the fall has no height: silence, not 0 / 0.
    fall->SetScale(1.0f, 0.0f, 1.0f);
    for (bool on : {false, true}) {
        fall->SetFlowing(on);
        fall->Update(0.1f);
        EXPECT_EQ(fall->GetLooper()->volume, 0.0f) << on;
    }
}

// Key B switches falls only for a developer.
TEST_F(WaterMeshTest, KeyBSwitchesAFallOnlyWithTheDebugMenu) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        SettingsIO::GetInstance()->SetBool("DEBUG_MENU", debug, false);
        auto fall = Make<Waterfall>(1.0f, 1.0f);
        InputState* input = InputState::GetInstance();
        input->keysNow[kKeyB] = 1;
        input->keysBefore[kKeyB] = 0;
        fall->Update(0.016f);
        EXPECT_EQ(fall->flowing, !debug);
        input->keysBefore[kKeyB] = 1;  // held: no new press
        fall->Update(0.016f);
        EXPECT_EQ(fall->flowing, !debug);
    }
}

// One record for the three kinds; a fall's and a column's write the
// displacement texture and the colour, every one the material's keys.
TEST_F(WaterMeshTest, RecordsReadAndWriteTheirKeys) {
    auto column = std::unique_ptr<WaterColumn>(BuildRecordAs<WaterColumn>(R"({"name": "WATERCOLUMN", "scrollSpeedX": 2})"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->scrollSpeedX, 2.0f);
    EXPECT_EQ(column->scrollSpeedY, 0.0f);
    EXPECT_EQ(column->uvScale, 60.0f);
    EXPECT_EQ(column->displacementMagnitude, 18.0f);
    EXPECT_EQ(column->displaceTexture, "waterColumn_displace");

    auto fall = std::unique_ptr<Waterfall>(BuildRecordAs<Waterfall>(
        R"({"name": "WATERFALL", "uvScale": 30, "wavelength": [1, 2, 3], "waveSpeed": 0.5, "alpha": 0.5,
            "color": [0, 255, 255], "position": [-34, -15, -3]})"));
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->wavelength, glm::vec3(1, 2, 3));
    EXPECT_EQ(fall->material.alpha, 0.5f);
    EXPECT_FLOAT_EQ(fall->topCutoff, -15.0f - 23.15f);
    rapidjson::Document doc;
    doc.Parse(Written(*fall).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "WATERFALL");
    EXPECT_EQ(doc["uvScale"].GetDouble(), 30.0);
    EXPECT_STREQ(doc["displaceTexture"].GetString(), "waterColumn_displace");
    EXPECT_EQ(doc["wavelength"][2].GetDouble(), 3.0);
    EXPECT_EQ(doc["color"][0].GetInt(), 0);
    EXPECT_EQ(doc["alpha"].GetDouble(), 0.5);
    EXPECT_EQ(doc["position"][1].GetDouble(), -15.0);

    auto mesh = std::unique_ptr<WaterMesh>(BuildRecordAs<WaterMesh>(R"({"name": "WATERMESH", "texture": "fog"})"));
    ASSERT_NE(mesh, nullptr);
    doc.Parse(Written(*mesh).c_str());
    EXPECT_STREQ(doc["name"].GetString(), "WATERMESH");
    EXPECT_STREQ(doc["texture"].GetString(), "fog");
    EXPECT_FALSE(doc.HasMember("color"));
}

}  // namespace
