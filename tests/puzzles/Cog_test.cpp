#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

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

// The walkable area's gears are loose roots of the scene: they find each
// other through the group they are listed in, not through a room, and a
// group gear never looks in its room.
TEST_F(CogTest, GearsOfACogGroupMeshThroughTheGroup) {
    Train room;
    InteractiveCog* roomMotor = room.Add("gearLarge", 0.0f, true);
    Entity3D group;
    std::vector<std::unique_ptr<InteractiveCog>> loose;
    for (float x : {0.0f, 1.6f}) {
        loose.push_back(std::make_unique<InteractiveCog>(7, false, 0.7f, "gearLarge", 2.0f));
        loose.back()->scale = glm::vec3(0.01f);
        loose.back()->position.x = x;
        loose.back()->cogGroup = &group;
        group.GetChildrenRef().push_back(loose.back().get());
    }
    loose[0]->selfPowered = true;
    // Also in the room beside the room's motor: the group still wins.
    loose[1]->SetRoom(room.holder.get(), "room_test", nullptr);
    for (int i = 0; i < 3; ++i)
        for (auto& cog : loose) cog->Update(0.01f);
    EXPECT_EQ(loose[1]->driver, loose[0].get());
    EXPECT_NE(loose[1]->driver, roomMotor);
    EXPECT_NEAR(loose[1]->speed, -2.0f, 1e-5f);
    group.GetChildrenRef().clear();  // the list never owns
}

// On the first frame a driver later in the list has not turned yet: it is
// measured where it was put, not at the origin.
TEST_F(CogTest, AGearFindsADriverThatHasNotTurnedYet) {
    Train train;
    InteractiveCog* driven = train.Add("gearLarge", 100.0f);
    InteractiveCog* motor = train.Add("gearLarge", 101.6f, true);
    InteractiveCog* atOrigin = train.Add("gearLarge", 0.8f);
    train.Frame();
    EXPECT_EQ(driven->driver, motor);
    EXPECT_EQ(atOrigin->driver, nullptr);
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

// With a constant signal the wires follow the turning direction every frame
// and hear nothing of connecting or disconnecting.
TEST_F(CogTest, AConstantSignalFollowsTheDirectionOfTurning) {
    Train train;
    InteractiveCog* motor = train.Add("gearLarge", 0.0f, true);
    InteractiveCog* driven = train.Add("gearLarge", 1.6f);
    driven->constantSignal = true;
    PowerLink wire;
    wire.animated = false;
    wire.flowing = true;
    driven->outgoingWires.push_back(&wire);
    train.Frame();
    ASSERT_EQ(driven->driver, motor);
    EXPECT_FALSE(wire.flowing) << "turning backward at -2";
    motor->speed = -2.0f;
    train.Frame();
    EXPECT_TRUE(wire.flowing) << "turning forward at 2";
    motor->selfPowered = false;
    train.Frame();
    train.Frame();
    EXPECT_EQ(driven->driver, nullptr);
    EXPECT_TRUE(wire.flowing) << "standing, it sends nothing";
    driven->outgoingWires.clear();
}

// Teeth in phase: once aligned, gear + ratio x driver stays where the two
// centres' angle puts it, frame after frame; moved round its driver, the
// gear aligns again on the frame after it noticed the move.
TEST_F(CogTest, ADrivenGearKeepsItsTeethInPhaseAndRealignsWhenMoved) {
    const float turn = 6.2831853f;
    auto phase = [turn](InteractiveCog* gear, InteractiveCog* driver) {
        return std::fmod(gear->rotation.z + 1.8f * driver->rotation.z + 10.0f * turn, turn);
    };
    auto same = [turn](float a, float b) {
        const float d = std::fmod(std::fabs(a - b), turn);
        return d < 1e-3f || turn - d < 1e-3f;
    };
    Train train;
    InteractiveCog* motor = train.Add("gearLarge", 0.0f, true);
    motor->rotation.z = 0.5f;
    InteractiveCog* small = train.Add("gearSmall", 1.27f);
    train.Frame();
    // Aligned to (1 + r) theta - r Z + 4 pi / teeth, then turned by its own step.
    const float ownStep = 3.6f * 0.01f;
    const float atRight = std::fmod(2.0f * turn / 10.0f - ownStep + turn, turn);
    EXPECT_TRUE(same(phase(small, motor), atRight)) << phase(small, motor) << " " << atRight;
    for (int i = 0; i < 20; ++i) train.Frame();
    EXPECT_TRUE(same(phase(small, motor), atRight)) << phase(small, motor);

    small->position = glm::vec3(0.0f, 1.27f, 0.0f);
    train.Frame();
    train.Frame();
    ASSERT_EQ(small->driver, motor);
    const float above = std::fmod(2.8f * turn / 4.0f + 2.0f * turn / 10.0f - ownStep + turn, turn);
    EXPECT_TRUE(same(phase(small, motor), above)) << phase(small, motor) << " " << above;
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

// Two gears mesh when the distance between them in the candidate's plane is
// at most the sum of their radii; a sum made negative by a mirrored gear
// (negative x scale) is reached by no distance, however near.
TEST_F(CogTest, GearsMeshWithinTheSumOfTheirRadiiAndNeverWithANegativeSum) {
    struct Row { float scaleA, scaleB; glm::vec3 offset; bool horizontal, meshes; };
    // gearLarge: radius 82 x the x scale.
    const Row rows[] = {
        {0.01f, 0.01f, {1.6f, 0, 0}, false, true},
        {0.01f, 0.01f, {1.7f, 0, 0}, false, false},
        {0.01f, 0.01f, {0, 1.6f, 0}, false, true},
        {0.01f, 0.01f, {0, 0, 1.6f}, true, true},
        {0.01f, 0.01f, {0, 1.7f, 0}, true, true},  // the height is not measured
        {-0.005f, 0.01f, {0.4f, 0, 0}, false, true},  // one mirrored, the sum still 0.41
        {-0.01f, -0.01f, {1.0f, 0, 0}, false, false},
        {-0.02f, 0.01f, {0.5f, 0, 0}, false, false},
        {-0.02f, 0.01f, {0, 0, 0.5f}, true, false},
    };
    for (const Row& r : rows) {
        InteractiveCog a(1, false, 0.7f, "gearLarge", 2.0f), b(2, false, 0.7f, "gearLarge", 2.0f);
        a.horizontal = r.horizontal;
        a.scale = glm::vec3(r.scaleA);
        b.scale = glm::vec3(r.scaleB);
        b.position = r.offset;
        a.UpdateMatrix();
        b.UpdateMatrix();
        EXPECT_EQ(a.IsMeshing(&b), r.meshes) << r.scaleA << " " << r.scaleB << " " << r.offset.x << " "
                                             << r.offset.y << " " << r.offset.z;
    }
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
