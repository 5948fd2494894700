// The menu button without a window: its sizes against the window, the
// grow-in and collapse, the hover look and burst, the press.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/Callback.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "ui/MainMenuButton.h"
#include "ui/UILabel.h"
#include "ui/UiTestSupport.h"

namespace {

using ui_test::UiTest;

class MainMenuButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scene = std::make_unique<SceneManager>();
        scene->Init();
    }
    void TearDown() override {
        scene.reset();
        UiTest::TearDown();
    }
    // Added to the scene, as the menus do; the scene deletes it.
    MainMenuButton* Button(float scale, const std::string& text) {
        auto* button = new MainMenuButton(scale, text);
        scene->AddEntity2D(button);
        return button;
    }
    static size_t LiveParticles(const ParticleEmitter* emitter) {
        const auto& pool = emitter->GetPool();
        return static_cast<size_t>(std::count_if(pool.begin(), pool.end(), [](Particle* p) { return !p->dead; }));
    }
    std::unique_ptr<SceneManager> scene;
};

TEST_F(MainMenuButtonTest, GrowsInLockedThenFollowsTheWindowWhileItsHitCircleDoesNot) {
    SetWindow(1920, 1080);
    MainMenuButton* button = Button(0.5f, "Play");
    EXPECT_EQ(button->hitRadius, 197.0f);
    EXPECT_EQ(button->scale, glm::vec2(0.0f));
    EXPECT_TRUE(button->scaleLocked);
    // A resize during the grow-in does not take over the scale.
    SetWindow(1280, 720);
    AdvanceTweens(0.25f);
    button->Update(0.25f);
    EXPECT_GT(button->scale.x, 0.0f);
    EXPECT_LT(button->scale.x, 0.75f);
    AdvanceTweens(0.3f);
    EXPECT_FALSE(button->scaleLocked);
    EXPECT_FLOAT_EQ(button->scale.x, 0.75f);  // the 1920-wide target it grew to
    button->Update(0.016f);
    EXPECT_FLOAT_EQ(button->scale.x, 0.5f);
    SetWindow(1920, 1080);
    button->Update(0.016f);
    EXPECT_FLOAT_EQ(button->scale.y, 0.75f);
    // Hit circle: 197 x 0.5 window pixels whatever the width.
    button->SetPosition(0, 0);
    MouseAt(960 + 98.5f, 540);
    EXPECT_TRUE(button->IsMouseOver());
    MouseAt(960 + 99.0f, 540);
    EXPECT_FALSE(button->IsMouseOver());
    // The label hangs 64 x W / 1280 below, not moved by the button's scale.
    button->SetPosition(10, 20);
    button->Update(0.016f);
    ASSERT_NE(button->GetLabel(), nullptr);
    EXPECT_EQ(button->GetLabel()->position, glm::vec2(10, 20 + 96));
    EXPECT_EQ(button->GetLabel()->parent, nullptr);
    // The emitter mirrors x for the orthographic 3D pass.
    EXPECT_EQ(*button->GetEmitter()->GetPosition(), glm::vec3(-10, 20, 100));
}

TEST_F(MainMenuButtonTest, CollapseLocksTheScaleAtZero) {
    MainMenuButton* button = Button(0.225f, "");
    EXPECT_EQ(button->GetLabel(), nullptr);
    AdvanceTweens(0.6f);
    button->Update(0.016f);
    button->Collapse();
    AdvanceTweens(0.3f);
    SetWindow(1920, 1080);
    button->Update(0.016f);
    EXPECT_EQ(button->scale, glm::vec2(0.0f));
    button->Collapse();
    AdvanceTweens(0.3f);
    button->Update(0.016f);
    EXPECT_EQ(button->scale, glm::vec2(0.0f));
}

TEST_F(MainMenuButtonTest, HoverLightsBurstsAndBreathesPressRunsTheCallback) {
    MainMenuButton* button = Button(0.225f, "OK");
    int presses = 0;
    button->SetOnPress(new Callback([&] { ++presses; }));
    AdvanceTweens(0.6f);
    EXPECT_FLOAT_EQ(button->fillSprite->material.alpha, 0.0f);
    EXPECT_FLOAT_EQ(button->frameSprite->material.alpha, 0.3f);
    EXPECT_FLOAT_EQ(button->GetLabel()->material.alpha, 0.0f);

    MouseAt(640, 360);
    scene->Update(0.5f);
    EXPECT_EQ(button->GetButtonState(), UIButton::HOVERED);
    EXPECT_FLOAT_EQ(button->fillSprite->material.alpha, 0.3f);
    EXPECT_FLOAT_EQ(button->frameSprite->material.alpha, 1.0f);
    EXPECT_FLOAT_EQ(button->GetLabel()->material.alpha, 1.0f);
    EXPECT_GT(LiveParticles(button->GetEmitter()), 0u);
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(button->hoverTime, 1.0f);
    EXPECT_NEAR(button->frameSprite->scale.x, 1.0f + 0.05f * std::sin(1.0f), 1e-5f);

    // Away and back: the breathing goes on from where it stopped.
    MouseAt(0, 0);
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(button->frameSprite->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(button->fillSprite->material.alpha, 0.0f);
    MouseAt(640, 360);
    scene->Update(0.25f);
    EXPECT_FLOAT_EQ(button->hoverTime, 1.25f);

    ButtonDownThisFrame();
    scene->Update(0.016f);
    EXPECT_EQ(presses, 1);
    EXPECT_FLOAT_EQ(button->fillSprite->material.alpha, 0.0f);  // the unhover look for one frame
    ButtonHeld();
    scene->Update(0.016f);
    EXPECT_FLOAT_EQ(button->fillSprite->material.alpha, 0.3f);
}

TEST_F(MainMenuButtonTest, ControllerHooksSetTheStateThemselves) {
    MainMenuButton* button = Button(0.225f, "OK");
    SwitchMode(2);
    button->OnHover();
    EXPECT_EQ(button->GetButtonState(), UIButton::HOVERED);
    button->OnUnhover();
    EXPECT_EQ(button->GetButtonState(), UIButton::IDLE);
    // Icons dim while the button is disabled; a new icon replaces the old.
    button->SetIcon("confirm_icon");
    Entity2D* first = button->iconSprite;
    button->SetIcon("deny_icon");
    EXPECT_TRUE(first->markedForRemoval);
    button->SetEnabled(false);
    scene->Update(0.016f);
    EXPECT_FLOAT_EQ(button->iconSprite->material.alpha, 0.125f);
    EXPECT_EQ(std::count(button->children.begin(), button->children.end(), first), 0);
}

TEST_F(MainMenuButtonTest, AButtonNeverAddedToASceneDeletesItsEmitter) {
    auto* loose = new MainMenuButton(0.3f, "Loose");
    loose->OnHover();  // a burst outside a scene emits nothing
    EXPECT_EQ(LiveParticles(loose->GetEmitter()), 0u);
    delete loose;  // the sanitizer reports a leak or a double free
}

}  // namespace
