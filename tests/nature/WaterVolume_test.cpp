#include <gtest/gtest.h>

#include <limits>

#include "nature/WaterVolume.h"
#include "support/RecordingGL.h"

namespace {

// The box shows the level with its floor in place, and the plane that
// floating objects ride on stands at the water's top.
TEST(WaterVolumeTest, TheBoxAndThePlaneFollowTheLevel) {
    RecordingGL gl;
    WaterVolume volume(glm::vec3(20.0f, 6.0f, 8.0f), 1.0f);
    volume.position = glm::vec3(-35.0f, -30.0f, -4.0f);
    volume.Update(0.016f);
    ASSERT_NE(volume.GetWaterPlane(), nullptr);
    EXPECT_FLOAT_EQ(volume.GetWaterPlane()->modelMatrix[3][1], -27.0f);
    EXPECT_FLOAT_EQ(volume.box->scale.y, 6.0f);
    volume.filledAmount = 0.25f;
    volume.Update(0.016f);
    EXPECT_FLOAT_EQ(volume.GetWaterPlane()->modelMatrix[3][1], -31.5f);
    EXPECT_FLOAT_EQ(volume.box->scale.y, 1.5f);
    EXPECT_FLOAT_EQ(volume.box->position.y - volume.box->scale.y / 2, -3.0f);
    volume.filledAmount = std::numeric_limits<float>::quiet_NaN();
    volume.Update(0.016f);
    EXPECT_FLOAT_EQ(volume.box->scale.y, 0.0f);
}

}  // namespace
