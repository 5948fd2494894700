// The power objects' records: the blast door's keys and defaults and the
// damaged keys it takes in its stride, the big button's and the
// indicators'; and their room rows: a big button wired to its room and
// never restored, a blast door restored before its lock.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "app/GameIO.h"
#include "puzzles/BigButton.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/CylinderIndicator.h"
#include "puzzles/DoorIndicator.h"
#include "puzzles/HexIndicator.h"
#include "world/FlattenJson.h"
#include "world/Room.h"
#include "world/RoomFileTest.h"
#include "world/WorldTestSupport.h"

namespace {

class PowerRecordsTest : public RecordedWorldTest {
protected:
    template <typename T = BlastDoor>
    std::unique_ptr<T> Build(const std::string& json) { return BuildRecordAs<T>(json); }
};

TEST_F(PowerRecordsTest, ABlastDoorTakesItsKeysOrItsDefaults) {
    auto plain = Build(R"({"name": "BLAST_DOOR"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->dimension, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(plain->direction, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(plain->speed, 0.5f);
    EXPECT_EQ(plain->panels.size(), 5u);
    EXPECT_EQ(plain->state, BlastDoor::CLOSED);
    EXPECT_EQ(plain->impededLimit, 1.0f);
    EXPECT_GE(plain->id, 0);
    auto set = Build(R"({"name": "BLAST_DOOR", "state": true, "dimensionY": 6, "speed": 2, "lockOpen": true,
        "id": 4, "impededLimit": 0.5})");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->state, BlastDoor::OPEN);
    EXPECT_EQ(set->startState, BlastDoor::OPEN);
    EXPECT_EQ(set->panels.size(), 3u);
    EXPECT_TRUE(set->lockOpen);
    EXPECT_EQ(set->id, 4);
    EXPECT_EQ(set->impededLimit, 0.5f);
}

TEST_F(PowerRecordsTest, DamagedBlastDoorKeysKeepDefaultsAndAreLogged) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "BLAST_DOOR", "dimensionY": 1e30})", "would stack too many panels"},
        {R"({"name": "BLAST_DOOR", "speed": "fast"})", "\"speed\" is no usable number"},
        {R"({"name": "BLAST_DOOR", "impededLimit": "low"})", "\"impededLimit\" is no usable number"},
        {R"({"name": "BLAST_DOOR", "id": 3.0})", "\"id\" is not a whole number; it is taken as -1."},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto door = Build(c.json);
        ASSERT_NE(door, nullptr) << c.json;
        EXPECT_LE(door->panels.size(), size_t(BlastDoor::kMostPanels));
        EXPECT_EQ(door->speed, 0.5f) << c.json;
        EXPECT_EQ(door->impededLimit, 1.0f) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        door->Update(0.016f);
    }
}

TEST_F(PowerRecordsTest, ABigButtonTakesTheWallSwitchsKeys) {
    auto plain = Build<BigButton>(R"({"name": "BIGBUTTON"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_GE(plain->id, 0);
    EXPECT_TRUE(plain->startUsable);
    EXPECT_TRUE(plain->usable);
    EXPECT_FALSE(plain->startState);
    EXPECT_TRUE(plain->saveState);
    EXPECT_TRUE(plain->onScript.empty() && plain->offScript.empty());
    auto set = Build<BigButton>(R"({"name": "BIGBUTTON", "id": 7, "startUsable": false, "state": true,
        "saveState": false, "onScript": "cyl", "offScript": "cylOff"})");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->id, 7);
    EXPECT_FALSE(set->usable);
    EXPECT_TRUE(set->startState);
    EXPECT_FALSE(set->isOn) << "switched on by the room, not the record";
    EXPECT_FALSE(set->saveState);
    EXPECT_EQ(set->onScript, "cyl");
    EXPECT_EQ(set->offScript, "cylOff");
}

// An id that is no whole number reads -1, an indicator then lights for no
// flag; a "door" that is none guards door 0; each is logged.
TEST_F(PowerRecordsTest, IndicatorsTakeTheirIdOrDoorAndLogWhatIsNone) {
    auto cylinder = Build<CylinderIndicator>(R"({"name": "CYLINDER_INDICATOR", "id": 3})");
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->id, 3);
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "CYLINDER_INDICATOR", "id": 3.0})", "A CYLINDER_INDICATOR's \"id\" is not a whole number"},
        {R"({"name": "HEX_INDICATOR", "id": "99"})", "A HEX_INDICATOR's \"id\" is not a whole number"},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        doc.Parse(c.json);
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        ASSERT_NE(entity, nullptr) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        entity->Update(0.016f);
    }
    auto none = Build<HexIndicator>(R"({"name": "HEX_INDICATOR"})");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->id, -1);
    auto door = Build<DoorIndicator>(R"({"name": "DOOR_INDICATOR", "door": 2})");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetDoorIndex(), 2);
    const size_t from = log.Text().size();
    auto split = Build<DoorIndicator>(R"({"name": "DOOR_INDICATOR", "door": 1.5})");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetDoorIndex(), 0);
    EXPECT_NE(log.Text().find("A DOOR_INDICATOR's \"door\" is not a whole number; it guards door 0.", from),
              std::string::npos);
}

// Rooms of its own, in a folder whose save store is the test's.
class PowerRowsTest : public RoomFileTest {
protected:
    Room* Load(const std::string& name, const std::string& objects, const std::string& scripts = "[]") {
        return LoadRoomFile(name, R"({"nodes": [], "scripts": )" + scripts + R"(, "objects": )" + objects + "}");
    }
    static void Save(const std::string& key, bool value) { GameIO::GetInstance()->SetBool(key, value, false); }
};

// The button joins the room's usables with its script texts; a file state
// on switches it at once, setting its room's flag; a saved key is not read.
TEST_F(PowerRowsTest, ABigButtonIsWiredToItsRoomAndNeverRestored) {
    Save("room_factory3_a2_WALLSWITCH2_STATE", true);
    Load("room_factory3_a2", R"([
        {"name": "BIGBUTTON", "id": 1, "state": true, "onScript": "cyl", "offScript": "none"},
        {"name": "BIGBUTTON", "id": 2}])",
         R"([{"name": "cyl", "src": "flag on"}])");
    auto* on = dynamic_cast<BigButton*>(room->children[0]);
    auto* off = dynamic_cast<BigButton*>(room->children[1]);
    ASSERT_TRUE(on && off);
    EXPECT_EQ(room->usables, (std::vector<UsableEntity*>{on, off}));
    EXPECT_EQ(on->roomName, "room_factory3_a2");
    EXPECT_EQ(on->onScriptSource, "flag on");
    EXPECT_TRUE(on->offScriptSource.empty()) << "a script the room lacks";
    EXPECT_TRUE(on->isOn);
    EXPECT_EQ(on->buttonPart->position.z, -0.65f);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("CYLINDER_LOCK_SWITCH_1"));
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("room_factory3_a2_WALLSWITCH1_STATE")) << "loading saves nothing";
    EXPECT_FALSE(off->isOn) << "its saved key is not read";
}

// Saved open and locked: it opens first, then locks, so a locked door still
// reaches its saved place; a door without saved keys keeps its file's state.
TEST_F(PowerRowsTest, ABlastDoorIsRestoredBeforeItsLock) {
    Save("room_test_BLASTDOOR1_STATE", true);
    Save("room_test_BLASTDOOR1_LOCKED", true);
    Load("room_test", R"([
        {"name": "BLAST_DOOR", "id": 1},
        {"name": "BLAST_DOOR", "id": 2, "state": true}])");
    auto* saved = dynamic_cast<BlastDoor*>(room->children[0]);
    auto* plain = dynamic_cast<BlastDoor*>(room->children[1]);
    ASSERT_TRUE(saved && plain);
    EXPECT_EQ(saved->GetStateKey(), "room_test_BLASTDOOR1_STATE");
    EXPECT_EQ(saved->state, BlastDoor::OPENING);
    EXPECT_TRUE(saved->locked);
    EXPECT_EQ(plain->state, BlastDoor::OPEN);
    EXPECT_FALSE(plain->locked);
}

}  // namespace
