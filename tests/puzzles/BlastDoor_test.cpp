// The blast door: its states on a fixed step, the jam, what power does by
// the file's state, the lock, and its saved keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/BlastDoor.h"
#include "support/LogCapture.h"
#include "world/DoorTestSupport.h"

namespace {

class BlastDoorTest : public DoorWorldTest {
protected:
    void SetUp() override {
        DoorWorldTest::SetUp();
        BlastDoor::playSound = &RecordSound;
    }
    void TearDown() override {
        BlastDoor::playSound = &AudioManager::PlaySound;
        DoorWorldTest::TearDown();
    }
    static std::unique_ptr<BlastDoor> Make(bool open = false, float height = 10.0f) {
        auto door = std::make_unique<BlastDoor>(7, open, 4.0f, height, 1.0f, 0.0f, 0.5f);
        door->SetRoomName("room_test");
        return door;
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const PlayedSound& s : PlayedSounds()) names.push_back(s.name);
        return names;
    }
};

// On a step of 0.1 s at speed 0.5 (0.05 a step): progress after each step
// and the state it ends in.
TEST_F(BlastDoorTest, TheStateMachineRunsItsLimitsOnAFixedStep) {
    const struct {
        const char* what;
        float limit;
        bool close;  // else open
        int steps;
        float progress;
        int state;
    } cases[] = {
        {"opens in about 2 s", 1.0f, false, 21, 0.0f, BlastDoor::OPEN},
        {"still opening", 1.0f, false, 10, 0.5f, BlastDoor::OPENING},
        {"closes from open", 1.0f, true, 60, 1.0f, BlastDoor::CLOSED},
        // 0.5: rises to the limit, falls back from 0.49 to below 0, rises
        // again, and never closes.
        {"jammed at 0.5 falls", 0.5f, true, 15, 0.24f, BlastDoor::JAMMED_FALLING},
        {"jammed at 0.5 rises again", 0.5f, true, 25, 0.24f, BlastDoor::JAMMED_RISING},
        {"jammed at 0.5 for ever", 0.5f, true, 400, 0.25f, -1},
        // 0.995: stops once at 0.985, falls to 0, then closes on the rise.
        {"0.995 jams once", 0.995f, true, 30, 0.485f, BlastDoor::JAMMED_FALLING},
        {"0.995 then closes", 0.995f, true, 65, 1.0f, BlastDoor::CLOSED},
    };
    for (const auto& c : cases) {
        auto door = Make();
        door->impededLimit = c.limit;
        if (c.close) {
            door->state = BlastDoor::OPEN;
            door->progress = 0.0f;
            door->Close();
        } else {
            door->Open();
        }
        bool closedOnce = false;
        for (int i = 0; i < c.steps; ++i) {
            door->Advance(0.1f);
            closedOnce = closedOnce || door->state == BlastDoor::CLOSED;
        }
        if (c.state < 0) {
            EXPECT_FALSE(closedOnce) << c.what;
            EXPECT_LT(door->progress, 0.5f) << c.what;
            continue;
        }
        EXPECT_NEAR(door->progress, c.progress, 0.051f) << c.what;
        EXPECT_EQ(door->state, c.state) << c.what;
    }
}

// Panel j of n at progress p: p / ((j + 1) / n) x j below its share, else j.
TEST_F(BlastDoorTest, PanelsTelescopeByProgress) {
    EXPECT_EQ(BlastDoor::PanelHeight(3, 5, 1.0f), 3.0f);
    EXPECT_EQ(BlastDoor::PanelHeight(0, 5, 0.3f), 0.0f);
    EXPECT_NEAR(BlastDoor::PanelHeight(4, 5, 0.5f), 2.0f, 1e-6f);
    EXPECT_EQ(BlastDoor::PanelHeight(4, 5, 0.0f), 0.0f);
    auto door = Make();
    ASSERT_EQ(door->panels.size(), 5u);
    door->Open();
    for (int i = 0; i < 30; ++i) door->Advance(0.1f);
    for (Entity3D* panel : door->panels) EXPECT_EQ(panel->origin.y, 0.0f);
}

TEST_F(BlastDoorTest, PowerFollowsTheFilesStateAndLockOpen) {
    const struct {
        const char* what;
        bool fileOpen;
        bool lockOpen;
        bool on;
        int state;
    } cases[] = {
        {"closed file, on: opens", false, false, true, BlastDoor::OPENING},
        {"closed file, off: closes", false, false, false, BlastDoor::CLOSING},
        {"open file, on: closes", true, false, true, BlastDoor::CLOSING},
        {"open file, off: opens", true, false, false, BlastDoor::OPENING},
        {"lockOpen, on: opens", false, true, true, BlastDoor::OPENING},
        {"lockOpen, off: stays", false, true, false, BlastDoor::OPEN},
    };
    for (const auto& c : cases) {
        auto door = Make(c.fileOpen);
        door->lockOpen = c.lockOpen;
        // Start from the opposite end of where power takes it.
        door->state = c.state == BlastDoor::OPENING ? BlastDoor::CLOSED : BlastDoor::OPEN;
        if (c.lockOpen && !c.on) door->state = BlastDoor::OPEN;
        door->OnPowered(c.on);
        EXPECT_EQ(door->state, c.state) << c.what;
        EXPECT_EQ(door->powered, c.on) << c.what;
    }
}

// Locked: Open and Close refused, nothing saved; SetLocked saves the value
// it is given; keys by room, kind and id.
TEST_F(BlastDoorTest, TheLockRefusesAndEveryValueIsSaved) {
    GameIO* io = GameIO::GetInstance();
    auto door = Make();
    EXPECT_EQ(door->GetStateKey(), "room_test_BLASTDOOR7_STATE");
    EXPECT_EQ(door->GetLockedKey(), "room_test_BLASTDOOR7_LOCKED");
    door->Open();
    EXPECT_TRUE(io->GetBool("room_test_BLASTDOOR7_STATE"));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"interior/blastDoor_open"}));
    door->SetLocked(true);
    door->Close();
    EXPECT_EQ(door->state, BlastDoor::OPENING);
    EXPECT_TRUE(io->GetBool("room_test_BLASTDOOR7_STATE"));
    EXPECT_TRUE(io->GetBool("room_test_BLASTDOOR7_LOCKED"));
    door->SetLocked(false);
    ASSERT_TRUE(io->HasBool("room_test_BLASTDOOR7_LOCKED"));
    EXPECT_FALSE(io->GetBool("room_test_BLASTDOOR7_LOCKED"));
    door->Close();
    EXPECT_FALSE(io->GetBool("room_test_BLASTDOOR7_STATE"));
}

// Without a room the door still moves but saves nothing, logged once.
TEST_F(BlastDoorTest, ADoorWithoutARoomSavesNothing) {
    LogCapture log;
    BlastDoor door(3, false, 4.0f, 10.0f, 1.0f, 0.0f, 0.5f);
    door.Open();
    door.SetLocked(true);
    EXPECT_EQ(door.state, BlastDoor::OPENING);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL_BLASTDOOR3_STATE"));
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL_BLASTDOOR3_LOCKED"));
    EXPECT_TRUE(log.Contains("outside any room")) << log.Text();
}

// Heights: below one panel none, huge ones capped, NaN none; a NaN speed
// or limit from outside stays harmless to the machine.
TEST_F(BlastDoorTest, OddHeightsAndSpeedsStaySafe) {
    LogCapture log(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float height;
        size_t panels;
    } cases[] = {{1.5f, 0}, {-4.0f, 0}, {1e30f, size_t(BlastDoor::kMostPanels)}, {nan, 0}, {20.0f, 10}};
    for (const auto& c : cases) {
        auto door = Make(false, c.height);
        EXPECT_EQ(door->panels.size(), c.panels) << c.height;
        door->speed = nan;
        door->Open();
        door->Advance(0.1f);
        EXPECT_TRUE(std::isfinite(door->progress));
    }
}

}  // namespace
