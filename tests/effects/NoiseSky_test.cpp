// The noise sky's quad and its first seed, which comes after 1 s whatever
// period the scene gives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/Random.h"
#include "effects/NoiseSky.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

int draws = 0;
int CountedDraw() {
    ++draws;
    return 200;
}

class NoiseSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        SetRandomSource(CountedDraw);
    }
    void TearDown() override {
        SetRandomSource(nullptr);
        ShaderLibrary::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(NoiseSkyTest, TheFirstSeedComesAfterOneSecondThenEveryPeriod) {
    NoiseSky sky;
    sky.noiseSpeed = 0.25f;
    std::vector<int> seedsAt;
    for (int frame = 1; frame <= 16; ++frame) {
        draws = 0;
        sky.Update(0.125f);
        if (draws > 0) seedsAt.push_back(frame);
    }
    EXPECT_EQ(seedsAt, (std::vector<int>{8, 10, 12, 14, 16}));
    EXPECT_GT(sky.seed, 0.0f);
}

// Twelve vertices (the quad twice), the second wound the other way, with
// coordinates (x, 1 - y); owned, drawn without the camera's view, and kept
// whatever model a scene names.
TEST_F(NoiseSkyTest, ItOwnsAQuadShownFromBothSides) {
    auto sky = std::make_unique<NoiseSky>();
    ASSERT_NE(sky->model, nullptr);
    const MeshData& mesh = *sky->model->mesh;
    EXPECT_EQ(mesh.indices, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11, 10}));
    EXPECT_TRUE(sky->ownsModelCopy);
    EXPECT_FALSE(sky->useCameraView);
    EXPECT_TRUE(sky->material.unlit);
    EXPECT_TRUE(sky->drawnInPickingPass);
    EXPECT_FLOAT_EQ(sky->noiseScale, 3.0f);
    EXPECT_FLOAT_EQ(sky->noiseSpeed, 1.0f);

    FakeModel other;
    ModelData* own = sky->model;
    sky->SetModel(&other.model);
    EXPECT_EQ(sky->model, own);
    EXPECT_TRUE(log.Contains("NOISE_SKY")) << log.Text();
    sky.reset();  // the sanitizer sees the quad freed once
}

}  // namespace
