// The cog arm on a fixed step without a window: the pendulum and where its
// gear rides, the creak (the wrap past straight left included), the grab
// and drag with the mouse and the pad, and both ways of passing power.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "items/ItemsTestSupport.h"
#include "puzzles/CogArm.h"
#include "puzzles/InteractiveCog.h"
#include "scene/EntityTestSupport.h"
#include "scene/InteractionOwner.h"
#include "scene/PowerLink.h"

namespace {

const float kPi = 3.14159265f;

class CogArmTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        wall = new Entity3D();
        scene.AddEntity3D(wall);
    }
    void TearDown() override {
        SetClick(false);
        InputState::GetInstance()->inputMode = 0;
        InteractionOwner::Clear();
        ItemsTest::TearDown();
    }
    // As the factory builds one: at the origin, then placed.
    CogArm* Arm(glm::vec3 at, float length = 10.0f, float initAngle = 0.0f, bool constantSignal = false) {
        auto* arm = new CogArm(glm::vec3(0.0f), constantSignal, initAngle, "gearSmall", length);
        arm->position = at;
        arm->navigationState = &room;
        wall->AddChild(arm);
        return arm;
    }
    // One frame: the button pressed this frame, held from before, or up.
    enum Button { UP, PRESS, HOLD };
    void Frame(CogArm& arm, Button button, glm::vec2 mouse = glm::vec2(0.0f), bool picked = true) {
        InputState* input = InputState::GetInstance();
        input->leftRaw = input->leftNow = button != UP;
        input->leftBefore = button == HOLD;
        input->mousePosition = mouse;
        scene.pickedColors.clear();
        if (picked) scene.pickedColors.push_back(arm.pickingColor);
        InteractionOwner::Clear();
        arm.Update(0.016f);
    }
    static glm::vec3 WorldOf(Entity3D* e) {
        e->UpdateMatrix();
        return glm::vec3(e->modelMatrix[3]);
    }

    Entity3D* wall = nullptr;  // the scene's
};

// Built at the origin without "initAngle", the end starts at (-10, 0); once
// placed the rod pulls it to 10 from the pivot along the line toward that
// point, and the pull down swings it until it hangs below the pivot. The
// gear rides the end wherever it is, its room being the arm's parent.
TEST_F(CogArmTest, TheEndSwingsAsAPendulumAndTheGearRidesIt) {
    CogArm* arm = Arm(glm::vec3(5.0f, 20.0f, -1.0f));
    EXPECT_EQ(arm->constraint.pointB.position, glm::vec3(-10.0f, 0.0f, 0.0f));
    Frame(*arm, UP, {}, false);
    const glm::vec3 pivot(5.0f, 20.0f, -1.0f);
    EXPECT_EQ(arm->constraint.pointA.position, pivot);
    EXPECT_NEAR(glm::distance(arm->constraint.pointB.position, pivot), 10.0f, 1e-3f);
    EXPECT_EQ(arm->GetCog()->room, wall);

    float lowest = 1e9f;
    for (int i = 0; i < 400; ++i) {
        Frame(*arm, UP, {}, false);
        lowest = std::fmin(lowest, arm->constraint.pointB.position.y);
        const glm::vec3 end = arm->constraint.pointB.position;
        ASSERT_NEAR(glm::distance(end, pivot), 10.0f, 1e-2f) << i;
        ASSERT_EQ(end.z, pivot.z);
        ASSERT_NEAR(arm->rotation.z, std::atan2(end.y - pivot.y, end.x - pivot.x), 1e-5f);
    }
    EXPECT_LT(lowest, pivot.y - 9.0f);
    // The gear sits at the rod's end (its own offset lies along z only).
    arm->UpdateMatrix();
    const glm::vec3 cog = WorldOf(arm->GetCog()), end = arm->constraint.pointB.position;
    EXPECT_NEAR(cog.x, end.x, 1e-3f);
    EXPECT_NEAR(cog.y, end.y, 1e-3f);
    EXPECT_EQ(arm->GetCog()->position, glm::vec3(10.0f, 0.0f, 0.75f));
    EXPECT_EQ(arm->GetCogCap()->position, glm::vec3(10.0f, 0.0f, -0.5f));
    EXPECT_EQ(arm->GetBeam()->scale, glm::vec3(10.0f, 2.0f, 2.0f));
}

// Limited to within 1 radian of straight left, the end never drops below
// that bound, and rests on it.
TEST_F(CogArmTest, TheAngleLimitHoldsTheEndOnItsBound) {
    CogArm* arm = Arm(glm::vec3(0.0f));
    arm->constraint.limitAngle = true;
    arm->constraint.minAngle = -1.0f;
    arm->constraint.maxAngle = 1.0f;
    for (int i = 0; i < 300; ++i) {
        Frame(*arm, UP, {}, false);
        // Measured from -x, down positive.
        ASSERT_LE(kPi - std::fabs(arm->rotation.z), 1.0f + 1e-4f) << i;
    }
    EXPECT_NEAR(arm->rotation.z, -(kPi - 1.0f), 1e-3f);
}

// Every 2 radians turned sound one of six creaks at 0.35, panned from the
// camera; the step from just above straight left to just below it counts
// nearly a whole turn and sounds at once.
TEST_F(CogArmTest, CreaksComeEveryTwoRadiansAndTheWrapCounts) {
    CogArm* arm = Arm(glm::vec3(0.0f));
    scene.GetCamera3D()->position.x = 100.0f;
    ConstraintPoint& end = arm->constraint.pointB;
    end.position = end.previous = glm::vec3(-10.0f, 0.001f, 0.0f);
    arm->rotation.z = std::atan2(0.001f, -10.0f);
    PlayedSounds().clear();
    Frame(*arm, UP, {}, false);  // gravity pulls it under the axis
    ASSERT_LT(arm->rotation.z, 0.0f);
    ASSERT_EQ(PlayedSounds().size(), 1u);
    const PlayedSound& creak = PlayedSounds()[0];
    EXPECT_EQ(creak.name.substr(0, 21), "interior/cogarm_creak");
    EXPECT_TRUE(creak.name.size() == 22 && creak.name[21] >= '0' && creak.name[21] <= '5') << creak.name;
    EXPECT_FLOAT_EQ(creak.volume, 0.35f);
    EXPECT_NEAR(creak.pan, 1.0f, 1e-4f);
    EXPECT_EQ(arm->creakAccumulator, 0.0f);

    // Small turns add up; nothing sounds before the sum passes 2.
    PlayedSounds().clear();
    arm->creakAccumulator = 1.9f;
    end.position = end.previous = glm::vec3(0.0f, -10.0f, 0.0f);
    arm->rotation.z = -kPi / 2 + 0.05f;
    Frame(*arm, UP, {}, false);
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_NEAR(arm->creakAccumulator, 1.95f, 1e-3f);
    arm->rotation.z = -kPi / 2 + 0.06f;
    Frame(*arm, UP, {}, false);
    EXPECT_EQ(PlayedSounds().size(), 1u);
}

// A grab starts where the cursor is and moves the end by the offset from
// there, 0.05 a pixel a second with the mouse and 0.025 with the pad; it
// ends on the first frame the button is up.
TEST_F(CogArmTest, DraggingPushesTheEndByTheCursorOffset) {
    struct Row { int mode; float factor; };
    for (const Row& r : {Row{0, 0.05f}, Row{2, 0.025f}}) {
        SCOPED_TRACE(r.mode);
        CogArm* arm = Arm(glm::vec3(0.0f));
        InputState* input = InputState::GetInstance();
        input->inputMode = r.mode;
        input->gamepadCursorPosition = glm::vec2(100.0f, 50.0f);
        Frame(*arm, PRESS, {100.0f, 50.0f});
        ASSERT_TRUE(arm->grabbing);
        EXPECT_EQ(arm->grabStart, glm::vec2(100.0f, 50.0f));
        EXPECT_TRUE(arm->GetBeam()->outlineOn);
        if (r.mode == 0) {
            EXPECT_EQ(CursorRequest, CURSOR_HAND);
        } else {
            EXPECT_EQ(CursorHint, 1);
        }

        // Off the arm, still held: the drag goes on from where it began.
        input->gamepadCursorPosition = glm::vec2(60.0f, 90.0f);
        Frame(*arm, HOLD, {60.0f, 90.0f}, false);
        EXPECT_TRUE(arm->grabbing);
        EXPECT_TRUE(arm->GetBeam()->outlineOn);
        const glm::vec3 pending = arm->constraint.pointB.accumulated;
        EXPECT_NEAR(pending.x, 40.0f * r.factor * 0.016f, 1e-6f);
        EXPECT_NEAR(pending.y, -40.0f * r.factor * 0.016f, 1e-6f);
        // Taken by the next step, with the pull down on top.
        const glm::vec3 before = arm->constraint.pointB.position;
        Frame(*arm, UP, {60.0f, 90.0f}, false);
        EXPECT_FALSE(arm->grabbing);
        EXPECT_GT(arm->constraint.pointB.position.x - before.x, 0.0f);
        wall->children.clear();
        delete arm;
    }
}

// No grab while the view is busy, the deck shown or the shelf open, while
// another object holds the cursor, or, with the pad, without a room view
// to read its cursor from.
TEST_F(CogArmTest, GrabsThatCannotBeginAreIgnored) {
    struct Row { const char* what; bool busy, deck, shelf, taken, padWithoutView; };
    const Row rows[] = {
        {"busy", true, false, false, false, false},
        {"deck", false, true, false, false, false},
        {"shelf", false, false, true, false, false},
        {"taken", false, false, false, true, false},
        {"pad without a room view", false, false, false, false, true},
    };
    Entity3D other;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CogArm* arm = Arm(glm::vec3(0.0f));
        room.busy = r.busy;
        room.deckShown = r.deck;
        room.shelfOpen = r.shelf;
        InputState* input = InputState::GetInstance();
        input->inputMode = r.padWithoutView ? 2 : 0;
        if (r.padWithoutView) arm->navigationState = nullptr;
        input->leftRaw = input->leftNow = true;
        input->leftBefore = false;
        scene.pickedColors = {arm->pickingColor};
        InteractionOwner::Clear();
        if (r.taken) InteractionOwner::Claim(&other);
        arm->Update(0.016f);
        EXPECT_FALSE(arm->grabbing);
        if (!r.padWithoutView) {
            EXPECT_FALSE(arm->GetBeam()->outlineOn);
        }
        wall->children.clear();
        delete arm;
    }
    room.busy = room.deckShown = room.shelfOpen = false;
}

// With a constant signal the arm's power follows a turning gear every
// frame; a standing gear stops the wires without telling their targets.
// Without it the arm hands on its gear's power once.
TEST_F(CogArmTest, PowerFollowsTheGearByEitherRule) {
    Journal journal;
    JournalEntity target(&journal, "lamp");
    PowerLink wire;
    wire.animated = false;
    wire.target = &target;

    CogArm* constant = Arm(glm::vec3(0.0f), 10.0f, 0.0f, true);
    constant->outgoingWires.push_back(&wire);
    InteractiveCog* cog = constant->GetCog();
    cog->selfPowered = true;
    cog->speed = 1.0f;
    Frame(*constant, UP, {}, false);
    EXPECT_TRUE(constant->IsPowered());
    EXPECT_TRUE(wire.flowing);
    Frame(*constant, UP, {}, false);
    EXPECT_EQ(journal, (Journal{"lamp on", "lamp on"}));
    cog->speed = 0.0f;
    journal.clear();
    Frame(*constant, UP, {}, false);
    EXPECT_FALSE(wire.flowing);
    EXPECT_TRUE(journal.empty());
    constant->outgoingWires.clear();

    CogArm* once = Arm(glm::vec3(0.0f));
    once->outgoingWires.push_back(&wire);
    journal.clear();
    Frame(*once, UP, {}, false);
    EXPECT_EQ(journal, Journal{"lamp off"});
    once->GetCog()->powered = true;
    for (int i = 0; i < 3; ++i) Frame(*once, UP, {}, false);
    EXPECT_EQ(journal, Journal{"lamp off"});
    once->outgoingWires.clear();
}

// A length the rod cannot take is 10, logged; a room left mid-drag lets go.
TEST_F(CogArmTest, BadLengthsAreTenAndLeavingTheRoomLetsGo) {
    for (float bad : {0.0f, -4.0f, std::nanf(""), 1e30f}) {
        CogArm arm(glm::vec3(0.0f), false, 0.0f, "gearSmall", bad);
        EXPECT_EQ(arm.GetLength(), 10.0f) << bad;
        EXPECT_EQ(arm.constraint.maxLength, 10.0f);
    }
    EXPECT_TRUE(log.Contains("A COG_ARM's \"length\" is no number above 0 up to 1000"));

    CogArm* arm = Arm(glm::vec3(0.0f));
    Frame(*arm, PRESS, {10.0f, 10.0f});
    ASSERT_TRUE(arm->grabbing);
    arm->SaveState();
    EXPECT_FALSE(arm->grabbing);
    // The room goes with the arm in it, mid-swing.
    wall->MarkForRemoval();
    wall->SetDeleteOnRemoval(true);
    scene.RemoveEntity3D(wall);
    delete wall;
    wall = nullptr;
    Advance(0.5f);
}

}  // namespace
