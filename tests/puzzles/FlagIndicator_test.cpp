// The flag indicators: which flag each id shows, the first frame's swap,
// following the save store, and the light's life with the indicator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameIO.h"
#include "puzzles/CylinderIndicator.h"
#include "puzzles/HexIndicator.h"
#include "scene/PointLight.h"
#include "world/WorldTestSupport.h"

namespace {

class FlagIndicatorTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        RecordedWorldTest::SetUp();
        GameIO::GetInstance()->Erase();
    }
    void TearDown() override {
        GameIO::GetInstance()->Erase();
        RecordedWorldTest::TearDown();
    }
};

TEST_F(FlagIndicatorTest, EachIdShowsItsFlagOrNone) {
    const struct {
        bool hex;
        int id;
        const char* key;
    } cases[] = {
        {false, 0, "CYLINDER_LOCK_SWITCH_1"}, {false, 4, "CYLINDER_LOCK_SWITCH_5"}, {false, 5, ""},
        {false, -1, ""},                      {true, 99, "HEX_LOCK_SWITCH"},        {true, 0, ""},
    };
    GameIO* io = GameIO::GetInstance();
    for (const auto& c : cases) {
        std::unique_ptr<FlagIndicator> indicator;
        if (c.hex) indicator = std::make_unique<HexIndicator>(c.id);
        else indicator = std::make_unique<CylinderIndicator>(c.id);
        EXPECT_EQ(indicator->flagKey, c.key);
        for (const char* key : {"CYLINDER_LOCK_SWITCH_1", "CYLINDER_LOCK_SWITCH_5", "HEX_LOCK_SWITCH"})
            io->SetBool(key, true, false);
        // Lit in the first frame, with its light up.
        indicator->Update(0.016f);
        EXPECT_EQ(indicator->shownLit, std::string(c.key) != "") << c.id;
        EXPECT_EQ(indicator->light->intensity, std::string(c.key) != "" ? 2.0f : 0.0f) << c.id;
        io->Erase();
        indicator->Update(0.016f);
        EXPECT_FALSE(indicator->shownLit);
        EXPECT_EQ(indicator->light->intensity, 0.0f);
    }
}

// The light belongs to the indicator: it goes with it.
TEST_F(FlagIndicatorTest, TheLightIsTheIndicators) {
    CylinderIndicator indicator(2);
    ASSERT_NE(indicator.light, nullptr);
    EXPECT_EQ(indicator.pointLights.size(), 1u);
    EXPECT_EQ(indicator.pointLights[0], indicator.light);
}

}  // namespace
