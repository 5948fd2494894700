/*
 * Opens the pause menu from a minimal state and checks that the state is told, goes inactive and
 * stays in the stack below the pause screen.
 */
#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/State.h"
#include "app/StateManager.h"
#include "support/GlWindow.h"

namespace {

class PlayState : public State {
public:
    PlayState() { name = "Play"; }
    void Draw() override {}
    void OnPause() override { paused = true; }
    bool paused = false;
};

TEST(PauseMenuGlTest, OpeningThePauseMenuPushesThePauseScreenOverTheState) {
    // Declared before the manager, so it is also destroyed after it.
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok());
    StateManager manager;
    auto* play = new PlayState();
    manager.PushState(play);

    play->OpenPauseMenu();
    EXPECT_TRUE(play->paused);
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_EQ(manager.GetTop()->GetName(), "PauseState");
    EXPECT_FALSE(play->IsActive());
    manager.Clear();  // the pause screen frees its screen copy while GL is up
}

}  // namespace
