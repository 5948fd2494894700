// The options screen's value handling: the stick on a slider and the
// volumes the sliders start from.
#include <gtest/gtest.h>

#include "app/GameIO.h"
#include "support/TempDir.h"
#include "menus/OptionsRules.h"

namespace {

TEST(OptionsRulesTest, TheRightStickMovesASliderBeyondItsThreshold) {
    struct Case { float value, stick, expected; };
    // The step is a twentieth of the stick: 0.2 gives 0.5 + 0.01, -1 gives 0.5 - 0.05. A stick of
    // 0.15 either way moves nothing, and 0.99 + 0.05 and 0.01 - 0.05 stop at 1 and 0.
    const Case cases[] = {{0.5f, 0.15f, 0.5f},  {0.5f, -0.15f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.2f, 0.51f},
                          {0.5f, -1.0f, 0.45f}, {0.99f, 1.0f, 1.0f},  {0.01f, -1.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(OptionsRules::StepByStick(c.value, c.stick), c.expected, 1e-6f) << c.value << " " << c.stick;
}

TEST(OptionsRulesTest, SlidersStartFromTheVolumeInUseWhenTheSettingIsNoVolume) {
    TempDir dir;
    GameIO settings(dir.Path() + "/", "settings");
    // Has to run before anything is stored under this key, so that the 0.7 passed in is what comes
    // back.
    EXPECT_FLOAT_EQ(OptionsRules::StoredVolume(settings, "SOUND_VOLUME", 0.7f), 0.7f) << "missing";
    settings.SetString("SOUND_VOLUME", "loud", false);
    EXPECT_FLOAT_EQ(OptionsRules::StoredVolume(settings, "SOUND_VOLUME", 0.7f), 0.7f) << "not a number";
    // The 0.3 passed in below differs from each expected result, so falling back to it would fail
    // the test.
    settings.SetInt("MUSIC_VOLUME", 1, false);
    EXPECT_FLOAT_EQ(OptionsRules::StoredVolume(settings, "MUSIC_VOLUME", 0.3f), 1.0f) << "a whole number";
    settings.SetFloat("MUSIC_VOLUME", 0.25f, false);
    EXPECT_FLOAT_EQ(OptionsRules::StoredVolume(settings, "MUSIC_VOLUME", 0.3f), 0.25f);
    // Too large is still a number: it is cut to 1, not replaced by the 0.3 as text would be.
    settings.SetFloat("MUSIC_VOLUME", 7.0f, false);
    EXPECT_FLOAT_EQ(OptionsRules::StoredVolume(settings, "MUSIC_VOLUME", 0.3f), 1.0f) << "kept within range";
}

}  // namespace
