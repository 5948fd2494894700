// The raft without a window: its barrels, its loop while in a scene, its
// bob and its ride on the water, its record, and damaged values and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>

#include "audio/AudioLooper.h"
#include "nature/WaterVolume.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/SceneManager.h"
#include "world/FlattenJson.h"
#include "world/PartHelpers.h"
#include "world/Raft.h"
#include "world/WorldTestSupport.h"

namespace {

const float kPi = 3.14159265358979f;

// A full 10-high volume (shown 10.25 high) whose surface lies at 5.
WaterVolume* FullVolume() {
    auto* volume = new WaterVolume(glm::vec3(10.0f), 4, 0.0f, 0.0f, 0.125f, 8.0f, 1.0f);
    volume->SetPosition(0.0f, 5.025f - 10.25f, 0.0f);
    volume->Update(0.0f);
    return volume;
}

class RaftTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        RecordedWorldTest::SetUp();
        ForgetReportedParts();
    }
};

TEST_F(RaftTest, FourBarrelsLashedUnderItsTangentMappedDeck) {
    Raft raft(0.5f, 0.5f);
    EXPECT_EQ(raft.modelName, "raft");
    ASSERT_NE(raft.model, nullptr);
    EXPECT_FALSE(raft.model->mesh->tangents.empty());
    EXPECT_TRUE(raft.usesTangents);
    EXPECT_NE(raft.material.normalTexture, nullptr);
    EXPECT_NE(raft.material.diffuseTexture, nullptr);
    ASSERT_EQ(raft.children.size(), 4u);
    const float xs[] = {-7.4f, 0.0f, 3.7f, 7.4f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* barrel = dynamic_cast<Entity3D*>(raft.children[i]);
        ASSERT_NE(barrel, nullptr);
        EXPECT_EQ(barrel->modelName, "barrel");
        EXPECT_NEAR(barrel->position.x, xs[i], 1e-5f);
        EXPECT_FLOAT_EQ(barrel->position.y, -1.72f);
        EXPECT_FLOAT_EQ(barrel->position.z, i == 2 ? 0.0f : 4.794f);
        EXPECT_FLOAT_EQ(barrel->rotation.x, i == 2 ? kPi / 2 : -kPi / 2);
        EXPECT_GE(barrel->rotation.y, 0.0f);
        EXPECT_LT(barrel->rotation.y, kPi);
        EXPECT_FLOAT_EQ(barrel->material.specularIntensity, 12.0f);
        EXPECT_FLOAT_EQ(barrel->material.specularValue.r, 0.25f);
    }
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// The loop starts when the raft joins a scene and stops when it leaves,
// once each however often that is said.
TEST_F(RaftTest, ItsLoopPlaysExactlyWhileItIsInAScene) {
    SceneManager scene;
    auto* raft = new Raft(0.5f, 0.5f);
    ASSERT_NE(raft->GetAmbience(), nullptr);
    EXPECT_EQ(raft->GetAmbience()->name, "Raft_ambient");
    EXPECT_FALSE(raft->GetAmbience()->playing);
    scene.AddEntity3D(raft);
    EXPECT_TRUE(raft->GetAmbience()->playing);
    const int channel = raft->GetAmbience()->instance->channel;
    raft->OnAddedToScene(&scene);
    EXPECT_TRUE(raft->GetAmbience()->playing);
    EXPECT_EQ(raft->GetAmbience()->instance->channel, channel);
    raft->OnRemovedFromScene(&scene);
    EXPECT_FALSE(raft->GetAmbience()->playing);
    raft->OnRemovedFromScene(&scene);
    EXPECT_FALSE(raft->GetAmbience()->playing);
    raft->OnAddedToScene(&scene);
    EXPECT_TRUE(raft->GetAmbience()->playing);
}

// The bob moves the origin's y only; with water the raft closes a tenth of
// the gap to two above the water's surface each update; no volume leaves it
// where it was put, a volume without a surface draws it toward 2.
TEST_F(RaftTest, ItBobsAndEasesTowardTheWater) {
    const struct {
        const char* what;
        int water;  // 0 none, 1 without plane, 2 with a plane at 5
        float after;  // y after one update from 10
    } rows[] = {{"no water", 0, 10.0f}, {"no plane", 1, 9.2f}, {"plane at 5", 2, 9.7f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<WaterVolume> volume;
        if (r.water > 0) volume.reset(FullVolume());
        if (r.water == 1) volume->surface = nullptr;  // still a child: deleted with the volume
        Raft raft(2.0f, 0.5f);
        raft.waterVolume = volume.get();
        raft.SetPosition(3.0f, 10.0f, -4.0f);
        raft.Update(1.0f);
        EXPECT_NEAR(raft.position.y, r.after, 1e-4f);
        EXPECT_FLOAT_EQ(raft.position.x, 3.0f);
        EXPECT_FLOAT_EQ(raft.bobPhase, 0.5f);
        EXPECT_NEAR(raft.origin.y, std::sin(0.5f) * 2.0f, 1e-5f);
        EXPECT_EQ(raft.origin.x, 0.0f);
        for (int i = 0; i < 200; ++i) raft.Update(0.016f);
        EXPECT_NEAR(raft.position.y, r.water == 0 ? 10.0f : r.water == 1 ? 2.0f : 7.0f, 1e-3f);
        EXPECT_EQ(raft.rotation, glm::vec3(0.0f));
    }
    // Still water: no speed or no amount, no bob.
    Raft still(1.0f, 0.0f), flat(0.0f, 3.0f);
    for (int i = 0; i < 10; ++i) {
        still.Update(0.1f);
        flat.Update(0.1f);
    }
    EXPECT_EQ(still.origin.y, 0.0f);
    EXPECT_EQ(flat.origin.y, 0.0f);
}

// A huge speed or step wraps the phase; a step that is no number or below 0
// counts as 0: every value stays a number.
TEST_F(RaftTest, HugeOrDamagedValuesLeaveEveryValueANumber) {
    Raft raft(1.0f, 1e30f);
    raft.waterVolume = nullptr;
    for (float dt : {0.016f, 1e30f, std::nanf(""), -2.0f, std::numeric_limits<float>::infinity()}) {
        raft.Update(dt);
        EXPECT_TRUE(std::isfinite(raft.bobPhase)) << dt;
        EXPECT_TRUE(std::isfinite(raft.origin.y)) << dt;
        EXPECT_GE(raft.bobPhase, -2.0f * kPi);
        EXPECT_LE(raft.bobPhase, 2.0f * kPi);
    }
    const float before = raft.bobPhase;
    raft.Update(std::nanf(""));
    EXPECT_EQ(raft.bobPhase, before);
    Raft damaged(std::nanf(""), std::numeric_limits<float>::infinity());
    EXPECT_EQ(damaged.bobAmount, 0.0f);
    EXPECT_EQ(damaged.bobSpeed, 0.0f);
    EXPECT_TRUE(log.Contains("A RAFT's \"bobSpeed\" is no number; it is made 0.")) << log.Text();
}

// Written back with decimal points, the values read back as they were.
TEST_F(RaftTest, ItsRecordReadsBackAsWritten) {
    for (float amount : {1.0f, 0.25f, 0.0f}) {
        Raft raft(amount, 2.0f);
        raft.SetPosition(-35.0f, -26.0f, -4.0f);
        rapidjson::StringBuffer text;
        JsonWriter writer(text);
        raft.WriteJSON(writer);
        const std::string json = text.GetString();
        EXPECT_NE(json.find("\"name\": \"RAFT\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"bobSpeed\": 2.0"), std::string::npos) << json;
        EXPECT_EQ(json.find("texture"), std::string::npos) << json;
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError()) << json;
        std::unique_ptr<Entity> back(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        auto* read = dynamic_cast<Raft*>(back.get());
        ASSERT_NE(read, nullptr) << json;
        EXPECT_EQ(read->bobAmount, amount);
        EXPECT_EQ(read->bobSpeed, 2.0f);
        EXPECT_EQ(read->position, glm::vec3(-35.0f, -26.0f, -4.0f));
    }
}

}  // namespace
