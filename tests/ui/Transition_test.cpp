#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Callback.h"
#include "ui/State.h"
#include "ui/Transition.h"
#include "app/Tween.h"
#include "app/Tweener.h"

namespace {

class OwnerState : public State {
public:
    void Draw() override {}
    void Give(Transition* in, Transition* out) {
        inTransition = in;
        outTransition = out;
    }
};

// Tells the test when the transition lets go of it.
class CountingCallback : public Callback {
public:
    CountingCallback(int& runs, bool& deleted) : Callback([&runs] { ++runs; }), deleted(deleted) {}
    ~CountingCallback() override { deleted = true; }

private:
    bool& deleted;
};

// Steps of 1/60 s from the trigger; returns the update on which it completed,
// 0 when it did not within the bound.
int UpdatesUntilComplete(Transition& t, State& s, int bound) {
    for (int i = 1; i <= bound; ++i) {
        s.Update(1.0f / 60.0f);
        if (!t.active) return i;
    }
    return 0;
}

TEST(TransitionTest, HalfSecondInCompletesOnTheThirtiethFrameAndTheStateRuns) {
    OwnerState state;
    auto* in = new Transition();
    in->duration = 0.5f;
    state.Give(in, nullptr);

    state.Enter();
    EXPECT_EQ(state.GetStatus(), State::ENTERING);
    EXPECT_EQ(in->owner, &state);

    state.Update(1.0f / 60.0f);
    EXPECT_NEAR(in->progress, 1.0f / 30.0f, 1e-5f);
    EXPECT_EQ(UpdatesUntilComplete(*in, state, 100), 29);  // 30 in all
    EXPECT_EQ(state.GetStatus(), State::RUNNING);
    EXPECT_FLOAT_EQ(in->progress, 1.0f);
}

// At four frames a second the fade keeps wall time: half done after a
// quarter second, done on the update that reaches half a second.
TEST(TransitionTest, AtFourFramesASecondAHalfSecondFadeTakesHalfASecond) {
    OwnerState state;
    auto* in = new Transition();
    in->duration = 0.5f;
    state.Give(in, nullptr);
    state.Enter();
    state.Update(0.25f);
    EXPECT_NEAR(in->progress, 0.5f, 1e-5f);
    EXPECT_TRUE(in->active);
    state.Update(0.25f);
    EXPECT_FALSE(in->active);
    EXPECT_EQ(state.GetStatus(), State::RUNNING);
}

TEST(TransitionTest, OutTransitionRunsDownAndHandsKeepToTheOwner) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        OwnerState state;
        auto* out = new Transition();
        out->duration = 1.0f;
        state.Give(nullptr, out);
        state.Enter();

        state.Exit(keep);
        EXPECT_EQ(state.GetStatus(), State::EXITING);
        EXPECT_FLOAT_EQ(out->progress, 1.0f);
        state.Update(0.25f);
        EXPECT_FLOAT_EQ(out->progress, 0.75f);
        state.Update(0.75f);
        EXPECT_FALSE(out->active);
        EXPECT_FLOAT_EQ(out->progress, 0.0f);
        EXPECT_EQ(state.GetStatus(), State::STOPPED);
        EXPECT_EQ(state.IsFinished(), !keep);
        EXPECT_FALSE(out->keep);
    }
}

TEST(TransitionTest, ZeroDurationCompletesOnTheFirstUpdate) {
    for (float dt : {0.0f, 0.016f}) {
        SCOPED_TRACE(dt);
        OwnerState state;
        auto* in = new Transition();
        in->duration = 0.0f;
        state.Give(in, nullptr);
        state.Enter();
        state.Update(dt);
        EXPECT_FALSE(in->active);
        EXPECT_TRUE(std::isfinite(in->progress));
        EXPECT_EQ(state.GetStatus(), State::RUNNING);
    }
}

TEST(TransitionTest, CompletionRunsEvenWhenDisabledAndOnEveryTrigger) {
    int runs = 0;
    bool deleted = false;
    {
        Transition t;
        t.duration = 0.1f;
        t.completion = new CountingCallback(runs, deleted);
        t.completion->enabled = false;

        t.Update(1.0f);  // never triggered: nothing
        EXPECT_EQ(runs, 0);
        t.Trigger(0, false);
        t.Update(0.1f);
        EXPECT_EQ(runs, 1);
        t.Update(0.1f);  // idle again
        EXPECT_EQ(runs, 1);
        t.Trigger(1, false);
        t.Update(0.1f);
        EXPECT_EQ(runs, 2);
        EXPECT_FALSE(deleted);
    }
    // Destroying the transition cancels the holder's tweens and deletes it.
    EXPECT_TRUE(deleted);
}

TEST(TransitionTest, RetriggerStartsOver) {
    Transition t;
    t.duration = 1.0f;
    t.Trigger(0, false);
    t.Update(0.75f);
    t.Trigger(1, true);
    EXPECT_TRUE(t.active);
    EXPECT_FLOAT_EQ(t.elapsed, 0.0f);
    EXPECT_FLOAT_EQ(t.progress, 1.0f);
    t.Update(0.5f);
    EXPECT_TRUE(t.active);
    EXPECT_FLOAT_EQ(t.progress, 0.5f);
}

TEST(TransitionTest, StateDeletesItsTransitionsAndTheirHolders) {
    int runs = 0;
    bool inDeleted = false, outDeleted = false;
    {
        OwnerState state;
        auto* in = new Transition();
        in->completion = new CountingCallback(runs, inDeleted);
        auto* out = new Transition();
        out->completion = new CountingCallback(runs, outDeleted);
        state.Give(in, out);
        state.Enter();
        state.Update(0.5f);  // deleted mid-transition
    }
    EXPECT_TRUE(inDeleted);
    EXPECT_TRUE(outDeleted);
    EXPECT_EQ(runs, 0);
}

// The completion may end the life of the transition that runs it (a state
// deleting itself from its own fade's completion); the function must not be
// destroyed while it still runs.
TEST(TransitionTest, CompletionMayDeleteItsOwnTransition) {
    auto* t = new Transition();
    t->duration = 0.1f;
    std::string seen;
    t->completion = new Callback([t, &seen, text = std::string(64, 'x')] {
        delete t;
        seen = text;  // reads the function's own capture after the delete
    });
    t->Trigger(0, false);
    t->Update(0.1f);
    EXPECT_EQ(seen, std::string(64, 'x'));
}

// A state may hand its transition's holder to a delayed call as well; when the
// state goes first, that call must never fire into the deleted holder.
TEST(TransitionTest, DeletingTheStateCancelsADelayedCallOnItsHolder) {
    Tweener engine;
    int runs = 0;
    bool deleted = false;
    auto* state = new OwnerState();
    auto* in = new Transition();
    in->completion = new CountingCallback(runs, deleted);
    state->Give(in, nullptr);
    engine.Update(1000.0);
    Tween::DelayedCall(&engine, 0.5f, in->completion);

    delete state;
    EXPECT_TRUE(deleted);
    engine.Update(2000.0);  // well past the delay
    EXPECT_EQ(runs, 0);
}

}  // namespace
