// The time machine on the driven tween clock: its eight steps and what each
// does to the scene it drives, the cassettes, the black picture and the
// ending a quarter second later; a run without an owner; and a machine
// destroyed mid-run, whose tweens must never reach it again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/AudioManager.h"
#include "effects/PerturbDisplaceEntity.h"
#include "effects/PerturbEntity.h"
#include "items/FakeFirstPersonHost.h"
#include "items/TimeMachine.h"
#include "render/ResourceManager.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

struct Played {
    std::string name;
    float volume, pan;
};
std::vector<Played>& Sounds() {
    static std::vector<Played> sounds;
    return sounds;
}
SoundHandle Record(const std::string& name, int, float volume, float pan) {
    Sounds().push_back({name, volume, pan});
    return SoundHandle();
}

// The area as the machine sees it: its scene, and how often it was asked
// to change to the ending.
class AreaHost : public FakeFirstPersonHost {
public:
    SceneManager* GetScene() const override { return scene; }
    void EnterEnding() override { ++endings; }
    SceneManager* scene = nullptr;
    int endings = 0;
};

class TimeMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sounds().clear();
        TimeMachine::playSound = &Record;
        // The level's own values, which the machine overrides.
        scene.SetFogDensity(0.002f);
        *scene.GetChromaMagnitudePtr() = 0.5f;
        *scene.GetBrightnessPtr() = 1.0f;
        scene.camera3D.position = glm::vec3(0.0f, 20.0f, -40.0f);
        host.scene = &scene;
    }
    void TearDown() override {
        TimeMachine::playSound = &AudioManager::PlaySound;
        ResourceManager::GetInstance()->Release();
    }

    // A machine where the area's level puts it, given what the area's
    // loader gives it.
    std::unique_ptr<TimeMachine> MakeMachine(bool owned) {
        auto machine = std::make_unique<TimeMachine>();
        machine->position = kAt;
        if (owned) machine->SetOwner(&host);
        machine->SetSkytube(&skytube);
        machine->SetFogColor(kFog);
        return machine;
    }
    // The tween engine on in frames of 10 ms until seconds have passed since
    // the clock was zeroed. The steps chain on the engine alone; the
    // machine updates as the frame loop would but only every updateEvery
    // frames (its whole tree is costly under the sanitizers) and on the
    // last one.
    void RunTo(TimeMachine* machine, double seconds, int updateEvery = 10) {
        int frame = 0;
        while (elapsed + 0.005 < seconds) {
            AdvanceTweenClock(0.01);
            elapsed += 0.01;
            const bool last = elapsed + 0.005 >= seconds;
            if (machine && (++frame % updateEvery == 0 || last)) machine->Update(0.01f);
        }
    }
    static constexpr int kOnlyLast = 1 << 30;

    const glm::vec3 kAt{0.0f, 4.0f, -170.0f};
    const Color kFog{170.0f / 255.0f, 190.0f / 255.0f, 210.0f / 255.0f, 1.0f};
    RecordingGL gl;
    TweenClockSync clock;
    SceneManager scene;
    Entity3D skytube;
    AreaHost host;
    double elapsed = 0.0;
    LogCapture log;
};

// The whole run, checked where each step should stand (a tenth of a second
// off the step boundaries, which chained tweens may shift by a frame each)
// and where the values it drives are easy to know.
TEST_F(TimeMachineTest, EightStepsRunOnTheClockThenBlackAndTheEnding) {
    auto machine = MakeMachine(true);
    TimeMachine* m = machine.get();

    // Before the start the area's fog is the machine's, whatever the level
    // said, and lights and music are full.
    RunTo(m, 0.5);
    EXPECT_FLOAT_EQ(scene.fogDensity, 0.0041f);
    EXPECT_FLOAT_EQ(scene.lightScale, 1.0f);
    EXPECT_FLOAT_EQ(*scene.GetChromaMagnitudePtr(), 0.5f);  // not running: untouched
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetMusicLevel(), 1.0f);
    EXPECT_FALSE(m->IsRunning());

    elapsed = 0.0;
    m->Start();
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name, "exterior/machine");
    EXPECT_FLOAT_EQ(Sounds()[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(Sounds()[0].pan, 0.0f);
    EXPECT_TRUE(m->IsRunning());

    // Runs on to a time and checks the step there and what holds in every
    // step: the camera held on the machine, the sphere following its values.
    const auto at = [&](double time, int step) {
        RunTo(m, time);
        EXPECT_EQ(m->step, step) << time;
        EXPECT_TRUE(m->IsRunning()) << time;
        EXPECT_EQ(host.endings, 0) << time;
        EXPECT_FLOAT_EQ(*scene.GetBrightnessPtr(), 1.0f) << time;
        EXPECT_EQ(scene.camera3D.targetLookTarget, kAt) << time;
        EXPECT_FLOAT_EQ(scene.camera3D.targetPosition.z, kAt.z - 60.0f - 200.0f * m->travel) << time;
        EXPECT_FLOAT_EQ(m->sphere->position.y, 14.0f * m->raise) << time;
        EXPECT_FLOAT_EQ(m->sphere->scale.x, 0.75f * m->inflate) << time;
    };

    // Values halfway through their sine ease-in-out tweens.
    at(0.1, 0);
    at(2.5, 0);
    EXPECT_NEAR(m->fadeDistance, 18.0f + 32.0f * 0.5f, 0.3f);
    EXPECT_EQ(m->fadeOrigin, kAt);
    at(4.9, 0);
    at(5.1, 1);
    at(6.5, 1);
    EXPECT_NEAR(m->waterColumn->material.alpha, 0.75f, 0.02f);
    EXPECT_NEAR(m->waterColumn->displacementMagnitude, 18.0f, 0.5f);
    EXPECT_NEAR(m->waterColumn->material.envStrength, 0.25f, 0.01f);
    at(7.9, 1);
    at(8.1, 2);
    at(11.0, 2);
    EXPECT_NEAR(m->halfA->position.x, -5.0f, 0.1f);
    EXPECT_NEAR(m->halfB->position.x, 5.0f, 0.1f);
    // The node rings swap sides.
    EXPECT_EQ(m->nodesB->position, m->halfA->position);
    EXPECT_EQ(m->nodesA->position, m->halfB->position);
    at(13.9, 2);
    at(14.1, 3);
    at(18.9, 3);
    at(19.1, 4);
    EXPECT_FLOAT_EQ(m->halfA->position.y, -45.0f);
    EXPECT_FLOAT_EQ(m->halfB->position.y, -45.0f);
    EXPECT_FLOAT_EQ(scene.lightScale, 1.0f);
    at(20.9, 4);

    // Step 5 does not wait: the fog-out and step 6's delay start together;
    // the travel waits out the fog-out.
    at(21.1, 6);
    EXPECT_GT(m->fogOut, 0.0f);
    EXPECT_EQ(m->travel, 0.0f);
    EXPECT_EQ(m->raise, 1.0f);
    at(23.5, 6);
    const float v = 1.0f - m->fogOut;
    EXPECT_NEAR(m->fogOut, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(scene.lightScale, v);
    EXPECT_FLOAT_EQ(scene.fogDensity, 0.0041f * v);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetMusicLevel(), v);
    EXPECT_FLOAT_EQ(*scene.GetChromaMagnitudePtr(), 12.0f * m->fogOut);
    EXPECT_FLOAT_EQ(scene.fogColor.r, kFog.r * v);
    EXPECT_FLOAT_EQ(scene.fogColor.b, kFog.b * v);
    EXPECT_FLOAT_EQ(skytube.material.alpha, v);

    // The cassettes appear 5 s into step 6, none moving before.
    at(25.9, 6);
    ASSERT_EQ(m->cassettes.size(), 15u);
    for (Entity3D* cassette : m->cassettes) {
        EXPECT_FALSE(cassette->visible);
        EXPECT_EQ(cassette->position, glm::vec3(0.0f));
        EXPECT_EQ(cassette->parent, m->sphere);
    }
    at(26.1, 6);
    const glm::vec3 from = 4.0f * (scene.camera3D.position - (kAt + m->sphere->position));
    for (Entity3D* cassette : m->cassettes) {
        EXPECT_TRUE(cassette->visible);
        EXPECT_TRUE(cassette->material.unlit);
        // Seated at the camera's side, a few frames' easing on.
        EXPECT_LT(glm::length(cassette->position - from), 0.1f * glm::length(from));
    }
    // Moving stops at the first hidden one.
    m->cassettes[5]->SetVisible(false);
    const glm::vec3 fourth = m->cassettes[4]->position, sixth = m->cassettes[6]->position;
    at(26.5, 6);
    EXPECT_NE(m->cassettes[4]->position, fourth);
    EXPECT_EQ(m->cassettes[6]->position, sixth);

    // Camera and sphere travel together; the raise falls back with the
    // same tween.
    at(33.5, 6);
    EXPECT_GT(m->travel, 0.3f);
    EXPECT_LT(m->travel, 1.0f);
    EXPECT_FLOAT_EQ(m->sphere->position.z, -200.0f * m->travel);
    EXPECT_NEAR(m->raise, 1.0f - m->travel, 1e-5f);
    m->Update(0.0f);  // the cube is placed before the frame's animation
    EXPECT_FLOAT_EQ(m->blackCube->position.z, m->sphere->position.z + 40.0f);
    EXPECT_FALSE(m->blackCube->visible);

    at(40.9, 6);
    at(41.1, 7);
    EXPECT_TRUE(m->blackCube->visible);
    at(43.9, 7);

    // Black, and the ending a quarter second later.
    RunTo(m, 44.1);
    EXPECT_FALSE(m->IsRunning());
    EXPECT_EQ(m->step, -1);
    EXPECT_FLOAT_EQ(*scene.GetBrightnessPtr(), 0.0f);
    EXPECT_EQ(host.endings, 0);
    RunTo(m, 44.25);
    EXPECT_EQ(host.endings, 0);
    RunTo(m, 44.45);
    EXPECT_EQ(host.endings, 1);
    RunTo(m, 50.0);
    EXPECT_EQ(host.endings, 1);
    EXPECT_EQ(Sounds().size(), 1u);
}

// Without an owner the run plays out on the machine's own scene and ends
// with the sphere collapsed: no black picture, no ending. A second start
// while it runs changes nothing; once over, it runs again.
TEST_F(TimeMachineTest, WithoutAnOwnerTheRunEndsCollapsedAndCanRunAgain) {
    auto* m = MakeMachine(false).release();
    scene.AddEntity3D(m);  // the scene owns it now
    m->Start();
    RunTo(m, 3.0);
    m->Start();
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(m->step, 0);
    EXPECT_NEAR(m->retract, 0.5f, 0.2f);  // not set back

    RunTo(m, 45.0, kOnlyLast);
    EXPECT_FALSE(m->IsRunning());
    EXPECT_EQ(m->step, -1);
    EXPECT_NEAR(m->inflate, 0.0f, 1e-4f);
    EXPECT_NEAR(m->sphere->scale.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(*scene.GetBrightnessPtr(), 1.0f);
    EXPECT_NEAR(scene.lightScale, 0.0f, 1e-5f);  // its own scene still driven
    RunTo(m, 47.0);
    EXPECT_EQ(host.endings, 0);

    m->Start();
    EXPECT_EQ(Sounds().size(), 2u);
    EXPECT_TRUE(m->IsRunning());
    EXPECT_EQ(m->step, 0);
    EXPECT_FLOAT_EQ(m->inflate, 1.0f);
    EXPECT_EQ(m->fogOut, 0.0f);
    for (Entity3D* cassette : m->cassettes) EXPECT_FALSE(cassette->visible);
}

// The player leaves the area mid-run: the machine goes with its scene, and
// neither its value tweens nor its pending steps may touch it afterwards
// (the sanitizer sees any write or call into the freed machine).
TEST_F(TimeMachineTest, AMachineDestroyedMidRunIsNeverReachedAgain) {
    const struct {
        const char* when;
        double at;
        int step;
    } cases[] = {{"in step 2", 9.0, 2},
                 {"in step 6, before the cassettes and the travel", 23.0, 6},
                 {"after the black picture, before the ending", 44.1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        host.endings = 0;
        elapsed = 0.0;
        auto machine = MakeMachine(true);
        machine->Start();
        RunTo(machine.get(), c.at, kOnlyLast);
        EXPECT_EQ(machine->step, c.step);
        machine.reset();
        // Past the whole sequence and its ending.
        RunTo(nullptr, 45.0);
        EXPECT_EQ(host.endings, 0);
    }
}

}  // namespace
