// The gear puzzle's judge without a window: its rules over gears that turn
// by motor, neighbour or wire, and its lamps and tubes on each side of
// x -30 (the flash from darkness, the third rule, a room short of a rule or
// a lamp, an idle controller).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "puzzles/GearPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "scene/SpotLight.h"

namespace {

InteractiveCog* Gear(int id, bool motor, float speed) {
    auto* cog = new InteractiveCog(id, false, 0.7f, "gearSmall", speed);
    cog->selfPowered = motor;
    return cog;
}

// Gears load their models: the recording GL backend stands in.
class GearPuzzleControllerTest : public ItemsTest {};

TEST_F(GearPuzzleControllerTest, RulesReadTheLastWatchedGearOfTheirId) {
    std::vector<std::unique_ptr<InteractiveCog>> gears;
    auto watch = [&](GearPuzzleController& c, InteractiveCog* cog) {
        gears.emplace_back(cog);
        c.AddCog(cog);
        return cog;
    };
    GearPuzzleController c(1, {1, 2, 3, 4, 5});
    watch(c, Gear(1, true, 1.0f));   // clockwise
    watch(c, Gear(2, true, -0.5f));  // counter-clockwise
    watch(c, Gear(3, false, 0.0f));  // standing
    watch(c, Gear(4, true, 0.0f));   // turning at speed 0
    InteractiveCog* wired = watch(c, Gear(5, false, 0.0f));
    wired->running = true;  // turned by a wire's power
    wired->speed = 1.0f;

    struct Row { int id; bool any, cw, ccw, still; };
    const Row rows[] = {
        {1, true, true, false, false},  {2, true, false, true, false}, {3, false, false, false, true},
        {4, true, false, false, false}, {5, true, true, false, false},
        {99, false, false, false, true},  // no gear has the id
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(c.CheckRule(r.id, MOVINGANY), r.any);
        EXPECT_EQ(c.CheckRule(r.id, MOVINGCW), r.cw);
        EXPECT_EQ(c.CheckRule(r.id, MOVINGCCW), r.ccw);
        EXPECT_EQ(c.CheckRule(r.id, NOTMOVING), r.still);
        EXPECT_FALSE(c.CheckRule(r.id, 7));
    }
    // A driven gear turns as its driver makes it.
    InteractiveCog* driven = watch(c, Gear(6, false, 0.0f));
    driven->driver = gears[0].get();
    driven->speed = -1.8f;
    EXPECT_TRUE(c.CheckRule(6, MOVINGCCW));
    driven->driver = nullptr;

    // Of two gears with one id the later counts, and a dropped one is gone.
    InteractiveCog* later = watch(c, Gear(1, false, 0.0f));
    EXPECT_TRUE(c.CheckRule(1, NOTMOVING));
    c.RemoveCog(later);
    EXPECT_TRUE(c.CheckRule(1, MOVINGCW));
    EXPECT_FALSE(GearPuzzleController(1, {}).IsCogTurning(1));
}

class GearLampsTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        room3d = new Entity3D();
        scene.AddEntity3D(room3d);
        right = Spot(-15.0f, 0.0f);
        left = Spot(-45.0f, 0.8f);
        rightTube = Tube(-15.0f);
        leftTube = Tube(-45.0f);
        cw = Gear(11, true, 1.0f);
        still = Gear(12, false, 0.0f);
        room3d->AddChild(cw);
        room3d->AddChild(still);
    }
    SpotLight* Spot(float x, float intensity) {
        auto* light = new SpotLight(-1);
        light->position.x = x;
        light->intensity = intensity;
        room3d->AddSpotLight(light);
        return light;
    }
    Entity3D* Tube(float x) {
        auto* tube = new Entity3D();
        tube->wantedModelName = "fluorescentEmissive";
        tube->position.x = x;
        room3d->AddChild(tube);
        return tube;
    }
    GearPuzzleController* Controller(int id, std::vector<GearRule> rules) {
        auto* c = new GearPuzzleController(id, {11, 12});
        c->AddCog(cw);
        c->AddCog(still);
        for (const GearRule& r : rules) c->AddRule(r.id, r.type);
        room3d->AddChild(c);
        return c;
    }

    Entity3D* room3d = nullptr;  // the scene's
    SpotLight *left = nullptr, *right = nullptr;
    Entity3D *leftTube = nullptr, *rightTube = nullptr;
    InteractiveCog *cw = nullptr, *still = nullptr;
};

// The room's two rules: 11 clockwise holds, so the right lamp comes up from
// darkness (a flash) a tenth of the way to 1.15 a frame and its tube glows
// unlit; 12 stands, so the left lamp fades a tenth a frame and its tube is
// lit again. There is no third rule to read.
TEST_F(GearLampsTest, EachRuleDrivesItsSideATenthAFrame) {
    GearPuzzleController* c = Controller(1, {{11, MOVINGCW}, {12, MOVINGCCW}});
    c->Update(0.016f);
    EXPECT_NEAR(right->intensity, 0.115f, 1e-6f);
    EXPECT_NEAR(left->intensity, 0.72f, 1e-6f);
    EXPECT_FLOAT_EQ(scene.brightnessFlash, 2.0f);
    EXPECT_TRUE(rightTube->material.unlit);
    EXPECT_NEAR(rightTube->material.color.r, 0.115f, 1e-6f);
    EXPECT_FALSE(leftTube->material.unlit);
    EXPECT_NEAR(leftTube->material.color.g, 0.72f, 1e-6f);

    // Glowing already, the lamp brings no second flash.
    scene.brightnessFlash = 0.0f;
    for (int i = 0; i < 200; ++i) c->Update(0.016f);
    EXPECT_EQ(scene.brightnessFlash, 0.0f);
    EXPECT_NEAR(right->intensity, 1.15f, 1e-3f);
    EXPECT_NEAR(left->intensity, 0.0f, 1e-3f);

    // 12 turning against 11 lights the left side as well.
    still->selfPowered = true;
    still->speed = -1.0f;
    c->Update(0.016f);
    EXPECT_NEAR(left->intensity, 0.115f, 1e-4f);
    EXPECT_FLOAT_EQ(scene.brightnessFlash, 2.0f);
}

// A holding third rule lights both sides whatever the first two say.
TEST_F(GearLampsTest, TheThirdRuleLightsBoth) {
    GearPuzzleController* c = Controller(1, {{12, MOVINGANY}, {12, MOVINGANY}, {11, MOVINGCW}});
    right->intensity = 0.5f;
    c->Update(0.016f);
    EXPECT_NEAR(right->intensity, 0.565f, 1e-6f);
    EXPECT_NEAR(left->intensity, 0.835f, 1e-6f);
    EXPECT_TRUE(leftTube->material.unlit && rightTube->material.unlit);
}

// One rule only: the left side has no rule, which does not hold. A room
// without a left spot still drives its right lamp and leaves the left tube
// as it was; an idle controller touches nothing.
TEST_F(GearLampsTest, MissingRulesAndLampsAndIdleControllers) {
    GearPuzzleController* idle = Controller(2, {{11, MOVINGCW}});
    idle->Update(0.016f);
    EXPECT_EQ(right->intensity, 0.0f);
    EXPECT_EQ(left->intensity, 0.8f);

    GearPuzzleController* c = Controller(1, {{11, MOVINGCW}});
    c->Update(0.016f);
    EXPECT_NEAR(right->intensity, 0.115f, 1e-6f);
    EXPECT_NEAR(left->intensity, 0.72f, 1e-6f);

    room3d->RemoveSpotLight(left);
    delete left;
    leftTube->material.SetColor(Color(0.3f, 0.2f, 0.1f, 1.0f));
    c->Update(0.016f);
    EXPECT_GT(right->intensity, 0.115f);
    EXPECT_EQ(leftTube->material.color.r, 0.3f);
    EXPECT_FALSE(leftTube->material.unlit);
}

}  // namespace
