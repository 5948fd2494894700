// The final scene without a window: its construction, its file, its
// fixed timeline into the main menu, and the files it must live through.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/InputBindings.h"
#include "app/Tweener.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "items/TapeStream.h"
#include "scene/CameraPath.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/EndingTestSupport.h"
#include "ui/Transition.h"

namespace {

using FinalStateTest = EndingTest;

// Pushes the scene without stepping it, so the times in the tests below count from zero. The
// manager keeps the state; the pointer is good until the manager is cleared or moves on.
FinalState* Open(StateManager& manager) {
    auto* final = new FinalState();
    manager.PushState(final);
    return final;
}

TEST_F(FinalStateTest, TheShippedSceneIsBuiltInItsSteps) {
    FinalState* final = Open(manager);
    EXPECT_TRUE(log.Contains("CinemaState created."));
    EXPECT_TRUE(log.Contains("FinalState created."));
    EXPECT_EQ(final->GetName(), "FinalState");
    EXPECT_FALSE(final->IsPausable());
    EXPECT_EQ(final->GetInTransition(), nullptr);
    ASSERT_NE(final->GetOutTransition(), nullptr);
    EXPECT_FLOAT_EQ(final->GetOutTransition()->duration, 5.0f);

    SceneManager* scene = final->GetScene();
    // A quarter of pi, 45 degrees in radians.
    EXPECT_FLOAT_EQ(scene->camera3D.fieldOfView, 0.7853982f);
    EXPECT_FALSE(scene->camera3D.springEnabled);
    EXPECT_FALSE(scene->scanlinesOn || scene->displaceOn || scene->chromaOn || scene->noiseOn);
    EXPECT_FLOAT_EQ(scene->dofFocusStart, 5.0f);

    ASSERT_NE(final->GetTape(), nullptr);
    EXPECT_EQ(final->GetTape()->GetName(), "druv");
    ASSERT_NE(final->GetDeck(), nullptr);
    EXPECT_EQ(final->GetDeck()->GetTape(), final->GetTape());
    EXPECT_EQ(final->GetDeck()->position, glm::vec3(41.71f, 8.256f, -23.494f));
    EXPECT_FLOAT_EQ(final->GetDeck()->scale.x, 0.03467f);
    EXPECT_NE(std::find(scene->entities3D.begin(), scene->entities3D.end(), final->GetDeck()), scene->entities3D.end());
    EXPECT_NE(std::find(scene->entities3D.begin(), scene->entities3D.end(), final->GetRibbon()), scene->entities3D.end());

    // The file: its path visible, the blood pool at scale 0.
    ASSERT_NE(final->GetCameraPath(), nullptr);
    EXPECT_TRUE(final->GetCameraPath()->visible);
    ASSERT_NE(final->GetBloodPool(), nullptr);
    // The pool starts invisible at scale 0 and is grown by the timeline later; nothing has been
    // stepped yet.
    EXPECT_EQ(final->GetBloodPool()->scale, glm::vec3(0.0f));
    EXPECT_EQ(log.Text().find("was not found"), std::string::npos) << log.Text();
}

TEST_F(FinalStateTest, TheLastBloodPoolGrowsAndEmittersStaySilent) {
    // Two pools with the same model, told apart by x, so the test can see that the scene takes the
    // last one: its pool is at x 1. The focus range is the difference of the two values, 9 - 2 =
    // 7.
    resources.Write("final.json", R"({"bgColor": [10, 20, 30], "cameraPath": "ending/cam_final.json",
        "postprocess": {"DOF_focusStart": 2, "DOF_focusEnd": 9},
        "objects": [{"name": "ENTITY3D", "model": "bloodPool", "position": [0, 0, 0]},
                    {"name": "ENTITY3D", "model": "bloodPool", "position": [1, 0, 0]}],
        "emitters": [{"name": "dust", "position": [0, 1, 0], "stream": true}]})");
    FinalState* final = Open(manager);
    SceneManager* scene = final->GetScene();
    EXPECT_FLOAT_EQ(final->GetBackground().b, 30.0f / 255.0f);
    EXPECT_FLOAT_EQ(final->GetDofRange(), 7.0f);
    ASSERT_NE(final->GetBloodPool(), nullptr);
    EXPECT_EQ(final->GetBloodPool()->position.x, 1.0f);
    ASSERT_EQ(scene->particleEmitters.size(), 1u);
    Run(8.0f);
    // The file asks for a streaming emitter, yet after 8 s it must still be silent.
    EXPECT_FALSE(scene->particleEmitters[0]->emitting);
    EXPECT_GT(final->GetBloodPool()->scale.x, 0.0f);
    EXPECT_FALSE(final->GetBloodPool()->useFrustumCulling);
    // The pool that was not chosen must not grow along with the other; both share the model name,
    // so only the pointer separates them.
    for (Entity3D* e : scene->entities3D)
        if (e != final->GetBloodPool() && e->wantedModelName == "bloodPool") { EXPECT_EQ(e->scale, glm::vec3(0.0f)); }
    // The end of the focus is kept at a fixed distance from its start, so the range of 7 has to
    // hold after the timeline has run as well.
    EXPECT_FLOAT_EQ(scene->dofFocusEnd, scene->dofFocusStart + 7.0f);
}

// The fixed timeline, on the driven clock.
TEST_F(FinalStateTest, TheTimelineRunsToTheMenu) {
    // Two points 10 apart along x and otherwise alike make the camera easy to read: its x goes
    // from 0 at the start of the path to 10 at its end.
    resources.Write("line.json", R"({"cameraPath": [
        {"position": [0, 1, 0], "look": [0, 0, 1], "up": [1, 0, 0], "speed": 1, "free": false},
        {"position": [10, 1, 0], "look": [0, 0, 1], "up": [1, 0, 0], "speed": 1, "free": false}]})");
    resources.Write("final.json", R"({"bgColor": [0, 0, 0], "cameraPath": "ending/line.json"})");
    FinalState* final = Open(manager);
    Camera3D& camera = final->GetScene()->camera3D;
    TapeStream* ribbon = final->GetRibbon();
    Deck* deck = final->GetDeck();

    Run(0.1f);
    EXPECT_FALSE(ribbon->visible);
    EXPECT_FALSE(ribbon->active);
    EXPECT_EQ(camera.up, glm::vec3(1, 0, 0));  // the keyframe's
    // The look goal is the direction itself ahead of the point, not 50 times it.
    EXPECT_NEAR(camera.targetLookTarget.z, 1.0f, 1e-5f);
    // At 0.3 s the ribbon has to be on, while at 0.1 s it was still hidden and inactive.
    Run(0.2f);
    EXPECT_TRUE(ribbon->active);
    EXPECT_TRUE(ribbon->visible);
    // Escape, the pause action, opens nothing here.
    LoadInputBindings();
    // A placeholder takes the place of the real pause menu, so an opened menu would show as a
    // second state on the stack.
    State::SetPauseMenuMaker([](Framebuffer*) -> State* { return new PlaceholderState("PauseState", 0, 0, 0); });
    InputState* input = InputState::GetInstance();
    // Up before and down now is what makes this a fresh press and not a held key. The assertion
    // below makes sure the press is seen as the pause action, since otherwise an unopened menu
    // would prove nothing.
    input->keysBefore[SDL_SCANCODE_ESCAPE] = 0;
    input->keysNow[SDL_SCANCODE_ESCAPE] = 1;
    ASSERT_TRUE(IsInteractionActive(Interaction::PAUSE_GAME));
    Run(0.1f);
    // The key state and the maker are shared beyond this test, so both are put back before the
    // timeline goes on.
    input->keysNow[SDL_SCANCODE_ESCAPE] = 0;
    State::SetPauseMenuMaker(nullptr);
    EXPECT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(CountLogged("PauseState created."), 0);

    Run(5.0f);  // 5.4 s
    EXPECT_FALSE(deck->IsTrayClosed());
    EXPECT_FLOAT_EQ(final->GetPathClock(), 0.0f);
    EXPECT_NEAR(camera.targetPosition.x, 0.0f, 1e-4f);
    // The deck has come down to height 0 and levelled out by now, and the ribbon has to sit
    // exactly where the deck is.
    Run(0.2f);  // 5.6 s
    EXPECT_NEAR(deck->position.y, 0.0f, 0.05f);
    EXPECT_NEAR(deck->rotation.x, 0.0f, 0.01f);
    EXPECT_EQ(ribbon->position, deck->position);
    Run(2.0f);  // 7.6 s
    EXPECT_FLOAT_EQ(final->GetPathClock(), 10.0f);
    EXPECT_NEAR(camera.targetPosition.x, 10.0f, 1e-3f);
    EXPECT_NEAR(final->GetScene()->dofFocusStart, 13.5f, 1e-3f);

    Run(8.3f);  // 15.9 s
    EXPECT_EQ(CountLogged("MainMenuState created."), 0);
    // The menu is created between 15.9 and 16.1 s. The final scene stays on top meanwhile, because
    // its way out takes 5 s.
    Run(0.2f);
    EXPECT_EQ(CountLogged("MainMenuState created."), 1);
    EXPECT_EQ(manager.GetStates().back(), final);  // fading out
    // This leads to 21.3 s, past the end of the fade. The count must still be 1: the menu is made
    // once and not again during the fade.
    Run(5.2f);
    EXPECT_EQ(manager.GetStates().back()->GetName(), "MainMenuState");
    EXPECT_EQ(CountLogged("MainMenuState created."), 1);
}

// The blood pool's thirty-second tween and the deck's drop reach into the
// state and its scene; the scene goes at about 21 s.
TEST_F(FinalStateTest, NothingTheSceneTweensOutlivesIt) {
    FinalState* final = Open(manager);
    Run(6.0f);
    // The address is only a key for the tweener. It is taken while the scene lives and not read
    // through after the clearing, when the value it points at is gone.
    float* pool = final->GetBloodPoolScaleTarget();
    ASSERT_TRUE(Tweener::GetInstance()->IsTweening(pool));
    manager.Clear();
    EXPECT_FALSE(Tweener::GetInstance()->IsTweening(pool));
    // Steps the clock once more without the scene, when a leftover tween would write into freed
    // memory.
    Run(1.0f);
}

// A missing or damaged final file leaves the deck and the ribbon; the
// camera rests without a path, and the menu still comes.
TEST_F(FinalStateTest, DamagedFinalFilesAreLoggedAndTheMenuStillComes) {
    // Each row pairs a damaged file with a part of the message it must log. In the last one 1e300
    // is far beyond the largest float, about 3.4e38, and would turn into infinity if it were
    // simply converted.
    const struct {
        const char* what;
        std::string text;
        const char* logged;
    } cases[] = {
        {"missing", "", "cannot be read"},
        {"empty", " ", "cannot be read"},
        {"truncated", R"({"bgColor": [1, 2)", "cannot be read"},
        {"not an object", "[]", "is not a JSON object"},
        {"no path", R"({"bgColor": [1, 2, 3]})", "\"cameraPath\" is missing"},
        {"a path leaving res/json", R"({"bgColor": [1, 2, 3], "cameraPath": "../x.json"})", "not the name of a file under res/json"},
        {"a mistyped path", R"({"bgColor": [1, 2, 3], "cameraPath": 5})", "not the name of a file under res/json"},
        {"a short colour", R"({"bgColor": [1], "cameraPath": "ending/cam_final.json"})", "not three whole numbers"},
        {"no colour", R"({"cameraPath": "ending/cam_final.json"})", "\"bgColor\" is missing"},
        {"a number past a float", R"({"bgColor": [1, 2, 3], "fogDensity": 1e300})", "not a number a float can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resources.Write("final.json", c.text);
        manager.Clear();
        // The log keeps growing over the rows, so the menus made so far are counted first and each
        // row has to add exactly one.
        const int menus = CountLogged("MainMenuState created.");
        FinalState* final = Open(manager);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_NE(final->GetDeck(), nullptr);
        EXPECT_TRUE(std::isfinite(final->GetScene()->fogDensity));
        // Half a second more than the 16 s or so after which the menu appears, and well before the
        // fade is over; the clearing below then ends the scene in the middle of it.
        Run(16.5f, 0.1f);
        EXPECT_EQ(CountLogged("MainMenuState created."), menus + 1);
        manager.Clear();
    }
}

}  // namespace
