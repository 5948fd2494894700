// The dialogs without a window, driven through a state stack as the game
// drives them: what the opening press does, the controller's first
// selection, confirm and cancel with and without callbacks, the quit
// dialogs' fade and filter, the save-time line and the display-mode
// countdown.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/SettingsIO.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "audio/AudioManager.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "support/TempDir.h"
#include "ui/ConfirmQuitState.h"
#include "ui/DialogNotification.h"
#include "ui/LoadingState.h"
#include "ui/MainMenuButton.h"
#include "ui/NotifyRevisitState.h"
#include "ui/QuitGameState.h"
#include "menus/ResolutionConfirmDialog.h"
#include "ui/UILabel.h"
#include "ui/UiTestSupport.h"

namespace {

using ui_test::kEnter;
using ui_test::kEscape;
using ui_test::UiTest;

// The state a dialog opens over; it counts its own updates, which stop
// while the dialog is on top.
class Below : public State {
public:
    // The counter is optional and stays the caller's: with null nothing is counted, otherwise the
    // int must outlive this state.
    explicit Below(int* updates = nullptr) : updates(updates) { name = "Below"; }
    void Update(float dt) override {
        // This check comes before the count, so a covered state leaves its counter alone even if
        // the manager still calls its Update.
        if (!active) return;
        if (updates) ++*updates;
        State::Update(dt);
    }
    void Draw() override {}
    int* updates;
};

// Each test gets its own manager, and a pushed state belongs to it. A test therefore deletes only
// the dialogs it never pushed, and a dialog pointer is good only until the manager drops that
// state.
class DialogTest : public UiTest {
protected:
    void TearDown() override {
        // The states go first, while everything the base fixture set up still stands. The filter
        // is switched off after them because a confirmed quit dialog leaves it on, and the audio
        // manager is a singleton that would carry it into the next test.
        manager.reset();
        AudioManager::GetInstance()->SetFilterEnabled(false);
        UiTest::TearDown();
    }
    // One frame as the game runs it: the states, then the snapshot's end
    // (this frame's presses become last frame's).
    void Frame(float dt = 0.016f) {
        manager->Update(dt);
        manager->Draw();
        // Releasing input after the update makes a key or click last exactly one frame. Copying
        // the button's current value into the previous one ends the press: a button still down
        // next frame counts as held, not as newly pressed.
        KeysUp();
        input->leftBefore = input->leftNow;
        SettleMode();
    }
    template <typename D>
    D* Open(D* dialog) {
        // Only an empty stack gets a state underneath. A second Open in the same test puts its
        // dialog over the first one, and a test that needs its own state below pushes it
        // beforehand.
        if (manager->GetStates().empty()) manager->PushState(new Below());
        manager->PushState(dialog);
        return dialog;
    }
    // Compares addresses and never reads through the pointer, so a test can ask about a dialog the
    // manager has already removed.
    bool OnStack(const State* s) const {
        for (State* state : manager->GetStates())
            if (state == s) return true;
        return false;
    }
    std::unique_ptr<StateManager> manager = std::make_unique<StateManager>();
};

TEST_F(DialogTest, TheLayoutFollowsTheWindowAndTheButtonsDoNot) {
    SetWindow(1920, 1080);
    auto* one = new DialogNotification("Message", false);
    // The height follows the window: 192 below the centre at 1080 is the same share as the 128
    // that later tests click at with a centre of 360. The sideways 96 of a button pair is the same
    // in both.
    EXPECT_EQ(one->GetOkButton()->position, glm::vec2(0, 192));
    EXPECT_EQ(one->GetCancelButton(), nullptr);
    EXPECT_TRUE(one->IsOverlay());
    EXPECT_EQ(one->GetName(), "State");
    EXPECT_EQ(one->GetBackground()->size, glm::vec2(1920, 1080));
    EXPECT_FLOAT_EQ(one->GetBackground()->material.alpha, 0.85f);
    EXPECT_EQ(one->GetMessageLabel()->size, 45);
    // Three quarters of the window's width: 1920 * 0.75 = 1440.
    EXPECT_EQ(one->GetMessageLabel()->wrapWidth, 1440);
    EXPECT_TRUE(one->GetScene()->GetCamera3D()->orthographic);
    delete one;
    auto* two = new DialogNotification("Message", true);
    EXPECT_EQ(two->GetOkButton()->position, glm::vec2(-96, 192));
    EXPECT_EQ(two->GetCancelButton()->position, glm::vec2(96, 192));
    EXPECT_FLOAT_EQ(two->GetOkButton()->GetBaseScale(), 0.225f);
    EXPECT_EQ(two->GetCancelButton()->GetLabel()->GetText(), "Cancel");
    delete two;
}

TEST_F(DialogTest, ThePressThatOpenedTheDialogDoesNotActOnIt) {
    // Escape held, and the click that opened it, on the OK button's place.
    KeyPressedThisFrame(kEscape);
    MouseAt(640, 360 + 128);
    ButtonDownThisFrame();
    auto* dialog = Open(new ConfirmQuitState("Quit?"));
    // No update has run yet, so it is the opening itself that uses up the key and the click.
    EXPECT_FALSE(input->IsKeyPressed(kEscape));
    EXPECT_FALSE(input->IsMouseLeftPressed());
    ui_test::keys[kEscape] = 1;  // still held through the next frames
    for (int i = 0; i < 3; ++i) {
        // The manager and the input are stepped by hand because Frame would release the keys, and
        // this test needs Escape to stay down.
        manager->Update(0.016f);
        input->Update();
    }
    EXPECT_TRUE(OnStack(dialog));
    EXPECT_EQ(dialog->GetStatus(), State::RUNNING);
}

TEST_F(DialogTest, WithAControllerTheCancelButtonIsSelectedAndHovered) {
    // The mode must be set before Open: the first selection is made while opening and is checked
    // here without running a frame.
    SwitchMode(2);
    SettleMode();
    auto* two = Open(new DialogNotification("Two", true));
    EXPECT_EQ(two->GetSelected(), 1u);
    EXPECT_EQ(two->GetCancelButton()->GetButtonState(), UIButton::HOVERED);
    EXPECT_EQ(two->GetOkButton()->GetButtonState(), UIButton::IDLE);
    auto* one = Open(new DialogNotification("One", false));
    // With no cancel button to select, the selection is index 0, the OK button.
    EXPECT_EQ(one->GetSelected(), 0u);
    EXPECT_EQ(one->GetOkButton()->GetButtonState(), UIButton::HOVERED);
    // Keyboard and mouse: nothing is hovered until the mouse says so.
    SwitchMode(0);
    SettleMode();
    auto* mouse = Open(new DialogNotification("Mouse", true));
    EXPECT_EQ(mouse->GetSelected(), 0u);
    EXPECT_EQ(mouse->GetOkButton()->GetButtonState(), UIButton::IDLE);
}

TEST_F(DialogTest, ConfirmAndCancelFlows) {
    struct Case {
        const char* what;
        bool withCancel;
        bool setConfirm, setCancel;
        int press;  // 0 OK, 1 cancel
        bool closes;
        int confirms, cancels;
    };
    // Only the last row stays open: once a cancel callback is set, cancelling calls it and leaves
    // the closing to others. Confirming closes with or without a callback.
    const Case cases[] = {
        {"OK without callback", false, false, false, 0, true, 0, 0},
        {"OK with callback", true, true, true, 0, true, 1, 0},
        {"cancel without callback", true, true, false, 1, true, 0, 0},
        {"cancel with callback stays", true, false, true, 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        manager = std::make_unique<StateManager>();
        int confirms = 0, cancels = 0;
        bool finishedWhenConfirmed = false;
        // Declared ahead of the callback, which captures it by reference and reads it only when it
        // runs, after Open has filled it in.
        DialogNotification* dialog = nullptr;
        Callback confirm([&] {
            ++confirms;
            // Records the order inside the dialog: it must already be finished when the callback
            // runs, so that the callback may replace the states.
            finishedWhenConfirmed = dialog->IsFinished();
        });
        Callback cancel([&] { ++cancels; });
        dialog = Open(new DialogNotification("Flow", c.withCancel));
        if (c.setConfirm) dialog->SetConfirmCallback(&confirm);
        if (c.setCancel) dialog->SetCancelCallback(&cancel);
        // Switched only after opening. Had the controller been active earlier, a dialog with two
        // buttons would start on cancel, and the rows that press OK would press the wrong one.
        SwitchMode(2);  // the keyboard's MENU_SELECT presses the selection
        if (c.press == 1) dialog->SelectItem(1);
        KeyPressedThisFrame(kEnter);
        Frame();
        EXPECT_EQ(confirms, c.confirms) << c.what;
        EXPECT_EQ(cancels, c.cancels) << c.what;
        if (c.confirms) {
            EXPECT_TRUE(finishedWhenConfirmed) << c.what;
        }
        // The first frame only marks the dialog finished; the manager takes it off the stack in a
        // later one.
        Frame();
        EXPECT_EQ(!OnStack(dialog), c.closes) << c.what;
        if (!c.closes) manager->PopState();
        SwitchMode(0);
        SettleMode();
    }
}

// The confirm callback replaces every state, the dialog included, from
// inside the dialog's own update; nothing of the dialog may be used after.
TEST_F(DialogTest, AConfirmCallbackThatChangesTheStateIsSafe) {
    int belowUpdates = 0;
    // Pushed by hand so that Open does not add a state of its own and this counter is the one
    // under the dialog.
    manager->PushState(new Below(&belowUpdates));
    auto* dialog = Open(new ConfirmQuitState("Leave?"));
    State* next = nullptr;
    Callback confirm([&] {
        next = new Below();
        manager->ChangeState(next);
    });
    dialog->SetConfirmCallback(&confirm);
    Frame();
    EXPECT_EQ(belowUpdates, 0);  // inactive under the dialog
    MouseAt(640 - 96, 360 + 128);
    Frame();  // hovered
    ButtonDownThisFrame();
    Frame();  // pressed: the state below goes at once, the dialog fades
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(dialog->GetStatus(), State::EXITING);
    // Up to 40 frames of 0.02 make 0.8 seconds, enough for the half-second fade; the loop ends as
    // soon as the new state is on top.
    for (int i = 0; i < 40 && manager->GetTop() != next; ++i) Frame(0.02f);
    EXPECT_EQ(manager->GetTop(), next);
    EXPECT_EQ(manager->GetStates().size(), 1u);
}

// The state that owned the confirm callback is gone once the callback has
// replaced it; a second click while the dialog fades must answer nothing,
// nor start the fade again.
TEST_F(DialogTest, AClickDuringTheFadeDoesNotConfirmAgain) {
    // The dialog only borrows the callback, while this state frees it in its destructor. Calling
    // it again after the state has been replaced would go through a dangling pointer.
    struct Owner : Below {
        ~Owner() override { delete confirm; }
        Callback* confirm = nullptr;
    };
    int confirms = 0;
    auto* owner = new Owner();
    manager->PushState(owner);
    auto* dialog = Open(new ConfirmQuitState("Leave?"));
    owner->confirm = new Callback([&] {
        ++confirms;
        manager->ChangeState(new Below());
    });
    dialog->SetConfirmCallback(owner->confirm);
    MouseAt(640 - 96, 360 + 128);
    Frame();
    ButtonDownThisFrame();
    Frame();
    ASSERT_EQ(confirms, 1);
    ASSERT_EQ(dialog->GetStatus(), State::EXITING);
    Frame(0.1f);  // hovered again
    ButtonDownThisFrame();
    Frame(0.1f);
    EXPECT_EQ(confirms, 1);
    // Half a second after the first click, not after the second.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    // The five frames of 0.1 since the click add up to the fade's 0.5, and this one carries it
    // past the end. A fade restarted by the second click would still be running here.
    Frame();
    EXPECT_FALSE(OnStack(dialog));
}

TEST_F(DialogTest, QuitDialogsMuffleTheSoundAndMenuBackCancelsAtOnce) {
    for (int kind = 0; kind < 2; ++kind) {
        manager = std::make_unique<StateManager>();
        ConfirmQuitState* dialog =
            kind == 0 ? Open(new ConfirmQuitState("Quit?")) : Open(static_cast<ConfirmQuitState*>(new QuitGameState()));
        int cancels = 0;
        Callback cancel([&] { ++cancels; });
        dialog->SetCancelCallback(&cancel);
        ASSERT_NE(dialog->GetOutTransition(), nullptr);
        EXPECT_FLOAT_EQ(dialog->GetOutTransition()->duration, 0.5f);
        EXPECT_FLOAT_EQ(dialog->GetMessageLabel()->position.y, kind == 0 ? -15.0f : -30.0f);
        Frame();
        EXPECT_TRUE(AudioManager::GetInstance()->IsFilterEnabled());
        KeyPressedThisFrame(kEscape);
        Frame();
        EXPECT_TRUE(dialog->IsFinished()) << kind;  // no fade
        // Unlike the cancel button, MENU_BACK closes the dialog without calling the cancel
        // callback, although one is set.
        EXPECT_EQ(cancels, 0);
        EXPECT_FALSE(AudioManager::GetInstance()->IsFilterEnabled());
        Frame();
        EXPECT_FALSE(OnStack(dialog));
    }
    // Confirm fades out over half a second with the filter left on.
    auto* quit = Open(new ConfirmQuitState("Quit?"));
    int confirms = 0;
    Callback confirm([&] { ++confirms; });
    quit->SetConfirmCallback(&confirm);
    Frame();
    quit->Confirm();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(quit->GetStatus(), State::EXITING);
    // At 0.3 seconds the fade is still running; the next 0.3 takes it past 0.5, and one more frame
    // lets the manager remove the dialog.
    Frame(0.3f);
    EXPECT_TRUE(OnStack(quit));
    EXPECT_TRUE(AudioManager::GetInstance()->IsFilterEnabled());
    Frame(0.3f);
    Frame();
    EXPECT_FALSE(OnStack(quit));
    // Elsewhere MENU_BACK does nothing.
    auto* plain = Open(new DialogNotification("Plain", true));
    KeyPressedThisFrame(kEscape);
    Frame();
    EXPECT_TRUE(OnStack(plain));
}

TEST_F(DialogTest, TheSaveTimeLine) {
    struct Case {
        long seconds;
        const char* text;
    };
    // The rows sit on both sides of each limit. Below 300 the text gives an upper bound, from
    // there on whole minutes rounded down: 3599 / 60 gives 59. Zero yields no text.
    const Case cases[] = {
        {0, ""},
        {1, "Saved less than 1 minute ago."},
        {59, "Saved less than 1 minute ago."},
        {60, "Saved less than 5 minutes ago."},
        {299, "Saved less than 5 minutes ago."},
        {300, "Saved 5 minutes ago."},
        {3599, "Saved 59 minutes ago."},
    };
    for (const Case& c : cases) EXPECT_EQ(QuitGameState::SaveTimeText(c.seconds), c.text) << c.seconds;

    GameIO* save = GameIO::GetInstance();
    // The save object is shared by the whole program, so its time is put back after the loop.
    const int64_t kept = save->GetLastWriteTime();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Zero stands for no write yet and makes no label. 120 seconds lies well inside the 60 to 299
    // band, so a slow run does not change the text.
    for (int64_t lastWrite : {int64_t(0), now - 120}) {
        save->SetLastWriteTime(lastWrite);
        auto* dialog = new QuitGameState();
        EXPECT_EQ(dialog->GetName(), "QuitGameState");
        if (lastWrite == 0) {
            EXPECT_EQ(dialog->GetSaveTimeLabel(), nullptr);
        } else {
            ASSERT_NE(dialog->GetSaveTimeLabel(), nullptr);
            EXPECT_EQ(dialog->GetSaveTimeLabel()->GetText(), "Saved less than 5 minutes ago.");
            EXPECT_EQ(dialog->GetSaveTimeLabel()->position, glm::vec2(0, 22));
        }
        delete dialog;
    }
    save->SetLastWriteTime(kept);

    // A real write sets it.
    TempDir dir;
    // A separate store in a temporary folder, so the write touches neither the shared object nor
    // its files.
    GameIO store(dir.Path() + "/", "save");
    EXPECT_EQ(store.GetLastWriteTime(), 0);
    store.SetBool("KEY", true, true);
    EXPECT_NEAR(static_cast<double>(store.GetLastWriteTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST_F(DialogTest, TheDisplayModeQuestionCountsDownAndRevertsOnce) {
    auto* dialog = Open(new ResolutionConfirmDialog());
    int reverts = 0;
    Callback revert([&] { ++reverts; });
    dialog->SetCancelCallback(&revert);
    EXPECT_EQ(dialog->GetNumberLabel()->GetText(), "16");
    // The two labels read as one line centred on the countdown's place.
    const float cw = static_cast<float>(dialog->GetCountdownLabel()->GetTextTexture()->width);
    const float nw = static_cast<float>(dialog->GetNumberLabel()->GetTextTexture()->width);
    // The number starts where the first text ends. With widths of 300 and 40 the line is 340 long,
    // and an origin of 170 puts its middle on the label's position.
    EXPECT_EQ(dialog->GetCountdownLabel()->origin.x, (cw + nw) / 2);
    EXPECT_EQ(dialog->GetNumberLabel()->position.x, cw);
    // The first change comes about half a second in: 16 still shows at 0.49 and 15 at 0.51. After
    // that it drops by one a second, showing 1 at 14.51.
    Frame(0.49f);
    EXPECT_EQ(dialog->GetNumberLabel()->GetText(), "16");
    Frame(0.02f);
    EXPECT_EQ(dialog->GetNumberLabel()->GetText(), "15");
    for (int i = 0; i < 14; ++i) Frame(1.0f);
    EXPECT_EQ(dialog->GetNumberLabel()->GetText(), "1");
    EXPECT_EQ(reverts, 0);
    EXPECT_TRUE(OnStack(dialog));
    // Brings the total to 15.5 seconds, where the dialog cancels itself. Unlike a plain dialog
    // with a cancel callback, it also closes, and the long frames that follow must not revert
    // again.
    Frame(0.99f);
    EXPECT_EQ(reverts, 1);
    for (int i = 0; i < 3; ++i) Frame(1.0f);
    EXPECT_EQ(reverts, 1);
    EXPECT_FALSE(OnStack(dialog));
}

TEST_F(DialogTest, ConfirmingTheDisplayModeStoresItAtOnce) {
    SetWindow(1600, 900);
    auto* dialog = Open(new ResolutionConfirmDialog());
    int confirms = 0;
    Callback confirm([&] { ++confirms; });
    dialog->SetConfirmCallback(&confirm);
    TempDir dir;
    {
        // The settings path is relative, so the working directory moves to the temporary folder
        // first. The inner block moves it back before that folder is removed.
        ScopedWorkingDirectory inside(dir.Path());
        // Starts from empty settings, so the file holds just the two values that Confirm stores.
        SettingsIO::GetInstance()->Erase();
        dialog->Confirm();
        EXPECT_EQ(ReadWholeFile("user/settings"), "RES_H 900\rRES_W 1600");
        // The settings object is a singleton; without this the stored size would reach later
        // tests.
        SettingsIO::GetInstance()->Erase();
    }
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(dialog->IsFinished());
}

TEST_F(DialogTest, TheRevisitNoticeShowsItsTextsAndIconAndFadesOut) {
    auto* notice = Open(new NotifyRevisitState());
    EXPECT_EQ(notice->GetMessageLabel()->GetText(), "Revisit unlocked");
    EXPECT_FLOAT_EQ(notice->GetMessageLabel()->position.y, -15.0f);
    ASSERT_NE(notice->GetSecondLabel(), nullptr);
    EXPECT_EQ(notice->GetSecondLabel()->position, glm::vec2(0, 20));
    EXPECT_FLOAT_EQ(notice->GetSecondLabel()->shadowAlpha, 1.0f);
    Entity2D* icon = notice->GetIcon();
    ASSERT_NE(icon->material.diffuseTexture, nullptr);
    // The icon is placed in window pixels from the corner, 640 across and 240 down, whereas the
    // labels are placed relative to the centre.
    EXPECT_EQ(icon->position, glm::vec2(640, 360 - 120));
    EXPECT_EQ(icon->scale, glm::vec2(0.5f));
    EXPECT_FALSE(icon->useCameraView);
    Frame();
    EXPECT_EQ(CursorRequest, CURSOR_HAND);
    EXPECT_TRUE(AudioManager::GetInstance()->IsFilterEnabled());
    // Enter works here without switching to the controller first.
    KeyPressedThisFrame(kEnter);
    Frame();
    EXPECT_EQ(notice->GetStatus(), State::EXITING);
    for (int i = 0; i < 5; ++i) Frame(0.2f);
    EXPECT_FALSE(OnStack(notice));
}

// Tiny or changing windows, and dialogs and loading screens with nothing
// under them or nothing to do.
TEST_F(DialogTest, OddWindowsAndEmptyStacksDoNotCrash) {
    for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(0, 0), glm::ivec2(3840, 2160)}) {
        SetWindow(size.x, size.y);
        manager = std::make_unique<StateManager>();
        manager->PushState(new ResolutionConfirmDialog());
        manager->PushState(new QuitGameState());
        manager->PushState(new NotifyRevisitState());
        manager->PushState(new LoadingState("", nullptr));
        for (int i = 0; i < 3; ++i) {
            // The middle frame is 640 wide and the others have the case's own width, so the open
            // dialogs meet a resize in both directions.
            SetWindow(i == 1 ? 640 : size.x, size.y);
            Frame();
        }
        auto* resolution = new ResolutionConfirmDialog();  // over no state at all
        resolution->Confirm();
        // Twenty seconds is past the whole countdown, so the time runs out on a dialog that has
        // already been confirmed and has no callbacks.
        resolution->Update(20.0f);
        delete resolution;
    }
}

}  // namespace
