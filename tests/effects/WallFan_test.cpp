// The wall fan without a window: its parts, their look and the turn of the
// blades.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/WallFan.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class WallFanTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// Blades only: one child; else the black opening, the frame and the blades,
// the last two turned to face the room, all picked as the fan.
TEST_F(WallFanTest, ItHasOneOrThreePartsPickedAsTheFan) {
    const struct {
        bool bladesOnly;
        size_t children;
    } cases[] = {{true, 1}, {false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bladesOnly);
        WallFan fan(c.bladesOnly);
        ASSERT_EQ(fan.children.size(), c.children);
        ASSERT_NE(fan.blades, nullptr);
        EXPECT_EQ(fan.children.back(), fan.blades);
        EXPECT_EQ(fan.blackout == nullptr, c.bladesOnly);
        EXPECT_EQ(fan.fanFrame == nullptr, c.bladesOnly);
        for (Entity* child : fan.children) {
            auto* part = dynamic_cast<Entity3D*>(child);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->pickingColor.r, fan.pickingColor.r);
            EXPECT_EQ(part->pickingColor.g, fan.pickingColor.g);
            ASSERT_NE(part->model, nullptr);
        }
        EXPECT_EQ(fan.blades->model->name, "fanBlades");
        EXPECT_NEAR(fan.blades->rotation.y, 3.14159265f, 1e-6f);
        if (c.bladesOnly) continue;
        EXPECT_EQ(fan.children[0], fan.blackout);
        EXPECT_EQ(fan.blackout->model->name, "doorBlackout");
        EXPECT_EQ(fan.blackout->scale, glm::vec3(0.025f, 0.0135f, 1.0f));
        EXPECT_EQ(fan.blackout->position, glm::vec3(0.0f, -1.75f, 0.0f));
        EXPECT_EQ(fan.blackout->rotation, glm::vec3(0.0f));
        EXPECT_EQ(fan.fanFrame->model->name, "fanFrame");
        EXPECT_NEAR(fan.fanFrame->rotation.y, 3.14159265f, 1e-6f);
    }
}

// The blades turn 4 radians a second about z; the frame and the blades
// take the fan's material every frame, the opening stays black and unlit.
// A frame time that is no number turns nothing.
TEST_F(WallFanTest, TheBladesTurnAndThePartsWearTheFansMaterial) {
    WallFan fan(false);
    fan.material.SetColor(Color(0.5f, 0.25f, 0.75f, 1.0f));
    fan.material.specularIntensity = 3.0f;
    fan.Update(0.25f);
    EXPECT_FLOAT_EQ(fan.blades->rotation.z, 1.0f);
    fan.Update(0.125f);
    EXPECT_FLOAT_EQ(fan.blades->rotation.z, 1.5f);
    EXPECT_EQ(fan.fanFrame->rotation.z, 0.0f);
    for (Entity3D* part : {fan.fanFrame, fan.blades}) {
        EXPECT_EQ(part->material.color.b, 0.75f);
        EXPECT_EQ(part->material.specularIntensity, 3.0f);
    }
    EXPECT_EQ(fan.blackout->material.color.r, 0.0f);
    EXPECT_EQ(fan.blackout->material.color.b, 0.0f);
    EXPECT_TRUE(fan.blackout->material.unlit);

    fan.Update(std::nanf(""));
    EXPECT_FLOAT_EQ(fan.blades->rotation.z, 1.5f);
    for (int i = 0; i < 1000; ++i) fan.Update(0.5f);  // many turns: kept within one
    EXPECT_TRUE(std::isfinite(fan.blades->rotation.z));
    EXPECT_LT(std::fabs(fan.blades->rotation.z), 6.2832f);
    EXPECT_TRUE(log.Contains("A WALL_FAN was given a frame time of nan")) << log.Text();
}

}  // namespace
