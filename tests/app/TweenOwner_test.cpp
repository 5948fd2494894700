#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Callback.h"
#include "app/Tween.h"
#include "app/TweenOwner.h"
#include "app/Tweener.h"

// These tests lean on AddressSanitizer: a tween that writes to or calls into a
// deleted object is reported there even when every expectation holds.

namespace {

enum { LINEAR = 0, ELASTIC = 6 };
enum { IN = 0, OUT = 1 };

// A game object with animated floats and a timer calling back into it.
struct Lamp {
    float glow = 0.0f;
    float height = 0.0f;
    std::vector<int> flickers;  // heap memory a stray callback would touch
    TweenOwner tweens;

    void Animate(Tweener* engine) {
        Tween::To({{&glow, 1.0f}, {&height, 2.0f}}, ELASTIC, OUT, 0.0f, nullptr, engine, 1.0f, &tweens);
        Tween::To({{&glow, 5.0f}}, LINEAR, IN, 0.5f, nullptr, engine, 1.0f, &tweens);
        Tween::DelayedCall(engine, 0.02f, tweens.MakeCallback([this] { flickers.push_back(1); }));
    }
};

void Advance(Tweener& engine, double from, double to) {
    for (double now = from; now <= to; now += 16.0) engine.Update(now);
}

TEST(TweenOwnerTest, DeletingTheObjectCancelsItsTweensAndCallbacks) {
    Tweener engine;
    float bystander = 0.0f;
    int externalCalls = 0;
    auto* lamp = new Lamp;
    lamp->Animate(&engine);
    // A holder that is not the lamp's, but calls into it: scheduled for the lamp.
    Callback external([lamp, &externalCalls] { ++externalCalls; lamp->flickers.push_back(2); });
    Tween::DelayedCall(&engine, 0.1f, &external, &lamp->tweens);
    Tween::To({{&bystander, 10.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.2f);
    Advance(engine, 1000, 1032);
    ASSERT_EQ(lamp->flickers.size(), 0u);
    EXPECT_TRUE(lamp->tweens.HasTweens());

    delete lamp;
    Advance(engine, 1048, 3000);
    EXPECT_EQ(externalCalls, 0);
    EXPECT_FLOAT_EQ(bystander, 10.0f);
    EXPECT_EQ(engine.Count(), 0u);

    // Finished tweens leave the owner; one holder can be dropped on its own.
    Lamp kept;
    Callback* timer = kept.tweens.MakeCallback([&kept] { kept.flickers.push_back(3); });
    Tween::DelayedCall(&engine, 0.0f, timer);
    Tween::To({{&kept.glow, 1.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 0.01f, &kept.tweens);
    kept.tweens.DeleteCallback(timer);
    Advance(engine, 3016, 3048);
    EXPECT_TRUE(kept.flickers.empty());
    EXPECT_FLOAT_EQ(kept.glow, 1.0f);
    EXPECT_FALSE(kept.tweens.HasTweens());
}

TEST(TweenOwnerTest, AnotherCompletionMayDeleteTheObjectMidWalk) {
    Tweener engine;
    auto* lamp = new Lamp;
    std::vector<std::string> log;
    // The lamp's tweens sit both before and after the one that deletes it,
    // and one of them would complete in that same update.
    Tween::To({{&lamp->glow, 1.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 1.0f, &lamp->tweens);
    Callback killer([&] { delete lamp; lamp = nullptr; log.push_back("deleted"); });
    Tween::DelayedCall(&engine, 0.0f, &killer);
    Tween::To({{&lamp->height, 1.0f}}, ELASTIC, OUT, 0.0f, nullptr, &engine, 1.0f, &lamp->tweens);
    Tween::DelayedCall(&engine, 0.0f, lamp->tweens.MakeCallback([&log] { log.push_back("lamp's"); }));
    Callback other([&log] { log.push_back("other"); });
    Tween::DelayedCall(&engine, 0.0f, &other);

    Advance(engine, 1000, 1200);
    EXPECT_EQ(log, (std::vector<std::string>{"deleted", "other"}));
    EXPECT_EQ(engine.Count(), 0u);
}

TEST(TweenOwnerTest, ACompletionMayDeleteItsOwnObject) {
    Tweener engine;
    auto* lamp = new Lamp;
    lamp->Animate(&engine);
    std::vector<std::string> log;
    // The captures are read after the object, and with it this very holder,
    // is gone.
    const std::string note(64, 'x');  // long enough to live on the heap
    Callback* die = lamp->tweens.MakeCallback([lamp, note, &log] {
        delete lamp;
        log.push_back(note);
    });
    Tween::To({{&lamp->glow, 3.0f}}, LINEAR, IN, 0.0f, die, &engine, 0.016f, &lamp->tweens);
    Tween::To({{&lamp->height, 3.0f}}, LINEAR, IN, 0.0f, nullptr, &engine, 1.0f, &lamp->tweens);
    Tween::DelayedCall(&engine, 0.1f, die);  // would run it a second time

    Advance(engine, 1000, 1500);
    EXPECT_EQ(log, std::vector<std::string>{note});
    EXPECT_EQ(engine.Count(), 0u);
}

TEST(TweenOwnerTest, DeletedHoldersAreNeverRun) {
    Tweener engine;
    int calls = 0;
    float value = 0.0f;
    auto* holder = new Callback([&calls] { ++calls; });
    Tween::DelayedCall(&engine, 0.0f, holder);
    Tween::To({{&value, 1.0f}}, LINEAR, IN, 0.0f, holder, &engine, 0.016f);
    // A copy runs the same function but answers for its own tweens only.
    Callback copy = *holder;
    Tween::DelayedCall(&engine, 0.0f, &copy);
    delete holder;  // without RemoveTweensByCallback
    engine.RemoveTweensByCallback(holder);  // a stale address is only compared
    Advance(engine, 1000, 1100);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST(TweenOwnerTest, OwnersAndHoldersMayOutliveTheEngine) {
    TweenOwner owner;
    Callback holder([] {});
    {
        Tweener engine;
        float value = 0.0f;
        Tween::To({{&value, 1.0f}}, LINEAR, IN, 0.0f, &holder, &engine, 1.0f, &owner);
        Tween::DelayedCall(&engine, 1.0f, &holder, &owner);
        engine.Update(1000);
    }
    EXPECT_FALSE(owner.HasTweens());
    owner.CancelAll();
}

}  // namespace
