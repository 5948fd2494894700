// Geese: a goose's parts and flap, and a flock's flights, waits and rests.
#include <gtest/gtest.h>

#include <cmath>

#include "nature/Goose.h"
#include "nature/GooseFlock.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class GooseTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

class GooseFlockTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

constexpr float kTwoPi = 6.28318530717958647692f;

// Five parts in order, coloured as the bird, sharing its picking colour,
// placed by the flap: body b = 0.5 sin, wings at 0.75 b + 1.721 turned by
// +-w, neck and feet bobbing behind.
TEST_F(GooseTest, TheFlapMovesTheParts) {
    Goose goose;
    ASSERT_EQ(goose.children.size(), 5u);
    EXPECT_EQ(goose.children[0], goose.body);
    EXPECT_EQ(goose.children[4], goose.rightWing);
    EXPECT_FLOAT_EQ(goose.body->material.color.r, 120.0f / 255.0f);
    EXPECT_EQ(goose.neck->material.color.r, 0.0f);
    EXPECT_FLOAT_EQ(goose.leftWing->material.color.g, 67.0f / 255.0f);
    EXPECT_EQ(goose.feet->pickingColor.r, goose.pickingColor.r);
    EXPECT_EQ(goose.feet->pickingColor.g, goose.pickingColor.g);
    EXPECT_FLOAT_EQ(goose.rotation.z, 0.2f);

    goose.phase = 1.0f;
    goose.Update(0.1f);
    const float p = 1.9f, s = std::sin(p), b = 0.5f * s;
    EXPECT_NEAR(goose.phase, p, 1e-6f);
    EXPECT_NEAR(goose.rotation.x, 0.1f * s, 1e-6f);
    EXPECT_NEAR(goose.body->position.y, b, 1e-6f);
    EXPECT_NEAR(goose.leftWing->position.y, 0.75f * b + 1.721f, 1e-5f);
    EXPECT_NEAR(goose.leftWing->rotation.x, 0.5f * std::sin(p - 0.15f), 1e-6f);
    EXPECT_NEAR(goose.rightWing->rotation.x, -0.5f * std::sin(p - 0.15f), 1e-6f);
    EXPECT_NEAR(goose.neck->position.x, -5.411f, 1e-6f);
    EXPECT_NEAR(goose.neck->position.y, 0.75f * std::sin(p - 0.25f) + 1.968f, 1e-5f);
    EXPECT_NEAR(goose.feet->position.y, 0.75f * std::sin(p - 0.25f) - 1.248f, 1e-5f);
    for (float dt : {1.0f, 1000.0f, 1.0e9f}) {
        goose.Update(dt);
        EXPECT_GE(goose.phase, 0.0f);
        EXPECT_LT(goose.phase, kTwoPi);
    }
}

// Steps of one second from Restart: (duration, wait, then where the flock
// is after each step).
TEST_F(GooseFlockTest, FlightsWaitsAndRests) {
    const struct {
        const char* what;
        float duration, wait;
        bool isStatic;
        std::vector<float> x;
    } cases[] = {
        {"a 10 s flight is halfway after 5 s", 10.0f, 0.0f, false, {10, 20, 30, 40, 50}},
        {"wait 0 flies once and rests at the end", 2.0f, 0.0f, false, {50, 100, 100, 100, 100}},
        {"wait 2 flies again from the start", 2.0f, 2.0f, false, {50, 100, 100, 0, 50, 100}},
        {"duration 0 never flies", 0.0f, 3.0f, false, {-7, -7, -7, -7}},
        {"a static flock stays", 10.0f, 0.0f, true, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        GooseFlock flock(2);
        EXPECT_EQ(flock.children.size(), 2u);
        flock.SetStart(0.0f, 5.0f, 0.0f);
        flock.SetEnd(100.0f, 5.0f, 0.0f);
        flock.duration = c.duration;
        flock.wait = c.wait;
        flock.isStatic = c.isStatic;
        flock.Restart();
        // A flock that never flies stays where it was put after Restart.
        if (c.duration == 0.0f) flock.position.x = -7.0f;
        for (size_t step = 0; step < c.x.size(); ++step) {
            flock.Update(1.0f);
            EXPECT_NEAR(flock.position.x, c.x[step], 1e-3f) << c.what << ", after " << step + 1 << " s";
        }
    }
}

// Geese are scattered within 25 of the flock's centre; none for 0.
TEST_F(GooseFlockTest, GeeseAreScatteredAboutTheFlock) {
    GooseFlock flock(6);
    ASSERT_EQ(flock.children.size(), 6u);
    for (Entity* child : flock.children) {
        auto* goose = dynamic_cast<Goose*>(child);
        ASSERT_NE(goose, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(goose->position[i], -25.0f);
            EXPECT_LT(goose->position[i], 25.0f);
        }
    }
    EXPECT_TRUE(GooseFlock(0).children.empty());
    EXPECT_TRUE(GooseFlock(-3).children.empty());
}

}  // namespace
