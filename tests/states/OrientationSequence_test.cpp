// The orientation world's looping presentation on a driven clock, over a
// fixture world of plain objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Tweener.h"
#include "effects/PerturbEntity.h"
#include "items/Tape.h"
#include "items/TapesTestSupport.h"
#include "nature/DeckWire.h"
#include "puzzles/Headset.h"
#include "puzzles/HumanHead.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "states/OrientationSequence.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// The tween engine's clock, far past anything other tests set it to.
double engineClock = 1.0e12;

void AdvanceEngine(float seconds) {
    engineClock += seconds * 1000.0;
    Tweener::GetInstance()->Update(engineClock);
}

struct Fixture {
    // tape: object 15 when given.
    // ownGL false: the test runs a GL backend of its own already. realHead
    // false: object 1 is a plain object. realHeadset: object 12 is a
    // headset with its cable.
    explicit Fixture(int objectCount = 35, Entity3D* tape = nullptr, bool ownGL = true, bool realHead = true,
                     bool realHeadset = false)
        : gl(ownGL ? std::make_unique<RecordingGL>() : nullptr) {
        AdvanceEngine(0.0f);
        for (int i = 0; i < objectCount; ++i)
            owned.push_back(i == 15 && tape ? std::unique_ptr<Entity3D>(tape)
                            : i == 1 && realHead ? std::make_unique<HumanHead>()
                            : i == 12 && realHeadset ? std::make_unique<Headset>()
                                            : std::make_unique<Entity3D>());
        for (auto& object : owned) objects.push_back(object.get());
        objects[1]->SetPosition(-19.0f, 0.0f, -50.0f);
        OrientationSequence::Services services;
        services.playSound = [this](const std::string& name) { sounds.push_back({time, name}); };
        services.model = [this](const std::string& name) -> ModelData* {
            models.push_back(name);
            return nullptr;
        };
        services.texture = [this](const std::string& name) -> Texture2D* {
            textures.push_back(name);
            return nullptr;
        };
        services.flash = [this](float amount, float duration) { flashes.push_back({amount, duration}); };
        sequence = std::make_unique<OrientationSequence>(objects, std::vector<ParticleEmitter*>{}, services);
    }
    // A frame of the game: the engine's step, then the state's.
    void Frame(float dt) {
        time += dt;
        AdvanceEngine(dt);
        sequence->Update(dt);
    }
    void Run(float seconds, float dt = 1.0f / 60) {
        for (int frames = static_cast<int>(std::lround(seconds / dt)); frames > 0; --frames) Frame(dt);
    }

    std::unique_ptr<RecordingGL> gl;  // first: it outlives the objects
    std::vector<std::unique_ptr<Entity3D>> owned;
    std::vector<Entity3D*> objects;
    std::unique_ptr<OrientationSequence> sequence;
    float time = 0.0f;
    std::vector<std::pair<float, std::string>> sounds;
    std::vector<std::string> models, textures;
    std::vector<std::pair<float, float>> flashes;
};

TEST(OrientationSequenceTest, OneCycleLasts71SecondsWithEachCueOnceAndEndsWhereItBegan) {
    LogCapture log(false);
    Fixture world;
    auto* head = dynamic_cast<HumanHead*>(world.objects[1]);
    ASSERT_NE(head, nullptr);
    float arrivedAt = -1.0f;
    float step5At = -1.0f;
    float glitchedAt = -1.0f;
    while (world.time < 71.0f - 1e-3f) {
        world.Frame(1.0f / 60);
        if (world.sequence->step == 5 && step5At < 0) step5At = world.time;
        if (head->glitched && glitchedAt < 0) glitchedAt = world.time;
        if (world.sequence->headArrived && arrivedAt < 0) arrivedAt = world.time;
    }
    // 71 s in, the last frame ended the countdown.
    world.Run(0.1f);
    EXPECT_EQ(world.sequence->step, 0);
    const char* expected[] = {"vo/OrientationCue0_Learning", "vo/OrientationCue1_ProperUse",
                              "vo/OrientationCue2_Emotions", "vo/OrientationCue3_Extended",
                              "vo/OrientationCue4_Movement", "vo/OrientationCue5_Magnetic",
                              "vo/OrientationCue6_Restart"};
    const float at[] = {3.392f, 12 + 5 + 0.684f, 27 + 0.777f, 37 + 0.743f, 47 + 0.638f, 57 + 0.974f, 57 + 9.656f};
    ASSERT_EQ(world.sounds.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(world.sounds[i].second, expected[i]);
        EXPECT_NEAR(world.sounds[i].first, at[i], 0.05f) << expected[i];
    }
    // The hop: from x -19 to 1.8 at 8 units a second.
    EXPECT_NEAR(arrivedAt - step5At, 2.6f, 0.1f);
    // The countdown's textures in order, never a 0.
    std::vector<std::string> shown = world.textures;
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"orientation_countdown3", "orientation_countdown2",
                                               "orientation_countdown1"}));
    // Back at the start, with the restart flash.
    ASSERT_EQ(world.flashes.size(), 1u);
    EXPECT_EQ(world.flashes[0], std::make_pair(5.0f, 1.0f));
    EXPECT_EQ(head->position, glm::vec3(-19.0f, 0.0f, -50.0f));
    EXPECT_EQ(head->scale, glm::vec3(0.0f));
    // The head glitched from 3 s into step 4 until the restart.
    EXPECT_NEAR(glitchedAt, 37.0f + 3.0f, 0.05f);
    EXPECT_FALSE(head->glitched);
    EXPECT_EQ(world.models.back(), "human_head");
    EXPECT_EQ(world.objects[13]->position.z, -83.0f);
    // A second cycle plays its cues again.
    world.Run(71.0f);
    EXPECT_EQ(world.sounds.size(), 14u);
}

TEST(OrientationSequenceTest, AStepsLastFrameRunsOnlyItsEndAndALongFrameStillCues) {
    LogCapture log(false);
    struct Case { float from, dt; size_t cues; int step; };
    for (const Case c : {Case{3.0f, 10.0f, 0, 1},    // ends step 0: its cue is not played
                         Case{3.0f, 1.0f, 1, 0},     // jumps over the cue's moment: played
                         Case{3.392f, 0.5f, 0, 0}}) {  // exactly on it last frame: neither strictly
        Fixture world;
        world.sequence->stepTimer = world.sequence->previousStepTimer = c.from;
        world.Frame(c.dt);
        EXPECT_EQ(world.sounds.size(), c.cues) << c.from << " + " << c.dt;
        EXPECT_EQ(world.sequence->step, c.step);
        world.Frame(0.5f);
        EXPECT_EQ(world.sounds.size(), c.cues) << "a cue plays once per pass";
    }
}

TEST(OrientationSequenceTest, TheCountdownCountsThreeTwoOne) {
    struct Case { float timer; int number; };
    for (const Case c : {Case{0.0f, 3}, Case{1.99f, 3}, Case{2.0f, 2}, Case{2.99f, 2}, Case{3.0f, 1},
                         Case{3.99f, 1}, Case{4.0f, 1}})
        EXPECT_EQ(OrientationSequence::CountdownNumber(c.timer), c.number) << c.timer;
}

TEST(OrientationSequenceTest, PausedStepsStandStillWhileDelayedActionsRun) {
    LogCapture log(false);
    Fixture world;
    world.Run(17.05f);  // into step 2: the smile is due 5 s after step 1 ended
    ASSERT_EQ(world.sequence->step, 2);
    const float timer = world.sequence->stepTimer;
    world.models.clear();
    for (int frame = 0; frame < 360; ++frame) AdvanceEngine(1.0f / 60);  // paused: only the engine runs
    EXPECT_EQ(world.models, std::vector<std::string>{"human_head_smile"});
    EXPECT_EQ(world.sequence->stepTimer, timer);
}

TEST(OrientationSequenceTest, LeavingMidStepCancelsEveryDelayedAction) {
    LogCapture log(false);
    Fixture world;
    world.Run(27.05f);  // just into step 3: reveal, emitter, smile are pending
    ASSERT_EQ(world.sequence->step, 3);
    world.Run(10.0f);   // into step 4: marker and glitch are pending
    ASSERT_EQ(world.sequence->step, 4);
    world.models.clear();
    world.sequence.reset();
    world.owned.clear();  // the scene's objects go with the world
    for (int frame = 0; frame < 600; ++frame) AdvanceEngine(1.0f / 60);
    EXPECT_TRUE(world.models.empty());
}

TEST(OrientationSequenceTest, AWorldWithTooFewObjectsSkipsTheirStepsLoggedOnce) {
    LogCapture log(false);
    Fixture world(5);
    world.Run(142.0f, 0.1f);
    const std::vector<std::string> lines = log.Messages();
    EXPECT_FALSE(lines.empty());
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << log.Text();
    EXPECT_TRUE(log.Contains("The orientation world has no object 13; the steps that need it are skipped."))
        << log.Text();
    EXPECT_EQ(world.sounds.size(), 14u);  // the voice goes on
}

// The tape that goes into the deck is only shown: it stops answering the
// pointer from the start.
using OrientationTapeTest = TapesTest;

TEST_F(OrientationTapeTest, TheTapeThatGoesIntoTheDeckIsHeldStill) {
    auto* tape = new Tape(nullptr, "forest");
    Fixture world(35, tape, false);
    EXPECT_TRUE(tape->holdStill);
}

// A world whose object 1 is no head that can glitch still runs; its
// glitch is skipped, said once.
TEST(OrientationSequenceTest, AHeadThatCannotGlitchIsSkippedLoggedOnce) {
    LogCapture log(false);
    Fixture world(35, nullptr, true, false);
    world.Run(142.0f, 0.1f);
    const std::vector<std::string> lines = log.Messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "The orientation world object 1 is no head that can glitch; the steps that need it are "
                         "skipped."),
              1)
        << log.Text();
    EXPECT_EQ(world.sounds.size(), 14u);
}

// The headset's cable runs to the deck from the start, goes when step 2
// ends (27 s) and comes back with the restart (71 s). A world whose object
// 12 is no headset runs on without those steps, said once.
TEST(OrientationSequenceTest, TheHeadsetsCableRunsToTheDeckAndHidesFromStepThreeToTheRestart) {
    {
        LogCapture log(false);
        Fixture world(35, nullptr, true, true, true);
        auto* headset = dynamic_cast<Headset*>(world.objects[12]);
        ASSERT_NE(headset, nullptr);
        ASSERT_NE(headset->cable, nullptr);
        EXPECT_EQ(headset->GetCableAnchor(), world.objects[11]);
        const struct {
            float until;
            bool shown;
        } rows[] = {{26.9f, true}, {27.1f, false}, {70.9f, false}, {71.1f, true}, {98.1f, false}};
        for (const auto& r : rows) {
            while (world.time < r.until) world.Frame(1.0f / 60);
            EXPECT_EQ(headset->cable->visible, r.shown) << r.until << " s";
        }
        EXPECT_FALSE(log.Contains("no headset")) << log.Text();
    }
    LogCapture plainLog(false);
    Fixture plain;
    plain.Run(80.0f, 0.1f);
    const std::vector<std::string> lines = plainLog.Messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "The orientation world object 12 is no headset with a cable; the steps that need it are "
                         "skipped."),
              1)
        << plainLog.Text();
}

// Object 33, the world's perturbed model, has its bending faded by the
// sequence: none from the set-up, in during step 3 (from 27 s), out again
// when step 4 begins (37 s).
TEST(OrientationSequenceTest, ThePerturbedModelsBendingFadesInForStepThree) {
    LogCapture log(false);
    RecordingGL gl;
    std::vector<std::unique_ptr<Entity3D>> owned;
    std::vector<Entity3D*> objects;
    for (int i = 0; i < 35; ++i) {
        owned.push_back(i == 33 ? std::make_unique<PerturbEntity>(1.0f, 1.0f, 1, 1.0f, 1.0f)
                                : std::make_unique<Entity3D>());
        objects.push_back(owned.back().get());
    }
    auto* perturbed = dynamic_cast<PerturbEntity*>(objects[33]);
    OrientationSequence::Services services;
    services.playSound = [](const std::string&) {};
    services.model = [](const std::string&) -> ModelData* { return nullptr; };
    services.texture = [](const std::string&) -> Texture2D* { return nullptr; };
    services.flash = [](float, float) {};
    AdvanceEngine(0.0f);
    OrientationSequence sequence(objects, std::vector<ParticleEmitter*>{}, services);
    EXPECT_EQ(perturbed->strengthFactor, 0.0f);
    float seconds = 0.0f;
    auto runUntil = [&](float until) {
        for (; seconds < until; seconds += 0.05f) {
            AdvanceEngine(0.05f);
            sequence.Update(0.05f);
            perturbed->Update(0.05f);
        }
    };
    runUntil(26.9f);
    EXPECT_EQ(perturbed->strengthFactor, 0.0f);
    EXPECT_EQ(perturbed->forces[0].strength, 0.0f);
    runUntil(29.0f);
    EXPECT_NEAR(perturbed->strengthFactor, 1.0f, 1e-5f);
    EXPECT_NEAR(perturbed->forces[0].strength, 1.0f, 1e-5f);
    runUntil(37.5f);
    EXPECT_EQ(perturbed->strengthFactor, 0.0f);
}

}  // namespace
