// The ending's pipe collar: its stators turn against each other, the collar
// stands, and its record is its tag and transform.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "items/TapePipeCollar.h"
#include "render/ResourceManager.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Steps a collar at a fixed frame time to compare its stators' angles, then writes it out and
// parses the text back.
TEST(TapePipeCollarTest, ItsStatorsTurnARadianASecondInOppositeSenses) {
    RecordingGL gl;
    LogCapture log;
    {
        TapePipeCollar collar;
        EXPECT_EQ(collar.wantedModelName, "tapePipe_collar");
        ASSERT_EQ(collar.children.size(), 2u);
        EXPECT_EQ(collar.statorA->position, glm::vec3(-1, 0, 0));
        EXPECT_EQ(collar.statorB->position, glm::vec3(-2, 0, 0));
        EXPECT_FLOAT_EQ(collar.material.envStrength, 0.15f);
        // Twenty steps of 0.1 make 2 s, so a radian a second ends at 2 and -2; the tolerance
        // absorbs the rounding that repeated adding builds up.
        for (int i = 0; i < 20; ++i) collar.Update(0.1f);
        EXPECT_NEAR(collar.statorA->rotation.x, 2.0f, 1e-4f);
        EXPECT_NEAR(collar.statorB->rotation.x, -2.0f, 1e-4f);
        EXPECT_EQ(collar.rotation, glm::vec3(0.0f));

        collar.position = glm::vec3(4, 5, 6);
        const std::string text = RecordOf(collar);
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_TRUE(doc.IsObject());
        EXPECT_STREQ(doc["name"].GetString(), "TAPEPIPECOLLAR");
        EXPECT_EQ(doc["position"][2].GetDouble(), 6.0);
    }
    // The inner block has already destroyed the collar by now, while the recording GL still exists
    // for the release.
    ResourceManager::GetInstance()->Release();
}

}  // namespace
