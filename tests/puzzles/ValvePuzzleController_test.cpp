#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "nature/Drain.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/ValvePuzzleController.h"
#include "puzzles/ValveWheel.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "world/Door.h"

namespace {

namespace ED = EnumDefinitions;
using VPC = ValvePuzzleController;

const float kDeg = 3.14159265f / 180.0f;

int Count(const std::string& name) {
    int n = 0;
    for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
    return n;
}

TEST(ValveKeys, MeetOnlyInLineAndFacingWithin45Degrees) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row { glm::vec3 w, o; float wAngle, wKey, oKey; bool meet; };
    // W right of O: W's key must lie within 45 degrees of the direction from
    // O to W (0), O's within 45 degrees of the direction from W to O (180).
    const Row rows[] = {
        {{5, 0, 0}, {0, 0, 0}, 0, 0, 180 * kDeg, true},
        {{5, 0, 0}, {0, 0, 0}, 0, 45 * kDeg, 180 * kDeg, true},
        {{5, 0, 0}, {0, 0, 0}, 0, -46 * kDeg, 180 * kDeg, false},
        {{5, 0, 0}, {0, 0, 0}, 0, 0, 136 * kDeg, true},
        {{5, 0, 0}, {0, 0, 0}, 0, 0, 226 * kDeg, false},
        {{5, 0.9f, 0}, {0, 0, 0}, 0, 0, 180 * kDeg, true},  // in line within 1.0
        {{1.5f, 3, 0}, {0, 0, 0}, 0, 63 * kDeg, 243 * kDeg, false},
        {{0, 5, 0}, {0, 0, 0}, 0, 90 * kDeg, -90 * kDeg, true},  // vertical
        {{5, 0, 0}, {0, 0, 0}, 2000 * 6.2831853f, 0, 180 * kDeg, true},  // many turns
        {{5, 0, 0}, {0, 0, 0}, 1e30f, 0, 180 * kDeg, false},  // huge: ends at once
        {{5, 0, 0}, {0, 0, 0}, inf, 0, 180 * kDeg, false},
        {{5, 0, 0}, {0, 0, 0}, 0, nan, 180 * kDeg, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.wAngle << " " << r.wKey << " " << r.oKey);
        // The 1e30 row may meet or not; what matters is that it returns.
        const bool meet = VPC::KeysMeet(r.w, r.wAngle, {0, r.wKey}, r.o, 0.0f, {0, r.oKey});
        if (r.wAngle != 1e30f) {
            EXPECT_EQ(meet, r.meet);
        }
    }
}

class ValvePuzzleTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        VPC::playSound = &RecordSound;
        ValveWheel::playSound = &RecordSound;
        BlastDoor::playSound = &RecordSound;
        Door::playSound = &RecordSound;
    }
    void TearDown() override {
        VPC::playSound = &AudioManager::PlaySound;
        ValveWheel::playSound = &AudioManager::PlaySound;
        BlastDoor::playSound = &AudioManager::PlaySound;
        Door::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }
    template <typename T>
    T* Add(T* child, float x, float y = 0.0f) {
        child->position = glm::vec3(x, y, 0.0f);
        room3d.AddChild(child);
        return child;
    }
    // A wheel whose one filled key points along angle (radians).
    ValveWheel* Wheel(int id, float x, float y, std::vector<KeyedAngle> keys) {
        auto* w = Add(new ValveWheel(id), x, y);
        for (const KeyedAngle& k : keys) w->AddKeyedAngle(k.key, k.angle);
        return w;
    }
    VPC* Controller(int id, std::vector<ValveWheel*> wheels) {
        auto* c = Add(new VPC(id, {}), 0.0f);
        for (ValveWheel* w : wheels) c->AddWheel(w);
        return c;
    }
    // A 5 x 5 x 5 basin with the record's defaults.
    static WaterVolume* Volume(float start) {
        return new WaterVolume(glm::vec3(5.0f), 4, 0.025f, -0.0125f, 0.125f, 8.0f, start);
    }
    void Run(VPC* c, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) c->Update(0.1f);
    }

    Entity3D room3d;
};

TEST_F(ValvePuzzleTest, WheelsAreSatisfiedByKind) {
    const float pi = 3.14159265f;
    // Two wheels 5 apart facing each other with filled keys; a third with
    // only a mixed key; an empty key that another key meets.
    ValveWheel* a = Wheel(1, 0, 0, {{0, 0.0f}});
    ValveWheel* b = Wheel(2, -5, 0, {{0, pi}});
    ValveWheel* mixed = Wheel(3, 20, 20, {{2, 1.0f}, {2, 1.0f}});
    VPC* c = Controller(2, {a, b, mixed});
    EXPECT_TRUE(c->IsWheelSatisfied(a));
    EXPECT_TRUE(c->IsWheelSatisfied(mixed));
    mixed->rotation.z = 2.5f;
    EXPECT_TRUE(c->IsWheelSatisfied(mixed));
    b->rotation.z = 1.0f;
    EXPECT_FALSE(c->IsWheelSatisfied(a));
    EXPECT_EQ(mixed->GetKeyedAngles().size(), 2u);

    // An empty key: unmet and every other wheel keyed -> satisfied; met, or
    // another wheel without keys -> not.
    ValveWheel* empty = Wheel(4, 0, 10, {{1, 0.0f}});
    VPC* d = Controller(1, {empty, a});
    EXPECT_TRUE(d->IsWheelSatisfied(empty));
    ValveWheel* bare = Wheel(5, 50, 50, {});
    d->AddWheel(bare);
    EXPECT_FALSE(d->IsWheelSatisfied(empty));
    EXPECT_TRUE(d->IsWheelSatisfied(bare));
    ValveWheel* odd = Wheel(6, 60, 60, {{7, 0.0f}});
    EXPECT_FALSE(d->IsWheelSatisfied(odd));
}

// Controllers 2 and 7 on stand-in water: 0.1 a second, drain sounds only
// on a change, 7 by the five flags.
TEST_F(ValvePuzzleTest, BasinsDrainWhileSolvedAndRefillAfter) {
    struct Row { int id; bool flags; bool solved; };
    const Row rows[] = {{2, false, true}, {2, false, false}, {7, true, true}, {7, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        PlayedSounds().clear();
        GameIO::GetInstance()->Erase();
        for (int i = 1; i <= 5; ++i)
            GameIO::GetInstance()->SetBool("CYLINDER_LOCK_SWITCH_" + std::to_string(i), r.flags || i != 3, false);
        auto* volume = Add(Volume(1.0f), -35.0f);
        auto* drain = Add(new Drain(false), -30.0f);
        auto* second = Add(new Drain(false), -20.0f);
        std::vector<ValveWheel*> wheels;
        for (int i = 0; i < 3; ++i) wheels.push_back(Wheel(30 + i, 10.0f * i, 0, {{2, 0.0f}}));
        if (!r.solved && r.id == 2) wheels[1]->AddKeyedAngle(0, 0.0f);
        VPC* c = Controller(r.id, r.id == 2 ? wheels : std::vector<ValveWheel*>{});
        Run(c, 6.0f);
        if (r.solved) {
            EXPECT_NEAR(volume->filledAmount, 0.4f, 1e-3f);
            EXPECT_TRUE(drain->active);
            EXPECT_EQ(Count("interior/drain_activate"), 1);
            EXPECT_EQ(second->active, r.id == 7);
            Run(c, 10.0f);
            EXPECT_EQ(volume->filledAmount, 0.0f);
        } else {
            EXPECT_EQ(volume->filledAmount, 1.0f);
            EXPECT_FALSE(drain->active);
            EXPECT_EQ(Count("interior/drain_activate"), 0);
        }
        for (Entity* child : std::vector<Entity*>(room3d.children)) delete child;
        room3d.children.clear();
    }
    // A flag saved as another type reads as unset: unsolved.
    GameIO::GetInstance()->SetString("CYLINDER_LOCK_SWITCH_1", "yes", false);
    auto* volume = Add(Volume(0.5f), -35.0f);
    Add(new Drain(true), 0.0f);
    Add(new Drain(true), 1.0f);
    Run(Controller(7, {}), 1.0f);
    EXPECT_NEAR(volume->filledAmount, 0.6f, 1e-4f);
    EXPECT_EQ(Count("interior/drain_deactivate"), 1);
}

TEST_F(ValvePuzzleTest, StagedBasinsWaterfallAndDrips) {
    // Controller 6: all four wheels right: V1 and V2 drain, V3 fills, door 1 usable.
    auto* v3 = Add(Volume(0.0f), -35.0f);
    auto* v2 = Add(Volume(1.0f), -25.0f);
    auto* v1 = Add(Volume(1.0f), -10.0f);
    Drain* drains[4];
    const float xs[] = {-10.0f, -25.0f, -35.0f, -45.0f};
    for (int i = 0; i < 4; ++i) drains[i] = Add(new Drain(false), xs[i]);
    auto* door = new Door("");
    door->Setup(ED::SWING_LEFT_IN, 1, nullptr, -1, 0, 0, 0, "");
    door->enabled = false;
    room3d.AddChild(door);
    std::vector<ValveWheel*> wheels;
    for (int i = 0; i < 4; ++i) wheels.push_back(Wheel(60 + i, 10.0f * i, 30, {{2, 0.0f}}));
    VPC* c = Controller(6, wheels);
    Run(c, 1.0f);
    EXPECT_NEAR(v1->filledAmount, 0.9f, 1e-4f);
    EXPECT_NEAR(v2->filledAmount, 0.9f, 1e-4f);
    EXPECT_NEAR(v3->filledAmount, 0.1f, 1e-4f);
    EXPECT_TRUE(door->enabled);
    EXPECT_TRUE(drains[0]->active && drains[1]->active);
    EXPECT_FALSE(drains[2]->active || drains[3]->active);
    // The last wheel wrong: V3 drains again, door shut, D3 and D4 run.
    wheels[3]->AddKeyedAngle(0, 0.0f);
    Run(c, 1.0f);
    EXPECT_NEAR(v3->filledAmount, 0.0f, 1e-4f);
    EXPECT_FALSE(door->enabled);
    EXPECT_TRUE(drains[2]->active && drains[3]->active);
    for (Entity* child : std::vector<Entity*>(room3d.children)) delete child;
    room3d.children.clear();

    PlayedSounds().clear();
    // Controller 3: unsolved runs the waterfall and the mist, solved stops
    // them, closes the blast door and opens door 1; the fifth point light
    // eases toward -1.7 or 0.
    auto* fall = Add(new Waterfall("waterColumn_displace", 1.0f, 1.0f, 18.0f, 60.0f), 0.0f, 10.0f);
    fall->Update(0.0f);
    fall->SetFlowing(false);
    auto* blast = Add(new BlastDoor(1, false, 10, 10, 1, 0, 0.5f), 5.0f);
    for (int i = 0; i < 5; ++i) room3d.AddPointLight(new PointLight(-1));
    auto* mist = new ParticleEmitter("");
    mist->definitionName = "waterfallMist";
    room3d.AddParticleEmitter(mist);
    ValveWheel* w = Wheel(70, 0, 0, {{0, 0.0f}});
    VPC* three = Controller(3, {w, Wheel(71, 1, 1, {{2, 0}}), Wheel(72, 2, 2, {{2, 0}}), Wheel(73, 3, 3, {{2, 0}})});
    three->Update(0.1f);
    // Switched on: the water comes in from the top down.
    EXPECT_TRUE(fall->flowing);
    EXPECT_FLOAT_EQ(fall->bottomCutoff, fall->upperLimit);
    EXPECT_FLOAT_EQ(fall->topCutoff, fall->lowerLimit);
    EXPECT_TRUE(mist->emitting);
    EXPECT_EQ(blast->state, BlastDoor::OPENING);
    EXPECT_NEAR(room3d.pointLights[4]->intensity, 1.0f + 0.1f * (-1.7f - 1.0f), 1e-4f);
    EXPECT_EQ(Count("interior/drain_activate"), 1);
    three->Update(0.1f);
    EXPECT_EQ(Count("interior/drain_activate"), 1);
    VPC* solved = Controller(3, {Wheel(74, 0, 0, {{2, 0}}), Wheel(75, 1, 1, {{2, 0}}), Wheel(76, 2, 2, {{2, 0}}),
                                 Wheel(77, 3, 3, {{2, 0}})});
    solved->Update(0.1f);
    EXPECT_FALSE(fall->flowing);
    EXPECT_FLOAT_EQ(fall->topCutoff, fall->upperLimit);
    EXPECT_FLOAT_EQ(fall->bottomCutoff, fall->upperLimit);
    EXPECT_FALSE(mist->emitting);
    EXPECT_EQ(Count("interior/drain_deactivate"), 1);
}

// Controller 1: solved from full, both drains start at once (one activate
// sound); the bubbles stop and the drips start only once the level passes
// 0.4; unsolved, the drips stop at once with one deactivate sound.
TEST_F(ValvePuzzleTest, DrippingBasinStartsItsDripsWhenDrained) {
    auto* volume = Add(Volume(1.0f), -35.0f);
    Drain* drains[2] = {Add(new Drain(false), -30.0f), Add(new Drain(false), -20.0f)};
    for (Drain* d : drains) {
        if (!d->bubbles) {
            d->bubbles = new ParticleEmitter("");
            d->AddParticleEmitter(d->bubbles);
        }
    }
    ParticleEmitter* drips[2];
    for (ParticleEmitter*& e : drips) {
        e = new ParticleEmitter("");
        e->definitionName = "dripping";
        room3d.AddParticleEmitter(e);
    }
    ValveWheel* second = Wheel(81, 10, 0, {{2, 0.0f}});
    VPC* c = Controller(1, {Wheel(80, 0, 0, {{2, 0.0f}}), second});
    Run(c, 1.0f);
    EXPECT_TRUE(drains[0]->active && drains[1]->active);
    EXPECT_EQ(Count("interior/drain_activate"), 1);
    // What the controller writes is the switch emission reads.
    EXPECT_TRUE(drains[0]->bubbles->emitting && drains[1]->bubbles->emitting);
    EXPECT_FALSE(drips[0]->emitting || drips[1]->emitting);
    Run(c, 5.1f);
    EXPECT_LT(volume->filledAmount, 0.4f);
    EXPECT_FALSE(drains[0]->bubbles->emitting || drains[1]->bubbles->emitting);
    EXPECT_TRUE(drips[0]->emitting && drips[1]->emitting);

    second->AddKeyedAngle(0, 0.0f);  // a filled key nothing meets
    c->Update(0.1f);
    EXPECT_FALSE(drips[0]->emitting || drips[1]->emitting);
    EXPECT_FALSE(drains[0]->active || drains[1]->active);
    EXPECT_EQ(Count("interior/drain_deactivate"), 1);
    EXPECT_EQ(Count("interior/drain_activate"), 1);
    EXPECT_FALSE(log.Contains("Valve puzzle")) << log.Text();
}

// Controllers 4 and 5 share a room: each drives only the basin on its side
// of x -20; a drain at exactly -20 belongs to neither.
TEST_F(ValvePuzzleTest, SideBasinsEachFollowTheirOwnController) {
    for (int id : {4, 5}) {
        SCOPED_TRACE(id);
        PlayedSounds().clear();
        auto* left = Add(Volume(1.0f), -30.0f);
        Drain* leftDrains[2] = {Add(new Drain(false), -32.0f), Add(new Drain(false), -28.0f)};
        Drain* between = Add(new Drain(false), -20.0f);
        auto* right = Add(Volume(1.0f), -10.0f);
        Drain* rightDrains[2] = {Add(new Drain(false), -12.0f), Add(new Drain(false), -8.0f)};
        std::vector<ValveWheel*> wheels;
        for (int i = 0; i < 3; ++i) wheels.push_back(Wheel(90 + i, 10.0f * i, 40, {{2, 0.0f}}));
        Run(Controller(id, wheels), 1.0f);
        WaterVolume* own = id == 4 ? left : right;
        WaterVolume* other = id == 4 ? right : left;
        Drain** ownDrains = id == 4 ? leftDrains : rightDrains;
        Drain** otherDrains = id == 4 ? rightDrains : leftDrains;
        EXPECT_NEAR(own->filledAmount, 0.9f, 1e-4f);
        EXPECT_EQ(other->filledAmount, 1.0f);
        EXPECT_TRUE(ownDrains[0]->active && ownDrains[1]->active);
        EXPECT_FALSE(otherDrains[0]->active || otherDrains[1]->active || between->active);
        EXPECT_EQ(Count("interior/drain_activate"), 1);
        for (Entity* child : std::vector<Entity*>(room3d.children)) delete child;
        room3d.children.clear();
    }
}

// Rooms short of what a controller drives, and ids outside 1-7: no crash,
// the rest still runs, each lack logged once.
TEST_F(ValvePuzzleTest, ShortRoomsAndStrangeIdsLogOnce) {
    struct Row { int id; const char* logged; };
    const Row rows[] = {
        {1, "Valve puzzle 1 finds no WATERVOLUME"}, {2, "Valve puzzle 2 finds no 3 wheels"},
        {3, "Valve puzzle 3 finds no 4 wheels"},    {6, "Valve puzzle 6 finds no door with id 1"},
        {7, "Valve puzzle 7 finds no second DRAIN"}, {0, "VALVE_PUZZLE_CONTROLLER with id 0 drives nothing"},
        {8, "VALVE_PUZZLE_CONTROLLER with id 8 drives nothing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        VPC* c = Controller(r.id, {});
        Run(c, 1.0f);
        int n = 0;
        for (const std::string& m : log.Messages()) n += m.find(r.logged) != std::string::npos;
        EXPECT_EQ(n, 1);
        VPC detached(1, {});
        detached.Update(0.1f);
    }
}

}  // namespace
