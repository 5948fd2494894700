// Emitters and particles without a window: emission timing, the pool,
// bursts that remove their emitter, prewarming, the life of one particle,
// the developer reload, and deleting things while tweens are pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/InputState.h"
#include "render/ResourceManager.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleTestSupport.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Reports its own deletion through a flag, because the tests cannot ask an emitter that the scene
// may already have deleted. The flag has to outlive the emitter, whose destructor writes to it.
class WatchedEmitter : public ParticleEmitter {
public:
    explicit WatchedEmitter(bool* destroyed, const std::string& name = "") : ParticleEmitter(name), destroyed(destroyed) {}
    ~WatchedEmitter() override { *destroyed = true; }
    bool* destroyed;
};

// Counts updates by overriding the virtual Update, so it also sees the calls that Prewarm makes
// from inside the base class.
class CountingEmitter : public ParticleEmitter {
public:
    void Update(float dt) override {
        ++updates;
        ParticleEmitter::Update(dt);
    }
    int updates = 0;
};

// The pool keeps its dead particles for reuse, so its size alone does not tell how many are
// living.
size_t Alive(const ParticleEmitter& e) {
    return static_cast<size_t>(std::count_if(e.GetPool().begin(), e.GetPool().end(), [](Particle* p) { return !p->dead; }));
}

bool IsFiniteMatrix(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Constant draws for the two ends of a random spread: 0 gives the lowest value, 254 one just short
// of the upper bound.
int ZeroSource() { return 0; }
int TopSource() { return 254; }

struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

class ParticleEmitterTest : public ::testing::Test {
protected:
    // The random source and the key state belong to the whole process, so a value left here would
    // reach the next test.
    void TearDown() override {
        SetRandomSource(nullptr);
        InputState* input = InputState::GetInstance();
        std::fill(std::begin(input->keysNow), std::end(input->keysNow), 0);
        std::fill(std::begin(input->keysBefore), std::end(input->keysBefore), 0);
    }
    // An emitter in the scene with a one-second life, visible scales and a
    // certain stream every quarter second (not yet emitting).
    template <typename T = ParticleEmitter>
    T* Add(T* emitter = new T()) {
        emitter->chance = 1.0f;
        emitter->interval = 0.25f;
        emitter->lifetime = 1.0f;
        emitter->startScale = glm::vec3(2.0f);
        emitter->endScale = glm::vec3(0.5f);
        emitter->scaleCurve = emitter->colorCurve = 0;
        emitter->scaleMode = emitter->colorMode = 2;
        emitter->burstCount = 1;
        scene->AddParticleEmitter(emitter);
        return emitter;
    }
    // One frame as the loop runs it: the tween clock, then the update.
    void Frame(ParticleEmitter* e, float dt) {
        AdvanceTweenClock(dt);
        e->Update(dt);
    }
    // Index 224 is left Ctrl and 20 is Q. Q is down now and was up before, which makes it a fresh
    // press; Ctrl only has to be held.
    static void PressReloadKeys(bool withCtrl) {
        InputState* input = InputState::GetInstance();
        input->keysNow[224] = withCtrl ? 1 : 0;
        input->keysNow[20] = 1;
        input->keysBefore[20] = 0;
    }

    // The order of these members matters, since C++ destroys them from last to first. The scene
    // goes with its emitters before the resources are released, and the release still finds the
    // recording GL in place.
    RecordingGL gl;
    TweenClockSync clock;
    ReleaseResourcesLast release;
    EmitterFiles files;
    std::unique_ptr<SceneManager> scene = std::make_unique<SceneManager>();
    LogCapture log;
};

TEST_F(ParticleEmitterTest, AStreamMakesOneAttemptPerElapsedInterval) {
    struct Case {
        float chance, rate;
        bool emitting;
        size_t afterFirst, afterSecond;
    } cases[] = {
        {1.0f, 1.0f, true, 5, 9},  // attempts at -0.75, -0.5, -0.25, 0, 0.25; then 4 a second
        {0.0f, 1.0f, true, 0, 0},
        {1.0f, 0.5f, true, 3, 5},  // half the clock
        {1.0f, 1.0f, false, 0, 0},
    };
    // The first update makes one attempt more than the intervals it spans: 1 / 0.25 + 1 = 5, and
    // the second adds 4. At rate 0.5 an update spans two intervals, which gives 3 and then 5. The
    // tween clock stands still here, so no particle dies and is reused, and the pool size equals
    // the number emitted.
    for (const Case& c : cases) {
        ParticleEmitter* e = Add();
        e->chance = c.chance;
        e->emissionRate = c.rate;
        e->emitting = c.emitting;
        e->Update(1.0f);
        EXPECT_EQ(e->GetPool().size(), c.afterFirst) << c.chance << " " << c.rate;
        e->Update(1.0f);
        EXPECT_EQ(e->GetPool().size(), c.afterSecond) << c.chance << " " << c.rate;
    }
}

// Children first: what this update emits has not moved yet.
TEST_F(ParticleEmitterTest, ParticlesMoveInTheUpdateAfterTheirEmission) {
    ParticleEmitter* e = Add();
    e->startVelocity = glm::vec3(4.0f, 0.0f, 0.0f);
    e->SetPosition(1, 2, 3);
    e->emitting = true;
    e->Update(0.1f);
    ASSERT_EQ(e->GetPool().size(), 1u);
    Particle* p = e->GetPool()[0];
    ExpectNear(p->position, glm::vec3(1, 2, 3), "at its emitter's own position");
    EXPECT_FALSE(p->drawnInPickingPass) << "particles are never picked";
    e->Update(0.1f);
    // At 4 units a second, 0.1 s carries the particle from 1 to about 1.4; the bound leaves some
    // slack.
    EXPECT_GT(p->position.x, 1.3f);
    EXPECT_EQ(e->GetMarker()->typeName, "EMITTER");
    EXPECT_FALSE(e->GetMarker()->visible);
}

TEST_F(ParticleEmitterTest, FrequencyOfZeroOrTinyAndHugeBurstsAreCappedAndLoggedOnce) {
    ParticleEmitter* zero = Add();
    // Time cannot be divided into intervals of zero length, so the emitter falls back to one
    // attempt in each update, whatever dt is.
    zero->interval = 0.0f;
    zero->emitting = true;
    for (int i = 0; i < 3; ++i) zero->Update(0.016f);
    EXPECT_EQ(zero->GetPool().size(), 3u) << "one attempt per update";

    ParticleEmitter* tiny = Add();
    // 0.016 s holds about 16 million of these intervals; without the cap one update would try to
    // make that many particles.
    tiny->interval = 1e-9f;
    tiny->emitting = true;
    tiny->Update(0.016f);
    EXPECT_EQ(tiny->GetPool().size(), size_t(ParticleEmitter::kMaxEmissionsPerCall));

    ParticleEmitter* huge = Add();
    huge->burstCount = 100000;
    huge->Burst(false);
    EXPECT_EQ(huge->GetPool().size(), size_t(ParticleEmitter::kMaxEmissionsPerCall));
    // Both emitters hit the cap a second time, which must not add to the log.
    huge->Burst(false);
    tiny->Update(0.016f);

    const std::string text = log.Text();
    size_t count = 0;
    // Counts the warnings by a phrase of their text, so rewording the message breaks this test.
    for (size_t at = text.find("at once"); at != std::string::npos; at = text.find("at once", at + 1)) ++count;
    EXPECT_EQ(count, 2u) << "once for each of the two emitters: " << text;
}

TEST_F(ParticleEmitterTest, ThePoolReusesTheFirstDeadParticleAndNeverShrinks) {
    ParticleEmitter* e = Add();
    e->burstCount = 3;
    e->Burst(false);
    const std::vector<Particle*> made = e->GetPool();
    ASSERT_EQ(made.size(), 3u);
    // They die in the order 2, 1 but are handed out again as 1, 2: reuse follows the position in
    // the pool, not the time of death.
    made[2]->Die();
    made[1]->Die();
    // A step of zero seconds is enough to hide the dead particles, and it emits nothing because
    // the stream is off.
    e->Update(0.0f);
    EXPECT_FALSE(made[1]->visible);
    EXPECT_FALSE(made[2]->visible);
    EXPECT_TRUE(made[0]->visible);

    EXPECT_EQ(e->EmitParticle(), made[1]);
    EXPECT_EQ(e->EmitParticle(), made[2]);
    Particle* fresh = e->EmitParticle();
    EXPECT_EQ(std::find(made.begin(), made.end(), fresh), made.end());
    EXPECT_EQ(e->GetPool().size(), 4u);
    // Four particles and the marker. A reused particle must not be added as a child again.
    EXPECT_EQ(e->GetChildrenRef().size(), 5u) << "the marker and every particle once";
}

TEST_F(ParticleEmitterTest, WithoutASceneNothingIsEmitted) {
    ParticleEmitter loose;
    loose.chance = 1.0f;
    loose.emitting = true;
    loose.Burst(true);
    loose.Update(1.0f);
    EXPECT_EQ(loose.EmitParticle(), nullptr);
    EXPECT_TRUE(loose.GetPool().empty());
    // The burst asked for removal, but without a scene the request is dropped as well. The emitter
    // lives on the stack here, so nothing may delete it later.
    EXPECT_FALSE(loose.removeWhenDone);
}

TEST_F(ParticleEmitterTest, ABurstThatRemovesItsEmitterDeletesItOnceItsParticlesHaveDied) {
    bool emptyGone = false, burstGone = false;
    auto* empty = Add(new WatchedEmitter(&emptyGone));
    empty->burstCount = 0;
    empty->Burst(true);
    auto* burst = Add(new WatchedEmitter(&burstGone));
    burst->burstCount = 4;
    burst->Burst(true);
    EXPECT_EQ(Alive(*burst), 4u);

    AdvanceTweenClock(0.016);
    // Removal takes two scene updates: the first marks the emitter, the next deletes it. Between
    // the two the pointer can still be read; after the second only the flag may be used.
    scene->Update(0.016f);
    EXPECT_TRUE(empty->markedForRemoval) << "count 0: marked at its next update";
    EXPECT_FALSE(emptyGone);
    scene->Update(0.016f);
    EXPECT_TRUE(emptyGone);
    EXPECT_FALSE(burstGone);

    // The limit of 100 steps is 5 s, well past the one-second life, so a burst that never ends
    // fails the check below instead of hanging the test.
    for (int i = 0; i < 100 && !burstGone; ++i) {
        AdvanceTweenClock(0.05);
        scene->Update(0.05f);
    }
    EXPECT_TRUE(burstGone);
    // Both lists have to drop the emitter, or the scene would keep a pointer to a deleted object.
    EXPECT_TRUE(scene->particleEmitters.empty());
    EXPECT_TRUE(scene->sceneEmitters.empty());
}

TEST_F(ParticleEmitterTest, PrewarmRunsUpdatesOfSixteenMilliseconds) {
    struct Case {
        float seconds;
        // The count is rounded up: 0.05 / 0.016 = 3.125 gives 4 updates and 7 / 0.016 = 437.5
        // gives 438. Zero and negative times run none.
        int updates;
    } cases[] = {{0.05f, 4}, {0.0f, 0}, {-1.0f, 0}, {0.016f, 1}, {7.0f, 438}};
    for (const Case& c : cases) {
        auto* e = Add(new CountingEmitter());
        e->Prewarm(c.seconds);
        EXPECT_EQ(e->updates, c.updates) << c.seconds;
    }
}

// Without a definition the curves say -1: such particles get no tween.
// Nor have they any lifetime: they die at the engine's next step.
TEST_F(ParticleEmitterTest, AnEmitterWithoutADefinitionBurstsTenUntweenedParticles) {
    // Made without Add, which would overwrite the very defaults this test is about.
    auto* e = new ParticleEmitter();
    scene->AddParticleEmitter(e);
    e->Burst(false);
    ASSERT_EQ(e->GetPool().size(), 10u);
    for (Particle* p : e->GetPool()) {
        EXPECT_EQ(p->scaleCurve, 0);
        EXPECT_EQ(p->colorCurve, 0);
    }
    Frame(e, 0.1f);
    for (Particle* p : e->GetPool()) {
        EXPECT_FLOAT_EQ(p->scaleProgress, 1.0f);
        EXPECT_TRUE(p->dead && !p->visible);
    }
}

TEST_F(ParticleEmitterTest, RandomSpreadsStayInsideHalfTheirRange) {
    ParticleEmitter* e = Add();
    e->lifetimeRange = 1.0f;
    e->range = glm::vec3(2.0f, 4.0f, 6.0f);
    e->offset = glm::vec3(10.0f, 0.0f, 0.0f);
    // With the lowest draw the lifetime is 1 - 1 / 2 = 0.5, and each coordinate is the offset less
    // half its range, for x 10 - 2 / 2 = 9. The top draw stays just under the other end, 1.5 for
    // the lifetime and 3 for z.
    SetRandomSource(ZeroSource);
    Particle* low = e->EmitParticle();
    EXPECT_FLOAT_EQ(low->lifetime, 0.5f);
    ExpectNear(low->position, glm::vec3(9.0f, -2.0f, -3.0f), "lowest draw");
    SetRandomSource(TopSource);
    Particle* high = e->EmitParticle();
    EXPECT_LT(high->lifetime, 1.5f);
    EXPECT_GT(high->lifetime, 1.49f);
    EXPECT_LT(high->position.z, 3.0f);
}

// With no curve the start scale holds for the whole life; with "Sine" the
// end scale is reached as the particle dies. A dead one is hidden.
TEST_F(ParticleEmitterTest, ScaleFollowsItsCurveOverTheLifetime) {
    for (int curve : {0, 1}) {
        ParticleEmitter* e = Add();
        e->scaleCurve = curve;
        Particle* p = e->EmitParticle();
        glm::vec3 last = p->scale;
        bool startAllLife = true;
        for (int i = 0; i < 60 && !p->dead; ++i) {
            Frame(e, 0.05f);
            // Leaving before the scale is read means that `last` comes from a frame the particle
            // survived. For curve 1 the end scale must therefore be reached before the death
            // shows.
            if (p->dead) break;
            last = p->scale;
            if (std::fabs(last.x - 2.0f) > 1e-6f) startAllLife = false;
        }
        ASSERT_TRUE(p->dead) << curve;
        e->Update(0.0f);
        EXPECT_FALSE(p->visible) << curve;
        if (curve == 0) {
            EXPECT_TRUE(startAllLife);
        } else {
            ExpectNear(last, glm::vec3(0.5f), "the end scale as it dies");
        }
    }
}

// Drawn before its first update, a new particle shows its end values and a
// reused one its start scale with the emitter's base colour.
TEST_F(ParticleEmitterTest, InItsEmissionFrameAParticleShowsTheQuirkyValues) {
    ParticleEmitter* e = Add();
    e->startColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    e->startColorRange = Color(0.2f, 0.2f, 0.2f, 0.0f);
    e->endColor = Color(1.0f, 0.0f, 0.0f, 0.5f);
    Particle* p = e->EmitParticle();
    ExpectNear(p->scale, glm::vec3(0.5f), "new: end scale");
    EXPECT_FLOAT_EQ(p->material.color.r, 1.0f);
    EXPECT_FLOAT_EQ(p->material.color.a, 0.5f);

    // The tween clock has not moved since the emission, so the progress is still at its start and
    // the update replaces the end values with the start values, including the colour drawn for
    // this particle.
    p->Update(0.01f);
    ExpectNear(p->scale, glm::vec3(2.0f), "updated: start scale");
    EXPECT_FLOAT_EQ(p->material.color.r, p->startColor.r);

    p->Die();
    e->Update(0.0f);
    // Stops the test unless the same particle comes back, since a new one would show its end
    // values instead.
    ASSERT_EQ(e->EmitParticle(), p);
    ExpectNear(p->scale, glm::vec3(2.0f), "reused: start scale");
    EXPECT_FLOAT_EQ(p->material.color.r, 0.2f) << "the emitter's colour, not the particle's draw";
    EXPECT_FLOAT_EQ(p->material.color.g, 0.4f);
}

TEST_F(ParticleEmitterTest, RotateOnVelocityKeepsThePreviousRotationWhereNoneExists) {
    ParticleEmitter* e = Add();
    e->rotateOnVelocity = true;
    Particle* p = e->EmitParticle();
    // Without drag or acceleration, and with a step of zero seconds, Integrate leaves the
    // velocities set here untouched and only works out the rotation.
    p->drag = glm::vec3(1.0f);
    p->acceleration = glm::vec3(0.0f);
    p->velocity = glm::vec3(3.0f, 0.0f, 0.0f);
    p->Integrate(0.0f);
    ASSERT_TRUE(p->customRotation);
    ExpectNear(glm::vec3(p->customRotationMatrix * glm::vec4(0, 0, -1, 0)), glm::vec3(1, 0, 0), "faces its flight");
    const glm::mat4 facing = p->customRotationMatrix;

    // Neither a zero velocity nor one along the z axis yields a rotation. The square of 1e-30
    // underflows to zero in a float, so a test of the length has to treat it like standing still.
    for (const glm::vec3& v : {glm::vec3(0.0f), glm::vec3(0, 0, 5), glm::vec3(0, 0, -2), glm::vec3(0, 0, 1e-30f)}) {
        p->velocity = v;
        p->Integrate(0.0f);
        p->UpdateMatrix();
        EXPECT_TRUE(p->customRotation);
        EXPECT_EQ(p->customRotationMatrix, facing) << v.x << " " << v.y << " " << v.z;
        EXPECT_TRUE(IsFiniteMatrix(p->modelMatrix));
    }
}

// Seen straight from above (or with the camera on it) a billboard has no
// facing rotation; under an owner the rotation is also inverted, which
// would turn the singular one into NaN.
TEST_F(ParticleEmitterTest, ABillboardSeenAlongTheUpAxisKeepsItsPreviousRotation) {
    for (bool owned : {false, true}) {
        auto* e = new ParticleEmitter();
        e->chance = 1.0f;
        e->billboard = true;
        e->parentTransform = owned;
        auto* owner = new Entity3D();
        // The turned owner gives its children a rotation that really has to be undone; with an
        // unturned one the inversion would hardly be tested.
        owner->rotation.y = 0.5f;
        if (owned) {
            owner->AddParticleEmitter(e);
            scene->AddEntity3D(owner);
        } else {
            scene->AddParticleEmitter(e);
            scene->AddEntity3D(owner);
        }
        Particle* p = e->EmitParticle();
        // A view from the front comes first, so that there is a valid rotation to keep when the
        // views below offer none.
        scene->camera3D.position = glm::vec3(0.0f, 0.0f, 10.0f);
        p->UpdateMatrix();
        ASSERT_TRUE(p->customRotation);
        const glm::mat4 facing = p->customRotationMatrix;
        // Checked only without an owner, because under one the matrix also holds the inverse of
        // the owner's rotation.
        if (!owned) ExpectNear(glm::vec3(facing[2]), glm::vec3(0, 0, 1), "faces the camera");

        // The particle sits at the origin, so these cameras are above it, below it and exactly on
        // it.
        for (const glm::vec3& camera : {glm::vec3(0, 10, 0), glm::vec3(0, -3, 0), glm::vec3(0.0f)}) {
            scene->camera3D.position = camera;
            p->UpdateMatrix();
            EXPECT_EQ(p->customRotationMatrix, facing) << owned << " " << camera.y;
            EXPECT_TRUE(IsFiniteMatrix(p->modelMatrix)) << owned;
        }
        scene->ClearEntities3D(true);
        scene->ClearParticleEmitters(true);
    }
}

// Left Ctrl + Q reloads in the update before emission, so a stream switched
// on by the edit emits in that same update.
TEST_F(ParticleEmitterTest, LeftCtrlAndQReloadTheFileBeforeEmission) {
    files.Emitter("reloadOrder", R"({"properties": {"chanceOfParticle": 0, "frequency": 0.25}})");
    auto* e = new ParticleEmitter("reloadOrder");
    scene->AddParticleEmitter(e);
    e->emitting = true;
    // The constructor has already read the first text, so a chance of 1 can only come from a
    // reload.
    files.Emitter("reloadOrder", R"({"properties": {"chanceOfParticle": 1, "frequency": 0.25}})");

    PressReloadKeys(false);
    e->Update(0.25f);
    EXPECT_FLOAT_EQ(e->chance, 0.0f) << "Q alone reloads nothing";
    EXPECT_TRUE(e->GetPool().empty());

    PressReloadKeys(true);
    e->Update(0.25f);
    EXPECT_FLOAT_EQ(e->chance, 1.0f);
    // One particle, not two: the attempt of the earlier update was spent at chance 0 and is not
    // made up for.
    EXPECT_EQ(e->GetPool().size(), 1u);

    InputState::GetInstance()->keysBefore[20] = 1;  // held, not pressed again
    files.Emitter("reloadOrder", R"({"properties": {"chanceOfParticle": 0.5, "frequency": 0.25}})");
    e->Update(0.25f);
    EXPECT_FLOAT_EQ(e->chance, 1.0f);
}

// Deleting at any moment while death calls and progress tweens are pending
// must leave the engine nothing to reach; the sanitizer checks the rest.
TEST_F(ParticleEmitterTest, DeletingWhileTweensArePendingIsSafe) {
    // After the 0.1 s frame below, the half-second lives are still running, so their tweens and
    // death calls are pending when the deletion happens.
    files.Emitter("pending", R"({"properties": {"lifetime": 0.5, "scaleTween": "Sine", "colorTween": "Quad",
        "startScale": [1, 1, 1], "burstCount": 5}})");
    enum Way { EMITTER, OWNER, SCENE, SELF_REMOVAL, RELOAD };
    for (Way way : {EMITTER, OWNER, SCENE, SELF_REMOVAL, RELOAD}) {
        bool gone = false;
        auto* e = new WatchedEmitter(&gone, "pending");
        auto* owner = new Entity3D();
        owner->AddParticleEmitter(e);
        scene->AddEntity3D(owner);
        e->Burst(way == SELF_REMOVAL);
        e->emitting = true;
        Frame(e, 0.1f);
        switch (way) {
            case EMITTER:
                // Removing only detaches the emitter from its owner; deleting it is then up to the
                // caller.
                owner->RemoveParticleEmitter(e);
                delete e;
                break;
            case OWNER:
                scene->RemoveEntity3D(owner);
                delete owner;
                owner = nullptr;
                break;
            case SCENE:
                // The scene takes the owner and its emitter with it, so neither pointer may be
                // used after this.
                scene.reset();
                owner = nullptr;
                break;
            case SELF_REMOVAL:
                // The removal waits until no particle is alive, so the stream has to stop first.
                e->emitting = false;
                break;
            case RELOAD:
                PressReloadKeys(true);
                e->Update(0.1f);
                // Q stays down in the key state; letting go of Ctrl is what keeps the updates
                // below from reloading again.
                PressReloadKeys(false);
                break;
        }
        // 30 steps of 0.05 s make 1.5 s, three times the lifetime, so a call left pending by a
        // deleted object would come due in here.
        for (int i = 0; i < 30; ++i) {
            AdvanceTweenClock(0.05);
            if (scene) scene->Update(0.05f);
        }
        if (way != RELOAD) {
            EXPECT_TRUE(gone) << way;
        }
        if (!scene) scene = std::make_unique<SceneManager>();
        // In the reload case the emitter is still alive and is deleted here. This has to happen
        // inside the loop body, because its destructor writes to `gone`, which ends with this
        // pass.
        scene->ClearEntities3D(true);
    }
}

}  // namespace
