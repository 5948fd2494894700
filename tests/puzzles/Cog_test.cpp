#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "items/GearPickup.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/Cog.h"
#include "puzzles/InteractiveCog.h"
#include "scene/PowerLink.h"

namespace {

using CogTest = ItemsTest;

int Count(const std::string& name) {
    int n = 0;
    for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
    return n;
}

TEST_F(CogTest, APlainCogTurnsSmoothlyAtItsSpeed) {
    Cog cog(false, "", 2.0f, 0.6981317f);
    EXPECT_EQ(cog.wantedModelName, "gearLarge");
    EXPECT_EQ(cog.GetTypeName(), "COG");
    for (int i = 0; i < 10; ++i) cog.Update(0.05f);
    EXPECT_NEAR(cog.rotation.z, 1.0f, 1e-4f);
}

// One notch per 1 / |speed| seconds; a standing or broken speed takes no
// step at all rather than one lasting forever or less than nothing.
TEST_F(CogTest, NotchedCogsStepOncePerStepTime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row { float speed; float seconds; int steps; };
    const Row rows[] = {{2.0f, 1.0f, 2}, {-2.0f, 1.0f, 2}, {4.0f, 1.0f, 4}, {0.0f, 1.0f, 0}, {nan, 1.0f, 0}, {inf, 1.0f, 0}};
    for (const Row& r : rows) {
        PlayedSounds().clear();
        Cog cog(true, "gearSmall", r.speed, 0.5f);
        cog.useNotchSound = true;
        const int frames = static_cast<int>(r.seconds / 0.01f);
        for (int i = 0; i < frames; ++i) {
            cog.Update(0.01f);
            AdvanceTweenClock(0.01);
        }
        Advance(0.02f);
        EXPECT_NEAR(cog.rotation.z, 0.5f * r.steps, 0.02f) << r.speed;
        EXPECT_FALSE(std::isnan(cog.rotation.z));
        Advance(0.8f);  // the notch sound comes 0.75 s after a step ends
        EXPECT_EQ(Count("exterior/ExteriorNotchCog"), r.steps) << r.speed;
    }
}

// A cog deleted mid-step: its tween and notch sound go with it.
TEST_F(CogTest, ACogDeletedMidStepLeavesNothingBehind) {
    auto cog = std::make_unique<Cog>(true, "gearSmall", 2.0f, 0.5f);
    cog->useNotchSound = true;
    cog->Update(0.01f);
    Advance(0.2f);
    cog.reset();
    Advance(2.0f);
    EXPECT_EQ(Count("exterior/ExteriorNotchCog"), 0);
}

// A holder of gears as a room is: they find each other among its children.
struct Train {
    Train() { holder = std::make_unique<Entity3D>(); }
    InteractiveCog* Add(const char* model, float x, bool self = false) {
        auto* cog = new InteractiveCog(static_cast<int>(holder->children.size()), false, 0.7f, model, 2.0f);
        cog->scale = glm::vec3(0.01f);
        cog->position.x = x;
        cog->selfPowered = self;
        cog->SetRoom(holder.get(), "room_test", nullptr);
        holder->AddChild(cog);
        return cog;
    }
    void Frame() {
        for (Entity* child : holder->children) child->Update(0.01f);
    }
    std::unique_ptr<Entity3D> holder;
};

TEST_F(CogTest, AGearTrainTurnsAtTheRatioAgainstEachDriver) {
    Train train;
    // Radii 0.82 (large) and 0.45 (small): each pair just meshes.
    InteractiveCog* a = train.Add("gearLarge", 0.0f, true);
    InteractiveCog* b = train.Add("gearSmall", 1.27f);
    InteractiveCog* c = train.Add("gearLarge", 2.54f);
    InteractiveCog* far = train.Add("gearLarge", 20.0f);
    far->speed = 5.0f;  // its key says turn, but nothing drives it
    for (int i = 0; i < 3; ++i) train.Frame();
    struct Row { InteractiveCog* cog; float speed; int teeth; };
    const Row rows[] = {{a, 2.0f, 18}, {b, -3.6f, 10}, {c, 2.0f, 18}, {far, 0.0f, 18}};
    for (const Row& r : rows) {
        EXPECT_NEAR(r.cog->speed, r.speed, 1e-5f) << r.cog->id;
        EXPECT_EQ(r.cog->toothCount, r.teeth);
    }
    EXPECT_EQ(b->driver, a);
    EXPECT_EQ(c->driver, b);
    EXPECT_EQ(a->driver, nullptr);  // never driven by what it drives
    for (InteractiveCog* cog : {a, b, c}) {
        EXPECT_GE(cog->rotation.z, 0.0f);
        EXPECT_LT(cog->rotation.z, 6.2831854f);
    }
}

// Connecting sounds, sparks and powers the wires; losing the driver sounds
// and cuts them. Inverted, the wires get the opposite.
TEST_F(CogTest, ConnectingAndDisconnectingSwitchTheWires) {
    for (bool inverted : {false, true}) {
        PlayedSounds().clear();
        Train train;
        InteractiveCog* motor = train.Add("gearLarge", 0.0f, true);
        InteractiveCog* driven = train.Add("gearLarge", 1.6f);
        driven->invertSignal = inverted;
        PowerLink wire;
        wire.animated = false;
        driven->outgoingWires.push_back(&wire);
        train.Frame();
        EXPECT_EQ(driven->driver, motor);
        EXPECT_EQ(Count("interior/GearConnect"), 1);
        EXPECT_EQ(wire.flowing, !inverted);
        motor->selfPowered = false;  // the motor stops: the driven one loses it
        train.Frame();
        train.Frame();
        EXPECT_EQ(driven->driver, nullptr);
        EXPECT_EQ(Count("interior/GearDisconnect"), 1);
        EXPECT_EQ(wire.flowing, inverted);
        driven->outgoingWires.clear();
    }
}

// Power over a wire turns a lone gear at 1.0; a driver it kept while
// powered is dropped once it leaves the holder, and never read after.
TEST_F(CogTest, AnExternallyPoweredCogRunsAloneAndForgetsAGoneDriver) {
    Train train;
    InteractiveCog* motor = train.Add("gearLarge", 0.0f, true);
    InteractiveCog* driven = train.Add("gearLarge", 1.6f);
    train.Frame();
    ASSERT_EQ(driven->driver, motor);
    driven->OnPowered(true);
    train.holder->children.erase(train.holder->children.begin());
    delete motor;
    driven->Update(0.01f);
    EXPECT_EQ(driven->driver, nullptr);
    EXPECT_TRUE(driven->running);
    EXPECT_FLOAT_EQ(driven->speed, 1.0f);
}

TEST_F(CogTest, ACogIsReleasedAsAPickupOnce) {
    Train train;
    InteractiveCog* cog = train.Add("gearMedium", 3.0f);
    cog->rotation.z = 1.0f;
    GearPickup* pickup = cog->ReleaseAsPickup();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->parent, train.holder.get());
    EXPECT_EQ(pickup->position, cog->position);
    EXPECT_FLOAT_EQ(pickup->rotation.z, 1.0f);
    EXPECT_FALSE(cog->visible);
    EXPECT_EQ(cog->ReleaseAsPickup(), nullptr);
}

TEST_F(CogTest, RadiiAndTeethComeFromTheWholeModelName) {
    struct Row { const char* model; int teeth; float factor; };
    const Row rows[] = {{"gearSmall", 10, 45}, {"gearMedium", 14, 63}, {"gearSmall_music", 8, 53},
                        {"gearMedium_music", 16, 65}, {"gearLarge_music", 32, 84}, {"gearLarge", 18, 82},
                        {"gearSmallish", 18, 82}};
    for (const Row& r : rows) {
        EXPECT_EQ(InteractiveCog::ToothCountOf(r.model), r.teeth) << r.model;
        EXPECT_FLOAT_EQ(InteractiveCog::RadiusFactorOf(r.model), r.factor) << r.model;
    }
}

}  // namespace
