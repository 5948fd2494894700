// The cog peg: which items it takes, a gear seated by animation or at once
// and the turning cog it leaves, the power it passes on, the gear taken
// back, and what it owns (the gear, the cog, the cog's entry in the area's
// cog group) gone with it whenever it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "items/GearPickup.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/CogPeg.h"
#include "puzzles/InteractiveCog.h"
#include "scene/PowerLink.h"

namespace {

namespace ED = EnumDefinitions;

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

using CogPegTest = ItemsTest;

// A gear that says when it is deleted.
struct WatchedGear : GearPickup {
    WatchedGear(const std::string& model, bool* deleted) : GearPickup(-1, model), deleted(deleted) {}
    ~WatchedGear() override { *deleted = true; }
    bool* deleted;
};

// What a wire from the peg delivers, without a rope.
struct Lamp : Entity3D {
    void OnPowered(bool on) override { powerSeen.push_back(on); }
    std::vector<bool> powerSeen;
};

struct Link : PowerLink {
    Link(Entity* from, Entity* to) {
        animated = false;
        source = from;
        target = to;
        from->outgoingWires.push_back(this);
    }
};

bool Holds(const Entity* parent, const Entity* child) {
    return std::find(parent->children.begin(), parent->children.end(), child) != parent->children.end();
}

void UpdateFrames(Entity* entity, int frames) {
    for (int i = 0; i < frames; ++i) entity->Update(0.016f);
}

TEST_F(CogPegTest, TakesOnlyAcceptedGearsOrAnyCarriedCogAndOnlyWhileEmpty) {
    struct Row { const char* type; const char* model; bool small, medium, large; ED::LockState state; bool takes; };
    const Row rows[] = {
        {"GEAR_PICKUP", "gearSmall", true, true, true, ED::LOCKED, true},
        {"GEAR_PICKUP", "gearSmall", false, true, true, ED::LOCKED, false},
        {"FIRSTPERSONCOG", "gearSmall", false, false, false, ED::LOCKED, true},
        {"GEAR_PICKUP", "gearMedium", false, true, false, ED::LOCKED, true},
        {"GEAR_PICKUP", "gearLarge", true, true, false, ED::LOCKED, false},
        {"GEAR_PICKUP", "gearLarge", false, false, true, ED::LOCKED, true},
        {"GEAR_PICKUP", "gearSmall_music", true, true, true, ED::LOCKED, false},
        {"GEM", "gem", true, true, true, ED::LOCKED, false},
        {"GEAR_PICKUP", "gearMedium", true, true, true, ED::UNLOCKING, false},
        {"FIRSTPERSONCOG", "gearSmall", true, true, true, ED::UNLOCKING, false},
        {"GEAR_PICKUP", "gearMedium", true, true, true, ED::UNLOCKED, false},
        {"FIRSTPERSONCOG", "gearSmall", true, true, true, ED::UNLOCKED, false},
    };
    for (const Row& r : rows) {
        CogPeg peg(1);
        peg.SetAccepts(r.small, r.medium, r.large);
        peg.lockState = r.state;
        Entity3D item;
        item.typeName = r.type;
        item.wantedModelName = r.model;
        EXPECT_EQ(peg.CanUse(&item), r.takes) << r.type << " " << r.model << " state " << r.state;
    }
    CogPeg peg(1);
    EXPECT_FALSE(peg.CanUse(nullptr));
    EXPECT_EQ(peg.pegModel->wantedModelName, "cog_peg");
    EXPECT_TRUE(SameColour(peg.pegModel->pickingColor, peg.pickingColor));
    EXPECT_EQ(peg.pegModel->scale, glm::vec3(1.0f, 1.0f, 2.0f));
}

// Dropped turned 7 rad about z, the gear swings from 0.717 to 0.3 (not from
// 7) while it goes in; seated after 0.75 + 0.5 s, it gives way to a turning
// cog made in its likeness, and the peg takes nothing more. The key is
// written as it goes in.
TEST_F(CogPegTest, AGearGoesInOverOneAndAQuarterSecondsAndLeavesATurningCog) {
    room.roomName = "room_factory1_a0";
    auto* holder = new Entity3D();
    scene.AddEntity3D(holder);
    auto* peg = new CogPeg(1);
    holder->AddChild(peg);
    peg->navigationState = &room;
    auto* gear = new GearPickup(-1, "gearMedium");
    gear->rotation = glm::vec3(-1.0f, 13.0f, 7.0f);
    gear->material.SetColor(Color(0.2f, 0.3f, 0.4f, 1.0f));
    gear->outlineEnabled = false;
    SetClick(true);
    peg->Use(gear);
    EXPECT_FALSE(InputState::GetInstance()->leftNow) << "the dropping click acts on nothing else";
    EXPECT_TRUE(Played("interior/cog_use"));
    EXPECT_EQ(peg->lockState, ED::UNLOCKING);
    EXPECT_EQ(gear->parent, peg);
    EXPECT_TRUE(gear->held);
    EXPECT_EQ(gear->owner, &room);
    EXPECT_EQ(gear->scale, glm::vec3(0.05f));
    EXPECT_FLOAT_EQ(gear->position.z, -5.0f);
    EXPECT_NEAR(gear->rotation.x, -1.0f + 6.2831853f, 1e-4f);
    EXPECT_NEAR(gear->rotation.y, 13.0f - 2.0f * 6.2831853f, 1e-4f);
    EXPECT_NEAR(gear->rotation.z, 0.716815f, 1e-4f);
    EXPECT_EQ(GameIO::GetInstance()->GetString("room_factory1_a0_COGPEG1_SOLVEDWITH"), "gearMedium");

    Entity3D probe;
    probe.typeName = "GEAR_PICKUP";
    probe.wantedModelName = "gearMedium";
    EXPECT_FALSE(peg->CanUse(&probe));
    peg->RemoveCog(true, true);  // refused mid-insert
    EXPECT_EQ(peg->insertedCog, gear);
    EXPECT_FALSE(Played("interior/cog_remove"));

    Advance(1.2f);
    EXPECT_EQ(peg->lockState, ED::UNLOCKING);
    EXPECT_EQ(peg->activeCog, nullptr);
    Advance(0.1f);
    EXPECT_EQ(peg->lockState, ED::UNLOCKED);
    InteractiveCog* cog = peg->activeCog;
    ASSERT_NE(cog, nullptr);
    EXPECT_EQ(peg->insertedCog, gear);
    EXPECT_TRUE(gear->markedForRemoval);
    EXPECT_EQ(cog->parent, peg);
    EXPECT_EQ(cog->wantedModelName, "gearMedium");
    EXPECT_TRUE(cog->constantSignal);
    EXPECT_FALSE(cog->selfPowered);
    EXPECT_EQ(cog->speed, 0.0f);
    EXPECT_EQ(cog->scale, glm::vec3(0.05f));
    EXPECT_NEAR(cog->position.z, -1.0f, 1e-5f);
    EXPECT_NEAR(cog->rotation.z, 0.3f, 1e-5f);
    EXPECT_TRUE(SameColour(cog->material.color, Color(0.2f, 0.3f, 0.4f, 1.0f)));
    EXPECT_TRUE(SameColour(cog->material.specularValue, gear->material.specularValue));
    EXPECT_FALSE(cog->outlineEnabled);
    EXPECT_EQ(cog->room, holder);
    EXPECT_FALSE(peg->CanUse(&probe));
    EXPECT_EQ(peg->SolvedWith(), "gearMedium");

    peg->Update(0.016f);
    EXPECT_FALSE(Holds(peg, gear)) << "the seated gear leaves the drawn children";
    EXPECT_TRUE(Holds(peg, cog));
    scene.RemoveEntity3D(holder);
    delete holder;
}

// Whatever turn the gear carries, it is brought into one turn at once: a
// huge one, a negative one, one that is no number.
TEST_F(CogPegTest, AGearOfAnyTurnIsBroughtIntoOneTurn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row { float turn; float expected; };
    const Row rows[] = {{1e30f, -1.0f}, {-3e12f, -1.0f}, {inf, 0.0f}, {-inf, 0.0f}, {nan, 0.0f}, {-0.5f, 5.7831853f}};
    for (const Row& r : rows) {
        CogPeg peg(2);
        auto* gear = new GearPickup(-1, "gearSmall");
        gear->rotation = glm::vec3(r.turn);
        peg.InsertCog(gear, false, false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(gear->rotation[i], 0.0f) << r.turn;
            EXPECT_LE(gear->rotation[i], 6.2831855f) << r.turn;
            if (r.expected >= 0.0f) {
                EXPECT_NEAR(gear->rotation[i], r.expected, 1e-4f) << r.turn;
            }
        }
    }
    EXPECT_TRUE(log.Contains("A gear's rotation was not a finite number; it is set to 0."));
}

// Seated at once and silently, as a room file or the save seats it; a
// second gear replaces the first, which is deleted. Without a room state
// nothing is saved.
TEST_F(CogPegTest, AnInstantInsertSeatsAtOnceAndASecondGearReplacesTheFirst) {
    CogPeg peg(3);
    bool firstDeleted = false;
    auto* first = new WatchedGear("gearSmall", &firstDeleted);
    peg.InsertCog(first, true, true);
    EXPECT_EQ(peg.lockState, ED::UNLOCKED);
    ASSERT_NE(peg.activeCog, nullptr);
    EXPECT_EQ(first->rotation, glm::vec3(0.0f, 0.0f, 0.3f));
    EXPECT_EQ(first->position, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_FALSE(GameIO::GetInstance()->HasString("NULL_COGPEG3_SOLVEDWITH"));
    EXPECT_FALSE(GameIO::GetInstance()->HasString("_COGPEG3_SOLVEDWITH"));

    auto* second = new GearPickup(-1, "gearLarge");
    peg.InsertCog(second, true, true);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(peg.insertedCog, second);
    ASSERT_NE(peg.activeCog, nullptr);
    EXPECT_EQ(peg.activeCog->wantedModelName, "gearLarge");
    int cogs = 0;
    for (Entity* child : peg.children) cogs += child->GetTypeName() == "INTERACTIVE_COG";
    EXPECT_EQ(cogs, 1);
}

// The peg's wires follow its cog every frame: nothing while the gear goes
// in; once seated beside a self-powered driver, on while its cog turns the
// positive way, off the other way.
TEST_F(CogPegTest, ThePegPassesItsCogsTurnToItsWires) {
    for (float driverSpeed : {-2.0f, 2.0f}) {
        auto* roomEntity = new Entity3D();
        scene.AddEntity3D(roomEntity);
        auto* driver = new InteractiveCog(2, false, 0.0f, "gearLarge", driverSpeed);
        driver->selfPowered = true;
        driver->scale = glm::vec3(0.05f);
        driver->position = glm::vec3(-7.0f, 0.0f, -1.0f);
        driver->SetRoom(roomEntity, "room_test", nullptr);
        roomEntity->AddChild(driver);
        auto* peg = new CogPeg(1);
        roomEntity->AddChild(peg);
        peg->SetRoom(roomEntity, "room_test", nullptr);
        Lamp lamp;
        Link wire(peg, &lamp);

        peg->InsertCog(new GearPickup(-1, "gearMedium"), false, false);
        UpdateFrames(roomEntity, 3);
        EXPECT_FALSE(peg->IsPowered());
        ASSERT_FALSE(lamp.powerSeen.empty());
        EXPECT_FALSE(lamp.powerSeen.back());
        Advance(1.3f);
        ASSERT_NE(peg->activeCog, nullptr);
        UpdateFrames(roomEntity, 3);
        EXPECT_EQ(peg->activeCog->driver, driver);
        EXPECT_NEAR(peg->activeCog->speed, -driverSpeed * 18.0f / 14.0f, 1e-4f);
        EXPECT_EQ(peg->IsPowered(), driverSpeed < 0.0f) << driverSpeed;
        EXPECT_EQ(lamp.powerSeen.back(), driverSpeed < 0.0f) << driverSpeed;
        peg->outgoingWires.clear();
        lamp.incomingWires.clear();
        scene.RemoveEntity3D(roomEntity);
        delete roomEntity;
    }
}

// Under the cursor, the peg, its cog or its gear shows the hand and the
// outline; the click takes the gear back only when the peg allows it, and
// never while the view is busy.
TEST_F(CogPegTest, AClickedPegGivesItsGearBackOnlyWhenItMay) {
    struct Row { bool canUnsolve, busy; bool pickCog; bool takesBack; };
    const Row rows[] = {
        {true, false, false, true}, {true, false, true, true}, {false, false, false, false}, {true, true, false, false},
    };
    for (const Row& r : rows) {
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        auto* inventory = new Inventory(&room, false);
        scene.AddEntity3D(inventory);
        room.inventory = inventory;
        room.roomName = "room_factory2_a6";
        room.busy = r.busy;
        auto* peg = new CogPeg(1);
        scene.AddEntity3D(peg);
        peg->navigationState = &room;
        peg->SetCanUnsolve(r.canUnsolve);
        auto* gear = new GearPickup(-1, "gearLarge");
        peg->InsertCog(gear, true, true);
        scene.pickedColors = {r.pickCog ? peg->activeCog->pickingColor : peg->pickingColor};
        CursorRequest = CURSOR_ARROW;
        SetClick(true);
        peg->Update(0.016f);
        SetClick(false);
        const std::string key = GameIO::GetInstance()->GetString("room_factory2_a6_COGPEG1_SOLVEDWITH");
        if (r.takesBack) {
            EXPECT_EQ(peg->lockState, ED::LOCKED);
            EXPECT_EQ(peg->insertedCog, nullptr);
            EXPECT_EQ(peg->activeCog, nullptr);
            EXPECT_TRUE(Played("interior/cog_remove"));
            EXPECT_EQ(key, "NULL");
            ASSERT_EQ(inventory->items.size(), 1u);
            EXPECT_EQ(inventory->items[0], gear);
            EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_LARGE_COGS"), 1);
        } else {
            EXPECT_EQ(peg->lockState, ED::UNLOCKED) << &r - rows;
            EXPECT_EQ(peg->insertedCog, gear);
            EXPECT_EQ(key, "gearLarge");
            EXPECT_TRUE(inventory->items.empty());
        }
        EXPECT_EQ(CursorRequest == CURSOR_HAND, !r.busy) << &r - rows;
        EXPECT_EQ(peg->pegModel->outlineOn, !r.busy) << &r - rows;
        scene.RemoveEntity3D(peg);
        delete peg;
        scene.RemoveEntity3D(inventory);
        delete inventory;
        room.inventory = nullptr;
    }
    room.busy = false;
}

// A peg with no room state to hand its gear to deletes it rather than
// drop it nowhere; so does a plain removal.
TEST_F(CogPegTest, AGearWithNowhereToGoIsDeleted) {
    for (bool withRoomState : {false, true}) {
        bool deleted = false;
        CogPeg peg(4);
        if (withRoomState) peg.navigationState = &room;  // a room state without an inventory
        peg.InsertCog(new WatchedGear("gearSmall", &deleted), true, false);
        peg.RemoveCog(true, true);
        EXPECT_TRUE(deleted) << withRoomState;
        EXPECT_EQ(peg.lockState, ED::LOCKED);
        EXPECT_TRUE(Played("interior/cog_remove"));
    }
    bool deleted = false;
    CogPeg peg(5);
    peg.InsertCog(new WatchedGear("gearSmall", &deleted), true, false);
    peg.RemoveCog(false, false);
    EXPECT_TRUE(deleted);
}

// In the first-person area the placed gear carries the area's cog group:
// the cog that takes its place joins the group's list (the peg stays its
// parent) and meshes with the group's cogs. Whenever that cog goes (taken
// back, replaced, the peg deleted), it leaves the list first, so the
// group's cogs never walk a deleted one.
TEST_F(CogPegTest, ACogInTheAreasGroupLeavesItBeforeItIsDeleted) {
    for (int ending = 0; ending < 3; ++ending) {
        Entity3D group;
        auto* driver = new InteractiveCog(7, false, 0.0f, "gearLarge", -2.0f);
        driver->selfPowered = true;
        driver->scale = glm::vec3(0.05f);
        driver->position = glm::vec3(-6.3f, 0.0f, -1.0f);
        driver->cogGroup = &group;
        auto* follower = new InteractiveCog(8291, false, 0.0f, "gearLarge", 0.0f);
        follower->scale = glm::vec3(0.05f);
        follower->position = glm::vec3(6.3f, 0.0f, -1.0f);
        follower->cogGroup = &group;
        scene.AddEntity3D(driver);
        scene.AddEntity3D(follower);
        group.children = {driver, follower};

        auto* peg = new CogPeg(1);
        scene.AddEntity3D(peg);
        auto* gear = new GearPickup(1, "gearSmall");
        gear->cogGroup = &group;
        peg->InsertCog(gear, true, false);
        InteractiveCog* cog = peg->activeCog;
        ASSERT_NE(cog, nullptr);
        EXPECT_EQ(cog->cogGroup, &group);
        EXPECT_EQ(cog->parent, peg);
        EXPECT_TRUE(Holds(&group, cog));
        for (int i = 0; i < 3; ++i) scene.Update(0.016f);
        EXPECT_EQ(cog->driver, driver);
        EXPECT_EQ(follower->driver, cog);
        EXPECT_TRUE(peg->IsPowered());

        if (ending == 0) {
            peg->RemoveCog(false, false);
        } else if (ending == 1) {
            peg->InsertCog(new GearPickup(1, "gearSmall"), true, false);
            EXPECT_FALSE(Holds(&group, peg->activeCog)) << "a gear without the group's mark stays out";
        } else {
            scene.RemoveEntity3D(peg);
            delete peg;
            peg = nullptr;
        }
        EXPECT_EQ(group.children.size(), 2u) << ending;
        for (int i = 0; i < 3; ++i) scene.Update(0.016f);
        EXPECT_EQ(follower->driver, nullptr) << ending;
        EXPECT_EQ(follower->speed, 0.0f);
        group.children.clear();
        if (peg) {
            scene.RemoveEntity3D(peg);
            delete peg;
        }
        for (InteractiveCog* c : {driver, follower}) {
            scene.RemoveEntity3D(c);
            delete c;
        }
    }
}

// Deleted while a gear goes in: the seating tweens die with the gear and
// the completion with the peg; the engine runs on untouched.
TEST_F(CogPegTest, APegDeletedMidInsertLeavesNothingBehind) {
    for (float after : {0.0f, 0.5f, 1.0f}) {
        auto* peg = new CogPeg(6);
        scene.AddEntity3D(peg);
        peg->InsertCog(new GearPickup(-1, "gearSmall"), false, true);
        Advance(after);
        scene.RemoveEntity3D(peg);
        delete peg;
        Advance(1.5f);
    }
}

}  // namespace
