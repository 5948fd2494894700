#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "puzzles/ElectroSwitch.h"
#include "world/Door.h"
#include "world/LeverWiring.h"
#include "world/Room.h"

namespace {

namespace ED = EnumDefinitions;

// Magnet rooms built in code: a named room in the scene with doors, the
// lever thrown by hand and the magnets it drives.
class LeverWiringTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        LeverWiring::Connect();
        Door::playSound = &RecordSound;
    }
    void TearDown() override {
        DropRoom();
        Door::playSound = &AudioManager::PlaySound;
        ElectroSwitch::SetWiring(nullptr);
        ItemsTest::TearDown();
    }
    void MakeRoom(const std::string& name, int doors) {
        DropRoom();
        r = new Room();
        r->name = name;
        r->navigationState = &room;
        for (int i = 0; i < doors; ++i) {
            auto* door = new Door("");
            door->Setup(ED::SWING_LEFT_IN, i, r, -1, 0, 0, 0, "");
            r->AddChild(door);
            r->doors.push_back(door);
        }
        scene.AddEntity3D(r);
    }
    void DropRoom() {
        if (!r) return;
        scene.RemoveEntity3D(r);
        delete r;
        r = nullptr;
    }
    // startOn as a room file's "state" does it: at once, before the wiring.
    ElectroSwitch* AddLever(int id, bool startOn = false) {
        auto* lever = new ElectroSwitch(id);
        if (startOn) lever->Toggle(true);
        lever->room = r;
        lever->roomName = r->name;
        lever->onScriptSource = "energise";
        lever->offScriptSource = "release";
        r->AddChild(lever);
        return lever;
    }
    ElectroMagnet* AddMagnet(bool lowered) {
        auto* magnet = new ElectroMagnet();
        if (lowered) magnet->SetLowered();
        r->AddChild(magnet);
        return magnet;
    }
    static int Count(const std::string& name) {
        int n = 0;
        for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
        return n;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) {
            r->Update(0.01f);
            AdvanceTweenClock(0.01);
        }
    }
    std::string Key(int id) const { return r->name + "_ELECTROSWITCH" + std::to_string(id) + "_STATE"; }

    Room* r = nullptr;
};

// a1: on over a lowered magnet energises it 1.0 s later and holds door 1
// ajar; off lets go. Over a raised magnet the lever springs straight back:
// one switch-off sound, no sparks, saved false, no door held.
TEST_F(LeverWiringTest, TheMagnetRoomsLeverEnergisesALoweredMagnetOrSpringsBack) {
    MakeRoom("room_factory4_a1", 2);
    ElectroMagnet* magnet = AddMagnet(false);
    ElectroSwitch* lever = AddLever(1);
    lever->Toggle(false);
    EXPECT_FALSE(lever->isOn);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool(Key(1)));
    EXPECT_EQ(Count("interior/switch_off"), 1);
    EXPECT_FALSE(r->doors[1]->stuck);
    Run(1.2f);
    EXPECT_EQ(Count("interior/switch"), 0);
    EXPECT_TRUE(scene.particleEmitters.empty());
    EXPECT_FALSE(magnet->energised);

    magnet->SetLowered();
    lever->Toggle(false);
    EXPECT_TRUE(lever->isOn);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(Key(1)));
    EXPECT_TRUE(r->doors[1]->stuck);
    Run(0.95f);
    EXPECT_FALSE(magnet->energised);
    Run(0.1f);
    EXPECT_TRUE(magnet->energised);
    EXPECT_EQ(Count("interior/switch"), 1);

    r->doors[1]->SetHoldAjar(false);
    lever->Toggle(false);
    EXPECT_FALSE(magnet->energised);
    EXPECT_TRUE(r->doors[1]->stuck);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool(Key(1)));
}

// b0's two levers: each energises its own magnet when it hangs low, and
// springs back when it does not, whichever way it was thrown; the throw
// back runs no wiring, so a lever thrown off over a raised magnet comes to
// rest on instead of answering itself for ever.
TEST_F(LeverWiringTest, TheSlideRoomsLeversComeToRest) {
    struct Row { int lever; bool slideMagnetLowered; bool plainMagnetLowered; bool startOn; bool endsOn; bool energised; };
    const Row rows[] = {
        {427634, true, true, false, true, true},    {427634, true, false, false, false, false},
        {427634, true, false, true, true, false},   {427634, false, true, true, false, false},
        {304303, true, false, false, true, true},   {304303, false, true, false, false, false},
        {304303, false, true, true, true, false},   {304303, true, true, true, false, false},
        {555, true, true, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        MakeRoom("room_factory4_b0", 1);
        auto* slide = new ElectroMagnetSlide(30.0f, 20.0f, 0.0f);
        r->AddChild(slide);
        ElectroMagnet* slideMagnet = slide->GetMagnet();
        ASSERT_NE(slideMagnet, nullptr);
        if (!row.slideMagnetLowered) slideMagnet->Raise();
        ElectroMagnet* plain = AddMagnet(row.plainMagnetLowered);
        ElectroMagnet* own = row.lever == 304303 ? slideMagnet : plain;
        ElectroSwitch* lever = AddLever(row.lever, row.startOn);
        if (row.startOn) own->energised = own->lowered;
        lever->Toggle(false);
        EXPECT_EQ(lever->isOn, row.endsOn);
        EXPECT_EQ(GameIO::GetInstance()->GetBool(Key(row.lever)), row.endsOn);
        Run(1.1f);
        EXPECT_EQ(own->energised, row.energised);
    }
}

// Rooms short of what the rows use: no magnet, no slide, one door. The lever
// still turns and saves, the step is skipped, logged once.
TEST_F(LeverWiringTest, RoomsShortOfWhatTheRowsUseSkipTheStep) {
    struct Row { const char* room; int doors; bool magnet; int lever; const char* logged; };
    const Row rows[] = {
        {"room_factory4_a1", 2, false, 1, "finds no magnet"},
        {"room_factory4_a1", 1, true, 1, "finds no door 1"},
        {"room_factory4_b0", 0, false, 427634, "finds no magnet"},
        {"room_factory4_b0", 0, true, 304303, "finds no magnet slide"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        MakeRoom(row.room, row.doors);
        ElectroMagnet* magnet = row.magnet ? AddMagnet(true) : nullptr;
        ElectroSwitch* lever = AddLever(row.lever);
        const size_t from = log.Messages().size();
        for (int i = 0; i < 3; ++i) lever->Toggle(false);
        EXPECT_TRUE(lever->isOn);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool(Key(row.lever)));
        int lines = 0;
        const std::vector<std::string> messages = log.Messages();
        for (size_t i = from; i < messages.size(); ++i) lines += messages[i].find(row.logged) != std::string::npos;
        EXPECT_EQ(lines, 1);
        if (magnet) {
            Run(1.1f);
            EXPECT_EQ(magnet->energised, row.lever == 1);
        }
    }
}

}  // namespace
