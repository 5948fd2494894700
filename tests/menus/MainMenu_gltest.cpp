// The main menu and the options screen in a real window, driven frame by
// frame in process: what a new player sees, the flows out of the menu, the
// mended faults, and a picture of a frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/SettingsIO.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "effects/WarpBackground.h"
#include "game/Frame.h"
#include "menus/MainMenuState.h"
#include "menus/OptionsState.h"
#include "menus/ResolutionConfirmDialog.h"
#include "menus/ResolutionPickState.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"
#include "support/GameProcess.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/PlaceholderState.h"
#include "support/ScenePixels.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"
#include "ui/ConfirmQuitState.h"
#include "ui/DialogNotification.h"
#include "ui/Instruction.h"
#include "ui/MainMenuButton.h"
#include "ui/StateManager.h"
#include "ui/UICheckbox.h"
#include "ui/UILabel.h"
#include "ui/UISlider.h"

namespace {

// Runs the menu, the options and the mode list in the test's own process, on a 320x180 window with
// real shaders, framebuffers and resources. A test pushes a state on the manager, writes input
// into InputState or a virtual pad, steps time with Frames and then looks at the states, the
// stores or the pixels. The save, the settings, the input, the volumes and the window size are
// globals that outlive a test, so the stores are erased before and after, and a test that changes
// the others puts back what matters. The states are owned by the manager: a pointer to one holds
// until it is popped.
class MainMenuGlTest : public ::testing::Test {
protected:
    // The order matters. The content is linked before the working directory moves there, because
    // paths such as res/sections.json are relative. The window comes before the shaders and
    // framebuffers, which need its GL context, and the resources come last. A failed ASSERT leaves
    // SetUp early, but TearDown still runs.
    void SetUp() override {
        GameProcess::LinkContent(dir.Path());
        cwd = std::make_unique<ScopedWorkingDirectory>(dir.Path());
        window = std::make_unique<GlWindow>(320, 180);
        ASSERT_TRUE(window->Ok());
        ShaderLibrary::GetInstance()->BuildShaders();
        ASSERT_EQ(CreateFramebuffers(), 0);
        // An earlier test's Release forgot the sections.
        ResourceManager::GetInstance()->ReadSections("res/sections.json");
        ResourceManager::GetInstance()->LoadSection("global", true);
        GameIO::GetInstance()->Erase();
        SettingsIO::GetInstance()->Erase();
        LoadInputBindings();
        // The quit test ends with this false, and its own loop runs only while it is true.
        AppRunning = true;
    }
    // Takes things down against the order of SetUp: the states go first, while the resources they
    // use still exist, then the GL objects while the window's context is alive, then the window.
    // The working directory is left before its directory is removed with the fixture.
    void TearDown() override {
        manager.Clear();
        Tweener::GetInstance()->Update(TweenClock * 1000.0);
        ResourceManager::GetInstance()->Release();
        DeleteFramebuffers();
        ShaderLibrary::GetInstance()->Release();
        GameIO::GetInstance()->Erase();
        SettingsIO::GetInstance()->Erase();
        window.reset();
        cwd.reset();
        AppRunning = true;
    }

    // A saved location as the play states write it.
    void SaveLocation(const std::string& state, const std::string& id, const std::string& section) {
        GameIO* save = GameIO::GetInstance();
        save->SetString("lastStateID", id, false);
        save->SetString("lastStateSection", section, false);
        save->SetString("lastState", state, true);
    }

    // Frames as the loop runs them, bounded.
    void Frames(int count, float dt = 1.0f / 30.0f) {
        // The clock counts seconds and the tweener takes milliseconds. Tweens run before the
        // states, so an update sees this frame's tweened values. InputState is updated after the
        // states, so a key or click that a test wrote beforehand reaches the first manager.Update
        // unchanged.
        for (int i = 0; i < count; ++i) {
            TweenClock += dt;
            {
                // A tween's callback may pop the very state it belongs to. The guard holds the
                // deletion back until the block ends, when the callback has returned. The second
                // guard below does the same for callbacks of the resource manager and lasts to the
                // end of the pass.
                StateManager::DeferDeletion defer(manager);
                Tweener::GetInstance()->Update(TweenClock * 1000.0);
            }
            manager.Update(dt);
            InputState::GetInstance()->Update();
            manager.Draw();
            StateManager::DeferDeletion defer(manager);
            ResourceManager::GetInstance()->Update();
        }
    }
    // Runs frames until the top state has the name; false after the bound.
    bool FramesUntilTop(const std::string& name, int bound = 400) {
        // The name is looked at before a frame is run, so a state already on top costs no frame,
        // and the look after the loop covers the last frame. The stack can be empty between
        // states, hence the null test. 400 frames are 13.3 s of game time, not of real time.
        for (int i = 0; i < bound; ++i) {
            if (manager.GetTop() && manager.GetTop()->GetName() == name) return true;
            Frames(1);
        }
        return manager.GetTop() && manager.GetTop()->GetName() == name;
    }
    // Frames with the pad's events taken in, as the loop takes them.
    void PumpedFrames(int count) {
        for (int i = 0; i < count; ++i) {
            PumpEvents();
            Frames(1);
        }
    }
    // Down for a frame, then up for a frame.
    void PressPad(VirtualPad& pad, SDL_GameControllerButton button) {
        // Down and up are pumped separately. Set one after the other before a single pump, they
        // would leave the button up and the press would go unseen.
        SDL_JoystickSetVirtualButton(pad.Pad(), button, 1);
        PumpedFrames(1);
        SDL_JoystickSetVirtualButton(pad.Pad(), button, 0);
        PumpedFrames(1);
    }
    void Click() {
        InputState* input = InputState::GetInstance();
        // Up before and down now is what makes a press; a button that was already down would count
        // as held. The caller has to run a frame afterwards for the menu to see it.
        input->leftBefore = false;
        input->leftNow = true;
        input->leftRaw = true;
    }
    // The exterior state goes by its own state name; found by its type.
    bool FramesUntilFactory(int bound = 600) {
        for (int i = 0; i < bound; ++i) {
            if (dynamic_cast<FactoryState*>(manager.GetTop())) return true;
            Frames(1);
        }
        return dynamic_cast<FactoryState*>(manager.GetTop()) != nullptr;
    }
    MainMenuState* Menu() {
        // Looks through the whole stack, not just the top, because the menu may still lie under
        // another state. Null means that it is really gone.
        for (State* state : manager.GetStates())
            if (auto* menu = dynamic_cast<MainMenuState*>(state)) return menu;
        return nullptr;
    }

    // Members are destroyed from the last to the first, so the directory outlives the working
    // directory guard and the window.
    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    std::unique_ptr<GlWindow> window;
    StateManager manager;
};

TEST_F(MainMenuGlTest, ANewPlayerSeesTheTitleThePromptAndTheBackdropCycling) {
    LogCapture log;
    auto* menu = new MainMenuState(false);
    manager.PushState(menu);
    EXPECT_EQ(menu->GetTitleLetters().size(), 25u);
    ASSERT_NE(menu->GetPrompt(), nullptr);
    // The prompt's offset is in plain pixels, whereas the buttons' places scale with the window.
    // At a height of 180, 240 below the centre lies outside the picture, so the pixels read
    // further down say nothing about it.
    EXPECT_FLOAT_EQ(menu->GetPrompt()->position.y, 240.0f);
    EXPECT_EQ(menu->GetMenuItems().size(), 0u);
    EXPECT_EQ(menu->GetProgressLevel(), 0);
    EXPECT_EQ(menu->GetColorIndex(), 0);

    Frames(30);  // 1 s: entered, the letters growing in
    EXPECT_EQ(menu->GetStatus(), State::RUNNING);
    Frames(72);  // 3.4 s
    EXPECT_EQ(menu->GetColorIndex(), 1);
    Frames(120);  // 7.4 s
    EXPECT_EQ(menu->GetColorIndex(), 2);
    // Fully grown, a letter has 1.05 times the window's scale, which is its width over 1280: 1.05
    // * 0.25 = 0.2625.
    EXPECT_NEAR(menu->GetTitleLetters()[0]->scale.x, 1.05f * 320.0f / 1280.0f, 1e-4f);

    // Keys other than MENU_BACK leave the prompt up.
    InputState::GetInstance()->keysNow[40] = 1;  // Enter
    InputState::GetInstance()->keysBefore[40] = 0;
    // The manager is updated directly instead of through Frames, so nothing touches the key state
    // between writing the press and reading it.
    manager.Update(1.0f / 30.0f);
    EXPECT_FALSE(menu->AreButtonsShown());

    // The picture: the backdrop's colour fills the corners, the title's
    // white layers the middle.
    manager.Draw();
    unsigned char corner[4] = {};
    unsigned char middle[4] = {};
    // Drawing may leave another framebuffer bound, and the pixels wanted are the window's own.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom, so row 170 of 180 lies close under the top edge, clear of
    // the title.
    GL::ReadPixels(160, 170, 1, 1, GL_RGBA, corner);
    long bright = 0;
    // The row three below the middle crosses the letters. They have gaps between and inside them,
    // so more than 10 bright pixels of the 180 looked at are enough.
    for (int x = 70; x < 250; ++x) {
        GL::ReadPixels(x, 90 - 3, 1, 1, GL_RGBA, middle);
        if (middle[0] > 200 && middle[1] > 200 && middle[2] > 200) ++bright;
    }
    EXPECT_GT(bright, 10) << "title letters in the middle row";
    EXPECT_FALSE(corner[0] > 200 && corner[1] > 200 && corner[2] > 200) << "the backdrop is not white";
}

TEST_F(MainMenuGlTest, AClickWithoutASaveWarpsIntoANewGame) {
    manager.PushState(new MainMenuState(false));
    Frames(20);
    Click();
    Frames(1);
    // At 30 frames a second the warp takes 45 frames; 120 leave room for the state change after
    // it.
    ASSERT_TRUE(FramesUntilTop("LoadingState", 120)) << "after the 1.5 s warp";
    auto* loading = manager.GetTop();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(FramesUntilFactory());
    EXPECT_EQ(Menu(), nullptr) << "the menu goes once the game starts";
}

TEST_F(MainMenuGlTest, ButtonsByTheSaveStoreAndTheirPlaces) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    GameIO::GetInstance()->SetBool("FACTORY2_FINISHED", true, true);
    auto* menu = new MainMenuState(false);
    manager.PushState(menu);
    EXPECT_EQ(menu->GetProgressLevel(), 3);
    Frames(20);
    // With a saved location the same click brings up the buttons instead of starting a game.
    Click();
    Frames(2);
    ASSERT_TRUE(menu->AreButtonsShown());
    const auto& items = menu->GetMenuItems();
    ASSERT_EQ(items.size(), 4u);
    const float s = 320.0f / 1280.0f;
    // The width gives a scale of 0.25, so the buttons stand at -50, -16.67, 16.67 and 50, and at
    // 198 * 0.25 = 49.5 below the centre.
    const float xs[4] = {-200.0f * s, -66.6667f * s, 66.6667f * s, 200.0f * s};
    for (size_t i = 0; i < 4; ++i) {
        auto* button = dynamic_cast<MainMenuButton*>(items[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->position.x, xs[i], 1e-3f) << i;
        EXPECT_NEAR(button->position.y, 198.0f * 180.0f / 720.0f, 1e-3f) << i;
        EXPECT_TRUE(button->IsEnabled()) << i;
    }

    // Rebuilt (the options screen closing does this): the old buttons and
    // their emitters go, the count stays.
    const size_t roots = menu->GetScene()->entities2D.size();
    const size_t emitters = menu->GetScene()->particleEmitters.size();
    // Items are replaced by every rebuild, so pointers taken from GetMenuItems before it must not
    // be used after it. Anything left behind by one rebuild would add up over two and show in the
    // counts.
    menu->BuildButtons();
    menu->BuildButtons();
    EXPECT_EQ(menu->GetScene()->entities2D.size(), roots);
    EXPECT_EQ(menu->GetScene()->particleEmitters.size(), emitters);

    GameIO::GetInstance()->SetBool("REVISIT_UNLOCKED", true, true);
    menu->BuildButtons();
    // Continue or revisit is put in front of start over, so the label to look at is item 0
    // although ButtonsFor lists it second.
    UILabel* first = dynamic_cast<MainMenuButton*>(menu->GetMenuItems()[0])->GetLabel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), GetLocalString("REVISIT_BUTTON"));
    EXPECT_EQ(menu->GetScene()->entities2D.size(), roots) << "revisit replaces continue";
}

TEST_F(MainMenuGlTest, ARebuildAsTheOptionsCloseKeepsTheControllerOnTheSameButton) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    auto* menu = new MainMenuState(true);
    manager.PushState(menu);
    Frames(20);
    InputState* input = InputState::GetInstance();
    // Mode 2 is the controller's, where the selected button shows its hover look without a mouse
    // over it.
    input->inputMode = 2;
    menu->SelectItem(2);  // options
    menu->BuildButtons();
    const unsigned int selected = menu->GetSelected();
    auto* options = dynamic_cast<MainMenuButton*>(menu->GetMenuItems()[2]);
    // The results are copied out and the input mode put back before anything is checked, so a
    // failure cannot leave the shared InputState in controller mode. -1 stands for a missing
    // button or fill and fails the comparison instead of crashing.
    const float fill = options && options->fillSprite ? options->fillSprite->material.alpha : -1.0f;
    input->inputMode = 0;
    EXPECT_EQ(selected, 2u);
    EXPECT_FLOAT_EQ(fill, 0.3f) << "the selected button shows its hover look";
}

TEST_F(MainMenuGlTest, ContinueResumesTheSavedRoom) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    auto* menu = new MainMenuState(true);
    manager.PushState(menu);
    Frames(20);
    // Called directly, as the button would do it, so the test does not depend on a mouse position.
    // The constructor's true has skipped the prompt.
    menu->OnContinue();
    EXPECT_TRUE(FramesUntilTop("RoomNavigationState", 600)) << (manager.GetTop() ? manager.GetTop()->GetName() : "");
}

TEST_F(MainMenuGlTest, AnUnknownSavedStateOrSectionStartsANewGameLogged) {
    struct Case { const char* state; const char* id; const char* section; };
    const Case cases[] = {{"TapeWorldState", "forest", "squareFactory"},
                          {"RoomNavigationState", "room_x", "../../secret"},
                          {"RoomNavigationState", "room_x", ""}};
    for (const Case& c : cases) {
        LogCapture log;
        SaveLocation(c.state, c.id, c.section);
        auto* menu = new MainMenuState(true);
        manager.PushState(menu);
        Frames(20);
        menu->OnContinue();
        EXPECT_TRUE(FramesUntilFactory()) << c.state << " " << c.section;
        EXPECT_TRUE(log.Contains("so a new game starts.")) << c.state << " " << c.section;
        EXPECT_TRUE(GameIO::GetInstance()->HasLastState()) << "nothing is erased";
        // Without this the factory of the last case would stay on the stack under the next menu.
        manager.Clear();
    }
}

TEST_F(MainMenuGlTest, ButtonsShownWithNothingSavedStartTheNewGameOnceEntered) {
    manager.PushState(new MainMenuState(true));
    // The push itself must not swap the menu for the new game: the manager is still in the middle
    // of it. The change comes in a later frame, once the menu has been entered.
    EXPECT_FALSE(manager.GetStates().empty());
    EXPECT_TRUE(FramesUntilTop("LoadingState", 150));
    EXPECT_TRUE(FramesUntilFactory());
}

TEST_F(MainMenuGlTest, StartOverAsksThenErasesTheSaveButNotTheSettings) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    SettingsIO::GetInstance()->SetFloat("SOUND_VOLUME", 0.5f, true);
    auto* menu = new MainMenuState(true);
    manager.PushState(menu);
    Frames(20);
    menu->OnStart(false);
    Frames(1);
    auto* dialog = dynamic_cast<DialogNotification*>(manager.GetTop());
    ASSERT_NE(dialog, nullptr);
    // Nothing is erased until the player confirms. The settings are a store of their own, so the
    // volume has to survive the erased save.
    dialog->Confirm();
    ASSERT_TRUE(FramesUntilTop("LoadingState", 150));
    EXPECT_FALSE(GameIO::GetInstance()->HasLastState());
    EXPECT_FLOAT_EQ(SettingsIO::GetInstance()->GetFloat("SOUND_VOLUME"), 0.5f);
    EXPECT_TRUE(FramesUntilFactory());
}

TEST_F(MainMenuGlTest, EscapeOnThePromptAsksToQuitAndOkEndsTheLoop) {
    auto* menu = new MainMenuState(false);
    manager.PushState(menu);
    Frames(20);
    InputState* input = InputState::GetInstance();
    input->keysNow[41] = 1;
    input->keysBefore[41] = 0;
    manager.Update(1.0f / 30.0f);
    auto* dialog = dynamic_cast<ConfirmQuitState*>(manager.GetTop());
    ASSERT_NE(dialog, nullptr);
    // Released before more frames run, so that the Escape that opened the dialog is not taken as
    // an answer to it.
    input->keysNow[41] = 0;
    EXPECT_TRUE(AppRunning);
    dialog->Confirm();
    // Confirming does not end the loop at once, so frames are run until the flag drops, 200 at
    // most.
    for (int i = 0; i < 200 && AppRunning; ++i) Frames(1);
    EXPECT_FALSE(AppRunning);
}

TEST_F(MainMenuGlTest, OptionsKeepTheirValuesAcrossARebuildAndSaveBothVolumesOnClose) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    // Not numbers, or missing: the sliders show the volumes in use.
    SettingsIO::GetInstance()->SetString("SOUND_VOLUME", "loud", false);
    AudioManager::GetInstance()->SetSoundVolume(0.6f);
    // MUSIC_VOLUME is left out of the settings on purpose here: one volume is unreadable, the
    // other missing, and both sliders must fall back to what the AudioManager has.
    AudioManager::GetInstance()->SetMusicVolume(0.4f);
    auto* menu = new MainMenuState(true);
    manager.PushState(menu);
    Frames(20);
    InputState::GetInstance()->keysNow[41] = 1;  // the Escape that opens it is still held
    menu->OnOptions();
    auto* options = dynamic_cast<OptionsState*>(manager.GetTop());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetScene()->entities2D.size(), 13u);
    EXPECT_NEAR(options->GetSoundSlider()->value, 0.6f, 1e-6f);
    EXPECT_NEAR(options->GetMusicSlider()->value, 0.4f, 1e-6f);
    Frames(3);
    EXPECT_EQ(manager.GetTop(), options) << "the held Escape does not close it";

    options->GetSoundSlider()->value = 0.25f;
    // A new value alone is not passed on; the flag, which a drag would raise, makes the next frame
    // hand it to the AudioManager.
    options->GetSoundSlider()->changed = true;
    Frames(1);
    EXPECT_NEAR(AudioManager::GetInstance()->GetSoundVolume(), 0.25f, 1e-6f);
    // The sliders are made anew here, so they are fetched again through the getters. Their values
    // have to come from the volumes in use, because the settings still hold the unreadable text.
    options->BuildWidgets();  // as leaving full screen does
    EXPECT_NEAR(options->GetSoundSlider()->value, 0.25f, 1e-6f);
    EXPECT_NEAR(options->GetMusicSlider()->value, 0.4f, 1e-6f);

    options->SaveAndClose();
    EXPECT_NEAR(SettingsIO::GetInstance()->GetFloat("SOUND_VOLUME"), 0.25f, 1e-6f);
    EXPECT_NEAR(SettingsIO::GetInstance()->GetFloat("MUSIC_VOLUME"), 0.4f, 1e-6f);
    const std::string file = ReadWholeFile("user/settings");
    // The file lists the keys by name, although SOUND_VOLUME was set first. A missing music line
    // gives npos, the largest value, and fails as well.
    EXPECT_LT(file.find("MUSIC_VOLUME 0.4"), file.find("SOUND_VOLUME 0.25")) << file;
    Frames(2);
    EXPECT_EQ(manager.GetTop(), menu);
    // Closing the options rebuilds the menu's buttons, and the count shows that the old ones were
    // replaced.
    EXPECT_EQ(menu->GetMenuItems().size(), 4u);
    InputState::GetInstance()->keysNow[41] = 0;
}

TEST_F(MainMenuGlTest, AfterTheWindowChangedSizeTheOptionsHideTheStateBelowEvenWhenRebuilt) {
    auto* options = new OptionsState();
    manager.PushState(options);
    Frames(2);
    // The options normally let a quarter of the state below shine through.
    EXPECT_FLOAT_EQ(options->GetBackground()->material.color.a, 0.75f);

    // Leaving full screen: the size changes and the frame loop rebuilds the
    // widgets before the next draw.
    WindowWidth = 400;
    WindowHeight = 225;
    ASSERT_EQ(CreateFramebuffers(), 0);
    // The picture below was made for the old size and no longer fits, so the background has to
    // turn opaque. The rebuild must still remember the size the screen was opened at: comparing
    // with the size at the rebuild would find no change.
    options->BuildWidgets();
    Frames(1);
    // Read before the old size is put back, and checked after it, so that the window globals and
    // framebuffers are right again for the next test whatever the result.
    const float alpha = options->GetBackground()->material.color.a;
    WindowWidth = 320;
    WindowHeight = 180;
    ASSERT_EQ(CreateFramebuffers(), 0);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
}

TEST_F(MainMenuGlTest, TheFullScreenBoxStoresTheChoiceAndAsksForTheToggle) {
    auto* options = new OptionsState();
    manager.PushState(options);
    FullscreenToggleRequested = false;
    options->GetCheckbox()->SetButtonState(UIButton::PRESSED);
    Frames(1);
    // The box only asks. The switch itself belongs to the frame loop, which does not run here, so
    // the test lowers the flag again itself.
    EXPECT_TRUE(FullscreenToggleRequested);
    EXPECT_TRUE(SettingsIO::GetInstance()->HasBool("FULLSCREEN"));
    FullscreenToggleRequested = false;
}


TEST_F(MainMenuGlTest, AVirtualControllerLeavesThePromptMovesTheSelectionAndWorksTheOptionsRows) {
    SaveLocation("RoomNavigationState", "room_factory0_a3", "squareFactory");
    VirtualPad controller;
    ASSERT_TRUE(controller.Ok()) << SDL_GetError();
    auto* menu = new MainMenuState(false);
    manager.PushState(menu);
    const auto pumpedFrames = [this](int count) { PumpedFrames(count); };
    const auto press = [&](SDL_GameControllerButton button) { PressPad(controller, button); };
    pumpedFrames(20);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(menu->AreButtonsShown());
    ASSERT_EQ(menu->GetMenuItems().size(), 4u);
    EXPECT_EQ(menu->GetSelected(), 0u);
    pumpedFrames(30);  // the buttons take input once they are there
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(menu->GetSelected(), 1u);

    // The options' rows: the band shows once the second item is selected;
    // the rows stop at their ends.
    menu->OnOptions();
    auto* options = dynamic_cast<OptionsState*>(manager.GetTop());
    ASSERT_NE(options, nullptr);
    pumpedFrames(2);
    EXPECT_FALSE(options->GetBand()->visible);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(options->GetCurrentRow(), 0) << "no rows while the back button is selected";
    // The options have two items side by side. Moving right selects the second, which turns the
    // rows on, and from then on up and down move between them.
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_TRUE(options->AreRowsActive());
    EXPECT_TRUE(options->GetBand()->visible);
    // Four rows, 0 to 3: five presses from row 0 stop at 3 instead of wrapping round. Two up from
    // there give 1.
    for (int i = 0; i < 5; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(options->GetCurrentRow(), 3);
    for (int i = 0; i < 2; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(options->GetCurrentRow(), 1);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(options->GetCurrentRow(), 2);
    options->GetSoundSlider()->value = 0.5f;
    // The stick is held fully right for four frames, so the slider may rise to 0.5 + 4 * 0.05 =
    // 0.7 at most. It is centred again before the last frame, which therefore adds nothing.
    SDL_JoystickSetVirtualAxis(controller.Pad(), SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pumpedFrames(4);
    SDL_JoystickSetVirtualAxis(controller.Pad(), SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pumpedFrames(1);
    EXPECT_GT(options->GetSoundSlider()->value, 0.5f);
    EXPECT_LE(options->GetSoundSlider()->value, 0.5f + 4 * 0.05f + 1e-5f) << "0.05 at most per frame";
    // The states go while the pad is still attached; it is detached when this function ends,
    // before TearDown.
    manager.Clear();
}

TEST_F(MainMenuGlTest, WithAControllerEveryPressOnTheFullScreenRowTogglesIt) {
    VirtualPad controller;
    ASSERT_TRUE(controller.Ok()) << SDL_GetError();
    auto* options = new OptionsState();
    manager.PushState(options);
    PumpedFrames(2);
    // Stops as soon as the rows are on, because a further press could move the selection on. Three
    // tries bound it.
    for (int attempt = 0; attempt < 3 && !options->AreRowsActive(); ++attempt)
        PressPad(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_TRUE(options->AreRowsActive());
    ASSERT_EQ(options->GetCurrentRow(), 0);
    bool checked = options->GetCheckbox()->checked;
    // Three presses cover both directions, on and off, and show that a press still works after an
    // earlier one. The flag is lowered before each, so that a true comes from the press just made.
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        FullscreenToggleRequested = false;
        PressPad(controller, SDL_CONTROLLER_BUTTON_A);
        checked = !checked;
        EXPECT_EQ(options->GetCheckbox()->checked, checked);
        EXPECT_TRUE(FullscreenToggleRequested) << "each press asks the frame loop for one toggle";
        EXPECT_EQ(SettingsIO::GetInstance()->GetBool("FULLSCREEN"), checked);
    }
    FullscreenToggleRequested = false;
    manager.Clear();
}

TEST_F(MainMenuGlTest, TheModeListAppliesRevertsAndClosesIntoARebuiltOptionsScreen) {
    auto* options = new OptionsState();
    manager.PushState(options);
    Frames(1);
    // In a window the virtual display's one mode is as tall as the desktop.
    auto* list = new ResolutionPickState();
    manager.PushState(list);
    EXPECT_TRUE(list->GetModes().empty());
    EXPECT_FALSE(list->GetHighlight()->visible);

    // In full screen it is listed; applying it re-makes the framebuffers at
    // its size, and the dialog's cancel puts the old size back.
    SDL_SetWindowFullscreen(AppWindow, SDL_WINDOW_FULLSCREEN);
    // The list is filtered when the widgets are built, so it has to be rebuilt to notice the
    // change to full screen.
    list->BuildWidgets();
    ASSERT_FALSE(list->GetModes().empty());
    // A copy, not a reference: the list is laid out again further down, and a reference into it
    // could then dangle.
    const SDL_DisplayMode mode = list->GetModes()[0];
    {
        LogCapture log;
        list->ApplyDisplayMode(0, mode.w, mode.h);
        EXPECT_TRUE(log.Contains("Setting screen resolution to " + std::to_string(mode.w) + "x" + std::to_string(mode.h)));
    }
    EXPECT_EQ(WindowWidth, mode.w);
    EXPECT_EQ(FramebufferA->width, mode.w);
    EXPECT_EQ(list->GetCurrentRow(), 0);
    auto* dialog = dynamic_cast<ResolutionConfirmDialog*>(manager.GetTop());
    ASSERT_NE(dialog, nullptr);
    // Letting the time run out takes the same way back as a cancel: window size and framebuffers
    // both return to 320x180, because one without the other would draw at the wrong size.
    dialog->RevertOnTimeout();
    EXPECT_EQ(WindowWidth, 320);
    EXPECT_EQ(WindowHeight, 180);
    EXPECT_EQ(FramebufferA->width, 320);
    EXPECT_EQ(list->GetCurrentRow(), 0) << "the highlight stays on the row tried";

    // Kept: the size is stored and the list below is laid out anew for it.
    Frames(2);
    // The frames before this let the first dialog leave the stack, so the top found next is the
    // new one.
    list->ApplyDisplayMode(0, mode.w, mode.h);
    auto* keep = dynamic_cast<ResolutionConfirmDialog*>(manager.GetTop());
    ASSERT_NE(keep, nullptr);
    keep->Confirm();
    EXPECT_EQ(SettingsIO::GetInstance()->GetInt("RES_W"), mode.w);
    EXPECT_EQ(SettingsIO::GetInstance()->GetInt("RES_H"), mode.h);
    // The background is the first entity of the scene. Its width follows the window's, so the new
    // width proves that the list was rebuilt and not merely left in place.
    auto* listBackground = dynamic_cast<Entity2D*>(list->GetScene()->entities2D.front());
    ASSERT_NE(listBackground, nullptr);
    EXPECT_FLOAT_EQ(listBackground->size.x, static_cast<float>(mode.w));
    // Undoes the kept mode as well, so the test can leave full screen at its usual size. The SDL
    // window is set back by hand after that.
    list->RevertDisplayMode();
    EXPECT_EQ(WindowWidth, 320);
    SDL_SetWindowFullscreen(AppWindow, 0);
    SDL_SetWindowSize(AppWindow, 320, 180);
    Frames(2);

    // Back at the size the options opened at: the state below still fits.
    list->Exit(false);
    // The size is again the one the options were opened at, so their background is see-through and
    // not opaque.
    EXPECT_FLOAT_EQ(options->GetBackground()->material.color.a, 0.75f);
    Frames(2);
    EXPECT_EQ(manager.GetTop(), options);
}

TEST_F(MainMenuGlTest, EscapeOutOfTheModeListKeepsTheOptionsValuesAndThePictureBelow) {
    // What a first start stores, and a white picture below the options.
    SettingsIO::GetInstance()->SetFloat("SOUND_VOLUME", 1.0f, false);
    SettingsIO::GetInstance()->SetFloat("MUSIC_VOLUME", 1.0f, false);
    manager.PushState(new PlaceholderState("WhiteState", 1.0f, 1.0f, 1.0f));
    auto* options = new OptionsState();
    manager.PushState(options);
    Frames(2);
    options->GetSoundSlider()->value = 0.3f;
    options->GetSoundSlider()->changed = true;
    options->GetMusicSlider()->value = 0.6f;
    options->GetMusicSlider()->changed = true;
    Frames(1);
    // A quarter of white's 255 is about 64, so above 40 the state below must be showing. The pixel
    // is kept to compare with the one after the list has closed.
    const Texel seen = ReadWindowPixel(4, 4, 180);
    ASSERT_GT(seen[0], 40) << "the white below shows through";

    options->OpenResolutionPick();
    Frames(2);
    ASSERT_NE(dynamic_cast<ResolutionPickState*>(manager.GetTop()), nullptr);
    InputState* input = InputState::GetInstance();
    input->keysNow[41] = 1;
    input->keysBefore[41] = 0;
    manager.Update(1.0f / 30.0f);
    // The key is up again before further frames run, otherwise the same Escape could close the
    // options too.
    input->keysNow[41] = 0;
    Frames(2);
    ASSERT_EQ(manager.GetTop(), options);
    // The settings still say 1.0 for both, so sliders rebuilt from the stored values would fail
    // here. They have to follow the volumes in use.
    EXPECT_NEAR(options->GetSoundSlider()->value, 0.3f, 1e-6f);
    EXPECT_NEAR(options->GetMusicSlider()->value, 0.6f, 1e-6f);
    EXPECT_NEAR(AudioManager::GetInstance()->GetSoundVolume(), 0.3f, 1e-6f);
    EXPECT_NEAR(AudioManager::GetInstance()->GetMusicVolume(), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(options->GetBackground()->material.color.a, 0.75f);
    const Texel now = ReadWindowPixel(4, 4, 180);
    // The same spot has to look as it did before the list opened; 2 of 255 allow for rounding.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(now[c], seen[c], 2) << "channel " << c;

    // Closing the options is what writes the volumes, so the settings hold 0.3 and 0.6 from here
    // on.
    options->SaveAndClose();
    EXPECT_NEAR(SettingsIO::GetInstance()->GetFloat("SOUND_VOLUME"), 0.3f, 1e-6f);
    EXPECT_NEAR(SettingsIO::GetInstance()->GetFloat("MUSIC_VOLUME"), 0.6f, 1e-6f);
}

}  // namespace
