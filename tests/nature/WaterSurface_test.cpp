// The river and the lake without a window: their clocks, the order of the
// shader's values, their own copies of the "water" model, and their records.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "nature/RiverSurface.h"
#include "nature/WaterSurface.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "world/WorldTestSupport.h"

namespace {

using WaterSurfaceTest = RecordedWorldTest;

// The start values, then one second in ten frames.
TEST_F(WaterSurfaceTest, OneSecondOfTheLakeAndTheRiver) {
    // The expected values all derive from the clock, which gains 1.0 in a second for the lake and
    // 0.25 for the river. sineOffsetY is 0.085 minus the clock: 0.085 - 1.0 = -0.915 and 0.085 -
    // 0.25 = -0.165. sineWavelengthX takes the cosine of a quarter of the clock plus 0.35, hence
    // 1.35 and 0.6.
    const struct {
        bool river;
        float clock, sineOffsetY, sineWavelengthX, sineWavelengthY, verticalMagnitude;
    } rows[] = {
        {false, 1.0f, -0.915f, std::cos(1.35f * 0.25f) + 4.0f, 2.0f, std::cos(0.25f) * 0.01f + 0.05f},
        {true, 0.25f, -0.165f, std::cos(0.6f * 0.25f) + 2.0f, 12.0f, std::cos(0.0625f) * 0.01f + 0.025f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.river);
        std::unique_ptr<WaterSurface> water(r.river ? new RiverSurface() : new WaterSurface());
        // Both kinds start from the same three values, so these checks must come before the first
        // Update; afterwards sineWavelengthY is 2 for the lake and 12 for the river.
        EXPECT_EQ(water->sineWavelengthX, 6.0f);
        EXPECT_EQ(water->sineWavelengthY, 6.0f);
        EXPECT_EQ(water->verticalMagnitude, 0.05f);
        for (int i = 0; i < 10; ++i) water->Update(0.1f);
        // offsetX is the same for both kinds: it does not follow the river's slower clock.
        EXPECT_NEAR(water->offsetX, 0.1f, 1e-5f);
        EXPECT_NEAR(water->clock, r.clock, 1e-5f);
        EXPECT_NEAR(water->sineOffsetY, r.sineOffsetY, 1e-5f);
        EXPECT_NEAR(water->sineWavelengthX, r.sineWavelengthX, 1e-5f);
        EXPECT_EQ(water->sineWavelengthY, r.sineWavelengthY);
        EXPECT_NEAR(water->verticalMagnitude, r.verticalMagnitude, 1e-6f);
        EXPECT_NEAR(water->offsetY, std::sin((r.clock + 0.13f) * 0.1f) * 0.25f, 1e-6f);
        EXPECT_NEAR(water->sineOffsetX, std::sin(r.clock * 0.5f) * 0.25f, 1e-6f);
    }
}

// The seven values go to the shader in its order, and only they.
TEST_F(WaterSurfaceTest, TheShaderGetsItsSevenValuesInOrder) {
    const char* names[] = {"sineOffsetX", "sineOffsetY", "offsetX", "offsetY", "sineWavelengthX",
                           "sineWavelengthY", "verticalMagnitude"};
    Shader shader;
    // Locations 10 to 16 follow the order of the names, so a recorded call's location tells which
    // value it set.
    for (int i = 0; i < 7; ++i) shader.SetUniformLocation(names[i], 10 + i);
    WaterSurface water;
    water.sineOffsetX = 1.5f;
    water.verticalMagnitude = 0.25f;
    // Drops the calls recorded during the setup, so that the count of seven covers
    // SetShaderUniforms alone.
    gl.Take();
    water.SetShaderUniforms(&shader);
    const std::vector<std::string> calls = gl.Take();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_NE(calls[0].find("10, 1.5"), std::string::npos) << calls[0];
    // The bracket and comma pin the number down as the first argument: the third call must contain
    // "(12,".
    for (int i = 0; i < 7; ++i) EXPECT_NE(calls[i].find("(" + std::to_string(10 + i) + ","), std::string::npos) << calls[i];
    EXPECT_NE(calls[6].find("0.25"), std::string::npos) << calls[6];
}

// Each surface scales its own copy once: a second lake does not compound the
// first's repeats, and the shared model keeps its coordinates.
TEST_F(WaterSurfaceTest, EachSurfaceScalesItsOwnCopyOnce) {
    ModelData* shared = ResourceManager::GetInstance()->GetModel("water");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->mesh, nullptr);
    // A copy, not a reference, taken before any surface exists: the scaling is done by the
    // constructors, and a reference would change along with the model.
    const std::vector<float> before = shared->mesh->texCoords;
    ASSERT_FALSE(before.empty());
    WaterSurface first, second;
    RiverSurface river;
    EXPECT_EQ(shared->mesh->texCoords, before);
    for (const WaterSurface* water : {static_cast<const WaterSurface*>(&first), static_cast<const WaterSurface*>(&second),
                                      static_cast<const WaterSurface*>(&river)}) {
        ASSERT_NE(water->model, nullptr);
        EXPECT_NE(water->model, shared);
        const std::vector<float>& uv = water->model->mesh->texCoords;
        const bool isRiver = water == static_cast<const WaterSurface*>(&river);
        // Coordinates lie as u, v pairs. A u of 1 becomes 60 in either lake; had the second scaled
        // the first's result, it would be 3600. The river's factors are 0.64 of the lake's: 38.4
        // and 6.4.
        for (size_t i = 0; i + 1 < uv.size(); i += 2) {
            EXPECT_FLOAT_EQ(uv[i], before[i] * (isRiver ? 38.4f : 60.0f));
            EXPECT_FLOAT_EQ(uv[i + 1], before[i + 1] * (isRiver ? 6.4f : 10.0f));
        }
    }
    EXPECT_NE(first.model->mesh->texCoordBuffer, second.model->mesh->texCoordBuffer);
    EXPECT_EQ(river.material.specularValue.r, 1.0f);
    EXPECT_EQ(first.material.specularValue.r, 255.0f);
    EXPECT_EQ(first.material.specularIntensity, 32.0f);
}

// Written back: the tag, the file's material keys and the place.
TEST_F(WaterSurfaceTest, TheRecordKeepsTheMaterialKeys) {
    for (const char* tag : {"WATERSURFACE", "RIVERSURFACE"}) {
        SCOPED_TRACE(tag);
        // The first literal ends inside the quotes of the name and the next one closes them, so
        // the tag lands between.
        auto water = BuildRecordAs<WaterSurface>(std::string(R"({"name": ")") + tag +
                                                 R"(", "color": [0, 128, 255], "position": [9, 0.1, 15]})");
        ASSERT_NE(water, nullptr);
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        water->WriteJSON(writer);
        rapidjson::Document written;
        written.Parse(buffer.GetString());
        ASSERT_FALSE(written.HasParseError());
        EXPECT_STREQ(written["name"].GetString(), tag);
        // Stops here if the key is missing, since indexing an absent member trips an assertion in
        // RapidJSON.
        ASSERT_TRUE(written.HasMember("color"));
        EXPECT_EQ(written["color"][1].GetInt(), 128);
        EXPECT_EQ(written["position"][2].GetDouble(), 15.0);
        // The record read in gave no scale, and none may appear in the one written.
        EXPECT_FALSE(written.HasMember("scale"));
    }
}

}  // namespace
