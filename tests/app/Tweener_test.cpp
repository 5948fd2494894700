#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Callback.h"
#include "app/Tween.h"
#include "app/TweenOwner.h"
#include "app/Tweener.h"

namespace {

enum { LINEAR = 0, QUAD = 4 };
enum { IN = 0, OUT = 1, IN_OUT = 2 };

// Each test drives its own engine so the shared one's clock stays untouched.
class TweenerTest : public ::testing::Test {
protected:
    Tweener engine;
    int calls = 0;
    Callback counter{[this] { ++calls; }};
};

TEST_F(TweenerTest, AdvancesInWholeMillisecondsFromAZeroFirstStep) {
    struct Frame { double now; float value; int calls; };
    struct Case { const char* name; float delay; std::vector<Frame> frames; };
    const Case cases[] = {
        {"no delay", 0.0f, {{1000, 0, 0}, {1016, 50, 0}, {1032, 100, 1}, {1048, 100, 1}}},
        // The update that ends the delay only captures the start.
        {"delay 10 ms", 0.01f, {{1000, 0, 0}, {1016, 0, 0}, {1032, 50, 0}, {1048, 100, 1}}},
        // The delay ends only when elapsed is strictly past it.
        {"delay 16 ms", 0.016f, {{1000, 0, 0}, {1016, 0, 0}, {1032, 0, 0}, {1048, 50, 0}, {1064, 100, 1}}},
        // 10.9 ms eases as 10, but the fraction is kept: 21.8 eases as 21.
        {"fractional steps", 0.0f, {{1000, 0, 0}, {1010.9, 31.25f, 0}, {1021.8, 65.625f, 0}, {1032.7, 100, 1}}},
        // A time of 0 does not start the clock: the next step is 0 again.
        {"clock at 0", 0.0f, {{0, 0, 0}, {1000, 0, 0}, {1016, 50, 0}}},
    };
    for (const Case& c : cases) {
        Tweener local;
        int done = 0;
        Callback holder([&done] { ++done; });
        float value = 0.0f;
        Tween::To({{&value, 100.0f}}, LINEAR, IN, c.delay, &holder, &local, 0.032f);
        for (const Frame& f : c.frames) {
            local.Update(f.now);
            EXPECT_FLOAT_EQ(value, f.value) << c.name << " at " << f.now;
            EXPECT_EQ(done, f.calls) << c.name << " at " << f.now;
        }
    }
}

// The engine runs on the frame clock, which adds up every frame below five
// seconds whole: at four frames a second a tween reads at each frame what it
// reads at sixty frames a second at the same moment.
TEST_F(TweenerTest, AtFourFramesASecondATweenReadsWhatItReadsAtSixty) {
    const auto sample = [](double step) {
        Tweener local;
        float value = 0.0f;
        Tween::To({{&value, 100.0f}}, QUAD, IN_OUT, 0.0f, nullptr, &local, 1.0f);
        std::vector<float> atQuarters;
        for (double now = 1000.0; now <= 2500.0 + 1e-9; now += step) {
            local.Update(now);
            if (std::fmod(now - 1000.0, 250.0) < 1e-6) atQuarters.push_back(value);
        }
        return atQuarters;
    };
    const std::vector<float> smooth = sample(1000.0 / 64.0), slow = sample(250.0);
    ASSERT_EQ(smooth.size(), 7u);
    ASSERT_EQ(slow.size(), 7u);
    for (size_t i = 0; i < smooth.size(); ++i) EXPECT_NEAR(slow[i], smooth[i], 0.01f) << i * 250 << " ms";
    EXPECT_FLOAT_EQ(slow[4], 100.0f);
}

TEST_F(TweenerTest, DelayedStartIsTakenWhenTheDelayEnds) {
    float value = 10.0f;
    Tween::To({{&value, 20.0f}}, LINEAR, IN, 0.01f, nullptr, &engine, 0.032f);
    engine.Update(1000);
    value = 60.0f;  // moved by someone else while the tween waits
    engine.Update(1016);
    engine.Update(1032);
    EXPECT_FLOAT_EQ(value, 40.0f);  // halfway from 60, not from 10
}

TEST_F(TweenerTest, DelayedCallsAndZeroDurationsCompleteOnSchedule) {
    float value = 1.0f;
    Callback disabled([this] { ++calls; });
    disabled.enabled = false;
    Tween::DelayedCall(&engine, 0.0f, &counter);          // next update
    Tween::DelayedCall(&engine, 0.02f, &counter);         // ends its delay at 1032, runs at 1048
    Tween::DelayedCall(&engine, 0.0f, &disabled);         // runs although disabled
    Tween::To({{&value, 9.0f}}, QUAD, IN, 0.0f, &disabled, &engine, 0.0005f);  // never runs it
    engine.Update(1000);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(value, 9.0f);
    engine.Update(1016);
    engine.Update(1032);
    EXPECT_EQ(calls, 2);
    engine.Update(1048);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(engine.Count(), 0u);
}

TEST_F(TweenerTest, RemovalStopsWholeTweensWhereTheyAreWithoutCompletion) {
    float a = 0.0f, b = 0.0f, other = 0.0f;
    Callback second([this] { calls += 100; });
    Tween::To({{&a, 100.0f}, {&b, 200.0f}}, LINEAR, IN, 0.0f, &counter, &engine, 0.032f);
    Tween::To({{&other, 100.0f}}, LINEAR, IN, 0.0f, &second, &engine, 0.032f);
    engine.Update(1000);
    engine.Update(1016);
    engine.RemoveTweensOf(&b);
    engine.RemoveTweensByCallback(nullptr);
    engine.Update(1032);
    EXPECT_FLOAT_EQ(a, 50.0f);
    EXPECT_FLOAT_EQ(b, 100.0f);
    EXPECT_EQ(calls, 100);

    Tween::To({{&other, 0.0f}}, LINEAR, IN, 0.0f, &second, &engine, 0.032f);
    Tween::To({{&a, 0.0f}}, LINEAR, IN, 0.0f, &counter, &engine, 0.032f);
    engine.RemoveTweensByCallback(&second);
    Tween::RemoveTweensOf(&a, &engine);
    engine.Update(1048);
    engine.Update(1100);
    EXPECT_FLOAT_EQ(other, 100.0f);
    EXPECT_FLOAT_EQ(a, 50.0f);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(engine.Count(), 0u);
}

// Cancelling finds a float's tweens without walking the others: it must
// still find every one of them, however many floats come and go.
TEST_F(TweenerTest, RemovalFindsEveryTweenOfAFloatAmongThousands) {
    constexpr int kFloats = 3000;
    std::vector<float> values(kFloats, 0.0f);
    for (int round = 0; round < 3; ++round) {
        for (float& value : values) Tween::To({{&value, 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.1f);
        // A second tween on every third float, sharing its record with a neighbour.
        for (int i = 0; i + 1 < kFloats; i += 3)
            Tween::To({{&values[i], 100.0f}, {&values[i + 1], 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.1f);
        for (int i = 0; i < kFloats; i += 2) engine.RemoveTweensOf(&values[i]);
        engine.Update(1000.0 + 200.0 * round);
        engine.Update(1100.0 + 200.0 * round);
        for (int i = 0; i < kFloats; ++i) {
            // Cancelled floats keep their start; so do floats that shared a
            // tween with one (a removal stops the whole tween), unless their
            // own tween reached the end.
            const bool cancelled = i % 2 == 0;
            ASSERT_FLOAT_EQ(values[i], cancelled ? 0.0f : 100.0f) << "float " << i << " round " << round;
        }
        EXPECT_EQ(engine.Count(), 0u);
        for (float& value : values) value = 0.0f;
    }
}

TEST_F(TweenerTest, LastScheduledWinsEachFrameAndUnknownModeDrivesToZero) {
    float value = 0.0f;
    Tween::To({{&value, 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.032f);
    Tween::To({{&value, -100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.064f);
    engine.Update(1000);
    engine.Update(1016);
    EXPECT_FLOAT_EQ(value, -25.0f);
    engine.Update(1032);  // the first completes first: the second still writes after it
    EXPECT_FLOAT_EQ(value, -50.0f);

    float odd = 5.0f;
    // A null target next to it is passed over, not written.
    Tween::To({{nullptr, 1.0f}, {&odd, 7.0f}}, LINEAR, 3, 0.0f, nullptr, &engine, 0.032f);
    engine.Update(1048);
    EXPECT_EQ(odd, 0.0f);
    engine.Update(1080);
    EXPECT_EQ(odd, 7.0f);
}

TEST_F(TweenerTest, CompletionsMayScheduleAndCancelDuringTheWalk) {
    float value = 0.0f, later = 0.0f;
    std::vector<float> many(1000, 0.0f);
    // On completion: chain a tween on the same float, cancel a tween further
    // down the list, and append enough tweens to reallocate the list.
    Callback chain([&] {
        Tween::To({{&value, 200.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.032f);
        engine.RemoveTweensOf(&later);
        engine.RemoveTweensByCallback(&chain);  // the one completing: harmless
        for (float& f : many) Tween::To({{&f, 32.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.032f);
        engine.Update(99999);  // re-entry is ignored
    });
    Tween::To({{&value, 100.0f}}, LINEAR, IN, 0.0f, &chain, &engine, 0.016f);
    Tween::To({{&later, 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.032f);
    engine.Update(1000);
    engine.Update(1016);
    // Appended tweens got this update's step of 16 ms; the cancelled one was
    // skipped in the same walk.
    EXPECT_FLOAT_EQ(value, 150.0f);
    EXPECT_FLOAT_EQ(later, 0.0f);
    EXPECT_FLOAT_EQ(many.front(), 16.0f);
    EXPECT_FLOAT_EQ(many.back(), 16.0f);
    EXPECT_EQ(engine.Count(), 1001u);
    engine.Update(1032);
    EXPECT_FLOAT_EQ(value, 200.0f);
    EXPECT_EQ(engine.Count(), 0u);
}

TEST_F(TweenerTest, PausedTweensHoldTheirPlaceUntilTheirPauseEnds) {
    // A 1 s tween paused at 0.4 s for 3 s; one made while paused; one whose
    // owner dies while it is paused; one paused and then dropped.
    struct Case {
        const char* name;
        int madeAt;       // ms after the clock started
        bool ownerDies;   // its owner is deleted at 2000 ms
        bool dropPause;   // the pause ends without resuming
        std::vector<std::pair<int, float>> expected;  // (ms, value)
    };
    const Case cases[] = {
        {"running when paused", 0, false, false, {{400, 40}, {2000, 40}, {3400, 40}, {3800, 80}, {4000, 100}}},
        {"made while paused", 1000, false, false, {{1500, 50}, {2000, 100}, {3400, 100}}},
        {"owner dies while paused", 0, true, false, {{400, 40}, {3400, 40}, {5000, 40}}},
        {"pause dropped", 0, false, true, {{400, 40}, {3400, 40}, {5000, 40}}},
    };
    for (const Case& c : cases) {
        Tweener local;
        int done = 0;
        Callback holder([&done] { ++done; });
        float value = 0.0f;
        auto owner = std::make_unique<TweenOwner>();
        unsigned pause = 0;
        local.Update(1000);
        for (int now = 0; now <= 5000; now += 100) {
            if (now > 0) local.Update(1000 + now);
            if (now == c.madeAt) {
                Tween::To({{&value, 100.0f}}, LINEAR, IN, 0.0f, &holder, &local, 1.0f, owner.get());
            }
            if (now == 400) pause = local.PauseAll();
            if (now == 2000 && c.ownerDies) owner.reset();
            if (now == 3400) {
                if (c.dropPause) local.RemovePaused(pause);
                else local.Resume(pause);
            }
            for (const auto& e : c.expected) {
                if (e.first == now) {
                    EXPECT_FLOAT_EQ(value, e.second) << c.name << " at " << now;
                }
            }
        }
        EXPECT_EQ(done, c.ownerDies || c.dropPause ? 0 : 1) << c.name;
        EXPECT_EQ(local.Count(), 0u) << c.name;
    }
}

TEST_F(TweenerTest, APauseThawsOnlyItsOwnTweens) {
    float first = 0.0f, second = 0.0f;
    Tween::To({{&first, 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 1.0f);
    engine.Update(1000);
    const unsigned outer = engine.PauseAll();
    Tween::To({{&second, 100.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 1.0f);
    const unsigned inner = engine.PauseAll();
    EXPECT_NE(outer, inner);
    EXPECT_NE(inner, 0u);
    engine.Resume(outer);
    engine.Update(1500);
    EXPECT_FLOAT_EQ(first, 50.0f);
    EXPECT_FLOAT_EQ(second, 0.0f);
    // A paused tween can still be cancelled by its float.
    engine.RemoveTweensOf(&second);
    engine.Resume(inner);
    engine.Update(2000);
    EXPECT_FLOAT_EQ(second, 0.0f);
    EXPECT_EQ(engine.Count(), 0u);
}

}  // namespace
