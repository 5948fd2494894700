// The rooms the game ships load cleanly, and every door leads somewhere.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "audio/SoundHandle.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/WallSwitch.h"
#include "scene/Light.h"
#include "scene/PointLight.h"
#include "world/Door.h"
#include "world/Room.h"
#include "world/WorldTestSupport.h"

namespace {

const char* const kFactory0[] = {"room_factory0_a3", "room_factory0_b0", "room_factory0_c1", "room_factory0_c2",
                                 "room_factory0_c3", "room_factory0_c4", "room_factory0_c0_b"};

class ShippedRoomsTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        RecordedWorldTest::SetUp();
        GameIO::GetInstance()->Erase();
        for (const char* name : kFactory0) {
            auto room = std::make_unique<Room>();
            room->Load(name, false);
            rooms[name] = std::move(room);
        }
    }
    void TearDown() override {
        rooms.clear();
        RecordedWorldTest::TearDown();
    }

    std::map<std::string, std::unique_ptr<Room>> rooms;
};

TEST_F(ShippedRoomsTest, TheSquareFactorysRoomsLoadWithoutComplaint) {
    // The doors' own parts are the doors' concern; the room files are ours.
    EXPECT_FALSE(log.Contains("Room file")) << log.Text();
    EXPECT_FALSE(log.Contains("JSON")) << log.Text();
    bool separateFloor = false, linkedLight = false;
    for (const auto& [name, room] : rooms) {
        SCOPED_TRACE(name);
        EXPECT_GE(room->nodes.size(), 4u);
        EXPECT_FALSE(room->doors.empty());
        EXPECT_FALSE(room->ambientLights.empty());
        EXPECT_EQ(room->music, EnumDefinitions::MUSIC_INTERIOR);
        for (const std::string* texture : {&room->wallTexture, &room->backTexture, &room->backNormalTexture})
            EXPECT_FALSE(texture->empty());
        separateFloor = separateFloor || room->floorTexture != room->wallTexture;
        for (PointLight* light : room->pointLights) linkedLight = linkedLight || light->linkedLight;
        room->BuildGeometry();
    }
    EXPECT_TRUE(separateFloor);
    EXPECT_TRUE(linkedLight);
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// A door leads to a door of another shipped room that leads back, to a
// port, or nowhere only when it is sealed.
TEST_F(ShippedRoomsTest, EveryDoorLeadsToADoorThatLeadsBack) {
    for (const auto& [name, room] : rooms) {
        for (const Door* door : room->doors) {
            SCOPED_TRACE(name + " door " + std::to_string(door->id));
            if (door->destinationPort >= 0 || door->hingeType == EnumDefinitions::HINGE_NONE) {
                EXPECT_TRUE(door->destinationRoom.empty());
                continue;
            }
            ASSERT_TRUE(rooms.count(door->destinationRoom));
            const Door* arrival = nullptr;
            for (const Door* other : rooms[door->destinationRoom]->doors)
                if (other->id == door->destinationDoorID) arrival = other;
            ASSERT_NE(arrival, nullptr);
            EXPECT_EQ(arrival->destinationRoom, name);
            EXPECT_EQ(arrival->destinationDoorID, door->id);
        }
    }
}

TEST_F(ShippedRoomsTest, TheHooksAndDoorsCodeReliesOnAreThere) {
    // b0's hook shuts door 1 while its switch is off; the switch's wiring
    // opens it.
    for (const char* name : {"room_factory0_b0", "room_factory0_c1", "room_factory0_c2", "room_factory0_c4"})
        EXPECT_TRUE(rooms[name]->scripts.count("onLoad")) << name;
    const Room& b0 = *rooms["room_factory0_b0"];
    EXPECT_EQ(b0.doors[2]->hingeType, EnumDefinitions::ROLLUP);
    EXPECT_EQ(b0.doors[2]->destinationPort, 1);
    const Room& c3 = *rooms["room_factory0_c3"];
    ASSERT_EQ(c3.doors.size(), 4u);
    EXPECT_EQ(c3.doors[0]->hingeType, EnumDefinitions::HINGE_NONE);
    EXPECT_EQ(c3.doors[3]->hingeType, EnumDefinitions::HEAVY_RIGHT);
    EXPECT_EQ(c3.doors[3]->destinationPort, 99);
    EXPECT_EQ(c3.doors[1]->enterScriptName, "onEnterFromFieldRoom");
    EXPECT_FALSE(c3.doors[1]->enterScript.empty());
    EXPECT_EQ(rooms["room_factory0_a3"]->doors[0]->destinationPort, 0);

    // The hooks centre the rooms whose outlines are off the origin on the
    // middle of their outline.
    for (const char* name : {"room_factory0_c1", "room_factory0_c2", "room_factory0_c4"}) {
        Room& room = *rooms[name];
        const glm::vec3 centre = room.viewOffset;
        room.OnLoad();
        EXPECT_EQ(room.viewOffset, centre) << name;
    }
}

// The hex factory's c3 keeps door 2 behind a blast door that stands shut
// until the room's switch opens it; switched off again, it shuts.
TEST_F(ShippedRoomsTest, TheHexFactorysBlastDoorShipsShutAndItsSwitchOpensIt) {
    BlastDoor::playSound = [](const std::string&, int, float, float) -> SoundHandle { return nullptr; };
    Room c3;
    ASSERT_TRUE(c3.Load("room_factory2_c3", false));
    BlastDoor* blast = nullptr;
    WallSwitch* wallSwitch = nullptr;
    for (Entity* child : c3.children) {
        if (!blast) blast = dynamic_cast<BlastDoor*>(child);
        if (!wallSwitch) wallSwitch = dynamic_cast<WallSwitch*>(child);
    }
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(wallSwitch, nullptr);
    EXPECT_EQ(blast->state, BlastDoor::CLOSED);
    EXPECT_FLOAT_EQ(blast->position.x, c3.doors[2]->position.x);
    struct Step {
        int settled;
        bool saved;
    } steps[] = {{BlastDoor::OPEN, true}, {BlastDoor::CLOSED, false}};
    for (const Step& step : steps) {
        wallSwitch->Toggle(true, true);
        for (int i = 0; i < 60; ++i) blast->Advance(0.1f);
        EXPECT_EQ(blast->state, step.settled);
        EXPECT_EQ(GameIO::GetInstance()->GetBool("room_factory2_c3_BLASTDOOR1_STATE"), step.saved);
    }
    BlastDoor::playSound = &AudioManager::PlaySound;
}

}  // namespace
