// The loading screen and the control prompts without a window: when the
// section is asked for, where the spinner turns, what a deleted screen
// leaves behind; the prompts' kinds, fades and input-mode changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>

#include "app/Callback.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "ui/CinemaState.h"
#include "ui/Instruction.h"
#include "ui/LoadingState.h"
#include "ui/UiTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using ui_test::UiTest;

class LoadingStateTest : public UiTest {
protected:
    // Runs the resource manager's per-frame poll until the worker is done
    // and its callback has had its chance (bounded).
    static void FinishLoads() {
        // The loop does not stop early: it runs all 200 rounds with 5 ms of sleep each, so a call
        // takes at least a second. A test that checks for a callback that must not come relies on
        // that full wait.
        for (int i = 0; i < 200; ++i) {
            ResourceManager::GetInstance()->Update();
            usleep(5000);
        }
    }
};

TEST_F(LoadingStateTest, TheSectionIsAskedForOnceInTheFirstRunningUpdate) {
    StateManager manager;
    int loaded = 0;
    Callback onLoaded([&] { ++loaded; });
    auto* loading = new LoadingState("no_such_section", &onLoaded);
    EXPECT_EQ(loading->GetName(), "LoadingState");
    EXPECT_FALSE(loading->IsOverlay());
    manager.PushState(loading);
    EXPECT_EQ(loading->GetStatus(), State::ENTERING);
    struct Step {
        float dt;
        int status;
        bool started;
    };
    // The steps add up to 0.05 and then 0.11, so the in-transition has to end between those two
    // times. The update in which it ends does not yet ask for the section; the next one does, and
    // the fourth shows that the flag then stays set.
    const Step steps[] = {
        {0.05f, State::ENTERING, false},
        {0.06f, State::RUNNING, false},  // the in-transition ends in this update
        {0.016f, State::RUNNING, true},
        {0.016f, State::RUNNING, true},
    };
    for (const Step& s : steps) {
        // Put back to the arrow before each update, so the hidden cursor checked below must have
        // been asked for by that very update and not left over from the one before.
        CursorRequest = CURSOR_ARROW;
        manager.Update(s.dt);
        EXPECT_EQ(loading->GetStatus(), s.status);
        EXPECT_EQ(loading->IsLoadingStarted(), s.started);
        EXPECT_EQ(CursorRequest, CURSOR_HIDDEN);
    }
    EXPECT_FLOAT_EQ(loading->GetBackground()->material.alpha, 0.5f);
    FinishLoads();
    EXPECT_EQ(loaded, 1);  // an unknown section is only logged
    manager.Update(0.016f);
    FinishLoads();
    EXPECT_EQ(loaded, 1);
}

TEST_F(LoadingStateTest, TheSpinnerCirclesNearTheBottomRightCorner) {
    for (int width : {1280, 1920}) {
        const int height = width * 9 / 16;
        SetWindow(width, height);
        const float s = width / 1280.0f;
        LoadingState loading("", nullptr);
        // Counted from the middle of the window, the centre lies 96 scaled units in from the right
        // and lower edges: 640 - 96 = 544 and 360 - 96 = 264 at 1280 x 720, 960 - 144 = 816 and
        // 540 - 144 = 396 at 1920 x 1080.
        EXPECT_FLOAT_EQ(loading.GetSpinnerCentreX(), width / 2.0f - 96 * s);
        EXPECT_FLOAT_EQ(loading.GetSpinnerCentreY(), height / 2.0f - 96 * s);
        ASSERT_EQ(loading.GetSpinner().size(), 4u);
        loading.Enter();
        for (int frame = 0; frame < 30; ++frame) {
            loading.Update(0.05f);
            for (size_t i = 0; i < 4; ++i) {
                const Entity2D* sprite = loading.GetSpinner()[i];
                const glm::vec2 d = sprite->position - glm::vec2(loading.GetSpinnerCentreX(),
                                                                 loading.GetSpinnerCentreY());
                // The sprites may stray at most 16 scaled units from the centre, 16 at the first
                // width and 24 at the second, with 1.5 of slack.
                EXPECT_LE(glm::length(d), 16 * s + 1.5f) << width << " frame " << frame;
                EXPECT_FLOAT_EQ(sprite->scale.x, 0.125f * s);
            }
        }
        // An empty section never loads; the screen stays.
        EXPECT_FALSE(loading.IsLoadingStarted());
        EXPECT_EQ(loading.GetStatus(), State::RUNNING);
    }
}

TEST_F(LoadingStateTest, AScreenDeletedBeforeItsSectionArrivesIsNotCalled) {
    StateManager manager;
    int loaded = 0;
    Callback onLoaded([&] { ++loaded; });
    auto* loading = new LoadingState("no_such_section", &onLoaded);
    manager.PushState(loading);
    // The in-transition is over by 0.11 seconds, so the second update of 0.1 has ended it and the
    // third asks for the section.
    for (int i = 0; i < 3; ++i) manager.Update(0.1f);
    ASSERT_TRUE(loading->IsLoadingStarted());
    // The manager deletes the screen here, before the callback has run. The polling afterwards
    // gives the finished load its chance to report, so a count of 0 means that the deleted
    // screen's request no longer reaches the callback.
    manager.PopState();
    FinishLoads();
    EXPECT_EQ(loaded, 0);
}

// The completion replaces the loading screen, as the game's callers do; the
// screen then fades out and goes.
TEST_F(LoadingStateTest, ACompletionThatChangesTheStateFadesTheScreenOut) {
    StateManager manager;
    Callback onLoaded([&] { manager.ChangeState(new LoadingState("", nullptr)); });
    auto* loading = new LoadingState("no_such_section", &onLoaded);
    manager.PushState(loading);
    for (int i = 0; i < 3; ++i) manager.Update(0.1f);
    FinishLoads();
    EXPECT_EQ(loading->GetStatus(), State::EXITING);
    EXPECT_FLOAT_EQ(loading->GetOutTransition()->duration, 0.5f);
    // Ten updates of 0.1 cover the 0.5 second fade and the later update that swaps the states. By
    // then the old screen is deleted, so its pointer is compared and not read; the replacement was
    // allocated while the old one still existed, so the two addresses differ.
    for (int i = 0; i < 10; ++i) manager.Update(0.1f);
    EXPECT_NE(manager.GetTop(), loading);
    EXPECT_EQ(manager.GetStates().size(), 1u);
}

class Cinema : public CinemaState {
public:
    void Draw() override {}
};

TEST(CinemaStateTest, LogsItsCreation) {
    LogCapture log;
    Cinema cinema;
    EXPECT_TRUE(log.Contains("CinemaState created."));
}

using InstructionTest = UiTest;

// The map's icon stands where it is put; a side icon (x not 0) stands on
// that side at least that far out, and further when the text would reach
// under it: its near edge clears the text.
void ExpectMouseIconAt(const Entity2D& icon, const glm::vec2& at, int textWidth) {
    if (at.x == 0.0f) {
        EXPECT_EQ(icon.position, at);
        return;
    }
    EXPECT_FLOAT_EQ(icon.position.y, at.y);
    EXPECT_GT(icon.position.x * at.x, 0.0f) << "on the other side";
    EXPECT_GE(std::fabs(icon.position.x), std::fabs(at.x));
    // Half the width as drawn. With a 40 wide texture at scale 0.85 this is 17, so beside a 100
    // wide text the icon's centre must be at least 67 out; the 45 the table asks for would leave
    // its near edge at 28, under the text.
    const float iconHalf = icon.material.diffuseTexture->width * icon.scale.x / 2.0f;
    EXPECT_GE(std::fabs(icon.position.x) - iconHalf, textWidth / 2.0f);
}

TEST_F(InstructionTest, EachKindBuildsItsTextAndIconForBothModes) {
    ResourceManager* resources = ResourceManager::GetInstance();
    struct Case {
        int kind;
        const char* icon;  // empty: none
        glm::vec2 mouseIconAt, padIconAt;
    };
    const Case cases[] = {
        {0, "back_icon", {0, 0}, {0, 0}},
        {4, "", {0, 0}, {0, 0}},
        {8, "fps_move_icon", {-45, 13}, {0, -32}},
        {9, "fps_look_icon", {45, 13}, {0, -32}},
    };
    for (const Case& c : cases) {
        SwitchMode(0);
        SettleMode();
        Instruction prompt(c.kind);
        EXPECT_TRUE(prompt.overlay);
        EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
        EXPECT_FLOAT_EQ(prompt.GetPromptAlpha(), 0.0f);
        Entity2D* text = prompt.GetTextSprite();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->material.diffuseTexture, nullptr) << c.kind;
        Texture2D* mouseText = text->material.diffuseTexture;  // freed by a kind 4 mode change
        // Copied out while the texture exists: kind 4 gets a new text texture in the mode change,
        // and its later checks may use this number but not the old pointer.
        const int mouseTextWidth = mouseText->width;
        EXPECT_EQ(prompt.children.front(), text);
        // Kind 0 has its text origin on the top edge, the other kinds at half the height: a 120 x
        // 20 text has the origin (60, 0) or (60, 10).
        const float originY = c.kind == 0 ? 0.0f : mouseText->height / 2.0f;
        EXPECT_EQ(text->origin, glm::vec2(mouseText->width / 2.0f, originY));
        Entity2D* icon = prompt.GetIconSprite();
        if (*c.icon == 0) {
            EXPECT_EQ(icon, nullptr);
        } else {
            ASSERT_NE(icon, nullptr);
            Texture2D* t = resources->GetTexture(c.icon, true);
            EXPECT_EQ(icon->material.diffuseTexture, t) << c.kind;
            EXPECT_EQ(icon->origin, glm::vec2(t->width / 2.0f, t->height));
            ExpectMouseIconAt(*icon, c.mouseIconAt, mouseTextWidth);
            EXPECT_EQ(icon->scale, glm::vec2(0.85f));
        }
        // The controller takes over: the frame of the change shows it.
        SwitchMode(2);
        prompt.Update(0.016f);
        if (icon) {
            EXPECT_EQ(icon->material.diffuseTexture, resources->GetTexture(std::string(c.icon) + "_xbone", true));
            EXPECT_EQ(icon->position, c.padIconAt) << c.kind;
        }
        if (c.kind == 4) {
            EXPECT_GT(text->material.diffuseTexture->width, mouseTextWidth);  // "Press any button to start"
            EXPECT_EQ(text->material.diffuseTexture->height / 2.0f, text->origin.y);
        } else {
            EXPECT_EQ(text->material.diffuseTexture, mouseText);
        }
        SwitchMode(0);
        prompt.Update(0.016f);
        if (icon) ExpectMouseIconAt(*icon, c.mouseIconAt, mouseTextWidth);
    }
}

TEST_F(InstructionTest, ShowAndHideFadeFromWhereverTheAlphaStands) {
    Instruction prompt(8);
    prompt.Hide();
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
    // Counted first so that the tweens the two calls of Show add can be told: the second call
    // finds the prompt already opening and must add none.
    const size_t before = Tweener::GetInstance()->Count();
    prompt.Show();
    prompt.Show();
    EXPECT_EQ(Tweener::GetInstance()->Count(), before + 1);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_OPENING);
    AdvanceTweens(0.3f);
    const float midway = prompt.GetPromptAlpha();
    EXPECT_GT(midway, 0.0f);
    // The children take the alpha at the next update.
    EXPECT_FLOAT_EQ(prompt.GetIconSprite()->material.alpha, 0.0f);
    prompt.Update(0.016f);
    EXPECT_FLOAT_EQ(prompt.GetIconSprite()->material.alpha, midway);
    EXPECT_FLOAT_EQ(prompt.GetTextSprite()->material.alpha, midway);
    prompt.Hide();
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSING);
    AdvanceTweens(0.01f);
    EXPECT_NEAR(prompt.GetPromptAlpha(), midway, 0.1f);
    // No Update of the prompt runs in this loop: the state and the prompt's own alpha follow from
    // the tweens alone, while the sprites wait for the next Update.
    for (int i = 0; i < 10; ++i) AdvanceTweens(0.1f);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
    EXPECT_FLOAT_EQ(prompt.GetPromptAlpha(), 0.0f);
    prompt.Show();
    AdvanceTweens(1.1f);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    EXPECT_FLOAT_EQ(prompt.GetPromptAlpha(), 1.0f);
}

TEST_F(InstructionTest, AnUnknownKindIsEmptyButStillFades) {
    auto* prompt = new Instruction(3);
    EXPECT_EQ(prompt->GetTextSprite(), nullptr);
    EXPECT_EQ(prompt->GetIconSprite(), nullptr);
    prompt->Show();
    AdvanceTweens(0.5f);
    prompt->Update(0.016f);
    delete prompt;  // its fade is still running
    // A tween that still held the deleted prompt's address would write into freed memory here.
    AdvanceTweens(1.0f);
}

TEST_F(InstructionTest, ATextThatCannotBeRenderedIsLoggedOnceAndStaysEmpty) {
    LogCapture log;
    TempDir dir;
    ScopedWorkingDirectory inside(dir.Path());  // no fonts here
    {
        Instruction prompt(4);
        EXPECT_EQ(prompt.GetTextSprite()->material.diffuseTexture, nullptr);
        // The text of kind 4 depends on the mode, so each of these changes is a fresh occasion to
        // fail; the log must still hold one line at the end.
        for (int mode : {2, 0, 2}) {
            SwitchMode(mode);
            prompt.Update(0.016f);
        }
        prompt.Show();
        AdvanceTweens(1.1f);
        prompt.Update(0.016f);
    }
    int lines = 0;
    for (const std::string& m : log.Messages())
        if (m.find("Instruction of kind 4 cannot show") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << log.Text();
}

}  // namespace
