#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "ui/State.h"
#include "ui/StateManager.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ShaderLibrary.h"
#include "support/GlWindow.h"
#include "menus/PauseState.h"
#include "scene/RingLeftovers.h"

namespace {

class PlayState : public State {
public:
    PlayState() { name = "Play"; }
    void Draw() override {}
    void OnPause() override { paused = true; }
    bool paused = false;
};

TEST(PauseMenuGlTest, OpeningThePauseMenuPushesThePauseScreenOverTheState) {
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok());
    StateManager manager;
    auto* play = new PlayState();
    manager.PushState(play);

    // The last finished picture sits in the ring's second target.
    ShaderLibrary::GetInstance()->BuildShaders();
    ASSERT_EQ(CreateFramebuffers(), 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, FramebufferB->name);
    GL::Viewport(WindowWidth, WindowHeight);
    GL::ClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);

    // Without a maker (start-up registers it) the game goes on unpaused.
    State::SetPauseMenuMaker(nullptr);
    play->OpenPauseMenu();
    EXPECT_FALSE(play->paused);
    EXPECT_EQ(manager.GetStates().size(), 1u);

    State::SetPauseMenuMaker(&PauseState::Make);
    play->OpenPauseMenu();
    EXPECT_TRUE(play->paused);
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_EQ(manager.GetTop()->GetName(), "PauseState");
    EXPECT_FALSE(play->IsActive());

    // The pause screen shows that picture, blurred: a flat one stays flat.
    auto* pause = dynamic_cast<PauseState*>(manager.GetTop());
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->GetBlurTarget(), nullptr);
    GL::BindFramebuffer(GL_FRAMEBUFFER, pause->GetBlurTarget()->name);
    unsigned char pixel[4] = {0, 0, 0, 0};
    GL::ReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_RGBA, pixel);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_NEAR(pixel[0], 0, 2);
    EXPECT_NEAR(pixel[1], 128, 2);
    EXPECT_NEAR(pixel[2], 255, 2);
    DeleteFramebuffers();
    ShaderLibrary::GetInstance()->Release();
    manager.Clear();  // the pause screen frees its screen copy while GL is up
}

// A chain that ended in the window still owes B its picture; the pause
// screen is made from what B would hold, not from what was there before.
TEST(PauseMenuGlTest, ThePauseScreenShowsThePictureTheLastChainOwedTheCopiedBuffer) {
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok());
    StateManager manager;
    auto* play = new PlayState();
    manager.PushState(play);
    ShaderLibrary::GetInstance()->BuildShaders();
    ASSERT_EQ(CreateFramebuffers(), 0);
    const auto fill = [](Framebuffer* buffer, float r, float g, float b) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, buffer->name);
        GL::Viewport(WindowWidth, WindowHeight);
        GL::ClearColor(r, g, b, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
    };
    fill(FramebufferB, 0.0f, 0.0f, 1.0f);  // an older picture
    fill(FramebufferC, 1.0f, 0.0f, 0.0f);  // the chain's input, owed to B
    RingLeftovers::Debt debt;
    debt.copiesInput[1] = true;
    RingLeftovers::Owe(debt);

    State::SetPauseMenuMaker(&PauseState::Make);
    play->OpenPauseMenu();
    EXPECT_FALSE(RingLeftovers::Owing());
    auto* pause = dynamic_cast<PauseState*>(manager.GetTop());
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->GetBlurTarget(), nullptr);
    GL::BindFramebuffer(GL_FRAMEBUFFER, pause->GetBlurTarget()->name);
    unsigned char pixel[4] = {0, 0, 0, 0};
    GL::ReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_RGBA, pixel);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_NEAR(pixel[0], 255, 2);
    EXPECT_NEAR(pixel[2], 0, 2);

    // A ring made again (a new display mode) holds nothing the debt is about.
    RingLeftovers::Owe(debt);
    ASSERT_TRUE(RingLeftovers::Owing());
    ASSERT_EQ(CreateFramebuffers(), 0);
    EXPECT_FALSE(RingLeftovers::Owing());
    DeleteFramebuffers();
    ShaderLibrary::GetInstance()->Release();
    manager.Clear();
}

}  // namespace
