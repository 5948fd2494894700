#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/SlideCage.h"

namespace {

const float kFrame = 0.01f;

std::vector<SlideCage::DoorMove>& DoorMoves() {
    static std::vector<SlideCage::DoorMove> moves;
    return moves;
}

bool roomHasSecondDoor = true;

bool RecordDoorMove(Entity*, SlideCage::DoorMove move) {
    if (!roomHasSecondDoor) return false;
    DoorMoves().push_back(move);
    return true;
}

int Slams() {
    return static_cast<int>(std::count_if(PlayedSounds().begin(), PlayedSounds().end(),
                                          [](const PlayedSound& s) { return s.name == "interior/cage_slam"; }));
}

// A cage standing in a room as a1's does, and a magnet whose head the test
// places by hand: the magnet itself is never updated, so its head stays
// where it is put and has arrived only when the test says so.
class SlideCageTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        SlideCage::playSound = &RecordSound;
        SlideCage::moveSecondDoor = &RecordDoorMove;
        DoorMoves().clear();
        roomHasSecondDoor = true;
        cage = new SlideCage();
        cage->position = glm::vec3(-19.5f, -35.0f, -3.5f);
        cage->rotation = glm::vec3(0.0f, 3.1415927f, 0.0f);
        holder.AddChild(cage);
        cage->SetMagnet(&magnet);
    }
    void TearDown() override {
        SlideCage::playSound = &AudioManager::PlaySound;
        SlideCage::moveSecondDoor = nullptr;
        ItemsTest::TearDown();
    }

    // The head dy above the resting body, dx to the side.
    void PlaceHead(float dy, float dx = 0.0f, bool arrived = true) {
        magnet.headPart->position = glm::vec3(-19.5f + dx, -35.0f + dy, -2.0f);
        magnet.arrived = arrived;
    }
    // Frames of the cage and the tween engine together.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            cage->Update(kFrame);
            AdvanceTweenClock(kFrame);
        }
    }

    ElectroMagnet magnet;
    Entity3D holder;
    SlideCage* cage = nullptr;  // the holder's child
};

// Only an arrived head within 35 units in height lifts the body; the sides
// do not count. A lowered magnet still on its way lifts nothing.
TEST_F(SlideCageTest, AnArrivedHeadWithinThirtyFiveUnitsInHeightLiftsTheBody) {
    struct Row {
        float dy, dx;
        bool arrived, rises;
    };
    const Row rows[] = {{34.9f, 0.0f, true, true},   {35.0f, 0.0f, true, false}, {-34.9f, 0.0f, true, true},
                        {-35.0f, 0.0f, true, false}, {10.0f, 500.0f, true, true}, {10.0f, 0.0f, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "dy " << r.dy << " dx " << r.dx << " arrived " << r.arrived);
        PlaceHead(r.dy, r.dx, r.arrived);
        cage->Update(kFrame);
        EXPECT_EQ(cage->attracted, r.rises);
        EXPECT_EQ(cage->raised, r.rises);
        // Back down for the next row, the body at rest.
        PlaceHead(100.0f, 0.0f, false);
        Run(2.5f);
        ASSERT_FALSE(cage->raised);
        ASSERT_FLOAT_EQ(cage->cage->position.y, 0.0f);
    }
}

// Risen 12.245 units, the body is measured where it now is: a head 45
// above the resting place (32.755 above the body) keeps it up, one past 35
// above the raised body lets it fall. The mask follows the body.
TEST_F(SlideCageTest, TheRaisedBodyIsMeasuredWhereItHangs) {
    PlaceHead(30.0f);
    Run(2.5f);
    EXPECT_TRUE(cage->raised);
    EXPECT_FLOAT_EQ(cage->cage->position.y, SlideCage::kRaisedHeight);
    EXPECT_EQ(cage->mask->position, cage->cage->position);
    PlaceHead(45.0f);
    Run(0.5f);
    EXPECT_TRUE(cage->raised) << "the head is within 35 of the raised body";
    PlaceHead(47.3f);
    cage->Update(kFrame);
    EXPECT_FALSE(cage->raised);
}

// A fall and a second lift within 0.75 s of the first: one slam, 0.75 s
// after the last lift. Switched off while up, the body falls without a
// slam of its own.
TEST_F(SlideCageTest, OneSlamFollowsTheLastLiftByThreeQuartersOfASecond) {
    PlaceHead(10.0f);
    Run(0.4f);
    ASSERT_TRUE(cage->raised);
    PlaceHead(10.0f, 0.0f, false);
    Run(0.1f);
    ASSERT_FALSE(cage->raised);
    PlaceHead(10.0f);
    cage->Update(kFrame);  // the second lift starts here
    ASSERT_TRUE(cage->raised);
    // The engine runs a delayed call in the frame after its delay has
    // passed, so the slam lands a frame or two past 0.75 s.
    Run(0.74f);
    EXPECT_EQ(Slams(), 0);
    Run(0.04f);
    EXPECT_EQ(Slams(), 1);
    PlaceHead(10.0f, 0.0f, false);
    Run(3.0f);
    EXPECT_FALSE(cage->raised);
    EXPECT_FLOAT_EQ(cage->cage->position.y, 0.0f);
    EXPECT_EQ(Slams(), 1);
    for (const PlayedSound& s : PlayedSounds()) {
        EXPECT_FLOAT_EQ(s.volume, 1.0f);
        EXPECT_FLOAT_EQ(s.pan, 0.0f);
    }
}

// A lift shuts and holds the second door; a fall with the magnet still
// arrived (its head left the band) releases it, a fall because the magnet
// was switched off keeps it held. A room without a second door is said
// once and otherwise left alone.
TEST_F(SlideCageTest, TheSecondDoorIsHeldOnALiftAndReleasedOnlyWhileTheMagnetStays) {
    using D = SlideCage;
    PlaceHead(10.0f);
    cage->Update(kFrame);
    PlaceHead(80.0f);
    cage->Update(kFrame);
    PlaceHead(10.0f);
    cage->Update(kFrame);
    PlaceHead(10.0f, 0.0f, false);
    cage->Update(kFrame);
    const std::vector<D::DoorMove> expected = {D::CLOSE_AND_HOLD, D::RELEASE, D::CLOSE_AND_HOLD, D::HOLD};
    EXPECT_EQ(DoorMoves(), expected);

    roomHasSecondDoor = false;
    for (int i = 0; i < 3; ++i) {
        PlaceHead(10.0f);
        cage->Update(kFrame);
        PlaceHead(10.0f, 0.0f, false);
        cage->Update(kFrame);
    }
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("second door") != std::string::npos; }),
              1)
        << log.Text();
    EXPECT_FALSE(cage->raised);
}

// Without a magnet the cage never rises and moves no door.
TEST_F(SlideCageTest, WithoutAMagnetNothingMoves) {
    cage->SetMagnet(nullptr);
    Run(1.0f);
    EXPECT_FALSE(cage->raised);
    EXPECT_TRUE(DoorMoves().empty());
    EXPECT_FALSE(log.Contains("SLIDECAGE")) << log.Text();
}

// Deleted half-way up, the body's tween and the pending slam die with the
// cage (ASan sees any write or call through it).
TEST_F(SlideCageTest, ACageDeletedMidRiseLeavesNothingRunning) {
    PlaceHead(10.0f);
    Run(0.2f);
    ASSERT_TRUE(cage->raised);
    holder.children.clear();
    delete cage;
    cage = nullptr;
    Advance(3.0f);
    EXPECT_EQ(Slams(), 0);
}

}  // namespace
