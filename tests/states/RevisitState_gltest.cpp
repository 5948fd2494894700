// The revisit screen and the factory picker over a state stack: buttons
// enabled by the finished keys, the keyboard never reaching a factory that
// is not finished, the hovered factory's card, and a pick whose completion
// runs inside the loading screen that its change of state removes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "states/FactoryCard.h"
#include "states/FactorySelectState.h"
#include "states/FactoryState.h"
#include "states/RevisitState.h"
#include "support/PlaceholderState.h"
#include "support/StateGlSuite.h"
#include "ui/LoadingState.h"
#include "ui/MainMenuButton.h"
#include "ui/StateManager.h"

namespace {

State* MakeMenu(bool) { return new PlaceholderState("MainMenuState", 0.0f, 0.0f, 0.0f); }

class RevisitGlTest : public StateGlSuite {
protected:
    void SetUp() override {
        StateGlSuite::SetUp();
        RevisitState::SetMainMenuMaker(&MakeMenu);
    }
    void TearDown() override {
        manager.Clear();
        RevisitState::SetMainMenuMaker(nullptr);
        for (int i = 0; i < 5; ++i) GameIO::GetInstance()->SetBool("FACTORY" + std::to_string(i) + "_FINISHED", false, false);
        GameIO::GetInstance()->SetBool("forest_VISITED", false, false);
    }
    void Press(SDL_Scancode key) {
        keys[key] = 1;
        Step(manager, 0.05f);
        keys[key] = 0;
        Step(manager, 0.05f);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) Step(manager, 0.05f);
    }
    bool HasLoading() const {
        for (State* state : manager.GetStates())
            if (dynamic_cast<LoadingState*>(state)) return true;
        return false;
    }
    // As the frame's loader poll runs a finished section's callback.
    void FinishLoading() {
        auto* loading = dynamic_cast<LoadingState*>(manager.GetTop());
        ASSERT_NE(loading, nullptr);
        StateManager::DeferDeletion scope(manager);
        loading->OnLoaded();
    }
    StateManager manager;
};

// A keyboard or gamepad player could revisit an unfinished factory: the
// navigation stepped onto its disabled button and select pressed it.
TEST_F(RevisitGlTest, SelectNeverPressesAFactoryThatIsNotFinished) {
    auto* revisit = new RevisitState();
    manager.ChangeState(revisit);
    Run(1.5f);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(revisit->GetFactoryButton(i)->IsEnabled()) << i;
    revisit->OnFactoryPicked(0);
    EXPECT_FALSE(HasLoading());
    // The way right stays on Back, which select presses.
    Press(SDL_SCANCODE_RIGHT);
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(HasLoading());
    Run(0.2f);
    EXPECT_EQ(manager.GetTop()->GetName(), "MainMenuState");
}

TEST_F(RevisitGlTest, OnlyFinishedFactoriesAreOnTheWayAndTheHoveredOneShowsItsCard) {
    GameIO::GetInstance()->SetBool("FACTORY2_FINISHED", true, false);
    GameIO::GetInstance()->SetBool("FACTORY0_FINISHED", true, false);
    GameIO::GetInstance()->SetBool("forest_VISITED", true, false);
    auto* revisit = new RevisitState();
    manager.ChangeState(revisit);
    Run(1.5f);
    ASSERT_EQ(revisit->GetMenuItems().size(), 3u);
    EXPECT_EQ(revisit->GetMenuItems()[0], revisit->GetBackButton());
    // Back: drawn over the post-processing, its play icon turned to point
    // the other way.
    EXPECT_TRUE(revisit->GetBackButton()->overlay);
    ASSERT_NE(revisit->GetBackButton()->iconSprite, nullptr);
    EXPECT_EQ(revisit->GetBackButton()->iconSprite->scale, glm::vec2(-0.75f, -0.75f));
    EXPECT_EQ(revisit->GetMenuItems()[1], revisit->GetFactoryButton(0));
    EXPECT_EQ(revisit->GetMenuItems()[2], revisit->GetFactoryButton(2));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(revisit->GetCard(i)->visible) << i;
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(revisit->GetCard(0)->visible);
    EXPECT_FALSE(revisit->GetCard(2)->visible);
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_FALSE(revisit->GetCard(0)->visible);
    EXPECT_TRUE(revisit->GetCard(2)->visible);
    // The square's card: the visited forest found, its warp missing; a lens
    // icon; the spiral's card has none.
    FactoryCard* square = revisit->GetCard(0);
    ASSERT_EQ(square->tapeIcons.size(), 6u);
    EXPECT_NE(square->tapeIcons[0]->material.diffuseTexture, square->tapeIcons[1]->material.diffuseTexture);
    EXPECT_NE(square->lensIcon, nullptr);
    EXPECT_EQ(revisit->GetCard(4)->lensIcon, nullptr);
    EXPECT_EQ(revisit->GetCard(4)->tapeIcons.size(), 6u);
}

TEST_F(RevisitGlTest, APickLoadsTheFactoryAndTheExteriorIsARevisit) {
    GameIO::GetInstance()->SetBool("FACTORY0_FINISHED", true, false);
    auto* revisit = new RevisitState();
    manager.ChangeState(revisit);
    Run(1.5f);
    revisit->OnFactoryPicked(0);
    Callback* first = revisit->GetPendingLoad();
    ASSERT_NE(first, nullptr);
    // A second pick replaces the first's callback.
    manager.PopState();
    revisit->OnFactoryPicked(0);
    EXPECT_NE(revisit->GetPendingLoad(), nullptr);
    auto* loading = dynamic_cast<LoadingState*>(manager.GetTop());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetSection(), "squareFactory");
    FinishLoading();
    Run(1.0f);
    auto* factory = dynamic_cast<FactoryState*>(manager.GetTop());
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->revisit);
    EXPECT_EQ(manager.GetStates().size(), 1u);
}

TEST_F(RevisitGlTest, MapExitAndBackReturnToTheMainMenu) {
    manager.ChangeState(new RevisitState());
    Run(1.5f);
    Press(SDL_SCANCODE_M);
    Run(0.2f);
    ASSERT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(manager.GetTop()->GetName(), "MainMenuState");
}

TEST_F(RevisitGlTest, ThePickerClosesOnBackAndStartsAnyFactoryBehindTheHexLoading) {
    manager.ChangeState(new PlaceholderState("MainMenuState", 0.0f, 0.0f, 0.0f));
    Run(0.1f);
    auto* picker = new FactorySelectState();
    manager.PushState(picker);
    EXPECT_TRUE(picker->IsOverlay());
    ASSERT_EQ(picker->GetButtons().size(), 5u);
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(manager.GetStates().size(), 1u);

    picker = new FactorySelectState();
    manager.PushState(picker);
    Run(0.2f);
    picker->OnFactoryChosen(0);
    auto* loading = dynamic_cast<LoadingState*>(manager.GetTop());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetSection(), "hexFactory");
    FinishLoading();
    Run(1.0f);
    auto* factory = dynamic_cast<FactoryState*>(manager.GetTop());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->factoryName, "SquareFactory");
    EXPECT_EQ(manager.GetStates().size(), 1u);
}

// As the main menu's start button does: the picker is pushed from inside
// the menu's update, which then goes on to answer the back action. Here the
// Escape key goes down in that same frame, before the picker is made.
class MenuOpeningThePicker : public State {
public:
    explicit MenuOpeningThePicker(Uint8* escapeKey) : escapeKey(escapeKey) { name = "MainMenuState"; }
    void Update(float dt) override {
        if (!active) return;
        State::Update(dt);
        if (!opened) {
            opened = true;
            *escapeKey = 1;
            owner->PushState(new FactorySelectState());
        }
        if (IsInteractionActive(Interaction::MENU_BACK)) ++backs;
    }
    void Draw() override {}
    int backs = 0;

private:
    Uint8* escapeKey;
    bool opened = false;
};

// One Escape press reached both the picker and the menu below it: the
// picker's own refresh of the input made the press fresh again for the
// rest of that frame.
TEST_F(RevisitGlTest, AnEscapeAsThePickerOpensReachesNeitherThePickerNorTheMenu) {
    auto* menu = new MenuOpeningThePicker(&keys[SDL_SCANCODE_ESCAPE]);
    manager.ChangeState(menu);
    Step(manager, 0.05f);
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_EQ(menu->backs, 0) << "the menu answered the press that came with the picker";
    EXPECT_EQ(manager.GetTop()->GetName(), "FactorySelectState");
    EXPECT_FALSE(manager.GetTop()->IsFinished()) << "the picker closed on that press";
    keys[SDL_SCANCODE_ESCAPE] = 0;
    Step(manager, 0.05f);

    // A press of its own closes the picker alone.
    Press(SDL_SCANCODE_ESCAPE);
    Run(0.2f);
    EXPECT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(menu->backs, 0);
}

}  // namespace
