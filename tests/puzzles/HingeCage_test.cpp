#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/HingeCage.h"
#include "puzzles/LargeHingeCage.h"
#include "world/CageRecords.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

const float kFrame = 0.01f;
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

int TimesPlayed(const char* name) {
    return static_cast<int>(std::count_if(PlayedSounds().begin(), PlayedSounds().end(),
                                          [name](const PlayedSound& s) { return s.name == name; }));
}

bool Shaking(float angle, float around) { return angle >= around - 0.01f && angle < around + 0.01f; }

// Cages placed as b0's, under magnets whose heads the test places by hand
// (the magnets are never updated, so their heads stay put).
class HingeCageTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        HingeCage::playSound = &RecordSound;
    }
    void TearDown() override {
        HingeCage::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }

    template <class Kind>
    Kind* Place(float x) {
        auto* cage = new Kind();
        cage->position = glm::vec3(x, -12.5f, -2.0f);
        cage->rotation = glm::vec3(0.0f, kPi, 0.0f);
        holder.AddChild(cage);
        return cage;
    }
    // An absent dx takes the head far away and clears its arrival.
    static void PlaceHead(ElectroMagnet& magnet, float x, std::optional<float> dx, bool arrived = true) {
        magnet.headPart->position = glm::vec3(x + dx.value_or(1000.0f), -2.0f, -2.0f);
        magnet.arrived = dx.has_value() && arrived;
    }
    // Frames of one entity and the tween engine together.
    static void Run(Entity& entity, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            entity.Update(kFrame);
            AdvanceTweenClock(kFrame);
        }
    }

    ElectroMagnet first;
    ElectroMagnet second;
    Entity3D holder;
};

// An arrived head within 5 in x opens the door and the cage shakes about
// its half turn; at 5 it stays shut and still. Only x counts.
TEST_F(HingeCageTest, AnArrivedHeadWithinFiveInXOpensTheDoor) {
    HingeCage* cage = Place<HingeCage>(-14.0f);
    cage->SetMagnet(&first);
    struct Row {
        float dx;
        bool arrived, opens;
    };
    const Row rows[] = {{4.9f, true, true}, {5.0f, true, false}, {-4.9f, true, true}, {-5.0f, true, false},
                        {0.0f, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "dx " << r.dx << " arrived " << r.arrived);
        PlaceHead(first, -14.0f, r.dx, r.arrived);
        first.headPart->position.y = 400.0f;
        cage->Update(kFrame);
        EXPECT_EQ(cage->open, r.opens);
        if (r.opens)
            EXPECT_TRUE(Shaking(cage->rotation.x, kPi)) << cage->rotation.x;
        else
            EXPECT_FLOAT_EQ(cage->rotation.x, kPi);
        EXPECT_EQ(cage->mask->rotation, cage->cage->rotation);
        PlaceHead(first, -14.0f, std::nullopt);
        Run(*cage, 2.5f);
        ASSERT_FALSE(cage->open);
        ASSERT_FLOAT_EQ(cage->cage->rotation.x, 0.0f);
    }
}

// A real magnet lowered right over the cage: all the way down the cage
// stays shut, and it opens in the frame the head arrives.
TEST_F(HingeCageTest, ATravellingMagnetNeverOpensTheCage) {
    auto* magnet = new ElectroMagnet(30.0f);
    magnet->position = glm::vec3(-14.0f, 20.0f, -2.0f);
    holder.AddChild(magnet);
    HingeCage* cage = Place<HingeCage>(-14.0f);
    cage->SetMagnet(magnet);
    magnet->Lower();
    int frames = 0;
    while (!magnet->arrived && frames < 1000) {
        holder.Update(kFrame);
        ++frames;
        if (!magnet->arrived) {
            ASSERT_FALSE(cage->open) << "frame " << frames;
        }
    }
    ASSERT_TRUE(magnet->arrived);
    EXPECT_GE(frames, 490);
    EXPECT_TRUE(cage->open);
}

// The door swings to a quarter turn over 2 s; the slam comes 0.75 s after
// the opening began, also when the magnet has left by then, and only once.
TEST_F(HingeCageTest, TheSlamFollowsTheOpeningEvenWhenTheMagnetLeaves) {
    HingeCage* cage = Place<HingeCage>(-14.0f);
    cage->SetMagnet(&first);
    PlaceHead(first, -14.0f, 0.0f);
    Run(*cage, 0.3f);
    EXPECT_EQ(TimesPlayed("interior/cage_move"), 1);
    PlaceHead(first, -14.0f, std::nullopt);
    // The engine runs a delayed call in the frame after its delay has
    // passed, so the slam lands a frame or two past 0.75 s.
    Run(*cage, 0.44f);
    EXPECT_FALSE(cage->open);
    EXPECT_EQ(TimesPlayed("interior/cage_slam"), 0);
    Run(*cage, 0.04f);
    EXPECT_EQ(TimesPlayed("interior/cage_slam"), 1);
    Run(*cage, 2.0f);
    EXPECT_FLOAT_EQ(cage->cage->rotation.x, 0.0f);

    PlaceHead(first, -14.0f, 1.0f);
    Run(*cage, 2.5f);
    EXPECT_FLOAT_EQ(cage->cage->rotation.x, -kHalfPi);
    EXPECT_EQ(TimesPlayed("interior/cage_move"), 2);
    EXPECT_EQ(TimesPlayed("interior/cage_slam"), 2);
}

// One arrived magnet within 8 holds the large cage shut and tilted; two
// open it and it eases back toward hanging straight; 8 bears nothing.
TEST_F(HingeCageTest, TheLargeCageNeedsTwoMagnetsAndOneHoldsIt) {
    LargeHingeCage* cage = Place<LargeHingeCage>(-30.0f);
    cage->SetMagnet(&first);
    cage->SetSecondMagnet(&second);
    EXPECT_EQ(cage->hinge->position, glm::vec3(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(cage->secondHinge->position, glm::vec3(5.0f, 0.0f, 0.0f));
    struct Row {
        std::optional<float> first, second;
        bool held, opens;
    };
    const Row rows[] = {{7.9f, std::nullopt, true, false},
                        {std::nullopt, -7.9f, true, false},
                        {0.0f, 7.9f, false, true},
                        {8.0f, -8.0f, false, false},
                        {std::nullopt, std::nullopt, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
        PlaceHead(first, -30.0f, r.first);
        PlaceHead(second, -30.0f, r.second);
        cage->rotation.x = 0.0f;
        cage->Update(kFrame);
        EXPECT_EQ(cage->held, r.held);
        EXPECT_EQ(cage->open, r.opens);
        if (r.held)
            EXPECT_TRUE(Shaking(cage->rotation.x, LargeHingeCage::kTilt)) << cage->rotation.x;
        else if (r.opens)
            EXPECT_TRUE(Shaking(cage->rotation.x, kPi * 0.1f)) << cage->rotation.x;
        else
            EXPECT_FLOAT_EQ(cage->rotation.x, kPi * 0.1f);
        PlaceHead(first, -30.0f, std::nullopt);
        PlaceHead(second, -30.0f, std::nullopt);
        Run(*cage, 2.5f);
        ASSERT_FALSE(cage->open);
    }
    // Under none it keeps easing by a tenth of what is left each frame.
    cage->rotation.x = 0.0f;
    for (int i = 0; i < 2; ++i) cage->Update(kFrame);
    EXPECT_FLOAT_EQ(cage->rotation.x, kPi * 0.1f + (kPi - kPi * 0.1f) * 0.1f);
}

// b0 without its slide: the room's plain magnets give the large cage only
// its second magnet, so with both heads over it the cage is held, never
// opened; the small cage finds no slide and keeps no magnet.
TEST_F(HingeCageTest, ARoomWithPlainMagnetsAndNoSlideOnlyHoldsTheLargeCage) {
    RegisterCageRecords();
    Room room;
    room.name = "room_factory4_b0";
    auto* plainA = new ElectroMagnet();
    auto* plainB = new ElectroMagnet();
    auto* large = new LargeHingeCage();
    auto* small = new HingeCage();
    large->position.x = -30.0f;
    for (Entity* e : std::initializer_list<Entity*>{plainA, plainB, large, small}) room.AddChild(e);
    const std::vector<Entity*> objects = {plainA, plainB, large, small};
    FindRoomWiringRow(EnumDefinitions::LARGEHINGECAGE)(room, large, objects);
    FindRoomWiringRow(EnumDefinitions::HINGECAGE)(room, small, objects);
    EXPECT_EQ(large->secondMagnet, plainA);
    EXPECT_EQ(large->magnet, nullptr);
    EXPECT_EQ(small->magnet, nullptr);
    EXPECT_TRUE(log.Contains("room_factory4_b0\": a LARGEHINGECAGE finds no ELECTROMAGNETSLIDE")) << log.Text();
    EXPECT_TRUE(log.Contains("room_factory4_b0\": a HINGECAGE finds no ELECTROMAGNETSLIDE")) << log.Text();

    PlaceHead(*plainA, -30.0f, 0.0f);
    PlaceHead(*plainB, -30.0f, 0.0f);
    for (int i = 0; i < 20; ++i) {
        large->Update(kFrame);
        small->Update(kFrame);
        ASSERT_TRUE(large->held);
        ASSERT_FALSE(large->open);
        ASSERT_FALSE(small->open);
    }
}

// Deleted while opening, a cage leaves neither its door's tween nor its
// slam behind (ASan sees any write or call through it).
TEST_F(HingeCageTest, ACageDeletedWhileOpeningLeavesNothingRunning) {
    for (bool large : {false, true}) {
        HingeCage* cage = large ? Place<LargeHingeCage>(-14.0f) : Place<HingeCage>(-14.0f);
        cage->SetMagnet(&first);
        if (large) static_cast<LargeHingeCage*>(cage)->SetSecondMagnet(&second);
        PlaceHead(first, -14.0f, 0.0f);
        PlaceHead(second, -14.0f, 0.0f);
        Run(*cage, 0.2f);
        ASSERT_TRUE(cage->open);
        holder.children.erase(std::find(holder.children.begin(), holder.children.end(), cage));
        delete cage;
    }
    Advance(3.0f);
    EXPECT_EQ(TimesPlayed("interior/cage_slam"), 0);
}

}  // namespace
