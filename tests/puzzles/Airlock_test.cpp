// The airlock: its door slides out and back with its own phase and rate,
// slams once per closing and shakes the view as it shuts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "items/ItemsTestSupport.h"
#include "puzzles/Airlock.h"

namespace {

class AirlockTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        Airlock::playSound = &RecordSound;
    }
    void TearDown() override {
        Airlock::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }
};

TEST_F(AirlockTest, TwoAirlocksMoveOutOfStepWithTheDoorFollowingThePhase) {
    Airlock a, b;
    for (Airlock* lock : {&a, &b}) {
        EXPECT_GE(lock->phase, 0.0f);
        EXPECT_LE(lock->phase, glm::pi<float>());
        EXPECT_GE(lock->rate, 1.0f);
        EXPECT_LE(lock->rate, 1.75f);
        // The handles ride on the door.
        EXPECT_EQ(lock->leftHandle->parent, lock->door);
        EXPECT_EQ(lock->rightHandle->parent, lock->door);
    }
    EXPECT_TRUE(a.phase != b.phase || a.rate != b.rate);
    for (int frame = 0; frame < 50; ++frame) {
        a.Update(0.02f);
        b.Update(0.02f);
        for (Airlock* lock : {&a, &b})
            EXPECT_NEAR(lock->door->position.z, -2.0f * std::fabs(std::sin(lock->phase)), 1e-5f);
    }
    EXPECT_NE(a.door->position.z, b.door->position.z);
}

// Over many closings: one slam each as the door falls through 0.51, at
// either volume and centred, then the shake as it falls through 0.1; an
// opening door does neither.
TEST_F(AirlockTest, EachClosingSlamsOnceThenShakesAndOpeningDoesNothing) {
    Airlock lock;
    lock.scene = &scene;
    lock.phase = 0.0f;
    lock.rate = 1.0f;
    const float dt = 0.01f;
    int closings = 0, shakes = 0;
    bool sawQuiet = false, sawLoud = false;
    for (int frame = 0; frame < 1000; ++frame) {  // 10 s: three closings
        const float before = std::fabs(std::sin(lock.phase));
        const size_t sounds = PlayedSounds().size();
        scene.camera3D.shakeTimeLeft = 0.0f;
        lock.Update(dt);
        const float after = lock.Openness();
        const bool slam = before > 0.51f && after < 0.51f;
        const bool shut = before > 0.1f && after < 0.1f;
        closings += slam;
        ASSERT_EQ(PlayedSounds().size(), sounds + (slam ? 1 : 0)) << "frame " << frame;
        if (slam) {
            const PlayedSound& s = PlayedSounds().back();
            EXPECT_EQ(s.name, "interior/Airlock_slam");
            EXPECT_EQ(s.pan, 0.0f);
            EXPECT_TRUE(s.volume == 0.5f || s.volume == 0.65f) << s.volume;
            sawQuiet = sawQuiet || s.volume == 0.5f;
            sawLoud = sawLoud || s.volume == 0.65f;
        }
        EXPECT_EQ(scene.camera3D.shakeTimeLeft > 0.0f, shut) << "frame " << frame;
        if (shut) {
            ++shakes;
            EXPECT_FLOAT_EQ(scene.camera3D.shakeTimeLeft, 0.25f);
            EXPECT_FLOAT_EQ(scene.camera3D.shakeMagnitude, 0.1f);
            EXPECT_FLOAT_EQ(scene.camera3D.shakeFrequency, 96.0f);
        }
    }
    EXPECT_EQ(closings, 3);
    EXPECT_EQ(shakes, 3);
    // Thirty closings would both draw the same volume about once in 10^9.
    for (int frame = 0; frame < 10000 && !(sawQuiet && sawLoud); ++frame) {
        lock.Update(dt);
        if (!PlayedSounds().empty()) {
            sawQuiet = sawQuiet || PlayedSounds().back().volume == 0.5f;
            sawLoud = sawLoud || PlayedSounds().back().volume == 0.65f;
        }
    }
    EXPECT_TRUE(sawQuiet && sawLoud);
}

// An airlock left running for days, or handed a phase that is no number,
// keeps slamming rather than freezing on a float too coarse to move.
TEST_F(AirlockTest, AHugeOrBrokenPhaseKeepsTheDoorMoving) {
    for (float start : {1.0e9f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(start);
        Airlock lock;
        lock.phase = start;
        lock.rate = 1.0f;
        PlayedSounds().clear();
        for (int frame = 0; frame < 400; ++frame) lock.Update(0.01f);
        EXPECT_TRUE(std::isfinite(lock.door->position.z));
        EXPECT_GE(PlayedSounds().size(), 1u) << "a closing in four seconds";
    }
}

}  // namespace
