// The ending film without a window: its construction, its sections and the
// keys they take, the crossfade and the faded change, the finish into the
// credits, its free look, its timeline's edge cases on a driven clock, the
// faults it must not have and the damaged files it must live through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/CStatsAndAchievements.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "platform/steam_api.h"
#include "scene/CameraPath.h"
#include "scene/EvolveTexture.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "states/EndingTestSupport.h"
#include "ui/AudioSequencer.h"

namespace {

using EndingStateTest = EndingTest;

// Takes channels as fractions of one, so a file's 120 is expected as 120 / 255, and expects full
// opacity, since the colours in these files carry three channels.
void ExpectColour(const Color& c, float r, float g, float b) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// Skips entities already marked for removal, so a cube that a finished crossfade has given up no
// longer counts although it may still be in the list. With several of the model present the first
// in scene order is returned; null when there is none.
Entity3D* FirstOfModel(SceneManager* scene, const std::string& model) {
    for (Entity3D* e : scene->entities3D)
        if (e && !e->markedForRemoval && e->wantedModelName == model) return e;
    return nullptr;
}

// Opens the film on the files as shipped and checks what construction alone sets up, before a
// single update; the music is the part that waits for the first update.
TEST_F(EndingStateTest, TheShippedFilmIsBuiltInItsStepsAndTheMusicFollows) {
    EndingState* ending = OpenEnding();
    const std::vector<std::string> lines = log.Messages();
    const auto cinema = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("CinemaState created.") != std::string::npos; });
    const auto created = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("EndingState created.") != std::string::npos; });
    ASSERT_NE(cinema, lines.end());
    ASSERT_NE(created, lines.end());
    // Both iterators point into the same copy of the messages, so comparing them compares their
    // order: the base state reports itself before the ending does.
    EXPECT_LT(cinema, created);
    EXPECT_EQ(ending->GetName(), "EndingState");
    EXPECT_FALSE(ending->IsPausable());

    SceneManager* scene = ending->GetScene();
    EXPECT_FALSE(scene->scanlinesOn);
    // The 2D camera scales with the window's width against 1280: a window 640 wide would give a
    // zoom of 0.5.
    EXPECT_FLOAT_EQ(scene->camera2D.zoom, static_cast<float>(WindowWidth) / 1280.0f);
    // Compares addresses: the scene holds a pointer to the evolving image's own texture, so that
    // image has to stay in place for as long as the scene draws with it.
    EXPECT_EQ(scene->displacementTexture, &ending->GetEvolveTexture()->colorTexture);
    EXPECT_FLOAT_EQ(ending->GetEvolveTexture()->margin, 0.0f);
    EXPECT_EQ(ending->GetVoiceOver()->GetName(), "vo_sequences/sequence05");
    EXPECT_FALSE(ending->GetVoiceOver()->playing);

    // Seven listed, six read: Reels is listed twice and read once.
    EXPECT_EQ(ending->GetListing().names.size(), 7u);
    EXPECT_EQ(ending->GetListing().texts.size(), 6u);
    EXPECT_TRUE(ending->IsAutorun());
    EXPECT_EQ(ending->GetSectionIndex(), 0);
    ExpectColour(ending->GetBackground(), 120 / 255.0f, 150 / 255.0f, 170 / 255.0f);
    ASSERT_NE(ending->GetCameraPath(), nullptr);
    EXPECT_FALSE(ending->GetCameraPath()->visible);
    EXPECT_FLOAT_EQ(ending->GetStartHold(), 2.0f);
    // No music is asked for during construction; the state changes in the first update below.
    EXPECT_EQ(AudioManager::GetInstance()->GetMusicState(), 0);
    EXPECT_EQ(log.Text().find("was not found"), std::string::npos) << log.Text();

    Run(0.1f);
    EXPECT_EQ(AudioManager::GetInstance()->GetMusicState(), EndingState::kEndingMusic);
    EXPECT_FLOAT_EQ(ending->GetSectionClock(), 0.0f);  // still held
}

// Every section file's text is read at construction: the film plays on
// when its files are gone from the disk.
TEST_F(EndingStateTest, SectionsPlayFromTheTextsReadAtConstruction) {
    // A path lasting one second. With the two seconds of start hold the first section ends about 3
    // s after opening, which is where the many runs of 3.1 and 3.2 s come from.
    resources.Path("p1.json", 1.0f);
    Film({{"A.json", "p1.json", ""}, {"B.json", "p1.json", "", 200}, {"A.json", "p1.json", ""}});
    EndingState* ending = OpenEnding();
    EXPECT_EQ(ending->GetListing().texts.size(), 2u);
    // From here a second read of either file would find no JSON in it, and the section would be
    // logged as skipped; the third entry, A again, has to come from the kept text.
    resources.Write("A.json", "");
    resources.Write("B.json", "");
    Run(3.2f);
    EXPECT_EQ(ending->GetSectionIndex(), 1);
    EXPECT_TRUE(ending->IsCrossfadeActive());
    // The start hold belongs to the first section, so B lasts just its path's second and ends
    // about 4 s in; 3.2 + 1.2 = 4.4 s lands in the third section.
    Run(1.2f);
    EXPECT_EQ(ending->GetSectionIndex(), 2);
    EXPECT_EQ(CountLogged("skipped"), 0) << log.Text();
}

// The keys of a section and the ones it leaves to the scene: values carry
// over from section to section.
TEST_F(EndingStateTest, ASectionTakesItsKeysAndLeavesTheRestAsTheyWere) {
    // A sets nearly everything, B sets no scene values and C sets two, so a value that B or C
    // resets by itself shows up as a difference from A's.
    resources.Path("p1.json", 1.0f);
    Film({{"A.json", "p1.json",
           R"("fogDensity": 0.25, "fogHeightStart": 3, "fogHeightFalloff": 7.5, "fogColor": [255, 0, 0],
              "postprocess": {"DOF_focusStart": 4, "DOF_focusEnd": 10, "Evolve_size": 32, "Evolve_freq": 0.5,
                              "Evolve_fade": 2, "Evolve_mode": 3, "Kaleido_enabled": false,
                              "Kaleido_invert": true, "Kaleido_steps": 9})"},
          {"B.json", "p1.json", R"("fadeOut": true, "postprocess": {})"},
          {"C.json", "p1.json", R"("fogHeightStart": 11, "postprocess": {"CSB_brightness": 0.5})"}});
    EndingState* ending = OpenEnding();
    SceneManager* scene = ending->GetScene();
    EXPECT_FLOAT_EQ(scene->fogDensity, 0.25f);
    EXPECT_FLOAT_EQ(scene->fogStartHeight, 3.0f);
    EXPECT_FLOAT_EQ(scene->fogFalloffHeight, 7.5f);
    ExpectColour(scene->fogColor, 1.0f, 0.0f, 0.0f);
    // The range is the distance between the two focus keys, 10 - 4 = 6, and not the end value
    // itself.
    EXPECT_FLOAT_EQ(ending->GetDofRange(), 6.0f);
    const EvolveTexture* evolve = ending->GetEvolveTexture();
    EXPECT_FLOAT_EQ(evolve->size, 32.0f);
    EXPECT_FLOAT_EQ(evolve->interval, 0.5f);
    EXPECT_FLOAT_EQ(evolve->fadeRate, 2.0f);
    EXPECT_EQ(evolve->mode, 3);
    // Only its presence counts.
    EXPECT_FLOAT_EQ(scene->kaleidoscopeAmount, 1.0f);
    EXPECT_TRUE(scene->kaleidoscopeInvert);
    EXPECT_EQ(scene->kaleidoscopeSteps, 9);
    // The first section has no earlier camera position to join on to, so its path stays where the
    // file puts it.
    EXPECT_EQ(ending->GetPathOffset(), glm::vec3(0.0f));

    // B (crossfaded in) leaves fog and evolve as A set them.
    Run(3.1f);
    ASSERT_EQ(ending->GetSectionIndex(), 1);
    EXPECT_FLOAT_EQ(scene->fogDensity, 0.25f);
    EXPECT_FLOAT_EQ(scene->fogStartHeight, 3.0f);
    EXPECT_EQ(evolve->mode, 3);
    // C after B's fade through black, without "fadeIn": at its own brightness.
    Run(3.2f);
    // B's path ends about 4 s in and its fade to black takes two seconds, so C is built at about 6
    // s; the runs so far add up to 6.3 s.
    ASSERT_EQ(ending->GetSectionIndex(), 2);
    EXPECT_FLOAT_EQ(scene->fogStartHeight, 11.0f);
    EXPECT_FLOAT_EQ(scene->fogDensity, 0.25f);
    // The fade left the picture black. Without a fade-in, C's own CSB_brightness has to replace
    // that at once, or the section would stay dark.
    EXPECT_FLOAT_EQ(scene->colorBalanceBrightness, 0.5f);
}

// Follows one crossfade from its start through its middle to its end. B's path lasts 20 s, so the
// section does not end while the ten seconds of blending run, and the backgrounds 0 and 255 make
// the blended red equal to the progress.
TEST_F(EndingStateTest, ACrossfadeBlendsTheScenesAndCommitsItsRowsAtTheEnd) {
    resources.Path("p1.json", 1.0f);
    resources.Path("p20.json", 20.0f);
    Film({{"A.json", "p1.json", R"("fogDensity": 0.1, "postprocess": {"CSB_contrast": 1.0, "Chroma_magnitude": 1.0, "Noise_alpha": 0.0})", 0},
          {"B.json", "p20.json", R"("fogDensity": 0.5, "postprocess": {"CSB_contrast": 2.0, "Chroma_magnitude": 5.0, "Noise_alpha": 1.0})", 255}});
    EndingState* ending = OpenEnding();
    SceneManager* scene = ending->GetScene();
    // Old cube and light are picked up before the change, while they are the scene's only ones; at
    // the end the light's pointer is just compared and not followed.
    Entity3D* oldCube = FirstOfModel(scene, "cube");
    ASSERT_NE(oldCube, nullptr);
    PointLight* oldLight = scene->pointLights.at(0);
    Run(3.1f);
    ASSERT_TRUE(ending->IsCrossfadeActive());
    ASSERT_EQ(ending->GetSectionIndex(), 1);
    // The new section starts where the camera is: its path moved there.
    EXPECT_NEAR(ending->GetPathOffset().x, 1.0f, 0.05f);
    ASSERT_EQ(ending->GetNewRoots().size(), 1u);
    Entity3D* newCube = ending->GetNewRoots()[0];
    // The new section's objects move by the same offset as its path: the cube stands at 1 in its
    // file and so ends up near 2, in the same place relative to the camera's path.
    EXPECT_NEAR(newCube->position.x, 1.0f + ending->GetPathOffset().x, 1e-4f);
    EXPECT_EQ(ending->GetPreviousLights().size(), 1u);
    EXPECT_EQ(ending->GetNewLights().size(), 1u);

    Run(5.0f);
    // The progress is read back and the blended values are checked against it, so the test does
    // not depend on the exact frame the crossfade began. At a progress of 0.5 the fog density
    // would be 0.1 + 0.4 * 0.5 = 0.3, and both cubes would have an alpha of 0.5.
    const float p = ending->GetCrossfadeProgress();
    EXPECT_GT(p, 0.3f);
    EXPECT_LT(p, 0.7f);
    EXPECT_NEAR(ending->GetBackground().r, p, 0.02f);
    EXPECT_NEAR(scene->fogDensity, 0.1f + 0.4f * p, 0.01f);
    EXPECT_NEAR(oldCube->material.alpha, 1.0f - p, 0.02f);
    EXPECT_NEAR(newCube->material.alpha, p, 0.02f);
    EXPECT_NEAR(oldLight->factor, 1.0f - p, 0.02f);

    // With the 5 s before it this passes the crossfade's ten seconds, so the end values are
    // committed and the old section's objects are let go.
    Run(5.5f);
    EXPECT_FALSE(ending->IsCrossfadeActive());
    EXPECT_FLOAT_EQ(ending->GetBackground().r, 1.0f);  // committed
    EXPECT_FLOAT_EQ(scene->fogDensity, 0.5f);
    EXPECT_FLOAT_EQ(scene->colorBalanceContrast, 2.0f);
    // Chroma is no committed row: it stays where the last blend left it.
    EXPECT_GT(scene->chromaMagnitude, 4.9f);
    EXPECT_LT(scene->chromaMagnitude, 5.0f);
    EXPECT_TRUE(ending->GetPreviousRoots().empty());
    EXPECT_EQ(FirstOfModel(scene, "cube"), newCube);  // the old one is gone
    ASSERT_EQ(scene->pointLights.size(), 1u);
    EXPECT_NE(scene->pointLights[0], oldLight);
}

// The path ends about 3 s in and the fade runs until about 11 s. The first two runs reach 10.6 s,
// still short of black, and the third reaches 11.6 s, past the change. The section's own fadeOut
// does not matter here, as no section follows it.
TEST_F(EndingStateTest, TheFinishFadesForEightSecondsIntoTheCreditsOnce) {
    resources.Path("p1.json", 1.0f);
    Film({{"A.json", "p1.json", R"("fadeOut": true)"}});
    EndingState* ending = OpenEnding();
    Run(3.1f);
    EXPECT_TRUE(ending->IsFinishing());
    EXPECT_TRUE(ending->IsAdvanceLocked());
    Run(7.5f);
    EXPECT_GT(ending->GetScene()->colorBalanceBrightness, 0.0f);
    EXPECT_EQ(CountLogged("CreditsState created."), 0);
    Run(1.0f);
    EXPECT_EQ(CountLogged("CreditsState created."), 1);
    // One more second shows that the finish does not fire again once the credits have been made.
    Run(1.0f);
    EXPECT_EQ(CountLogged("CreditsState created."), 1);
    // The credits take the ending's place in the stack instead of lying on top of it, so the
    // ending pointer must not be used from here on.
    ASSERT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(manager.GetStates()[0]->GetName(), "CreditsState");
}

// Overrides just the start-up call, which is enough for the stats client to initialize without a
// Steam client running.
struct OfflineSteam : SteamBackend {
    bool Init() override { return true; }
};

// The flag goes up when the section listed as FinalForest.json is reached. A plain section comes
// first, so the flag can be seen down after opening and up after the change at about 3 s.
TEST_F(EndingStateTest, TheForestRaisesRewindWithTheStatsClient) {
    OfflineSteam steam;
    SteamAPI_SetBackend(&steam);
    ASSERT_TRUE(CStatsAndAchievements::Initialize());
    resources.Path("p1.json", 1.0f);
    Film({{"A.json", "p1.json", ""}, {"FinalForest.json", "p1.json", ""}});
    OpenEnding();
    EXPECT_FALSE(StatsClient->IsFlagRaised(ACH_REWIND));
    Run(3.1f);
    EXPECT_TRUE(StatsClient->IsFlagRaised(ACH_REWIND));
    // The stats client goes before the API it was started on, and the backend pointer is cleared
    // last; the backend lives on this function's stack, so the pointer must not outlast the test.
    CStatsAndAchievements::Shutdown();
    SteamAPI_Shutdown();
    SteamAPI_SetBackend(nullptr);
    // Without it the film goes on the same.
    manager.Clear();
    OpenEnding();
    // Reaches the forest again, now with the stats client shut down. Nothing is expected
    // afterwards: getting through the change is the check.
    Run(3.1f);
}

TEST_F(EndingStateTest, FreeLookTurnsWithTheMouseAndASnapPlacesTheCamera) {
    resources.Path("free.json", 5.0f, true);
    Film({{"A.json", "free.json", ""}});
    EndingState* ending = OpenEnding();
    Camera3D& camera = ending->GetScene()->camera3D;
    // Snapped to the path's start at load.
    EXPECT_EQ(camera.position, glm::vec3(0, 1, 0));
    EXPECT_EQ(camera.lookTarget, glm::vec3(0, 1, 1));
    InputState* input = InputState::GetInstance();
    input->previousMousePosition = glm::vec2(100, 100);
    input->mousePosition = glm::vec2(200, 100);
    ending->UpdateCamera(false);
    // A move of 100 pixels to the right turns the view by half a radian, which is 0.005 a pixel.
    EXPECT_NEAR(ending->GetLookYaw(), 0.5f, 1e-5f);
    // The look direction is the target minus the camera's position. Yaw is measured from the x
    // axis towards z, hence cosine in x and sine in z.
    const glm::vec3 d = camera.targetLookTarget - camera.position;
    EXPECT_NEAR(d.x, std::cos(0.5f), 1e-4f);
    EXPECT_NEAR(d.z, std::sin(0.5f), 1e-4f);
    input->previousMousePosition = glm::vec2(0, 0);
    input->mousePosition = glm::vec2(0, 10000);
    ending->UpdateCamera(false);
    // Moving the mouse down lowers the pitch, and a move of 10000 pixels runs into the limit: 0.98
    // of a quarter turn, a little short of straight down.
    EXPECT_FLOAT_EQ(ending->GetLookPitch(), -1.5393804f);
    // The input state is a singleton that outlives this test; equal positions leave no mouse
    // movement behind in it.
    input->mousePosition = input->previousMousePosition;
}

// The timeline's edge cases, each a film of its own run on the driven
// clock.
TEST_F(EndingStateTest, TheTimelineHoldsItsEdgeCases) {
    // One film and its checks. The files are written before the ending is opened, because
    // construction reads them; the check then drives the clock and reads the state through the
    // fixture it is handed.
    struct Case {
        const char* what;
        std::function<void(EndingResources&)> files;
        std::function<void(EndingState*, EndingTest&)> check;
    };
    // Returns a function that writes the film when its case runs, not when the table is built.
    // Sections and extra listing text are captured by copy, since the arguments are gone by then.
    auto film = [this](std::vector<SectionFile> sections, std::string listingExtra = "") {
        return [this, sections, listingExtra](EndingResources& r) {
            r.Path("p1.json", 1.0f);
            r.Path("p0.json", 0.0f);
            r.Path("p5.json", 5.0f);
            Film(sections, listingExtra);
        };
    };
    const std::vector<Case> cases = {
        {"one section: the finish follows, never a crossfade", film({{"A.json", "p1.json", ""}}),
         [](EndingState* e, EndingTest& t) {
             // The log is shared by all the cases, so the credits are counted against the number
             // already there.
             const int credits = t.CountLogged("CreditsState created.");
             bool crossfaded = false;
             // Leaves the loop once the credits have replaced the film; the comparison comes
             // first, so the ending is not touched after that. 400 frames are 13.3 s, enough for 2
             // s of hold, 1 s of path and 8 s of fade.
             for (int i = 0; i < 400 && t.manager.GetStates()[0] == e; ++i) {
                 crossfaded |= e->IsCrossfadeActive();
                 t.Run(1.0f / 30.0f);
             }
             EXPECT_FALSE(crossfaded);
             EXPECT_EQ(t.CountLogged("CreditsState created."), credits + 1);
         }},
        {"the last section's fade out is ignored", film({{"A.json", "p1.json", ""}, {"B.json", "p1.json", R"("fadeOut": true)"}}),
         [](EndingState* e, EndingTest& t) {
             // Hold and two paths add up to 4 s. At 4.2 s a fade through black would leave the
             // finish flag down, so the flag tells the two endings of a section apart.
             t.Run(4.2f);
             EXPECT_EQ(e->GetSectionIndex(), 1);
             EXPECT_TRUE(e->IsFinishing());
         }},
        {"a path of no duration ends on the first update, held or not",
         film({{"A.json", "p0.json", ""}, {"B.json", "p1.json", ""}}),
         [](EndingState* e, EndingTest& t) {
             // A single frame, far inside the two seconds of start hold, is enough to move on.
             t.Run(1.0f / 30.0f);
             EXPECT_EQ(e->GetSectionIndex(), 1);
             EXPECT_TRUE(e->IsCrossfadeActive());
         }},
        {"a fade-in delay without a fade-in holds the clock",
         film({{"A.json", "p5.json", R"("fadeInDelay": 3.0)"}}),
         [](EndingState* e, EndingTest& t) {
             // The longer of the start hold and the delay counts, not their sum: the clock starts
             // at 3 s, not at 5 s. So it stands still at 2.9 s and runs at 3.2 s.
             t.Run(2.9f);
             EXPECT_FLOAT_EQ(e->GetSectionClock(), 0.0f);
             EXPECT_FLOAT_EQ(e->GetScene()->colorBalanceBrightness, 1.0f);
             t.Run(0.3f);
             EXPECT_GT(e->GetSectionClock(), 0.0f);
         }},
        {"the first section waits for the start hold when its delay is shorter",
         film({{"A.json", "p5.json", R"("fadeIn": true, "fadeInDelay": 1.0)"}}),
         [](EndingState* e, EndingTest& t) {
             // The delay of 1 s starts the fade-in, but the path waits out the full 2 s of hold;
             // the clock is still at zero at 1.9 s and running at 2.2 s.
             t.Run(1.9f);
             EXPECT_FLOAT_EQ(e->GetSectionClock(), 0.0f);
             EXPECT_GT(e->GetScene()->colorBalanceBrightness, 0.0f);  // the fade-in began at 1 s
             t.Run(0.3f);
             EXPECT_GT(e->GetSectionClock(), 0.0f);
         }},
        {"a scale of 0.01 shrinks the previous scene without fading it",
         film({{"A.json", "p1.json", ""}, {"B.json", "p5.json", R"("scalePreviousSceneTo": 0.01)"}}),
         [](EndingState* e, EndingTest& t) {
             t.Run(0.1f);
             Entity3D* old = FirstOfModel(e->GetScene(), "cube");
             ASSERT_NE(old, nullptr);
             ASSERT_FALSE(e->GetScene()->pointLights.empty());
             PointLight* light = e->GetScene()->pointLights[0];
             const float inverse = light->invRadius;
             // Asks for the second section directly instead of waiting for the first to end, so
             // the values can be read right after the scaling, before any further update.
             e->LoadSection(1, true);
             EXPECT_NEAR(old->position.x, 0.01f, 1e-6f);
             EXPECT_NEAR(old->scale.x, 0.01f, 1e-6f);
             EXPECT_NEAR(light->radius, 0.1f, 1e-6f);
             // The scaling changes the radius and leaves its stored inverse as it was, so after it
             // the two no longer belong together; code that reads invRadius still gets the
             // unscaled light.
             EXPECT_FLOAT_EQ(light->invRadius, inverse);
             // Target and position are equal, so the camera does not glide to its new place.
             EXPECT_EQ(e->GetScene()->camera3D.targetPosition, e->GetScene()->camera3D.position);
             EXPECT_TRUE(e->GetNewRoots().empty());
             t.Run(5.0f);
             EXPECT_FLOAT_EQ(old->material.alpha, 1.0f);
             EXPECT_NEAR(old->position.x, 0.01f, 1e-6f);
         }},
        {"a crossfade restarted mid-way starts from the values shown",
         film({{"A.json", "p1.json", "", 0}, {"B.json", "p1.json", "", 255}, {"C.json", "p5.json", "", 0}}),
         [](EndingState* e, EndingTest& t) {
             t.Run(3.1f);
             ASSERT_EQ(e->GetSectionIndex(), 1);
             t.Run(1.0f);
             ASSERT_EQ(e->GetSectionIndex(), 2);
             // B's crossfade from black to white is about one of its ten seconds old when C
             // starts, so roughly 0.1 is on show. Starting from B's own white instead would make
             // the picture jump to 1.
             const float shown = e->GetBackground().r;
             EXPECT_GT(shown, 0.0f);
             EXPECT_LT(shown, 0.2f);
             // A's and B's cubes; B's path went with the new one's arrival.
             EXPECT_EQ(e->GetPreviousRoots().size(), 2u);
             t.Run(10.5f);
             EXPECT_FALSE(e->IsCrossfadeActive());
             EXPECT_FLOAT_EQ(e->GetBackground().r, 0.0f);
         }},
        {"the voice begins exactly when the seventh section is built",
         film({{"S0.json", "p1.json", ""}, {"S1.json", "p0.json", ""}, {"S2.json", "p0.json", ""}, {"S3.json", "p0.json", ""},
               {"S4.json", "p0.json", ""}, {"S5.json", "p1.json", ""}, {"S6.json", "p1.json", ""}}),
         [](EndingState* e, EndingTest& t) {
             // The paths of no duration hurry the film through the middle sections, so the seventh
             // comes well within the 300 frames. Checking on every frame catches a voice that
             // starts too early as well as one that is late.
             bool reached = false;
             for (int i = 0; i < 300 && !reached; ++i) {
                 t.Run(1.0f / 30.0f);
                 reached = e->GetSectionIndex() == 6;
                 EXPECT_EQ(e->GetVoiceOver()->playing, reached) << e->GetSectionIndex();
             }
             EXPECT_TRUE(reached);
         }},
        {"six sections have no voice",
         film({{"S0.json", "p1.json", ""}, {"S1.json", "p0.json", ""}, {"S2.json", "p0.json", ""}, {"S3.json", "p0.json", ""},
               {"S4.json", "p0.json", ""}, {"S5.json", "p1.json", ""}}),
         [](EndingState* e, EndingTest& t) {
             // This film ends with section index 5, so the voice must stay silent right up to the
             // credits.
             const int credits = t.CountLogged("CreditsState created.");
             for (int i = 0; i < 600 && t.manager.GetStates()[0] == e; ++i) {
                 EXPECT_FALSE(e->GetVoiceOver()->playing);
                 t.Run(1.0f / 30.0f);
             }
             EXPECT_EQ(t.CountLogged("CreditsState created."), credits + 1);
         }},
        {"autorun false keeps the first section", film({{"A.json", "p1.json", ""}, {"B.json", "p1.json", ""}}, R"(, "autorun": false)"),
         [](EndingState* e, EndingTest& t) {
             EXPECT_FALSE(e->IsAutorun());
             // Twenty seconds would be enough for both sections and the finish; without autorun
             // the section clock does not even start.
             t.Run(20.0f, 0.1f);
             EXPECT_EQ(e->GetSectionIndex(), 0);
             EXPECT_FLOAT_EQ(e->GetSectionClock(), 0.0f);
         }},
        {"a scale of 1.00000 fades, 1.0001 scales",
         film({{"A.json", "p1.json", ""}, {"B.json", "p1.json", R"("scalePreviousSceneTo": 1.00000)"},
               {"C.json", "p5.json", R"("scalePreviousSceneTo": 1.0001)"}}),
         [](EndingState* e, EndingTest& t) {
             // The first section's cube. It is still in the scene when C arrives, because B's
             // crossfade is then just a second old, so one object shows both the fade and the
             // scaling.
             Entity3D* old = FirstOfModel(e->GetScene(), "cube");
             ASSERT_NE(old, nullptr);
             t.Run(3.1f);
             EXPECT_EQ(e->GetNewRoots().size(), 1u);
             t.Run(0.5f);
             EXPECT_LT(old->material.alpha, 1.0f);
             EXPECT_FLOAT_EQ(old->position.x, 1.0f);
             t.Run(0.6f);
             ASSERT_EQ(e->GetSectionIndex(), 2);
             EXPECT_TRUE(e->GetNewRoots().empty());
             // Even a factor this close to one takes the scaling way: the cube moves from 1 to
             // 1.0001, and no new roots are fading in.
             EXPECT_NEAR(old->position.x, 1.0001f, 1e-6f);
         }},
    };
    // A failed assertion inside a check leaves just that check, so the state is still cleared and
    // the remaining cases run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.files(resources);
        manager.Clear();
        EndingState* ending = OpenEnding();
        c.check(ending, *this);
        manager.Clear();
    }
}

// A faded change while a crossfade runs (a section crossfaded in that ends,
// with its fade through black, within the crossfade's ten seconds) ends the
// crossfade before it clears the scene.
TEST_F(EndingStateTest, AFadedChangeEndsTheCrossfadeBeforeItClearsTheScene) {
    resources.Path("p1.json", 1.0f);
    resources.Path("p5.json", 5.0f);
    Film({{"A.json", "p1.json", ""}, {"B.json", "p1.json", R"("fadeOut": true)"}, {"C.json", "p5.json", R"("fadeIn": true)"}});
    EndingState* ending = OpenEnding();
    Run(3.1f);
    ASSERT_TRUE(ending->IsCrossfadeActive());
    // B ends about 4 s in and its two seconds of fade end at about 6 s, some 3 s into a crossfade
    // of ten; the total here is 6.3 s.
    Run(3.2f);
    ASSERT_EQ(ending->GetSectionIndex(), 2);
    EXPECT_FALSE(ending->IsCrossfadeActive());
    EXPECT_TRUE(ending->GetPreviousRoots().empty());
    EXPECT_TRUE(ending->GetNewRoots().empty());
    EXPECT_TRUE(ending->GetPreviousLights().empty());
    EXPECT_TRUE(ending->GetNewEmitters().empty());
    // The old crossfade's completion never comes.
    Run(8.0f);
    // The crossfade would have completed about 13 s in, and the clock now stands at 14.3 s. The
    // one light is C's: a late completion working on the old lists would have disturbed it.
    EXPECT_EQ(ending->GetScene()->pointLights.size(), 1u);
}

// A section crossfaded in that ends within the crossfade's ten seconds:
// its fade through black, or the finish, darkens the picture from its start
// and all the way, though the crossfade blends the brightness too.
TEST_F(EndingStateTest, AFadeDarkensThePictureWhileACrossfadeRuns) {
    const struct {
        const char* what;
        std::vector<SectionFile> film;
        int fadeFrames;  // the fade's length at 30 frames a second
    } cases[] = {
        {"a fade through black", {{"A.json", "p1.json", ""}, {"B.json", "p1.json", R"("fadeOut": true)"}, {"C.json", "p5.json", ""}}, 60},
        // The crossfade ends five seconds into the eight of the finish.
        {"the finish", {{"A.json", "p1.json", ""}, {"B.json", "p5.json", ""}}, 240},
    };
    resources.Path("p1.json", 1.0f);
    resources.Path("p5.json", 5.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Film(c.film);
        manager.Clear();
        EndingState* ending = OpenEnding();
        const float* brightness = &ending->GetScene()->colorBalanceBrightness;
        // Stepping frame by frame stops right where the fade begins, as the advance is locked from
        // then on. The bound of 600 frames keeps a film that never gets there from hanging the
        // test.
        for (int i = 0; i < 600 && !ending->IsAdvanceLocked(); ++i) Run(1.0f / 30.0f);
        ASSERT_TRUE(ending->IsAdvanceLocked());
        ASSERT_TRUE(ending->IsCrossfadeActive());
        const int section = ending->GetSectionIndex();
        float last = *brightness;
        // Stops two frames short of the fade's length, since at its end a new section brings its
        // own brightness or the credits replace the ending, whose scene the brightness pointer
        // leads into.
        for (int i = 0; i + 2 < c.fadeFrames && ending->GetSectionIndex() == section; ++i) {
            Run(1.0f / 30.0f);
            // Half-way it is half as bright; it never rises again.
            if (i == c.fadeFrames / 2) { EXPECT_LT(*brightness, 0.75f); }
            // The small allowance is for rounding; a real rise would mean that the crossfade's
            // blend had overwritten the fade.
            EXPECT_LE(*brightness, last + 1e-6f) << i;
            last = *brightness;
        }
        // Two of 60 frames are left of an even fade, about 0.03 of the brightness, so the picture
        // must be nearly black by now.
        EXPECT_LT(last, 0.1f);
        manager.Clear();
    }
}

// The fade-in's brightness tween and the crossfade target the scene; the
// evolving image's framebuffer goes with the film.
TEST_F(EndingStateTest, NothingTheFilmTweensOutlivesIt) {
    resources.Path("p5.json", 5.0f);
    Film({{"A.json", "p5.json", R"("fadeIn": true, "fadeInDelay": 1.0)"}});
    EndingState* ending = OpenEnding();
    float* brightness = &ending->GetScene()->colorBalanceBrightness;
    // Makes sure there is a tween to lose; otherwise the check after clearing would pass without
    // proving anything.
    ASSERT_TRUE(Tweener::GetInstance()->IsTweening(brightness));
    const GLuint evolveName = ending->GetEvolveTexture()->name;
    ASSERT_NE(evolveName, 0u);
    gl.keepCalls = true;
    // Throws away the calls recorded so far, so that what is taken after clearing comes from the
    // film's destruction.
    gl.Take();
    manager.Clear();
    // The scene is gone by now; its address serves as the key to look the tween up and is not
    // read.
    EXPECT_FALSE(Tweener::GetInstance()->IsTweening(brightness));
    // The framebuffer binds itself to let go of its images as it goes.
    const std::vector<std::string> calls = gl.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BindFramebuffer(36160, " + std::to_string(evolveName) + ")"),
              calls.end());
    gl.keepCalls = false;
    // Runs past the moment the fade-in would have begun, at 1 s, so a tween left behind would
    // write into the scene that has been freed.
    Run(3.0f);
}

// Damaged files are logged; the film skips what it cannot play, and with
// nothing left ends in the credits.
TEST_F(EndingStateTest, DamagedFilesAreLoggedAndSkipped) {
    // A complete section with the three keys that may not be missing; the damaged ones below each
    // lack or spoil something of it.
    const std::string good = R"({"bgColor": [1, 2, 3], "postprocess": {}, "cameraPath": "ending/p1.json"})";
    struct Case {
        const char* what;
        std::string listing;
        std::string section;  // written as X.json
        const char* logged;
        bool plays;  // a section is shown (else the credits follow at once)
    };
    // Lists the damaged section first and a good one after it, so skipping X still leaves G to
    // play.
    const std::string listX = R"({"sections": ["X.json", "G.json"]})";
    const std::vector<Case> cases = {
        {"a missing listing", "", good, "cannot be read", false},
        {"an empty listing", " ", good, "cannot be read", false},
        {"a truncated listing", R"({"sections": ["X.js)", good, "cannot be read", false},
        {"a listing that is no object", "[1, 2]", good, "is not a JSON object", false},
        {"sections that are no array", R"({"sections": "X.json"})", good, "is not an array", false},
        {"no sections", R"({"sections": []})", good, "lists no sections", false},
        {"a mistyped autorun", R"({"sections": ["X.json"], "autorun": "no"})", good, "\"autorun\" is not true or false", true},
        {"a name that is no string", R"({"sections": [7, "G.json"]})", good, "not a name", true},
        {"a name leading up", R"({"sections": ["../X.json", "G.json"]})", good, "not a plain file name", true},
        {"a name in a folder", R"({"sections": ["sub/X.json", "G.json"]})", good, "not a plain file name", true},
        {"a name without .json", R"({"sections": ["X", "G.json"]})", good, "not a plain file name", true},
        {"a missing section", R"({"sections": ["Y.json", "G.json"]})", good, "missing or empty", true},
        {"an empty section", listX, " ", "not valid JSON", true},
        {"a truncated section", listX, R"({"bgColor": [1, 2)", "not valid JSON", true},
        {"a section that is no object", listX, "[]", "not a JSON object", true},
        {"no bgColor", listX, R"({"postprocess": {}, "cameraPath": "ending/p1.json"})", "\"bgColor\" is missing", true},
        {"no postprocess", listX, R"({"bgColor": [1, 2, 3], "cameraPath": "ending/p1.json"})", "\"postprocess\" is missing", true},
        {"a postprocess that is no object", listX, R"({"bgColor": [1, 2, 3], "postprocess": 3, "cameraPath": "ending/p1.json"})",
         "\"postprocess\" is not an object", true},
        {"no cameraPath", listX, R"({"bgColor": [1, 2, 3], "postprocess": {}})", "\"cameraPath\" is missing", true},
        {"a cameraPath leaving res/json", listX, R"({"bgColor": [1, 2, 3], "postprocess": {}, "cameraPath": "../../etc/passwd"})",
         "is not the name of a file under res/json", true},
        {"an absolute cameraPath", listX, R"({"bgColor": [1, 2, 3], "postprocess": {}, "cameraPath": "/etc/hosts"})",
         "is not the name of a file under res/json", true},
        {"only bad sections left", R"({"sections": ["X.json"]})", R"({"bgColor": [1, 2, 3]})", "no playable section", false},
    };
    resources.Path("p1.json", 1.0f);
    resources.Write("G.json", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resources.Write("listing.json", c.listing);
        resources.Write("X.json", c.section);
        manager.Clear();
        // Several cases expect the same wording and share one log, so a message counts only if the
        // number of its kind has grown.
        const int before = CountLogged(c.logged);
        const int creditsBefore = CountLogged("CreditsState created.");
        EndingState* ending = OpenEnding();
        EXPECT_GT(CountLogged(c.logged), before) << log.Text();
        // A camera path exists just when some section could be built, which makes it the sign that
        // the film plays.
        EXPECT_EQ(ending->GetCameraPath() != nullptr, c.plays);
        Run(0.1f);
        // With nothing to play the credits come within 0.1 s, without the eight seconds of fade.
        if (!c.plays) { EXPECT_EQ(CountLogged("CreditsState created."), creditsBefore + 1); }
        manager.Clear();
    }
}

// Colours too short are kept, numbers past a float are refused, and a
// listing of ten thousand entries is read once and played on.
TEST_F(EndingStateTest, DamagedValuesKeepTheSceneAndLongListingsPlay) {
    // Each bad value is refused by itself, so the section still plays with the rest of its keys
    // and the scene keeps what it had: white for both colours and mode 0 for the evolving image.
    resources.Path("p1.json", 1.0f);
    resources.Write("listing.json", R"({"sections": ["A.json"]})");
    resources.Write("A.json", R"({"bgColor": [9], "postprocess": {"CSB_contrast": 1e300, "Evolve_mode": 1.5, "Kaleido_enabled": 1},
                                  "cameraPath": "ending/p1.json", "fogColor": [255], "fogDensity": 1e300, "fadeIn": "yes"})");
    EndingState* ending = OpenEnding();
    SceneManager* scene = ending->GetScene();
    ExpectColour(ending->GetBackground(), 1.0f, 1.0f, 1.0f);
    ExpectColour(scene->fogColor, 1.0f, 1.0f, 1.0f);
    // 1e300 is valid JSON and fits a double but not a float; taken over unchecked it could become
    // infinite and spread through whatever is calculated from it.
    EXPECT_TRUE(std::isfinite(scene->fogDensity));
    EXPECT_TRUE(std::isfinite(scene->colorBalanceContrast));
    EXPECT_EQ(ending->GetEvolveTexture()->mode, 0);
    for (const char* logged : {"\"bgColor\" is not three whole numbers", "\"fogColor\" is not three whole numbers",
                               "\"fogDensity\" is not a number a float can hold", "\"fadeIn\" is not true or false",
                               "\"Evolve_mode\" is not a whole number", "without \"Kaleido_invert\""})
        EXPECT_TRUE(log.Contains(logged)) << logged;
    // Ends the first film before its files are replaced; the scene pointer is dead from here on,
    // and ending is set anew below.
    manager.Clear();

    std::string names;
    for (int i = 0; i < 10000; ++i) names += i ? ", \"A.json\"" : "\"A.json\"";
    resources.Write("listing.json", "{\"sections\": [" + names + "]}");
    resources.Write("A.json", R"({"bgColor": [1, 2, 3], "postprocess": {}, "cameraPath": "ending/p0.json"})");
    resources.Path("p0.json", 0.0f);
    ending = OpenEnding();
    EXPECT_EQ(ending->GetListing().names.size(), 10000u);
    // The texts are kept once per file name, so ten thousand entries for the same file cost a
    // single read.
    EXPECT_EQ(ending->GetListing().texts.size(), 1u);
    // Paths of no duration end on their first update, so the film moves on at once; the listing's
    // length must not stop it from doing so.
    Run(0.2f);
    EXPECT_GT(ending->GetSectionIndex(), 0);
}

}  // namespace
