/*
 * Pins down the order in which a StateManager calls into its states, and how a State moves through
 * its own statuses, menu selection and input modes. Fake states write the calls they get, and
 * their own deletion, into one journal shared by the test; a test empties it, acts on the manager,
 * and compares the whole list, so an extra, absent or swapped call fails. Time passes through the
 * dt given to Update, which also runs the transitions. Because destructors write to the journal
 * too, it has to outlive the states and the manager that deletes them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Callback.h"
#include "app/InputState.h"
#include "ui/State.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "app/Tween.h"
#include "app/Tweener.h"
#include "ui/UIButton.h"

namespace {

using Journal = std::vector<std::string>;

// Records every call the manager makes into it. Hooks let a test act from
// inside the state's own update or draw; after a hook the state reads its own
// name again, which is a use after free if the manager deleted it too early.
class FakeState : public State {
public:
    // Keeps a reference to the test's journal, which must outlive the state because the destructor
    // writes to it. That last entry makes the moment of deletion part of the expected lists.
    FakeState(const std::string& stateName, Journal& journal) : journal(journal) { name = stateName; }
    ~FakeState() override { journal.push_back("~" + name); }

    // The line is written before the base class runs, so whatever State::Update sets off, such as
    // OnExitDone when a transition ends, is listed after it.
    void Update(float dt) override {
        journal.push_back(name + ".Update");
        State::Update(dt);
        if (onUpdate) {
            onUpdate(*this);
            journal.push_back(name + ".Update done");
        }
    }
    void Draw() override {
        journal.push_back(name + ".Draw");
        if (onDraw) {
            onDraw(*this);
            journal.push_back(name + ".Draw done");
        }
    }
    void Enter() override {
        journal.push_back(name + ".Enter");
        State::Enter();
    }
    void Exit(bool keep) override {
        journal.push_back(name + ".Exit(" + (keep ? "true" : "false") + ")");
        State::Exit(keep);
    }
    void OnExitDone(bool keep) override {
        journal.push_back(name + ".OnExitDone(" + (keep ? "true" : "false") + ")");
        State::OnExitDone(keep);
    }
    void OnEnterDone() override {
        journal.push_back(name + ".OnEnterDone");
        State::OnEnterDone();
    }
    void SetActive(bool value) override {
        journal.push_back(name + ".SetActive(" + (value ? "true" : "false") + ")");
        State::SetActive(value);
    }
    void OnPause() override { journal.push_back(name + ".OnPause"); }

    // These setters write State's fields directly and leave no journal line, so a test can put a
    // state into a chosen status without the calls that lead there.
    void SetOverlay(bool value) { overlay = value; }
    void SetStatus(int value) { status = value; }
    void SetFinished(bool value) { finished = value; }
    void SetInTransition(Transition* t) { inTransition = t; }
    void SetOutTransition(Transition* t) { outTransition = t; }
    void AddItem(UIButton* item) { menuItems.push_back(item); }
    void SetSelected(unsigned int index) { selected = index; }

    std::function<void(FakeState&)> onUpdate;
    std::function<void(FakeState&)> onDraw;

private:
    Journal& journal;
};

Transition* MakeTransition(float duration) {
    auto* t = new Transition();
    t->duration = duration;
    return t;
}

// The journal declared before the manager outlives every state in it.
class StateManagerTest : public ::testing::Test {
protected:
    FakeState* Make(const std::string& name) { return new FakeState(name, journal); }
    FakeState* Push(const std::string& name) {
        FakeState* s = Make(name);
        manager.PushState(s);
        return s;
    }
    // The swap empties the journal, so each check sees just the calls made since the last Take.
    Journal Take() {
        Journal taken;
        taken.swap(journal);
        return taken;
    }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (State* s : manager.GetStates()) names.push_back(s->GetName());
        return names;
    }

    Journal journal;
    StateManager manager;
};

TEST_F(StateManagerTest, ChangeStateDropsLowerStatesAtOnceAndEntersAfterTheTopStops) {
    Push("A");
    Push("B");
    FakeState* c = Push("C");
    c->SetOutTransition(MakeTransition(1.0f));
    Take();

    FakeState* d = Make("D");
    manager.ChangeState(d);
    // Highest first: a state may use what one below it owns (a room view
    // the factory of the exterior under it).
    EXPECT_EQ(Take(), (Journal{"B.OnExitDone(false)", "~B", "A.OnExitDone(false)", "~A", "C.Exit(false)"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(manager.GetPending(), d);
    EXPECT_EQ(c->GetStatus(), State::EXITING);

    manager.Update(0.5f);
    EXPECT_EQ(Take(), (Journal{"C.Update"}));
    manager.Update(0.5f);  // the out-transition completes here
    EXPECT_EQ(Take(), (Journal{"C.Update", "C.OnExitDone(false)"}));
    // C has stopped but still sits on the stack, and D still waits: the swap is left to the next
    // update, which deletes C, enters D and updates D in one go.
    EXPECT_EQ(manager.GetPending(), d);

    manager.Update(0.25f);
    EXPECT_EQ(Take(), (Journal{"~C", "D.Enter", "D.Update"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"D"}));
    EXPECT_EQ(d->GetOwner(), &manager);
    EXPECT_EQ(manager.GetPending(), nullptr);
}

// A state slipped in under the top (the room view's first-person area)
// is neither entered nor does it wake anyone; only a state below the top
// can be taken out that way.
TEST_F(StateManagerTest, AStateInsertedBelowTheTopAndTakenOutAgain) {
    Push("A");
    FakeState* b = Push("B");
    Take();
    FakeState* under = Make("U");
    manager.InsertBelowTop(under);
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "U", "B"}));
    EXPECT_EQ(under->GetOwner(), &manager);
    // b is the top and the stranger is not on the stack, so both are refused. A refusal leaves the
    // state with its holder, which is why the test deletes the stranger itself.
    EXPECT_FALSE(manager.RemoveBelowTop(b));
    FakeState* stranger = Make("Stranger");
    EXPECT_FALSE(manager.RemoveBelowTop(stranger));
    delete stranger;
    EXPECT_TRUE(manager.RemoveBelowTop(under));
    EXPECT_EQ(Take(), (Journal{"~Stranger", "~U"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B"}));
    StateManager empty;
    FakeState* alone = Make("Alone");
    empty.InsertBelowTop(alone);
    EXPECT_EQ(empty.GetTop(), alone);
}

TEST_F(StateManagerTest, ChangeStateOnAnEmptyStackEntersAtOnce) {
    FakeState* a = Make("A");
    manager.ChangeState(a);
    EXPECT_EQ(Take(), (Journal{"A.Enter"}));
    EXPECT_EQ(manager.GetTop(), a);
    EXPECT_EQ(a->GetOwner(), &manager);
    EXPECT_EQ(a->GetStatus(), State::RUNNING);
}

TEST_F(StateManagerTest, StatePushedDuringAnUpdateIsUpdatedInTheSameWalk) {
    FakeState* a = Push("A");
    FakeState* b = nullptr;
    // The check of b makes the push happen once. The hook stays set, but the second update does
    // not reach it, because being covered made A inactive and the walk passes it by.
    a->onUpdate = [&](FakeState&) {
        if (!b) b = Push("B");
    };
    Take();

    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"A.Update", "B.Enter", "A.SetActive(false)", "A.Update done", "B.Update"}));
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());

    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"B.Update"}));
}

TEST_F(StateManagerTest, DrawsTheTopAndTheOneBelowOnlyWhenTheTopNeedsIt) {
    struct Case {
        const char* what;
        std::vector<int> statuses;  // bottom first
        bool topOverlay;
        Journal drawn;
    };
    // The top is drawn unless it is stopped. The one below it is drawn when the top is an overlay
    // or is not RUNNING, again unless it is itself stopped. Nothing deeper is drawn: with an
    // overlay over three, S0 is left out.
    const Case cases[] = {
        {"single running", {State::RUNNING}, false, {"S0.Draw"}},
        {"single stopped", {State::STOPPED}, false, {}},
        {"opaque top", {State::RUNNING, State::RUNNING}, false, {"S1.Draw"}},
        {"overlay", {State::RUNNING, State::RUNNING}, true, {"S0.Draw", "S1.Draw"}},
        {"overlay over three", {State::RUNNING, State::RUNNING, State::RUNNING}, true, {"S1.Draw", "S2.Draw"}},
        {"top entering", {State::RUNNING, State::ENTERING}, false, {"S0.Draw", "S1.Draw"}},
        {"top exiting", {State::RUNNING, State::EXITING}, false, {"S0.Draw", "S1.Draw"}},
        {"top stopped", {State::RUNNING, State::STOPPED}, false, {"S0.Draw"}},
        {"below stopped", {State::STOPPED, State::RUNNING}, true, {"S1.Draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.Clear();
        FakeState* top = nullptr;
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            top = Push("S" + std::to_string(i));
            top->SetStatus(c.statuses[i]);
        }
        top->SetOverlay(c.topOverlay);
        Take();
        manager.Draw();
        EXPECT_EQ(Take(), c.drawn);
    }
    manager.Clear();
}

TEST_F(StateManagerTest, UpdateDeletesFinishedStatesAndReactivatesTheTop) {
    FakeState* a = Push("A");
    FakeState* b = Push("B");
    Push("C");
    a->SetFinished(true);
    b->SetFinished(true);
    // Made inactive by hand so that the update has to wake it. C is activated first, the finished
    // A and B are then deleted from the bottom up without an OnExitDone, and C is updated in the
    // same call.
    manager.GetTop()->SetActive(false);
    Take();

    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"C.SetActive(true)", "~A", "~B", "C.Update"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"C"}));
}

TEST_F(StateManagerTest, PopClearAndAnEmptyStack) {
    manager.PopState();
    manager.Update(0.1f);
    manager.Draw();
    EXPECT_TRUE(Take().empty());

    Push("A");
    Push("B");
    Take();
    // Popping sends OnExitDone without an Exit before it, so no out-transition is played; the
    // state is deleted before the one below is woken.
    manager.PopState();
    EXPECT_EQ(Take(), (Journal{"B.OnExitDone(false)", "~B", "A.SetActive(true)"}));

    Push("B");
    Push("C");
    manager.ChangeState(Make("P"));  // C has no out-transition: it stops at once
    Take();
    // Clear deletes the stopped C and the waiting P without OnExitDone, and P without having been
    // entered. A and B went earlier, in ChangeState, and their lines were taken away above.
    manager.Clear();
    EXPECT_EQ(Take(), (Journal{"~C", "~P"}));
    EXPECT_TRUE(manager.GetStates().empty());
    EXPECT_EQ(manager.GetPending(), nullptr);
}

// A state made pending while another waits replaces it; the replaced one is
// never entered and is deleted (leak detection catches the alternative).
TEST_F(StateManagerTest, ReplacedPendingStateIsDeletedWithoutEntering) {
    FakeState* a = Push("A");
    a->SetOutTransition(MakeTransition(1.0f));
    manager.ChangeState(Make("P1"));
    Take();

    manager.ChangeState(Make("P2"));
    EXPECT_EQ(Take(), (Journal{"~P1", "A.Exit(false)"}));

    manager.Update(1.0f);
    manager.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"A.Update", "A.OnExitDone(false)", "~A", "P2.Enter", "P2.Update"}));
}

// The top asks for its own removal from inside a call the manager is making
// into it. It must leave the stack (or stop) at once, get no further calls,
// and be deleted only once that call has returned.
TEST_F(StateManagerTest, StateThatRemovesItselfIsDeletedOnlyAfterItsCallReturns) {
    enum class Site { Update, Draw, Completion };
    enum class Action { Pop, Change, Clear };
    struct Case {
        const char* what;
        Site site;
        Action action;
        Journal expected;
        std::vector<std::string> stack;
    };
    // In the lists, ~V comes after the last line of V's own call, while B below it may be deleted
    // inside that call. Change is different: V has no out-transition, so it stops at once but
    // stays on the stack until the next update.
    const Case cases[] = {
        {"pop in update", Site::Update, Action::Pop,
         {"V.Update", "V.OnExitDone(false)", "B.SetActive(true)", "V.Update done", "~V"}, {"B"}},
        {"clear in update", Site::Update, Action::Clear, {"V.Update", "~B", "V.Update done", "~V"}, {}},
        {"change in update", Site::Update, Action::Change,
         {"V.Update", "B.OnExitDone(false)", "~B", "V.Exit(false)", "V.Update done"}, {"V"}},
        {"pop in draw", Site::Draw, Action::Pop,
         {"V.Draw", "V.OnExitDone(false)", "B.SetActive(true)", "V.Draw done", "~V"}, {"B"}},
        {"clear in draw", Site::Draw, Action::Clear, {"V.Draw", "~B", "V.Draw done", "~V"}, {}},
        {"pop in transition completion", Site::Completion, Action::Pop,
         {"V.Update", "V.OnEnterDone", "V.OnExitDone(false)", "B.SetActive(true)", "~V"}, {"B"}},
        {"clear in transition completion", Site::Completion, Action::Clear,
         {"V.Update", "V.OnEnterDone", "~B", "~V"}, {}},
        {"change in transition completion", Site::Completion, Action::Change,
         {"V.Update", "V.OnEnterDone", "B.OnExitDone(false)", "~B", "V.Exit(false)"}, {"V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.Clear();
        Push("B");
        FakeState* victim = Make("V");
        // The action is captured by value and act is copied into the hook. The update and draw
        // hooks live inside the victim, so deleting V too early would also destroy the function
        // that is still running.
        auto act = [this, action = c.action] {
            switch (action) {
                case Action::Pop: manager.PopState(); break;
                case Action::Clear: manager.Clear(); break;
                case Action::Change: manager.ChangeState(Make("N")); break;
            }
        };
        if (c.site == Site::Update) victim->onUpdate = [act](FakeState&) { act(); };
        if (c.site == Site::Draw) victim->onDraw = [act](FakeState&) { act(); };
        if (c.site == Site::Completion) {
            // Zero length: it completes, and its holder runs, in the first update.
            Transition* in = MakeTransition(0.0f);
            in->completion = new Callback(act);
            victim->SetInTransition(in);
        }
        manager.PushState(victim);
        Take();

        if (c.site == Site::Draw)
            manager.Draw();
        else
            manager.Update(0.1f);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(StackNames(), c.stack);

        // Nothing reaches the removed state afterwards; a changed-away top
        // is stopped and goes in the next update.
        manager.Update(0.1f);
        manager.Draw();
        const Journal later = Take();
        if (c.action == Action::Change) {
            // Calling front() on an empty journal would be undefined, so the test stops here if
            // nothing was recorded. The stopped V must be deleted ahead of everything else in that
            // update, before N is entered.
            ASSERT_FALSE(later.empty());
            EXPECT_EQ(later.front(), "~V");
            EXPECT_EQ(StackNames(), (std::vector<std::string>{"N"}));
        } else {
            // Searching back from position 0 finds the text just at the very start of a line:
            // B.Update gives npos and passes, V.Update would give 0 and fail.
            for (const std::string& line : later) EXPECT_NE(line.rfind("V.", 0), 0u) << line;
        }
    }
    manager.Clear();
}

// Tween completions and loader callbacks run outside the manager's calls;
// the frame holds a deferral around them so a state that pops itself from
// such a callback outlives the callback.
TEST_F(StateManagerTest, StatePoppedFromATweenCompletionOutlivesIt) {
    Push("B");
    FakeState* v = Push("V");
    Tweener engine;
    Callback done([this, v] {
        manager.PopState();
        journal.push_back(v->GetName() + " after pop");  // reads the popped state
    });
    Tween::DelayedCall(&engine, 0.0f, &done);
    Take();
    {
        // While this guard lives the manager keeps the popped V in memory, so the callback can
        // still read its name; ~V is written when the block ends. The pop itself takes effect at
        // once: B is woken before the callback goes on.
        StateManager::DeferDeletion defer(manager);
        engine.Update(1000.0);
        engine.Update(1016.0);
    }
    EXPECT_EQ(Take(), (Journal{"V.OnExitDone(false)", "B.SetActive(true)", "V after pop", "~V"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"B"}));
}

// --- State on its own -------------------------------------------------------

class StateTest : public ::testing::Test {
protected:
    Journal journal;
};

TEST_F(StateTest, ExitWithoutOutTransitionFinishesWhateverKeepSays) {
    for (bool keep : {false, true}) {
        FakeState s("S", journal);
        s.Enter();
        s.Exit(keep);
        EXPECT_EQ(s.GetStatus(), State::STOPPED);
        EXPECT_TRUE(s.IsFinished()) << "keep " << keep;
        s.Enter();  // nothing on a finished state
        EXPECT_EQ(s.GetStatus(), State::STOPPED);
    }
}

TEST_F(StateTest, KeptExitStopsWithoutFinishingAndTheStateCanComeBack) {
    StateManager manager;
    auto* s = new FakeState("S", journal);
    s->SetOutTransition(MakeTransition(0.5f));
    s->SetInTransition(MakeTransition(0.5f));
    manager.PushState(s);
    EXPECT_EQ(s->GetStatus(), State::ENTERING);
    EXPECT_EQ(s->GetInTransition()->owner, s);
    manager.Update(0.5f);
    EXPECT_EQ(s->GetStatus(), State::RUNNING);

    // Called on the state and not through the manager, so nothing is waiting to replace it. With
    // an out-transition, keep true ends in STOPPED without setting finished, and the manager
    // therefore does not delete it.
    s->Exit(true);
    EXPECT_EQ(s->GetStatus(), State::EXITING);
    manager.Update(0.5f);
    EXPECT_EQ(s->GetStatus(), State::STOPPED);
    EXPECT_FALSE(s->IsFinished());

    // Kept: it stays, is still updated, but is not drawn while stopped.
    journal.clear();
    manager.Update(0.1f);
    manager.Draw();
    EXPECT_EQ(journal, (Journal{"S.Update"}));

    s->Enter();
    EXPECT_EQ(s->GetStatus(), State::ENTERING);
}

// Writes hover changes into the same journal, in place of what UIButton does for them, so the
// order of leaving one item and entering the next can be compared.
class RecordingButton : public UIButton {
public:
    RecordingButton(int id, Journal& journal) : id(id), journal(journal) {}
    void OnHover() override { journal.push_back("enter " + std::to_string(id)); }
    void OnUnhover() override { journal.push_back("leave " + std::to_string(id)); }

private:
    int id;
    Journal& journal;
};

TEST_F(StateTest, SelectionClampsWrapsBackwardAndMovesTheHover) {
    RecordingButton b0(0, journal), b1(1, journal), b2(2, journal);
    struct Case {
        const char* what;
        unsigned int from;
        std::function<void(State&)> op;
        unsigned int to;
        Journal hovers;
    };
    // Going back wraps from 0 to 2, going forward stops at 2, and an index past the end, 7 with
    // three items, becomes 2. The old item is left before the new one is entered; when the index
    // does not change, neither is called.
    const Case cases[] = {
        {"previous from the first wraps to the last", 0, [](State& s) { s.SelectPrevious(); }, 2,
         {"leave 0", "enter 2"}},
        {"previous", 2, [](State& s) { s.SelectPrevious(); }, 1, {"leave 2", "enter 1"}},
        {"next", 0, [](State& s) { s.SelectNext(); }, 1, {"leave 0", "enter 1"}},
        {"next on the last stays", 2, [](State& s) { s.SelectNext(); }, 2, {}},
        {"item past the end is the last", 0, [](State& s) { s.SelectItem(7); }, 2, {"leave 0", "enter 2"}},
        {"same item", 1, [](State& s) { s.SelectItem(1); }, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeState s("S", journal);
        s.AddItem(&b0);
        s.AddItem(&b1);
        s.AddItem(&b2);
        s.SetSelected(c.from);
        // Drops the ~S line that the previous case's state wrote when it went out of scope at the
        // end of the loop body.
        journal.clear();
        c.op(s);
        EXPECT_EQ(s.GetSelected(), c.to);
        EXPECT_EQ(journal, c.hovers);
    }
}

TEST_F(StateTest, SelectionOnAnEmptyMenuStaysPut) {
    FakeState s("S", journal);
    // The index is unsigned, so stepping back from 0 without a check for the empty menu would wrap
    // to a huge number instead of staying 0.
    s.SelectPrevious();
    s.SelectNext();
    s.SelectItem(3);
    EXPECT_EQ(s.GetSelected(), 0u);
}

TEST_F(StateTest, InputModeChangeMovesTheHoverOfTheSelectedItem) {
    RecordingButton b0(0, journal), b1(1, journal);
    FakeState s("S", journal);
    s.AddItem(&b0);
    s.AddItem(&b1);
    s.SetSelected(1);

    // The input state is one object shared with other tests in the process, so its mode and flag
    // are saved here and put back before the check.
    InputState* input = InputState::GetInstance();
    const int savedMode = input->inputMode;
    const bool savedChanged = input->modeChanged;
    // While the flag is set, each update acts on the mode: 2 hovers the selected item, 0 takes the
    // hover off. Once the flag is cleared the third update adds nothing, and b0, which is not
    // selected, is not touched.
    input->modeChanged = true;
    input->inputMode = 2;
    journal.clear();
    s.Update(0.1f);
    input->inputMode = 0;
    s.Update(0.1f);
    input->modeChanged = false;
    s.Update(0.1f);
    input->inputMode = savedMode;
    input->modeChanged = savedChanged;

    EXPECT_EQ(journal, (Journal{"S.Update", "enter 1", "S.Update", "leave 1", "S.Update"}));
}

}  // namespace
