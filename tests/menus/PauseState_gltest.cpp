// The pause menu's flows on a hand-driven clock: what it freezes, how it
// leaves, and what quitting to the main menu leaves behind.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "ui/StateManager.h"
#include "app/Tween.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "world/Factory.h"
#include "support/LogCapture.h"
#include "support/StateGlSuite.h"
#include "ui/MainMenuButton.h"
#include "menus/PauseState.h"
#include "ui/QuitGameState.h"

namespace {

// A room over a factory loaded for it (as a continued game's is), which
// remembers as it goes whether it was left owning that factory.
bool g_roomOwnedFactory = false;
class RecordingRoom : public RoomNavigationState {
public:
    explicit RecordingRoom(Factory* factory) : RoomNavigationState(factory, "", nullptr, "") {}
    ~RecordingRoom() override { g_roomOwnedFactory = ownsFactory; }
    void OnResume() override { ++resumed; }
    int resumed = 0;
};

class PauseStateGlTest : public StateGlSuite {
protected:
    void SetUp() override {
        StateGlSuite::SetUp();
        Frame();
    }
    void TearDown() override {
        manager.Clear();
        AudioManager::GetInstance()->SetFilterEnabled(false);
    }
    void Frame(float dt = 1.0f / 60.0f) { Step(manager, dt); }
    void Press(int scancode) {
        keys[scancode] = 1;
        Frame();
        keys[scancode] = 0;
        Frame();
    }
    PauseState* OpenPause() {
        auto* pause = new PauseState(nullptr);
        manager.PushState(pause);
        Frame();
        return pause;
    }

    StateManager manager;
    LogCapture log;
};

TEST_F(PauseStateGlTest, PausingFreezesTheGameUntilEscapeResumesIt) {
    auto* room = new RecordingRoom(nullptr);
    manager.PushState(room);
    float value = 0.0f;
    Tween::To({{&value, 100.0f}}, 0, 0, 0.0f, nullptr, Tweener::GetInstance(), 1.0f);
    for (int i = 0; i < 24; ++i) Frame();  // 0.4 s
    EXPECT_NEAR(value, 40.0f, 2.0f);

    // Escape opens it, held through the next frames it does not close it.
    keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame();
    ASSERT_EQ(manager.GetTop()->GetName(), "PauseState");
    auto* pause = static_cast<PauseState*>(manager.GetTop());
    const float before = value;
    Frame();
    Frame();
    keys[SDL_SCANCODE_ESCAPE] = 0;
    EXPECT_EQ(manager.GetTop(), pause);

    // A tween made while paused runs; the older one waits.
    float fresh = 0.0f;
    Tween::To({{&fresh, 1.0f}}, 0, 0, 0.0f, nullptr, Tweener::GetInstance(), 0.1f);
    const float contrast = pause->GetImageScene()->colorBalanceContrast;
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(value, before);
    EXPECT_EQ(fresh, 1.0f);
    EXPECT_TRUE(AudioManager::GetInstance()->IsFilterEnabled());
    // A per cent a frame: 63 % of the way after 100 frames.
    const float expected = contrast + (1.033f - contrast) * (1.0f - std::pow(0.99f, 100.0f));
    EXPECT_NEAR(pause->GetImageScene()->colorBalanceContrast, expected, 0.01f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pause->GetButton(i)->position.x, -154.0f + 154.0f * i);
        EXPECT_NEAR(pause->GetButton(i)->position.y, 198.0f * 72.0f / 720.0f, 1e-4f);
        EXPECT_TRUE(pause->GetButton(i)->visible);
    }

    // A resize: the paused picture is covered.
    WindowWidth = 100;
    pause->Draw();
    WindowWidth = 128;
    EXPECT_EQ(pause->GetDimmer()->material.color.a, 1.0f);

    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(manager.GetTop(), room);
    EXPECT_EQ(room->resumed, 1);
    EXPECT_FALSE(AudioManager::GetInstance()->IsFilterEnabled());
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_GT(value, before + 9.0f);  // on from where it stood
    EXPECT_LT(value, before + 15.0f);
}

TEST_F(PauseStateGlTest, QuittingFromARoomLeavesNoFrozenTweenAndTheRoomOwningItsFactory) {
    manager.PushState(new RecordingRoom(Factory::Load("res/json/factories/squareFactory.json", false)));
    auto target = std::make_unique<float>(0.0f);
    Tween::To({{target.get(), 100.0f}}, 0, 0, 0.0f, nullptr, Tweener::GetInstance(), 1.0f);
    Frame();
    PauseState* pause = OpenPause();

    // Exit asks first; cancelling returns to the three buttons.
    pause->GetButton(2)->GetOnPress()->Run();
    auto* dialog = dynamic_cast<QuitGameState*>(manager.GetTop());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(pause->GetButton(0)->visible);
    dialog->Cancel();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(manager.GetTop(), pause);
    EXPECT_TRUE(pause->GetButton(0)->visible);

    pause->GetButton(2)->GetOnPress()->Run();  // a second question, a new callback
    dialog = dynamic_cast<QuitGameState*>(manager.GetTop());
    ASSERT_NE(dialog, nullptr);
    g_roomOwnedFactory = false;
    dialog->Confirm();  // deletes the room and the pause menu at once
    EXPECT_TRUE(g_roomOwnedFactory);
    for (int i = 0; i < 200 && manager.GetTop() && manager.GetTop()->GetName() != "MainMenuState"; ++i) Frame();
    ASSERT_NE(manager.GetTop(), nullptr);
    EXPECT_EQ(manager.GetTop()->GetName(), "MainMenuState");
    for (int i = 0; i < 70; ++i) Frame();
    // The main menu runs tweens of its own; only the frozen one must be gone.
    EXPECT_FALSE(Tweener::GetInstance()->IsTweening(target.get())) << "a tween the menu froze is still waiting";

    // What the deleted menu froze is gone: a later pause's Exit does not
    // bring it back to write into freed memory.
    target.reset();
    PauseState* later = OpenPause();
    later->Exit(false);
    for (int i = 0; i < 70; ++i) Frame();
}

TEST_F(PauseStateGlTest, AnExteriorInTheStackKeepsItsFactory) {
    struct Exterior : public State {
        Exterior() { name = "FACTORY_STATE"; }
        void Draw() override {}
    };
    manager.PushState(new Exterior());
    std::unique_ptr<Factory> factory(Factory::Load("res/json/factories/squareFactory.json", false));
    manager.PushState(new RecordingRoom(factory.get()));
    PauseState* pause = OpenPause();
    g_roomOwnedFactory = true;
    pause->ReturnToMainMenu();
    manager.Clear();
    EXPECT_FALSE(g_roomOwnedFactory);
}

TEST_F(PauseStateGlTest, TheBlurMixesNeighboursAcrossAnEdge) {
    // Black on the left, white on the right.
    auto* copy = new Framebuffer();
    ASSERT_NE(copy->Create(128, 72, true, false), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, copy->name);
    GL::Viewport(128, 72);
    GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(64, 0, 64, 72);
    GL::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);

    PauseState pause(copy);
    ASSERT_NE(pause.GetBlurTarget(), nullptr);
    std::vector<unsigned char> row(128 * 4);
    GL::BindFramebuffer(GL_FRAMEBUFFER, pause.GetBlurTarget()->name);
    GL::ReadPixels(0, 36, 128, 1, GL_RGBA, row.data());
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    int between = 0;
    for (int x = 56; x < 72; ++x) between += row[x * 4] > 20 && row[x * 4] < 235;
    EXPECT_GE(between, 2) << "no softened edge";
    EXPECT_LT(row[4 * 4], 20);
    EXPECT_GT(row[124 * 4], 200);
    EXPECT_FALSE(GL::CheckError());
}

}  // namespace
