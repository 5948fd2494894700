// The cog slide on a fixed step without a window: its place saved on
// leaving and taken on entering (bad saves included), the dead band, the
// damped coast and the rail's ends, the cap by gear size, and power handed
// to the gear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "items/ItemsTestSupport.h"
#include "puzzles/CogSlide.h"
#include "puzzles/InteractiveCog.h"
#include "scene/InteractionOwner.h"

namespace {

std::string NameOfTestRoom(const Entity*) { return "room_test"; }

class CogSlideTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        namer = CogSlide::roomNameOf;
        CogSlide::roomNameOf = &NameOfTestRoom;
        wall = new Entity3D();
        scene.AddEntity3D(wall);
    }
    void TearDown() override {
        CogSlide::roomNameOf = namer;
        SetClick(false);
        InteractionOwner::Clear();
        ItemsTest::TearDown();
    }
    CogSlide* Slide(float length = 10.0f, const std::string& model = "gearMedium") {
        auto* slide = new CogSlide(model, length);
        slide->id = 4;
        slide->navigationState = &room;
        wall->AddChild(slide);
        return slide;
    }
    enum Button { UP, PRESS, HOLD };
    void Frame(CogSlide& slide, Button button, glm::vec2 mouse = glm::vec2(0.0f), bool picked = true) {
        InputState* input = InputState::GetInstance();
        input->leftRaw = input->leftNow = button != UP;
        input->leftBefore = button == HOLD;
        input->mousePosition = mouse;
        scene.pickedColors.clear();
        if (picked) scene.pickedColors.push_back(slide.pickingColor);
        InteractionOwner::Clear();
        slide.Update(0.016f);
    }
    static float X(const CogSlide& s) { return s.constraint.pointB.position.x; }

    CogSlide::RoomNamer namer = nullptr;
    Entity3D* wall = nullptr;  // the scene's
};

// 3 right of the centre on a rail of 10 saves 0.6; a slide built anew and
// entered takes that place, and one never saved keeps its file's.
TEST_F(CogSlideTest, ThePlaceIsSavedOnLeavingAndTakenOnEntering) {
    CogSlide* slide = Slide();
    slide->SetLinearPosition(3.0f);
    Frame(*slide, UP, {}, false);
    EXPECT_EQ(slide->SaveKey(), "room_test_COGSLIDE_4");
    slide->SaveState();
    GameIO* io = GameIO::GetInstance();
    ASSERT_TRUE(io->HasFloat("room_test_COGSLIDE_4"));
    EXPECT_NEAR(io->GetFloat("room_test_COGSLIDE_4"), 0.6f, 1e-5f);

    CogSlide* again = Slide();
    again->LoadState();
    EXPECT_NEAR(X(*again), 3.0f, 1e-5f);
    EXPECT_EQ(again->constraint.pointB.previous, again->constraint.pointB.position);
    Frame(*again, UP, {}, false);
    EXPECT_NEAR(again->GetCog()->position.x, 3.0f, 1e-4f);

    CogSlide* unsaved = Slide();
    unsaved->id = 5;
    unsaved->SetLinearPosition(-2.0f);
    unsaved->LoadState();
    EXPECT_EQ(X(*unsaved), -2.0f);

    // Outside a room the key begins "NULL".
    CogSlide loose("gearSmall", 10.0f);
    EXPECT_EQ(loose.SaveKey(), "NULL_COGSLIDE_-1");
}

// A saved place that is no number leaves the gear where it is; one beyond
// the ends puts it at the nearer end. Both are logged.
TEST_F(CogSlideTest, BadSavesKeepTheGearOnTheRail) {
    struct Row { float saved; float x; const char* logged; };
    const Row rows[] = {
        {std::nanf(""), 1.0f, "is no number"},
        {1e30f, 5.0f, "beyond the rail's ends"},
        {-7.0f, -5.0f, "beyond the rail's ends"},
        {-0.4f, -2.0f, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.saved);
        GameIO::GetInstance()->SetFloat("room_test_COGSLIDE_4", r.saved, false);
        CogSlide* slide = Slide();
        slide->SetLinearPosition(1.0f);
        slide->LoadState();
        EXPECT_NEAR(X(*slide), r.x, 1e-5f);
        if (r.logged) {
            EXPECT_TRUE(log.Contains(r.logged)) << log.Text();
        }
    }
}

// A drag whose target lies within 0.5 moves nothing; a longer one pushes the
// gear, which coasts on after the let-go and settles under the damping, and
// the gear never leaves the rail: dragged far left it saves -1.
TEST_F(CogSlideTest, DragsPushPastTheDeadBandAndStopAtTheEnds) {
    CogSlide* slide = Slide();
    Frame(*slide, PRESS, {100.0f, 0.0f});
    ASSERT_TRUE(slide->grabbing);
    EXPECT_TRUE(slide->GetCog()->outlineOn);
    // 4 pixels: a target 0.4 away.
    for (int i = 0; i < 20; ++i) Frame(*slide, HOLD, {104.0f, 0.0f}, false);
    EXPECT_EQ(X(*slide), 0.0f);
    EXPECT_FALSE(slide->GetCog()->outlineOn);

    // 30 pixels left of the start: a target 3 along +x.
    for (int i = 0; i < 10; ++i) Frame(*slide, HOLD, {70.0f, 0.0f}, false);
    const float held = X(*slide);
    EXPECT_GT(held, 0.0f);
    Frame(*slide, UP, {70.0f, 0.0f}, false);
    EXPECT_FALSE(slide->grabbing);
    for (int i = 0; i < 400; ++i) Frame(*slide, UP, {}, false);
    const float settled = X(*slide);
    EXPECT_GT(settled, held);
    Frame(*slide, UP, {}, false);
    EXPECT_NEAR(X(*slide), settled, 1e-4f);
    EXPECT_EQ(slide->constraint.pointB.position.y, 0.0f);

    // Far to the right of the start and below it: the gear runs to the left
    // end, pushed up and down on the way, and is saved there as -1 (not
    // +1, which a gear a hair below the rail would read).
    Frame(*slide, PRESS, {0.0f, 0.0f});
    for (int i = 0; i < 2000; ++i) {
        Frame(*slide, HOLD, {900.0f, 300.0f}, false);
        ASSERT_GE(X(*slide), -5.0f - 1e-4f);
    }
    slide->SaveState();
    EXPECT_NEAR(GameIO::GetInstance()->GetFloat("room_test_COGSLIDE_4"), -1.0f, 1e-4f);
    EXPECT_FALSE(slide->grabbing);
}

// A grab begins only on the frame of the press, over the slide, while the
// room view is free; the pad needs a room view for its cursor.
TEST_F(CogSlideTest, GrabsBeginOnAPressOverAFreeSlide) {
    CogSlide* slide = Slide();
    Frame(*slide, HOLD, {10.0f, 0.0f});
    EXPECT_FALSE(slide->grabbing);
    EXPECT_TRUE(slide->IsHovered());
    room.busy = true;
    Frame(*slide, PRESS, {10.0f, 0.0f});
    EXPECT_FALSE(slide->grabbing);
    EXPECT_FALSE(slide->IsHovered());
    room.busy = false;
    InputState::GetInstance()->inputMode = 2;
    slide->navigationState = nullptr;
    Frame(*slide, PRESS, {10.0f, 0.0f});
    EXPECT_FALSE(slide->grabbing);
    slide->navigationState = &room;
    InputState::GetInstance()->gamepadCursorPosition = glm::vec2(-3.0f, 4.0f);
    Frame(*slide, PRESS, {10.0f, 0.0f});
    EXPECT_TRUE(slide->grabbing);
    EXPECT_EQ(slide->grabStart, glm::vec2(-3.0f, 4.0f));
    InputState::GetInstance()->inputMode = 0;
}

TEST_F(CogSlideTest, TheCapFitsTheGearAndPowerReachesTheGear) {
    struct Row { const char* model; float scale; float offset; };
    const Row rows[] = {{"gearLarge", 2.0f, 0.0f}, {"gearMedium", 1.5f, -0.35f}, {"gearSmall", 1.0f, 0.0f},
                        {"gearLarge_music", 1.0f, 0.0f}};
    for (const Row& r : rows) {
        CogSlide* slide = Slide(10.0f, r.model);
        EXPECT_EQ(slide->GetCogCap()->scale, glm::vec3(r.scale)) << r.model;
        EXPECT_EQ(slide->GetCapOffset().z, r.offset) << r.model;
        slide->SetLinearPosition(2.0f);
        Frame(*slide, UP, {}, false);
        EXPECT_EQ(slide->GetCogCap()->position, slide->GetCog()->position + slide->GetCapOffset());
    }
    CogSlide* slide = Slide();
    slide->OnPowered(true);
    EXPECT_TRUE(slide->GetCog()->externallyPowered);
    slide->OnPowered(false);
    EXPECT_FALSE(slide->GetCog()->externallyPowered);

    for (float bad : {0.0f, -1.0f, std::nanf(""), 1e9f}) EXPECT_EQ(CogSlide("gearSmall", bad).GetLength(), 10.0f);
    EXPECT_TRUE(log.Contains("A COG_SLIDE's \"length\" is no number above 0 up to 1000"));
}

}  // namespace
