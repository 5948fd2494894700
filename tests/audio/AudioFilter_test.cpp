#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "audio/FakeMixer.h"

namespace {

using Block = std::vector<int16_t>;

void Filter(AudioManager::FilterParams& params, Block& block, float spacing) {
    params.spacing.store(spacing);
    AudioManager::ApplyFilter(-2, block.data(), static_cast<int>(block.size() * 2), &params);
}

TEST(AudioFilter, AveragesInFloatAsWrittenFeedingBackOnItself) {
    {
        AudioManager::FilterParams params;
        Block block(4096, 1000);
        for (size_t i = 1; i < block.size(); i += 2) block[i] = -1000;
        Filter(params, block, 0.0f);
        for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], i % 2 ? -975 : 975) << i;
    }
    {
        // First block: every tap but the first reads the zeroed history; the
        // first right sample reads the just filtered left one at j = 1.
        AudioManager::FilterParams params;
        Block block(4096, 10000);
        Filter(params, block, 1.5f);
        EXPECT_EQ(block[0], static_cast<int>(2 * 10000 / 23.0f * 0.975f));  // 847
        EXPECT_EQ(block[1], static_cast<int>((20000 + 847) / 23.0f * 0.975f));  // 883
        EXPECT_LT(block[4000], 10000);  // heavy averaging of filtered outputs
        EXPECT_GT(block[4000], 0);
        // The next block's first sample reads this one's end, not zeros.
        Block next(4096, 10000);
        Filter(params, next, 1.5f);
        EXPECT_GT(next[0], block[0]);
    }
}

TEST(AudioFilter, DullsAnAlternatingSignalAndKeepsAConstantOne) {
    AudioManager::FilterParams params;
    Block warmup(4096, 8000), block(4096, 8000);
    Filter(params, warmup, 1.5f);
    Filter(params, block, 1.5f);
    // A constant settles to a steady level, scaled below the input.
    EXPECT_NEAR(block[4000], block[3000], 2);
    Block high(4096);
    for (size_t i = 0; i < high.size(); ++i) high[i] = (i / 2) % 2 ? -8000 : 8000;  // a tone at half the rate
    Filter(params, high, 1.5f);
    int peak = 0;
    for (size_t i = 2048; i < high.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(high[i])));
    EXPECT_LT(peak, 2000);
}

TEST(AudioFilter, BlocksOfAnyLengthAreReadWithinTheirOwnHistory) {
    // The device may deliver other lengths than asked for (another channel
    // count, a short block): each reads its history from its own length.
    AudioManager::FilterParams params;
    for (size_t samples : {4096u, 1000u, 16u, 2u, 1u, 4096u, 2048u}) {
        SCOPED_TRACE(samples);
        Block block(samples, 3000);
        Filter(params, block, 1.5f);
        EXPECT_EQ(params.history.size(), samples);
        for (int16_t s : block) {
            EXPECT_GE(s, 0);
            EXPECT_LE(s, 3000);
        }
    }
    // Odd byte counts, null and empty blocks, and wild parameters are
    // defined too.
    Block odd(5, 100);
    AudioManager::ApplyFilter(-2, odd.data(), 9, &params);
    EXPECT_EQ(params.history.size(), 4u);
    EXPECT_EQ(odd[4], 100);
    AudioManager::ApplyFilter(-2, nullptr, 100, &params);
    AudioManager::ApplyFilter(-2, odd.data(), 0, &params);
    AudioManager::ApplyFilter(-2, odd.data(), 8, nullptr);
    for (float wild : {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
        Block block(4096, 3000);
        params.taps.store(wild);
        Filter(params, block, wild);
        params.taps.store(22.0f);
    }
}

class AudioFilterSweepTest : public ::testing::Test {
protected:
    ~AudioFilterSweepTest() override { audio.Shutdown(); }

    // The engine's clock starts at its first update.
    void At(double seconds) {
        tweener.Update(1000.0 + seconds * 1000.0);
        audio.Update();
    }
    float Published() const { return audio.GetFilterParams().spacing.load(); }

    Tweener tweener;
    FakeMixer mixer;
    AudioManager audio{mixer, tweener};
};

// A manager destroyed without a shutdown (the process ending through exit())
// must leave the device, which may still be mixing, no effect that reads its
// freed filter.
TEST(AudioFilterLifetime, AManagerDestroyedWithoutShutdownTakesItsFilterOff) {
    Tweener tweener;
    FakeMixer mixer;
    {
        AudioManager audio(mixer, tweener);
        audio.SetFilterEnabled(true);
        ASSERT_EQ(mixer.postEffect, &AudioManager::ApplyFilter);
    }
    EXPECT_EQ(mixer.postEffect, nullptr);
}

TEST_F(AudioFilterSweepTest, SwitchingOnAndOffRegistersTheEffectOnce) {
    audio.SetFilterEnabled(false);
    EXPECT_EQ(mixer.unregistrations, 0);
    audio.SetFilterEnabled(true);
    audio.SetFilterEnabled(true);
    EXPECT_EQ(mixer.registrations, 1);
    EXPECT_EQ(mixer.postEffect, &AudioManager::ApplyFilter);
    EXPECT_EQ(mixer.postParameters, &audio.GetFilterParams());
    EXPECT_EQ(audio.GetFilterParams().taps.load(), 22.0f);
    EXPECT_EQ(Published(), 1.5f);
    audio.SetFilterEnabled(false);
    EXPECT_EQ(mixer.unregistrations, 1);
    EXPECT_EQ(mixer.postEffect, nullptr);
}

TEST_F(AudioFilterSweepTest, SweepsEaseTheSpacingAndSwitchTheFilterOffAtTheEnd) {
    struct Step {
        double at;
        float spacing;
        bool enabled;
    };
    struct Case {
        const char* name;
        bool fadeIn;
        float duration, delay;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Sine in-out: 1.5 x (1 - cos(pi t)) / 2 of the way.
        {"in after a delay", true, 1.0f, 2.0f,
         {{1.95, 0.0f, true}, {2.5, 0.75f, true}, {2.8, 1.5f * 0.9045085f, true}, {3.05, 1.5f, false}}},
        {"out", false, 1.0f, 0.0f, {{0.25, 1.5f * 0.8535534f, true}, {0.5, 0.75f, true}, {0.98, 0.0f, true}, {1.05, 1.5f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tweener engine;
        FakeMixer fake;
        AudioManager local(fake, engine);
        double now = 0.0;
        // Frames of 10 ms up to the given time.
        auto at = [&](double seconds) {
            do {
                now = std::min(seconds, now + 0.01);
                engine.Update(1000.0 + now * 1000.0);
                local.Update();
            } while (now < seconds);
        };
        at(0.0);
        if (c.fadeIn)
            local.FilterFadeIn(c.duration, c.delay);
        else
            local.FilterFadeOut(c.duration, c.delay);
        EXPECT_TRUE(local.IsFilterEnabled());
        EXPECT_EQ(local.GetFilterParams().spacing.load(), c.fadeIn ? 0.0f : 1.5f);
        for (const Step& s : c.steps) {
            at(s.at);
            EXPECT_NEAR(local.GetFilterSpacing(), s.spacing, 0.03f) << s.at;  // a frame's step
            EXPECT_EQ(local.GetFilterParams().spacing.load(), local.GetFilterSpacing()) << s.at;
            EXPECT_EQ(local.IsFilterEnabled(), s.enabled) << s.at;
        }
        EXPECT_EQ(fake.registrations, 1);
        EXPECT_EQ(fake.unregistrations, 1);
        local.Shutdown();
    }
}

TEST_F(AudioFilterSweepTest, ANewSweepCancelsTheOldOnesReset) {
    At(0.0);
    audio.FilterFadeIn(1.0f, 0.0f);
    At(0.5);
    audio.FilterFadeOut(2.0f, 0.0f);
    EXPECT_EQ(audio.GetFilterSpacing(), 1.5f);
    At(1.2);  // the fade-in would have ended and reset the filter by now
    EXPECT_TRUE(audio.IsFilterEnabled());
    EXPECT_LT(audio.GetFilterSpacing(), 1.5f);
    EXPECT_GT(audio.GetFilterSpacing(), 0.0f);
    At(2.6);
    EXPECT_FALSE(audio.IsFilterEnabled());
    EXPECT_EQ(audio.GetFilterSpacing(), 1.5f);
    EXPECT_EQ(mixer.registrations, 1);
    EXPECT_EQ(mixer.unregistrations, 1);

    // Switching off by hand mid-sweep leaves the sweep to finish and reset.
    audio.FilterFadeOut(1.0f, 0.0f);
    audio.SetFilterEnabled(false);
    At(3.7);
    EXPECT_FALSE(audio.IsFilterEnabled());
    EXPECT_EQ(mixer.registrations, 2);
}

}  // namespace
