// The opening and the credits on a hand-driven clock: each frame advances
// the shared tween engine and then the states, as the frame loop does.
#include <gtest/gtest.h>

#include <algorithm>

#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "ui/StateManager.h"
#include "app/Tweener.h"
#include "nature/LowPolyWater.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/GameProcess.h"
#include "support/LogCapture.h"
#include "support/StateGlSuite.h"
#include "support/TempDir.h"
#include "menus/CreditsState.h"
#include "ui/NotifyRevisitState.h"
#include "menus/SplashState.h"

namespace {

// Runs frames until the time since the start reaches `until`. The credits
// run at 20 frames a second: two minutes of roll stay quick.
void RunTo(StateManager& manager, float& clock, float until, float frame = 1.0f / 60.0f) {
    while (clock + 1e-4f < until) {
        StateGlSuite::Step(manager, frame);
        clock += frame;
    }
}
void RunCreditsTo(StateManager& manager, float& clock, float until) { RunTo(manager, clock, until, 0.05f); }

class OpeningGlTest : public StateGlSuite {
protected:
    void SetUp() override {
        StateGlSuite::SetUp();
        // The save store writes under the working directory: a fresh one.
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        GameProcess::LinkContent(dir.Path());
        ASSERT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        GameIO::GetInstance()->Erase();
        Step(manager, 0.0f);
    }
    void TearDown() override {
        manager.Clear();
        GameIO::GetInstance()->Erase();
        ASSERT_EQ(chdir(home), 0);
    }

    char home[4096] = {};
    TempDir dir;
    StateManager manager;
    LogCapture log;
};

TEST_F(OpeningGlTest, TheSplashRunsItsTimelineIntoThePromptingMainMenu) {
    auto* splash = new SplashState();
    manager.PushState(splash);
    ASSERT_TRUE(log.Contains("SplashState created."));
    float t = 0.0f;
    const auto fader = [&] { return splash->GetFader()->material.color.a; };

    RunTo(manager, t, 0.5f);
    EXPECT_EQ(fader(), 1.0f);  // black until the first step
    RunTo(manager, t, 1.5f);
    EXPECT_EQ(fader(), 0.0f);
    EXPECT_EQ(splash->GetClearColor().r, 1.0f);
    const float logo = splash->GetPublisherLogo()->material.alpha;
    EXPECT_GT(logo, 0.5f);
    EXPECT_LT(logo, 1.0f);
    RunTo(manager, t, 4.7f);
    EXPECT_EQ(fader(), 0.0f);
    RunTo(manager, t, 5.25f);
    EXPECT_GT(fader(), 0.2f);
    EXPECT_LT(fader(), 1.0f);
    RunTo(manager, t, 6.45f);
    EXPECT_FALSE(splash->GetWater()->visible);

    // A key or the pause action changes nothing.
    keys[SDL_SCANCODE_ESCAPE] = 1;
    RunTo(manager, t, 6.55f);
    keys[SDL_SCANCODE_ESCAPE] = 0;
    EXPECT_EQ(manager.GetTop(), splash);
    EXPECT_NEAR(splash->GetClearColor().r, 21 / 255.0f, 1e-6f);
    EXPECT_NEAR(splash->GetClearColor().g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(splash->GetClearColor().b, 180 / 255.0f, 1e-6f);
    EXPECT_TRUE(splash->GetWater()->visible);
    EXPECT_FALSE(splash->GetPublisherLogo()->visible);
    EXPECT_TRUE(splash->GetContainer()->visible);

    RunTo(manager, t, 6.95f);
    const auto alive = [&] {
        int n = 0;
        for (Entity* child : splash->GetLogoEmitter()->children) {
            auto* particle = dynamic_cast<Particle*>(child);
            n += particle && !particle->dead;
        }
        return n;
    };
    EXPECT_EQ(alive(), 0);
    RunTo(manager, t, 7.1f);
    EXPECT_GT(alive(), 0);

    // A resize meanwhile: the fader still covers the window.
    WindowWidth = 200;
    WindowHeight = 100;
    RunTo(manager, t, 10.4f);
    EXPECT_EQ(splash->GetFader()->size, glm::vec2(250.0f, 125.0f));
    WindowWidth = 128;
    WindowHeight = 72;
    EXPECT_GT(splash->GetContainer()->scale.x, 0.05f);
    RunTo(manager, t, 11.3f);
    EXPECT_NEAR(splash->GetContainer()->scale.x, 0.0f, 1e-4f);
    RunTo(manager, t, 12.0f);
    EXPECT_EQ(fader(), 1.0f);

    RunTo(manager, t, 14.45f);
    EXPECT_EQ(manager.GetTop(), splash);
    RunTo(manager, t, 14.6f);
    ASSERT_NE(manager.GetTop(), nullptr);
    EXPECT_EQ(manager.GetTop()->GetName(), "MainMenuState");
    EXPECT_EQ(manager.GetStates().size(), 1u);
    EXPECT_FALSE(log.Contains("is missing"));
}

TEST_F(OpeningGlTest, TheCreditsRollThroughTheirPhasesAndFinishOnce) {
    auto* credits = new CreditsState();
    manager.PushState(credits);
    // Saved before anything shows.
    GameIO fromDisk("user/", "save");
    ASSERT_TRUE(fromDisk.Load());
    EXPECT_TRUE(fromDisk.GetBool("FACTORY4_FINISHED"));

    // Row places: the publisher's rows, the thanks, the legal notice and the
    // maker's image.
    const auto& rows = credits->GetRows();
    ASSERT_EQ(rows.size(), 35u + 23u);
    EXPECT_EQ(rows[1]->position, glm::vec2(-8.0f, 464.0f));
    EXPECT_EQ(rows[34]->position, glm::vec2(8.0f, 976.0f));
    EXPECT_EQ(rows[35]->position.y, 1120.0f - 16.0f);
    EXPECT_EQ(rows.back()->position.y, 1824.0f);
    EXPECT_EQ(credits->GetLegal()->position.y, 1920.0f);
    EXPECT_EQ(credits->GetMakerCredits()->position.y, 3124.0f);

    float t = 0.0f;
    struct Mark { float at; int phase; int card; bool column; };
    const Mark marks[] = {{0.1f, 0, 0, false},   {5.3f, 1, -1, false}, {6.1f, 2, 2, false}, {11.3f, 3, -1, false},
                          {12.1f, 4, 4, false},  {17.3f, 5, -1, false}, {18.1f, 6, -1, true}, {20.9f, 6, -1, true},
                          {21.1f, 7, -1, true}};
    for (const Mark& m : marks) {
        RunCreditsTo(manager, t, m.at);
        EXPECT_EQ(credits->GetPhase(), m.phase) << m.at;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(credits->GetCardSprite(i)->visible, m.card >= 0 && (i == m.card || i == m.card + 1)) << m.at << " card " << i;
        EXPECT_EQ(credits->GetContainer()->visible, m.column) << m.at;
    }
    RunCreditsTo(manager, t, 31.1f);
    EXPECT_NEAR(credits->GetScroll(), 404.0f, 2.1f);  // 40 px/s from 21 s

    // The maker's image stops at the centre line; 8 s later the fade.
    RunCreditsTo(manager, t, 21.0f + 3124.0f / 40.0f + 0.2f);
    EXPECT_EQ(credits->GetPhase(), 8);
    const float stopped = credits->GetMakerCredits()->position.y;
    EXPECT_NEAR(stopped, 0.0f, 1.0f);
    RunCreditsTo(manager, t, t + 7.9f);
    EXPECT_EQ(credits->GetPhase(), 9);
    EXPECT_EQ(credits->GetMakerCredits()->position.y, stopped);
    EXPECT_GT(credits->GetWater()->material.color.r, 0.99f);

    // A skip under the final fade: the notice, and the music fade's end
    // finishes nothing a second time.
    keys[SDL_SCANCODE_RETURN] = 1;
    RunCreditsTo(manager, t, t + 0.05f);
    keys[SDL_SCANCODE_RETURN] = 0;
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_NE(dynamic_cast<NotifyRevisitState*>(manager.GetTop()), nullptr);
    RunCreditsTo(manager, t, t + 13.0f);
    EXPECT_EQ(manager.GetStates().size(), 2u);
    ASSERT_TRUE(fromDisk.Load());
    EXPECT_TRUE(fromDisk.GetBool("REVISIT_UNLOCKED"));
}

TEST_F(OpeningGlTest, ASkipWithRevisitingUnlockedGoesStraightToTheMenu) {
    // Present but false still counts as unlocked.
    GameIO::GetInstance()->SetBool("REVISIT_UNLOCKED", false, true);
    auto* credits = new CreditsState();
    manager.PushState(credits);
    float t = 0.0f;
    // Well into the roll: the water's whitening is running when it goes.
    RunCreditsTo(manager, t, 21.0f + 3124.0f / 40.0f + 1.0f);
    ASSERT_EQ(credits->GetPhase(), 8);
    keys[SDL_SCANCODE_RETURN] = 1;
    RunCreditsTo(manager, t, t + 0.05f);
    keys[SDL_SCANCODE_RETURN] = 0;
    RunCreditsTo(manager, t, t + 3.0f);
    // The menu takes the credits' place; with nothing saved it then starts a
    // new game over itself.
    ASSERT_FALSE(manager.GetStates().empty());
    EXPECT_EQ(manager.GetStates().front()->GetName(), "MainMenuState");
    EXPECT_EQ(std::count_if(manager.GetStates().begin(), manager.GetStates().end(),
                            [](State* s) { return s->GetName() == "Credits" || dynamic_cast<CreditsState*>(s); }),
              0);
}

TEST_F(OpeningGlTest, MissingPicturesAreLeftOutAndTheOpeningStillRuns) {
    // A manifest without the opening's and the credits' pictures.
    WriteWholeFile(dir.File("empty.json"), "{\"textures\": []}");
    ResourceManager::GetInstance()->Release();
    ResourceManager::GetInstance()->ReadManifest(dir.File("empty.json"));
    auto* splash = new SplashState();
    manager.PushState(splash);
    float t = 0.0f;
    RunTo(manager, t, 8.0f, 0.1f);
    EXPECT_TRUE(log.Contains("Splash texture \"orq_logo\" is missing; its layer is left out."));
    EXPECT_FALSE(splash->GetPublisherLogo()->drawable);
    EXPECT_EQ(splash->GetPublisherLogo()->origin, glm::vec2(0.0f));
    splash->Draw();
    manager.Clear();

    auto* credits = new CreditsState();
    manager.PushState(credits);
    EXPECT_TRUE(log.Contains("Credits texture \"legal\" is missing; its image is left out."));
    RunTo(manager, t, t + 1.0f, 0.1f);
    credits->Draw();
    manager.Clear();
    ResourceManager::GetInstance()->Release();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
}

}  // namespace
