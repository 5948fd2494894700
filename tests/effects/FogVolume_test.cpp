// The fog box without a window: its size, its thickness and the drift of
// its texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/FogVolume.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class FogVolumeTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// The box is its dimension; the texture drifts in proportion to driftSpeed
// (a column's quarter speed covers a quarter of the way) and the offset
// reaches the shader.
TEST_F(FogVolumeTest, TheTextureDriftsByTheDriftSpeed) {
    FogVolume full(1.0f, glm::vec3(2.0f, 3.0f, 4.0f));
    FogVolume slow(1.0f, glm::vec3(1.0f));
    // Its cube spans -1..1: the box it fills is twice its scale.
    EXPECT_EQ(full.scale * 2.0f, glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(full.driftSpeed, 1.0f);
    EXPECT_TRUE(full.drawLast);
    slow.driftSpeed = 0.25f;
    for (int frame = 0; frame < 10; ++frame) {
        full.Update(0.5f);
        slow.Update(0.5f);
    }
    EXPECT_NEAR(full.textureOffset.x, 5.0f * FogVolume::kBaseDriftX, 1e-5f);
    EXPECT_NEAR(slow.textureOffset.x, 1.25f * FogVolume::kBaseDriftX, 1e-5f);
    EXPECT_NEAR(slow.textureOffset.y, 1.25f * FogVolume::kBaseDriftY, 1e-5f);

    Shader shader;
    shader.SetUniformLocation("textureOffset", 3);
    full.textureOffset = glm::vec2(0.5f, 0.25f);
    gl.Take();
    full.SetShaderUniforms(&shader);
    const auto calls = gl.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Uniform2f(3, 0.5, 0.25)"), calls.end());
}

// The thickness is a share from 0 to 1: beyond it clamped, not a number 1.
TEST_F(FogVolumeTest, TheDensityIsAShare) {
    const struct { float density, alpha; } cases[] = {{0.5f, 0.5f}, {-2.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 1.0f}};
    for (const auto& c : cases) {
        FogVolume fog(c.density, glm::vec3(1.0f));
        EXPECT_EQ(fog.material.alpha, c.alpha) << c.density;
    }
    EXPECT_TRUE(log.Contains("A fog volume's density nan is not usable; it is 1.")) << log.Text();
}

}  // namespace
