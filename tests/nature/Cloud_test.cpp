// A cloud's breathing and rocking, and its record written back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>

#include "app/Random.h"
#include "nature/Cloud.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class CloudTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// x = 0.2 sin(phase / 4) - base, y = 0.2 sin(offset + phase / 4) + base,
// z = -base, tilt 0.1 sin(phase); phase grows by speed x dt.
TEST_F(CloudTest, ItBreathesAndRocksAboutItsBaseSize) {
    Cloud cloud("", 3.0f);
    EXPECT_EQ(cloud.scale.z, -3.0f);
    EXPECT_GE(cloud.speed, 0.1f);
    EXPECT_LT(cloud.speed, 0.3f);
    EXPECT_GE(cloud.phaseOffset, -0.25f);
    EXPECT_LE(cloud.phaseOffset, 0.25f);
    cloud.phase = 2.0f;
    cloud.speed = 0.1f;
    cloud.phaseOffset = 0.2f;
    cloud.Update(10.0f);
    EXPECT_FLOAT_EQ(cloud.phase, 3.0f);
    EXPECT_NEAR(cloud.scale.x, 0.2f * std::sin(0.75f) - 3.0f, 1e-6f);
    EXPECT_NEAR(cloud.scale.y, 0.2f * std::sin(0.95f) + 3.0f, 1e-6f);
    EXPECT_EQ(cloud.scale.z, -3.0f);
    EXPECT_NEAR(cloud.rotation.z, 0.1f * std::sin(3.0f), 1e-6f);

    // Two clouds of one frame are out of step.
    Cloud a("", 9.0f), b("", 9.0f);
    EXPECT_TRUE(a.phase != b.phase || a.speed != b.speed || a.phaseOffset != b.phaseOffset);
}

// The write-back keeps the base size with the model and the look, so a
// cloud read back breathes about the same size.
TEST_F(CloudTest, TheBaseSizeIsWrittenBack) {
    Cloud cloud("noSuchCloud", 4.5f);
    EXPECT_TRUE(log.Contains("A CLOUD's model \"noSuchCloud\" was not found")) << log.Text();
    cloud.material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    cloud.WriteJSON(writer);
    rapidjson::Document doc;
    doc.Parse(buffer.GetString());
    ASSERT_FALSE(doc.HasParseError()) << buffer.GetString();
    EXPECT_STREQ(doc["name"].GetString(), "CLOUD");
    EXPECT_STREQ(doc["model"].GetString(), "noSuchCloud");
    EXPECT_EQ(doc["baseScale"].GetDouble(), 4.5);
    ASSERT_TRUE(doc.HasMember("color"));
    EXPECT_EQ(doc["color"][1].GetInt(), 0);
    EXPECT_EQ(doc["scale"][2].GetDouble(), -4.5);
}

}  // namespace
