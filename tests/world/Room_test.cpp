// Rooms loaded from files of the test's own, on a recording GL backend: the
// order of the loader's steps, the wiring and restore rows with a save
// fixture, the geometry's entities, the load hooks and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/LensPickup.h"
#include "nature/Vine.h"
#include "nature/WaterVolume.h"
#include "nature/Wire.h"
#include "puzzles/DoorIndicator.h"
#include "puzzles/DoorLock.h"
#include "puzzles/ValvePuzzleController.h"
#include "puzzles/ValveWheel.h"
#include "puzzles/WallSwitch.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "scene/CubemapProbe.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/GameProcess.h"
#include "support/HostileNames.h"
#include "support/TempDir.h"
#include "world/Door.h"
#include "world/EntityProperties.h"
#include "world/Raft.h"
#include "world/Room.h"
#include "world/RoomRows.h"
#include "world/WorldTestSupport.h"

namespace {

// Stands in for the game's LOCK builder while a test runs. It sets nothing but the lock's number
// and the index of its door. The index is kept as a plain number here because the room builds its
// objects before its doors; the pointer that GetDoor returns is filled in later by the room's
// wiring.
Entity* BuildTestLock(EntityProperties& bag) {
    auto* lock = new DoorLock(bag.GetInt("id"));
    lock->SetDoorIndex(bag.GetInt("door"));
    return lock;
}

// An indicator has no number of its own in these records, just a door index. That index also picks
// its saved key: an indicator for door 1 in room_test reads LOCK_room_test_1_UNLOCKED, the same
// key a lock with id 1 would use.
Entity* BuildTestIndicator(EntityProperties& bag) {
    auto* indicator = new DoorIndicator();
    indicator->SetDoorIndex(bag.GetInt("door"));
    return indicator;
}

// Copies an index only when the record has the key, so a wire without one keeps the value its
// constructor gave it. WiresJoinChildrenByNumber depends on this: its last wire names neither end
// and must come out with no source.
Entity* BuildTestWire(EntityProperties& bag) {
    auto* wire = new Wire();
    if (bag.Has("sourceIndex")) wire->sourceIndex = bag.GetInt("sourceIndex");
    if (bag.Has("destinationIndex")) wire->destinationIndex = bag.GetInt("destinationIndex");
    return wire;
}

// A restore row that takes its child out of the room at once, as the
// pickup rows do, and counts every child it is shown.
std::vector<Entity*> restored;
// The order matters. The child is recorded while it is still alive, then marked, and the purge
// takes marked children out of the room's list without deleting them, so the row deletes the child
// itself. The pointer left in restored dangles afterwards: tests may count such entries but must
// not follow them.
void RemovingRestoreRow(Room& room, Entity* child) {
    restored.push_back(child);
    child->SetDeleteOnRemoval(true);
    child->MarkForRemoval();
    room.PurgeRemovedChildren();
    delete child;
}
// Leaves the child in the room, so the pointers it records stay valid and can be compared with
// room->children after the load.
void CountingRestoreRow(Room&, Entity* child) { restored.push_back(child); }
// As the tape row: marked only, to leave at the room's next update.
void MarkingRestoreRow(Room&, Entity* child) {
    // Unlike RemovingRestoreRow this neither purges nor deletes, so the child is still in the list
    // when the row returns. A later row's purge can then drop it together with its own child,
    // which is the case TheRestorePassKeepsItsPlaceWhenARowDropsEarlierChildren sets up.
    restored.push_back(child);
    child->SetDeleteOnRemoval(true);
    child->MarkForRemoval();
}

// Reports its own destruction through a bool of the test's. Hung under another entity, it shows
// that the parent was really deleted and not just unlinked. The bool is held by reference, so it
// must outlive the entity.
struct DeletionWatch : Entity3D {
    explicit DeletionWatch(bool& flag) : flag(flag) {}
    ~DeletionWatch() override { flag = true; }
    bool& flag;
};

// Fixture that gives a test one room at a time, read from JSON text. Builders and restore rows
// live in registries outside the fixture, so whatever SetUp or a test replaces there has to be put
// back in TearDown, or it would leak into later tests in the same process.
class RoomTest : public RecordedWorldTest {
protected:
    // Locks write to the save store under the working directory: the tests
    // run in a folder of their own with the content linked in.
    void SetUp() override {
        // The content is linked and the working directory changed before the base SetUp runs, so
        // relative paths used there, and the save store later, resolve inside the test's own
        // folder.
        GameProcess::LinkContent(work.Path());
        inside = std::make_unique<ScopedWorkingDirectory>(work.Path());
        RecordedWorldTest::SetUp();
        Room::SetDirectory(dir.Path() + "/");
        // The current builders must be fetched before the test versions are registered below.
        // Fetched afterwards, these fields would hold the test builders and TearDown would have
        // nothing of the game's to restore.
        lockBuilder = FindEntityBuilder(EnumDefinitions::LOCK);
        indicatorBuilder = FindEntityBuilder(EnumDefinitions::DOOR_INDICATOR);
        wireBuilder = FindEntityBuilder(EnumDefinitions::WIRE);
        RegisterEntityBuilder(EnumDefinitions::LOCK, BuildTestLock);
        RegisterEntityBuilder(EnumDefinitions::DOOR_INDICATOR, BuildTestIndicator);
        RegisterEntityBuilder(EnumDefinitions::WIRE, BuildTestWire);
        // A key left behind would change what a load restores, for instance open a lock or remove
        // a pickup, so the store starts empty here and is emptied again in TearDown.
        GameIO::GetInstance()->Erase();
        // The list is a global shared by the three restore rows, and the tests check its exact
        // size and order, so entries from an earlier test have to go.
        restored.clear();
        gearRow = FindRoomRestoreRow(EnumDefinitions::GEAR_PICKUP);
    }
    void TearDown() override {
        // The room and its children go first, while the save store, the base fixture and the
        // working directory they were made under are all still in place. The rest is then undone,
        // with the directory left last, after the base TearDown.
        room.reset();
        RegisterEntityBuilder(EnumDefinitions::LOCK, lockBuilder);
        RegisterEntityBuilder(EnumDefinitions::DOOR_INDICATOR, indicatorBuilder);
        RegisterEntityBuilder(EnumDefinitions::WIRE, wireBuilder);
        RegisterRoomRestoreRow(EnumDefinitions::GEAR_PICKUP, gearRow);
        RegisterRoomRestoreRow(EnumDefinitions::TAPE, nullptr);
        RegisterRoomRestoreRow(EnumDefinitions::ENTITY3D, nullptr);
        GameIO::GetInstance()->Erase();
        Room::SetDirectory("res/json/rooms/");
        RecordedWorldTest::TearDown();
        inside.reset();
    }

    // Binary mode writes the bytes as given, without newline translation. The stream is a
    // temporary, so it is flushed and closed at the end of the statement and the file is complete
    // before a room reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name + ".json"), std::ios::binary) << text;
    }
    // Writes the text and loads it into a new room. The previous room is destroyed by the
    // assignment, so pointers into it are dead after a second call. The name is both the file name
    // and part of the saved keys, as in LOCK_room_test_5_UNLOCKED. No shell is made here: tests
    // that need one call BuildGeometry themselves.
    Room* Load(const std::string& json, bool surrogate = false, const std::string& name = "room_test") {
        Write(name, json);
        room = std::make_unique<Room>();
        room->Load(name, surrogate);
        return room.get();
    }
    // Has to be called before Load, since locks, indicators, pickups, switches and vines take
    // their saved state while the room is loading. A key set afterwards would not be seen by that
    // pass.
    static void Save(const std::string& key, bool value) { GameIO::GetInstance()->SetBool(key, value, false); }

    // Tests put their own row under GEAR_PICKUP; the pickup test uses the one kept here, which is
    // still registered when a test leaves it alone.
    RoomRestoreRow gearRow = nullptr;  // the game's, put back after a test's own
    // The game's LOCK, DOOR_INDICATOR and WIRE records.
    EntityBuilder lockBuilder = nullptr, indicatorBuilder = nullptr, wireBuilder = nullptr;
    // The working directory of the test, with the linked content and the save store. It is
    // declared before the object that enters it, so it is destroyed after that object. The room
    // files are kept apart, in dir.
    TempDir work;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    TempDir dir;
    std::unique_ptr<Room> room;
};

// A fragment without outer braces or a trailing comma, so it must be the last member of the object
// it is pasted into. Both ids equal their positions, so door 0 means the same by id or by index.
// Neither record asks for a locked door: where a test finds one locked, a lock, an indicator or
// the surrogate flag did it.
const char* const kTwoDoors = R"("doors": [
    {"type": "SWING_LEFT_IN", "id": 0, "x": -8, "y": -30},
    {"type": "ROLLUP", "id": 1, "x": -20, "y": -30}])";

// These are the values a room keeps for keys its file leaves out.
// GeometryIsTheFirstChildAndOwnsItsPieces relies on one of them: its file gives no
// backSpecularValue and the back piece still gets 0.5.
TEST_F(RoomTest, ANewRoomHasTheTablesDefaults) {
    Room fresh;
    EXPECT_EQ(fresh.position, glm::vec3(0, 0, 30));
    EXPECT_TRUE(fresh.pickable);
    EXPECT_EQ(fresh.upDirection, glm::vec3(0, 1, 0));
    EXPECT_EQ(fresh.extrusionDepth, 5.0f);
    EXPECT_EQ(fresh.dofSpread, 20.0f);
    EXPECT_EQ(fresh.backSpecularPower, 64.0f);
    EXPECT_EQ(fresh.backSpecularValue.r, 0.5f);
    EXPECT_EQ(fresh.csbContrast, 1.25f);
    EXPECT_EQ(fresh.csbSaturation, 1.25f);
    EXPECT_EQ(fresh.csbBrightness, 1.0f);
    EXPECT_EQ(fresh.music, 0);
    EXPECT_EQ(fresh.geometry, nullptr);
}

TEST_F(RoomTest, NodesSetTheBoxAndTheViewOffset) {
    Room fresh;
    fresh.AddNode(0, 0);
    fresh.AddNode(40, 0);
    fresh.AddNode(40, 30);
    // The view offset is the negated centre of the box around the nodes: x runs 0 to 40 and y 0 to
    // 30, which gives -20 and -15. The depth plays no part, so z stays 0.
    EXPECT_EQ(fresh.viewOffset, glm::vec3(-20, -15, 0));
    EXPECT_EQ(fresh.minX, 0.0f);
    EXPECT_EQ(fresh.maxX, 40.0f);
    EXPECT_EQ(fresh.maxY, 30.0f);

    Room far;
    far.AddNode(10000, 1);
    // The minimum starts at 9999 and is lowered by smaller coordinates alone. A single node at x
    // 10000 therefore leaves it where it began, while the maximum does move to 10000.
    EXPECT_EQ(far.minX, 9999.0f);
    EXPECT_EQ(far.maxX, 10000.0f);
}

// One file that uses most of the keys, so that steps which depend on each other are tested
// together. Each value differs from the default a new room has, so a key that was skipped would
// show up.
TEST_F(RoomTest, TheFileFillsTheRoomInOrder) {
    Load(std::string(R"({
        "extrusionDepth": 7.5, "music": "MUSIC_INTERIOR", "ambient": "hum", "upDirection": [0, 0, 1],
        "backSpecularPower": 16, "backSpecularValue": [255, 0, 51], "wallTexture": "wall_panel",
        "floorTexture": "floor_plate", "backTexture": "back_plate", "backNormalTexture": "back_plate_nrm",
        "nodes": [{"x": 0, "y": 0}, {"x": 40, "y": 0}, {"x": 40, "y": 30}, {"x": 0, "y": 30}],
        "scripts": [{"name": "a", "src": "first"}, {"name": "b", "src": "bee"}, {"name": "a", "src": "second"}],
        "postprocess": {"CSB_contrast": 2, "CSB_saturation": 0.5, "CSB_brightness": 0.75, "DOF_spread": 9,
                        "Noise_alpha": 0.3},
        "objects": [{"name": "ENTITY3D"}, {"name": "ENTITY3D", "position": [1, 2, 3]}],
        "emitters": [{"name": "dust", "position": [0, 0, 0]}],
        "locked": true,)") + kTwoDoors + "}");

    EXPECT_EQ(room->name, "room_test");
    EXPECT_EQ(room->extrusionDepth, 7.5f);
    EXPECT_EQ(room->musicName, "MUSIC_INTERIOR");
    // The file gives the name of the track; the loader keeps that text in musicName and also turns
    // it into the enum value.
    EXPECT_EQ(room->music, EnumDefinitions::MUSIC_INTERIOR);
    EXPECT_EQ(room->ambient, "hum");
    EXPECT_EQ(room->upDirection, glm::vec3(0, 0, 1));
    EXPECT_EQ(room->backSpecularPower, 16.0f);
    EXPECT_FLOAT_EQ(room->backSpecularValue.g, 0.0f);
    // Colour channels are given as 0 to 255 and stored divided by 255: 51 / 255 is 0.2. The file
    // has three channels, and alpha comes out as 1.
    EXPECT_FLOAT_EQ(room->backSpecularValue.b, 0.2f);
    EXPECT_EQ(room->backSpecularValue.a, 1.0f);
    EXPECT_EQ(room->backNormalTexture, "back_plate_nrm");
    EXPECT_EQ(room->nodes.size(), 4u);
    EXPECT_EQ(room->floorTexture, "floor_plate");
    EXPECT_EQ(room->viewOffset, glm::vec3(-20, -15, 0));
    // Two scripts are called "a". They land in a map by name, so the later text replaces the
    // earlier one and two entries remain from three records.
    EXPECT_EQ(room->scripts, (std::map<std::string, std::string>{{"a", "second"}, {"b", "bee"}}));
    EXPECT_EQ(room->csbContrast, 2.0f);
    EXPECT_EQ(room->csbSaturation, 0.5f);
    EXPECT_EQ(room->csbBrightness, 0.75f);
    EXPECT_EQ(room->dofSpread, 9.0f);
    EXPECT_TRUE(room->locked);
    // Emitters have a list of their own and do not count among the children, which is why the
    // count below is four: two objects and two doors. Wire indices would shift if emitters were
    // added there.
    EXPECT_EQ(room->particleEmitters.size(), 1u);

    // Objects first, then the doors, all appended.
    ASSERT_EQ(room->children.size(), 4u);
    EXPECT_EQ(room->children[0]->GetTypeName(), "ENTITY3D");
    EXPECT_EQ(static_cast<Entity3D*>(room->children[1])->position, glm::vec3(1, 2, 3));
    ASSERT_EQ(room->doors.size(), 2u);
    EXPECT_EQ(room->children[2], room->doors[0]);
    EXPECT_EQ(room->children[3], room->doors[1]);
    EXPECT_EQ(room->doors[1]->parent, room.get());
    EXPECT_FALSE(log.Contains("Room file")) << log.Text();
}

TEST_F(RoomTest, DoorRecordsGoThroughSetupAndTheirOptionalKeys) {
    Load(R"({"nodes": [], "doors": [
        {"type": "HEAVY_RIGHT", "id": 3, "x": -35, "y": -30, "z": 2, "destinationRoom": "room_b",
         "destinationDoorID": 4, "customTexture": "wall_panel", "locked": true, "enabledOnStart": false,
         "stuck": true, "destinationPort": 99, "portalToFirstPerson": true, "enterScriptName": "onEnter"},
        {"type": "SWING_RIGHT_IN", "id": 0, "x": -8, "y": -30}]})");
    ASSERT_EQ(room->doors.size(), 2u);
    // The position in the doors list follows the file, not the id: id 3 comes first here and id 0
    // second. Locks, indicators and load hooks go by the position.
    const Door* heavy = room->doors[0];
    EXPECT_EQ(heavy->hingeType, EnumDefinitions::HEAVY_RIGHT);
    EXPECT_EQ(heavy->id, 3);
    EXPECT_EQ(heavy->position, glm::vec3(-35, -30, 2));
    EXPECT_EQ(heavy->destinationRoom, "room_b");
    EXPECT_EQ(heavy->destinationDoorID, 4);
    EXPECT_EQ(heavy->customTexture, "wall_panel");
    EXPECT_TRUE(heavy->locked);
    EXPECT_FALSE(heavy->enabled);
    EXPECT_TRUE(heavy->stuck);
    EXPECT_EQ(heavy->destinationPort, 99);
    EXPECT_TRUE(heavy->portalToFirstPerson);
    EXPECT_EQ(heavy->room, room.get());
    EXPECT_EQ(heavy->parentRoom, room.get());
    // No "scripts" in the file: the name is added with an empty text.
    EXPECT_EQ(heavy->enterScriptName, "onEnter");
    EXPECT_EQ(heavy->enterScript, "");
    EXPECT_EQ(room->scripts, (std::map<std::string, std::string>{{"onEnter", ""}}));

    const Door* plain = room->doors[1];
    EXPECT_EQ(plain->position.z, 0.0f);
    // For a destination door or port, -1 stands for none given. It cannot be 0, since 0 is a valid
    // door id, as this very record shows.
    EXPECT_EQ(plain->destinationDoorID, -1);
    EXPECT_EQ(plain->destinationPort, -1);
    EXPECT_TRUE(plain->enabled);
    EXPECT_FALSE(plain->locked);
    EXPECT_EQ(plain->customTexture, "");
}

TEST_F(RoomTest, EnterScriptsTakeTheirTextAndSurrogateDoorsAreLocked) {
    Load(R"({"nodes": [], "scripts": [{"name": "onEnterFromFieldRoom", "src": "open the next"}],
             "doors": [{"type": "SWING_LEFT_IN", "id": 1, "x": 0, "y": 0,
                        "enterScriptName": "onEnterFromFieldRoom"},
                       {"type": "HINGE_NONE", "id": 2, "x": 5, "y": 0}],
             "lights": [{"type": "AMBIENT_LIGHT", "intensity": 1, "color": [9, 9, 9]},
                        {"type": "POINT_LIGHT", "id": 5, "position": [0, 0, 0], "radius": 3, "intensity": 1,
                         "color": [9, 9, 9]}]})",
         true);
    EXPECT_EQ(room->doors[0]->enterScript, "open the next");
    // Neither record has a "locked" key, so the lock comes from the surrogate flag passed to Load.
    for (const Door* door : room->doors) EXPECT_TRUE(door->locked);
    // A surrogate drops its ambient lights but keeps the others: of the two lights in the file,
    // the point light is left.
    EXPECT_TRUE(room->ambientLights.empty());
    EXPECT_EQ(room->pointLights.size(), 1u);
}

// The parent is looked up by id across the kinds of light, and the light itself is never its own
// parent. The records cover a shared id, a light naming its own id, an id that no light has and a
// parent id of 0.
TEST_F(RoomTest, LightsFollowTheFirstOtherLightOfTheirParentId) {
    Load(R"({"nodes": [], "doors": [], "lights": [
        {"type": "POINT_LIGHT", "id": 7, "parentID": 7, "position": [0, 0, 0], "radius": 3, "intensity": 1,
         "color": [9, 9, 9]},
        {"type": "SPOT_LIGHT", "id": 7, "position": [0, 0, 0], "direction": [0, -1, 0], "radius": 3,
         "intensity": 1, "color": [9, 9, 9], "innerCutoff": 0.1, "outerCutoff": 0.2},
        {"type": "POINT_LIGHT", "id": 0, "parentID": 7, "position": [0, 0, 0], "radius": 3, "intensity": 1,
         "color": [9, 9, 9]},
        {"type": "POINT_LIGHT", "id": 1, "parentID": 42, "position": [0, 0, 0], "radius": 3, "intensity": 1,
         "color": [9, 9, 9]},
        {"type": "DIRECTIONAL_LIGHT", "parentID": 0, "intensity": 1, "color": [9, 9, 9], "direction": [0, 1, 0]},
        {"type": "AMBIENT_LIGHT", "intensity": 1, "color": [9, 9, 9]}]})");
    ASSERT_EQ(room->pointLights.size(), 3u);
    ASSERT_EQ(room->spotLights.size(), 1u);
    ASSERT_EQ(room->directionalLights.size(), 1u);
    EXPECT_EQ(room->ambientLights.size(), 1u);
    SpotLight* spot = room->spotLights[0];
    EXPECT_EQ(room->pointLights[0]->linkedLight, spot);  // itself skipped
    EXPECT_EQ(room->pointLights[1]->linkedLight, room->pointLights[0]);  // the first of the two
    // No light has id 42, so the link stays null and the light itself is still loaded.
    EXPECT_EQ(room->pointLights[2]->linkedLight, nullptr);
    // The spot light has no "parentID" at all. A light with id 0 exists, so this also shows that a
    // missing key is not read as 0.
    EXPECT_EQ(spot->linkedLight, nullptr);
    // Here 0 is written out and is a real id: it finds the second point light, which has id 0.
    EXPECT_EQ(room->directionalLights[0]->linkedLight, room->pointLights[1]);
}

// The save fixture: a lock opened before comes back with a gem that
// cannot be taken out; a lock never opened blocks its door.
TEST_F(RoomTest, LocksAndIndicatorsReadTheirSavedKeys) {
    // The keys are built from the room's name and the lock's id. Lock 5 is saved as both unlocked
    // and broken, lock 6 has no key, and the key for number 1 belongs to no lock of this file but
    // is read by the indicator of door 1.
    Save("LOCK_room_test_5_UNLOCKED", true);
    Save("LOCK_room_test_5_BROKEN", true);
    Save("LOCK_room_test_1_UNLOCKED", true);
    Load(std::string(R"({"nodes": [], "objects": [
        {"name": "LOCK", "id": 5, "door": 0},
        {"name": "LOCK", "id": 6, "door": 1},
        {"name": "DOOR_INDICATOR", "door": 1},
        {"name": "DOOR_INDICATOR", "door": 0}],)") + kTwoDoors + "}");

    auto* opened = dynamic_cast<DoorLock*>(room->children[0]);
    auto* shut = dynamic_cast<DoorLock*>(room->children[1]);
    ASSERT_TRUE(opened && shut);
    // Locks are registered as usables and indicators are not, although both are added to their
    // door's list of locks further down.
    EXPECT_EQ(room->usables, (std::vector<UsableEntity*>{opened, shut}));
    EXPECT_EQ(opened->roomName, "room_test");
    EXPECT_EQ(opened->GetDoor(), room->doors[0]);
    ASSERT_EQ(opened->children.size(), 2u);  // its lock model, then the gem
    auto* gem = dynamic_cast<GemPickup*>(opened->children[1]);
    ASSERT_NE(gem, nullptr);
    EXPECT_FALSE(gem->collectable);
    // With both keys saved the lock ends up BROKEN. With the UNLOCKED key alone it is UNLOCKED, as
    // the surrogate test below shows.
    EXPECT_EQ(opened->state, EnumDefinitions::BROKEN);
    EXPECT_EQ(shut->state, EnumDefinitions::LOCKED);
    EXPECT_EQ(shut->children.size(), 1u);

    // Door 1 is blocked by lock 6; door 0's indicator reads door 0's key,
    // which nothing saved; door 1's indicator reads lock 1's key.
    EXPECT_TRUE(room->doors[1]->locked);
    // A door stays locked while one of its locks still blocks it. Lock 5 is open, but the
    // indicator on the same door has no saved key, and that is enough to keep door 0 shut.
    EXPECT_TRUE(room->doors[0]->locked);
    // Locks and indicators are appended in the order of the room's children: child 0 is the lock,
    // child 3 the indicator.
    EXPECT_EQ(room->doors[0]->locks, (std::vector<DoorLock*>{opened, static_cast<DoorLock*>(room->children[3])}));
    EXPECT_EQ(room->doors[1]->locks.size(), 2u);
}

// A lock restored open in a surrogate room leaves its door shut, as every
// door of such a room stays, also after the door's own update.
TEST_F(RoomTest, ASurrogateRoomsOpenedLockLeavesItsDoorLocked) {
    Save("LOCK_room_test_5_UNLOCKED", true);
    Load(std::string(R"({"nodes": [], "objects": [{"name": "LOCK", "id": 5, "door": 0}],)") + kTwoDoors + "}", true);
    auto* lock = dynamic_cast<DoorLock*>(room->children[0]);
    ASSERT_NE(lock, nullptr);
    // The lock itself is restored as in a normal room; the surrogate flag affects its door, not
    // the lock's state.
    EXPECT_EQ(lock->state, EnumDefinitions::UNLOCKED);
    room->doors[0]->Update(0.01f);
    EXPECT_TRUE(room->doors[0]->locked);
}

TEST_F(RoomTest, AnIndicatorWhoseDoorIsUnlockedLeavesItOpen) {
    Save("LOCK_room_test_1_UNLOCKED", true);
    Load(std::string(R"({"nodes": [], "objects": [{"name": "DOOR_INDICATOR", "door": 1}],)") + kTwoDoors + "}");
    // The same key is saved as in LocksAndIndicatorsReadTheirSavedKeys, where lock 6 kept this
    // door shut. Without that lock the indicator is the door's sole entry, and its key opens it.
    EXPECT_FALSE(room->doors[1]->locked);
    EXPECT_TRUE(room->usables.empty());
}

TEST_F(RoomTest, WiresJoinChildrenByNumber) {
    Load(std::string(R"({"nodes": [], "objects": [
        {"name": "ENTITY3D"},
        {"name": "WIRE", "sourceIndex": 0, "destinationIndex": 2},
        {"position": [1, 2, 3]},
        {"name": "ENTITY3D"},
        {"name": "WIRE", "sourceIndex": 5, "destinationIndex": 40},
        {"name": "WIRE"}],)") + kTwoDoors + "}");
    // The element without a name gives no entity, so index 2 is the second
    // ENTITY3D.
    auto* wire = dynamic_cast<Wire*>(room->children[1]);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->source, room->children[0]);
    EXPECT_EQ(wire->target, room->children[2]);
    // Index 5 counts the doors after the five objects: the first door.
    auto* toDoor = dynamic_cast<Wire*>(room->children[3]);
    ASSERT_NE(toDoor, nullptr);
    EXPECT_EQ(toDoor->source, room->doors[0]);
    // The room has seven children, five objects and two doors, so 40 lies past the end. The two
    // ends are resolved separately: the bad target stays null and is logged while the source is
    // still linked.
    EXPECT_EQ(toDoor->target, nullptr);
    EXPECT_TRUE(log.Contains("\"destinationIndex\" 40 names no child of the room")) << log.Text();
    auto* loose = dynamic_cast<Wire*>(room->children[4]);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->source, nullptr);
}

// An object reflects the first probe of the file with its id; the default
// id and an id no probe has link nothing.
TEST_F(RoomTest, ObjectsReflectTheFirstProbeWithTheirId) {
    Load(R"({"nodes": [], "objects": [
        {"name": "ENTITY3D", "cubemapProbeID": 3},
        {"name": "CUBEMAP_PROBE", "id": 3, "resolution": 64},
        {"name": "CUBEMAP_PROBE", "id": 3},
        {"name": "ENTITY3D"},
        {"name": "ENTITY3D", "cubemapProbeID": 9}]})");
    ASSERT_EQ(room->children.size(), 5u);
    auto* first = dynamic_cast<CubemapProbe*>(room->children[1]);
    ASSERT_NE(first, nullptr);
    // Just the first of the two probes with id 3 states a resolution, so the 64 shows which one
    // was found.
    EXPECT_EQ(first->resolution, 64);
    // This object comes before its probe in the file, so the link can be made only after all
    // objects exist. Linking while each object is built would find no probe here.
    EXPECT_EQ(static_cast<Entity3D*>(room->children[0])->cubemapProbe, first);
    EXPECT_EQ(static_cast<Entity3D*>(room->children[3])->cubemapProbe, nullptr);
    EXPECT_EQ(static_cast<Entity3D*>(room->children[4])->cubemapProbe, nullptr);
}

TEST_F(RoomTest, LockDoorsOutsideTheListLinkNothing) {
    Load(std::string(R"({"nodes": [], "objects": [{"name": "LOCK", "id": 2, "door": 9},
                                                   {"name": "DOOR_INDICATOR", "door": -1}],)") +
         kTwoDoors + "}");
    auto* lock = dynamic_cast<DoorLock*>(room->children[0]);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetDoor(), nullptr);
    // The lock still counts as usable without a door; it simply blocks nothing. That is why both
    // doors below are unlocked even though this lock was never opened.
    EXPECT_EQ(room->usables.size(), 1u);
    for (const Door* door : room->doors) {
        EXPECT_TRUE(door->locks.empty());
        EXPECT_FALSE(door->locked);
    }
    EXPECT_TRUE(log.Contains("a lock names door 9, which the room lacks")) << log.Text();
    EXPECT_TRUE(log.Contains("a door indicator names door -1")) << log.Text();
}

TEST_F(RoomTest, TheRestorePassVisitsEachChildOnceWhenRowsRemoveThem) {
    RegisterRoomRestoreRow(EnumDefinitions::GEAR_PICKUP, RemovingRestoreRow);
    RegisterRoomRestoreRow(EnumDefinitions::ENTITY3D, CountingRestoreRow);
    Load(std::string(R"({"nodes": [], "objects": [
        {"name": "GEAR_PICKUP"}, {"name": "GEAR_PICKUP"}, {"name": "ENTITY3D"}, {"name": "GEAR_PICKUP"},
        {"name": "ENTITY3D"}],)") + kTwoDoors + "}");
    // Five objects are shown to a row; the doors have none and are passed over. Each gear leaves
    // the list during its own visit, so the next child slides into its place. A pass that simply
    // counted upward would miss the second gear, which directly follows the first.
    EXPECT_EQ(restored.size(), 5u);
    ASSERT_EQ(room->children.size(), 4u);
    EXPECT_EQ(room->children[0]->GetTypeName(), "ENTITY3D");
    EXPECT_EQ(room->children[1]->GetTypeName(), "ENTITY3D");
    // The visits run gear, gear, entity, gear, entity, so entries 2 and 4 are the survivors. The
    // other entries point to deleted gears and are not followed.
    EXPECT_EQ(restored[2], room->children[0]);
    EXPECT_EQ(restored[4], room->children[1]);
}

// A gear or lens saved as taken leaves the room at once; one saved present,
// or never saved, stays.
TEST_F(RoomTest, PickupsSavedAsTakenLeaveTheRoom) {
    // The key joins the room's name, the kind and the id, so gear 1 and lens 1 are stored apart.
    // The value says whether the pickup is still there: false means taken. Gear 3 and lens 2 have
    // no key and count as present.
    Save("room_test_GEARPICKUP1_PRESENT", false);
    Save("room_test_GEARPICKUP2_PRESENT", true);
    Save("room_test_LENSPICKUP1_PRESENT", false);
    Load(std::string(R"({"nodes": [], "objects": [
        {"name": "GEAR_PICKUP", "id": 1}, {"name": "GEAR_PICKUP", "id": 2}, {"name": "LENS", "id": 1},
        {"name": "GEAR_PICKUP", "id": 3}, {"name": "LENS", "id": 2}],)") + kTwoDoors + "}");
    // No restore row is replaced in this test, so the rows already registered do the removing.
    // Doors match neither cast and drop out, and the list also shows that the remaining pickups
    // keep their order.
    std::vector<std::string> left;
    for (Entity* child : room->children)
        if (auto* gear = dynamic_cast<GearPickup*>(child))
            left.push_back("gear " + std::to_string(gear->id));
        else if (auto* lens = dynamic_cast<LensPickup*>(child))
            left.push_back("lens " + std::to_string(lens->id));
    EXPECT_EQ(left, (std::vector<std::string>{"gear 2", "gear 3", "lens 2"}));
}

// A removing row drops every marked child at once, the ones an earlier row
// only marked too: the children after it are still each visited once.
TEST_F(RoomTest, TheRestorePassKeepsItsPlaceWhenARowDropsEarlierChildren) {
    RegisterRoomRestoreRow(EnumDefinitions::TAPE, MarkingRestoreRow);
    RegisterRoomRestoreRow(EnumDefinitions::GEAR_PICKUP, RemovingRestoreRow);
    RegisterRoomRestoreRow(EnumDefinitions::ENTITY3D, CountingRestoreRow);
    Load(std::string(R"({"nodes": [], "objects": [
        {"name": "TAPE"}, {"name": "GEAR_PICKUP"}, {"name": "ENTITY3D"}, {"name": "ENTITY3D"}],)") + kTwoDoors + "}");
    // The tape at index 0 is only marked. The gear at index 1 then purges, which removes two
    // children at once, and the first entity moves from index 2 to 0. Stepping back by a single
    // place after a removal would skip that entity and leave three visits instead of four.
    ASSERT_EQ(restored.size(), 4u);
    Entity* tape = restored[0];
    EXPECT_EQ(tape->GetTypeName(), "TAPE");
    ASSERT_EQ(room->children.size(), 4u);
    EXPECT_EQ(restored[2], room->children[0]);
    EXPECT_EQ(restored[3], room->children[1]);
    // The purge took the marked tape out of the room without deleting it.
    if (tape->parent == nullptr) delete tape;
}

// The room is the only owner of its shell: a shell built again replaces
// the old one, which is deleted when the room next updates.
TEST_F(RoomTest, ARebuiltShellDeletesTheOldOne) {
    Load(R"({"nodes": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}], "doors": []})");
    room->BuildGeometry();
    Entity3D* old = room->geometry;
    bool oldGone = false;
    // The watch is a child of the old shell and dies with it. After the update below, old is a
    // dangling pointer, so the flag is the way to tell that the shell was deleted.
    old->AddChild(new DeletionWatch(oldGone));
    room->BuildGeometry();
    // Both shells exist at this moment, since the old one waits for the room's update. Their
    // addresses therefore cannot coincide, and the comparison is meaningful.
    EXPECT_NE(room->geometry, old);
    EXPECT_EQ(room->children[0], room->geometry);
    room->Update(1.0f / 60.0f);
    EXPECT_TRUE(oldGone);
    ASSERT_EQ(room->children.size(), 1u);
    EXPECT_EQ(room->children[0], room->geometry);
}

TEST_F(RoomTest, GeometryIsTheFirstChildAndOwnsItsPieces) {
    Load(std::string(R"({"wallTexture": "wall_panel", "floorTexture": "floor_plate",
        "backTexture": "back_plate", "backNormalTexture": "back_plate_nrm", "backSpecularPower": 12,
        "nodes": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}, {"x": 0, "y": 10}],
        "objects": [{"name": "ENTITY3D"}],)") + kTwoDoors + "}");
    room->BuildGeometry();
    Entity3D* geometry = room->geometry;
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(room->children[0], geometry);
    EXPECT_FALSE(geometry->drawnInPickingPass);
    // The order is fixed and the indices below depend on it: walls, floor, the two dark shells for
    // walls and floor, then the back. Without a floor of its own the room has three pieces, as the
    // next test shows.
    ASSERT_EQ(geometry->children.size(), 5u);
    auto piece = [&](size_t i) { return static_cast<Entity3D*>(geometry->children[i]); };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(piece(i)->ownsModelCopy);
        ASSERT_NE(piece(i)->model, nullptr);
        EXPECT_NE(piece(i)->model->mesh->vertexArray, 0u);
    }
    // A quad takes six indices. The square has four edges; the top one becomes the floor, which
    // leaves 3 x 6 = 18 for the walls and 6 for the floor.
    EXPECT_EQ(piece(0)->model->mesh->indices.size(), 18u);  // walls
    EXPECT_EQ(piece(1)->model->mesh->indices.size(), 6u);   // floor
    EXPECT_NE(piece(0)->material.diffuseTexture, nullptr);
    EXPECT_NE(piece(1)->material.diffuseTexture, piece(0)->material.diffuseTexture);
    for (size_t shell : {2u, 3u}) {
        EXPECT_TRUE(piece(shell)->material.unlit);
        EXPECT_FLOAT_EQ(piece(shell)->material.color.r, 16.0f / 255.0f);
        // The shell pieces keep indices but no corner positions in their meshes, so code that
        // reads positions cannot take them from here.
        EXPECT_TRUE(piece(shell)->model->mesh->positions.empty());
    }
    // This is the floor's quad with its triangles turned round: 0, 2, 1 read backwards is 1, 2, 0,
    // and 2, 3, 1 becomes 1, 3, 2. That flips the facing, so the shell shows from the side where
    // the floor does not.
    EXPECT_EQ(piece(3)->model->mesh->indices, (std::vector<unsigned int>{1, 2, 0, 1, 3, 2}));
    Entity3D* back = piece(4);
    EXPECT_TRUE(back->usesTangents);
    // Four corners with four numbers each make 16.
    EXPECT_EQ(back->model->mesh->tangents.size(), 16u);
    EXPECT_NE(back->material.normalTexture, nullptr);
    EXPECT_EQ(back->material.specularIntensity, 12.0f);
    EXPECT_EQ(back->material.specularValue.r, 0.5f);
}

TEST_F(RoomTest, AFloorLikeItsWallsIsNoPieceOfItsOwn) {
    for (const char* floor : {"wall_panel", ""}) {
        Load(std::string(R"({"wallTexture": "wall_panel", "floorTexture": ")") + floor + R"(",
            "nodes": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}, {"x": 0, "y": 10}], "doors": []})");
        room->BuildGeometry();
        // A floor texture equal to the wall's, or an empty one, merges the floor into the walls.
        // What remains is walls, one shell and the back. The wall piece then has all four edges, 4
        // x 6 = 24 indices.
        ASSERT_EQ(room->geometry->children.size(), 3u) << floor;
        EXPECT_EQ(static_cast<Entity3D*>(room->geometry->children[0])->model->mesh->indices.size(), 24u);
        EXPECT_EQ(static_cast<Entity3D*>(room->geometry->children[2])->material.normalTexture, nullptr);
    }
}

// Run on every entry: absolute values, so a second run gives the same.
TEST_F(RoomTest, LoadHooksGoByNameAndNeedAnOnLoadScript) {
    struct Case {
        const char* name;
        glm::vec3 offset;
    };
    // The box of this outline gives the offset (-20, -15, 0). Each hook's offset differs from it,
    // so a hook that did not run is told apart from one that did.
    const char* outline = R"("nodes": [{"x": 0, "y": 0}, {"x": 40, "y": 0}, {"x": 40, "y": 30}],)";
    // The last case has an onLoad script but a name without a hook and keeps the offset from its
    // nodes. Together with the second load below, which has the names but no script, it shows that
    // both conditions are needed.
    for (const Case& c : {Case{"room_factory0_c1", {-22.5f, -22.5f, 0}}, Case{"room_factory0_c2", {-12.5f, -37.5f, 0}},
                          Case{"room_factory0_c4", {-29, -7.5f, 0}}, Case{"room_factory4_a0", {-20, -40, 0}},
                          Case{"room_factory4_a2", {-20, -60, 0}}, Case{"room_factory4_c0", {-20, -30, 0}},
                          Case{"room_factory4_b2", {-20, -35, 0}}, Case{"room_other", {-20, -15, 0}}}) {
        SCOPED_TRACE(c.name);
        Load(std::string("{") + outline + R"("scripts": [{"name": "onLoad", "src": "x"}], "doors": []})", false,
             c.name);
        room->OnLoad();
        room->OnLoad();
        EXPECT_EQ(room->viewOffset, c.offset);

        Load(std::string("{") + outline + R"("doors": []})", false, c.name);
        room->OnLoad();
        EXPECT_EQ(room->viewOffset, glm::vec3(-20, -15, 0));
    }
}

TEST_F(RoomTest, LoadHooksSkipDoorsTheRoomLacks) {
    Load(std::string(R"({"nodes": [], "scripts": [{"name": "onLoad", "src": "x"}],)") + kTwoDoors + "}", false,
         "room_factory4_a1");
    room->OnLoad();
    EXPECT_TRUE(room->doors[1]->stuck);
    EXPECT_FALSE(room->doors[0]->stuck);

    Load(std::string(R"({"nodes": [], "scripts": [{"name": "onLoad", "src": "x"}],)") + kTwoDoors + "}", false,
         "room_factory4_d0");
    room->OnLoad();
    EXPECT_FALSE(room->doors[0]->enabled);

    // The doors list is empty, so a hook that reached for door 0 or 1 unchecked would read past
    // its end. The hook has to log the missing door and carry on.
    for (const char* name : {"room_factory4_a1", "room_factory4_d0", "room_factory0_b0"}) {
        Load(R"({"nodes": [], "scripts": [{"name": "onLoad", "src": "x"}], "doors": []})", false, name);
        room->OnLoad();
    }
    EXPECT_TRUE(log.Contains("Room \"room_factory4_a1\" has no door 1")) << log.Text();
    EXPECT_TRUE(log.Contains("Room \"room_factory4_d0\" has no door 0")) << log.Text();
    EXPECT_TRUE(log.Contains("Room \"room_factory0_b0\"")) << log.Text();
}

// Counts the calls that a room passes on to its children; it is added straight to a room, without
// a file or a record.
struct StateCounter : Entity3D {
    void SaveState() override { ++saves; }
    void LoadState() override { ++loads; }
    int saves = 0, loads = 0;
};

TEST_F(RoomTest, SavingAndRestoringReachEveryChild) {
    Room fresh;
    auto* a = new StateCounter();
    auto* b = new StateCounter();
    fresh.AddChild(a);
    fresh.AddChild(b);
    fresh.SaveState();
    fresh.LoadState();
    fresh.LoadState();
    // Two children with one save make 2; two children with two restores make 4. Restoring is
    // passed on each time the room is asked, so a child that must act once has to remember that
    // itself, as the wall switch does.
    EXPECT_EQ(a->saves + b->saves, 2);
    EXPECT_EQ(a->loads + b->loads, 4);
}

TEST_F(RoomTest, ADeletedRoomLeavesItsScene) {
    SceneManager scene;
    auto* fresh = new Room();
    scene.AddEntity3D(fresh);
    // The room is deleted from outside while the scene still lists it. Its destructor must take it
    // off that list, or the scene would be left with a dangling pointer.
    delete fresh;
    EXPECT_TRUE(scene.entities3D.empty());
}

TEST_F(RoomTest, ASurrogateRecordLoadsItsRoomAndBuildsItsWalls) {
    // The file is only written here: the surrogate record loads it by name when the entity is
    // created below.
    Write("room_inner", R"({"nodes": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 4}],
        "doors": [{"type": "SWING_LEFT_IN", "id": 0, "x": 0, "y": 0}],
        "lights": [{"type": "AMBIENT_LIGHT", "intensity": 1, "color": [9, 9, 9]}]})");
    EntityProperties bag;
    bag.SetString("name", "ROOM_SURROGATE");
    bag.SetString("room", "room_inner");
    std::unique_ptr<Entity> built(CreateEntity(bag));
    auto* surrogate = dynamic_cast<Room*>(built.get());
    ASSERT_NE(surrogate, nullptr);
    EXPECT_EQ(surrogate->name, "room_inner");
    // Nobody calls BuildGeometry in this test. A surrogate's builder makes the shell itself,
    // unlike Load on an ordinary room.
    EXPECT_NE(surrogate->geometry, nullptr);
    EXPECT_TRUE(surrogate->doors[0]->locked);
    EXPECT_TRUE(surrogate->ambientLights.empty());
}

// The rooms among a room's children: its surrogates.
std::vector<Room*> Surrogates(const Room& room) {
    // Looks at direct children only, so nested surrogates are reached by calling it again on the
    // result.
    std::vector<Room*> found;
    for (Entity* child : room.children)
        if (auto* surrogate = dynamic_cast<Room*>(child)) found.push_back(surrogate);
    return found;
}

// A room that holds a surrogate of itself, or two rooms that hold each
// other, read each file once on the way in: the surrogate of a room whose
// file is being read around it stays empty, logged, and the rest loads.
TEST_F(RoomTest, ASurrogateOfARoomBeingLoadedStaysEmpty) {
    const std::string outline = R"("nodes": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 4}], "doors": [])";
    // The surrogate comes first and a plain entity after it, so finding the entity shows that
    // loading went on past the surrogate that was refused.
    const auto holding = [&](const std::string& inner) {
        return "{" + outline + R"(, "objects": [{"name": "ROOM_SURROGATE", "room": ")" + inner +
               R"("}, {"name": "ENTITY3D", "position": [1, 2, 3]}]})";
    };
    Write("room_self", holding("room_self"));
    Write("room_a", holding("room_b"));
    Write("room_b", holding("room_a"));

    Load(holding("room_self"), false, "room_self");
    std::vector<Room*> inner = Surrogates(*room);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_TRUE(inner[0]->nodes.empty());
    EXPECT_TRUE(Surrogates(*inner[0]).empty());
    EXPECT_EQ(room->nodes.size(), 3u);
    // The outer room was only loaded and has no shell yet, so the two objects are all it holds.
    EXPECT_EQ(room->children.size(), 2u) << "the surrogate and the entity";
    EXPECT_TRUE(log.Contains("room_self.json holds a surrogate of room \"room_self\", whose file is already being "
                             "read; the surrogate stays empty.")) << log.Text();

    // Reading goes room_a, room_b, and then room_a again, which is still open, so the innermost
    // surrogate stays empty. The guard must cover the whole chain of files being read, since
    // room_b's own name differs from the one it asks for. The pointers in inner from the first
    // load are dead from here on.
    Load(holding("room_b"), false, "room_a");
    inner = Surrogates(*room);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->name, "room_b");
    EXPECT_EQ(inner[0]->nodes.size(), 3u);
    EXPECT_EQ(inner[0]->children.size(), 3u) << "its walls, its own empty surrogate and the entity";
    const std::vector<Room*> innermost = Surrogates(*inner[0]);
    ASSERT_EQ(innermost.size(), 1u);
    EXPECT_TRUE(innermost[0]->nodes.empty());
    EXPECT_TRUE(log.Contains("room_b.json holds a surrogate of room \"room_a\"")) << log.Text();
}

// A surrogate's "room" becomes a path: only a plain name is read, whatever
// lies where another would lead.
TEST_F(RoomTest, SurrogateNamesThatAreNotPlainReadNoFile) {
    // The rooms sit one folder deeper than usual, which leaves space inside the temporary folder
    // for names that lead upward.
    Room::SetDirectory(dir.Path() + "/rooms/");
    for (const HostileName& hostile : HostileNames()) {
        SCOPED_TRACE(Printable(hostile.name));
        // A valid room file with three nodes is put where the raw name would lead. An empty node
        // list afterwards therefore means that the file was not read, and not that there was
        // nothing to find.
        PlantWhereUncheckedReads(dir.Path() + "/rooms/", hostile.name, ".json",
                                 R"({"nodes": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 4}], "doors": []})");
        // The log grows over the whole loop. Searching from this point on makes each name produce
        // its own message, where a search from the start would be satisfied by the first one.
        const size_t before = log.Text().size();
        EntityProperties bag;
        bag.SetString("name", "ROOM_SURROGATE");
        bag.SetString("room", hostile.name);
        std::unique_ptr<Entity> built(CreateEntity(bag));
        auto* surrogate = dynamic_cast<Room*>(built.get());
        ASSERT_NE(surrogate, nullptr);
        EXPECT_TRUE(surrogate->nodes.empty());
        EXPECT_NE(log.Text().find("is not a plain name; no room file is read.", before), std::string::npos)
            << log.Text();
    }
}

// Damaged files load what they can and say where: never a crash.
TEST_F(RoomTest, DamagedFilesLoadWhatTheyCan) {
    struct Case {
        const char* text;
        // How many records survive. A damaged record is dropped alone and its neighbours stay: in
        // the row with four node records, one lacks y, one has text for x and one is a bare 7, so
        // one node is left. An unknown hinge type or a repeated id still leaves the door in place.
        size_t nodes, doors;
        const char* logged;
    };
    // The rows go from the whole file being unreadable, through missing or mistyped lists and
    // single bad records, to files that parse well but describe an outline that is not convex or
    // has no area.
    const Case cases[] = {
        {"", 0, 0, "is missing or empty"},
        {"{\"nodes\": [{\"x\": 1", 0, 0, "JSON parse error"},
        {"[1, 2]", 0, 0, "is not a JSON object"},
        {R"({"doors": []})", 0, 0, "\"nodes\" is missing"},
        {R"({"nodes": [{"x": 0, "y": 0}]})", 1, 0, "\"doors\" is missing"},
        {R"({"nodes": {}, "doors": 3})", 0, 0, "\"doors\" is not an array"},
        {R"({"nodes": [{"x": 1}, {"x": "a", "y": 2}, 7, {"x": 1, "y": 2}], "doors": []})", 1, 0,
         "nodes[0] \"y\" is missing"},
        {R"({"nodes": [], "doors": [{"id": 0, "x": 0, "y": 0}, {"type": "ROLLUP", "id": 1.5, "x": 0, "y": 0},
            {"type": "ROLLUP", "id": 99999999999, "x": 0, "y": 0}, {"type": "ROLLUP", "id": 2, "x": 0},
            {"type": "ROLLUP", "id": 3, "x": 0, "y": 0}]})", 0, 1, "doors[2] \"id\" is not a 32-bit integer"},
        {R"({"nodes": [], "doors": [{"type": "UPSIDE_DOWN", "id": 3, "x": 0, "y": 0}]})", 0, 1,
         "is \"UPSIDE_DOWN\", which is no kind of hinge"},
        {R"({"nodes": [], "doors": [{"type": "SLIDECAGE", "id": 3, "x": 0, "y": 0}]})", 0, 1,
         "is \"SLIDECAGE\", which is no kind of hinge"},
        {R"({"nodes": [], "doors": [{"type": "ROLLUP", "id": 3, "x": 0, "y": 0},
            {"type": "ROLLUP", "id": 3, "x": 1, "y": 0}]})", 0, 2, "door id 3 is used twice"},
        {R"({"nodes": [], "doors": [], "upDirection": [0, 1]})", 0, 0, "\"upDirection\" is not three numbers"},
        {R"({"nodes": [], "doors": [], "backSpecularValue": [1, 2.5, 3]})", 0, 0,
         "\"backSpecularValue\" is not three integers"},
        {R"({"nodes": [], "doors": [], "backSpecularValue": [1, 2]})", 0, 0,
         "\"backSpecularValue\" is not three integers"},
        {R"({"nodes": [], "doors": [], "scripts": {"name": "a"}})", 0, 0, "\"scripts\" is not an array"},
        {R"({"nodes": [], "doors": [], "scripts": [{"name": "a"}, 4]})", 0, 0, "scripts[0] \"src\" is missing"},
        {R"({"nodes": [], "doors": [], "postprocess": [1]})", 0, 0, "\"postprocess\" is not an object"},
        {R"({"nodes": [], "doors": [], "postprocess": {"DOF_spread": "far"}})", 0, 0,
         "postprocess \"DOF_spread\" is not a number"},
        {R"({"nodes": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 5, "y": 2}, {"x": 10, "y": 10},
            {"x": 0, "y": 10}], "doors": []})", 5, 0, "is not a convex outline"},
        {R"({"nodes": [{"x": 0, "y": 0}, {"x": 5, "y": 0}, {"x": 10, "y": 0}], "doors": []})", 3, 0,
         "all lie on one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(c.text);
        EXPECT_EQ(room->nodes.size(), c.nodes);
        EXPECT_EQ(room->doors.size(), c.doors);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(log.Contains("room_test.json")) << log.Text();
        // The shell is built for every row, including those with no nodes, one node or a bent
        // outline. Building must cope with all of these and still leave a geometry entity behind.
        room->BuildGeometry();
        ASSERT_NE(room->geometry, nullptr);
    }
    EXPECT_EQ(room->upDirection, glm::vec3(0, 1, 0));
}

TEST_F(RoomTest, TenThousandNodesLoadAndBuild) {
    std::string nodes;
    for (int i = 0; i < 10000; ++i) {
        // The points lie on a circle of radius 40 around (50, 50), so the outline is convex and
        // inside the loader's starting bounds. Neighbours are about 0.025 apart, well above the
        // six decimals that to_string prints.
        const double angle = i * 6.283185307179586 / 10000;
        nodes += (i ? "," : "") + std::string("{\"x\": ") + std::to_string(50 + 40 * std::cos(angle)) +
                 ", \"y\": " + std::to_string(50 + 40 * std::sin(angle)) + "}";
    }
    Load("{\"nodes\": [" + nodes + "], \"doors\": []}");
    EXPECT_EQ(room->nodes.size(), 10000u);
    room->BuildGeometry();
    // The back is the last piece. It joins nodes from both ends of the outline, two triangles for
    // each pair: 5000 pairs x 6 indices = 30000.
    EXPECT_EQ(static_cast<Entity3D*>(room->geometry->children.back())->model->mesh->indices.size(), 30000u);
}

}  // namespace

namespace {

// A raft rides on the first other water volume left of x -30: one at -31
// links, one at -29 or exactly -30 does not; a raft without one keeps none.
TEST_F(RoomTest, ARaftRidesTheFirstWaterVolumeLeftOfMinusThirty) {
    const struct {
        const char* objects;
        // Works as an index because the objects come first among the children, in file order. In
        // the fourth row the raft is child 0 and the volume at -30 is child 1, so the first one
        // that qualifies, at -35, is child 2.
        int linked;  // index of the volume among the children, -1 none
    } rows[] = {
        {R"({"name": "WATERVOLUME", "position": [-31, 0, 0]}, {"name": "RAFT"})", 0},
        {R"({"name": "WATERVOLUME", "position": [-29, 0, 0]}, {"name": "RAFT"})", -1},
        {R"({"name": "WATERVOLUME", "position": [-30, 0, 0]}, {"name": "RAFT"})", -1},
        {R"({"name": "RAFT"}, {"name": "WATERVOLUME", "position": [-30, 0, 0]},
            {"name": "WATERVOLUME", "position": [-35, 0, 0]}, {"name": "WATERVOLUME", "position": [-40, 0, 0]})", 2},
        {R"({"name": "RAFT"}, {"name": "ENTITY3D", "position": [-50, 0, 0]})", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.objects);
        Load(std::string(R"({"nodes": [], "objects": [)") + r.objects + "]," + kTwoDoors + "}");
        Raft* raft = nullptr;
        // Found by type, since the raft stands before the volumes in some rows and after them in
        // others. The link must not depend on that order.
        for (Entity* child : room->children)
            if (auto* found = dynamic_cast<Raft*>(child)) raft = found;
        ASSERT_NE(raft, nullptr);
        if (r.linked < 0) {
            EXPECT_EQ(raft->waterVolume, nullptr);
        } else {
            EXPECT_EQ(static_cast<Entity*>(raft->waterVolume), room->children[static_cast<size_t>(r.linked)]);
        }
    }
}

}  // namespace

// Wheels follow their parents by unique id; a controller takes its wheels
// in the room's order; ids naming no other wheel, or named twice, are
// logged and left out.
TEST_F(RoomTest, ValveWheelsFindTheirParentsAndControllersTheirWheels) {
    Load(R"({"nodes": [], "doors": [], "objects": [
        {"name": "VALVE_PUZZLE_CONTROLLER", "id": 2, "ids": [33, 31, 99, 31]},
        {"name": "VALVE_WHEEL", "uniqueID": 31, "parentIDs": [31, 32, 32, 77]},
        {"name": "VALVE_WHEEL", "uniqueID": 32},
        {"name": "VALVE_WHEEL", "uniqueID": 33, "parentIDs": [31],
         "keyedAngles": [{"angle": 1.5, "key": 2}, {"angle": "x", "key": 0}, {"key": 1}]}]})");
    auto* controller = dynamic_cast<ValvePuzzleController*>(room->children[0]);
    auto* a = dynamic_cast<ValveWheel*>(room->children[1]);
    auto* b = dynamic_cast<ValveWheel*>(room->children[2]);
    auto* c = dynamic_cast<ValveWheel*>(room->children[3]);
    ASSERT_TRUE(controller && a && b && c);
    // The controller lists 33, 31, 99, 31. The result follows the room, so wheel 31 comes before
    // 33; the repeated 31 counts once, and 99 is no wheel here and is logged.
    EXPECT_EQ(controller->GetWheels(), (std::vector<ValveWheel*>{a, c}));
    // Of the three keyed angles one is complete: the second has text for its angle and the third
    // has no angle at all, so both are left out.
    ASSERT_EQ(c->GetKeyedAngles().size(), 1u);
    EXPECT_EQ(c->GetKeyedAngles()[0].key, 2);
    EXPECT_FLOAT_EQ(c->GetKeyedAngles()[0].angle, 1.5f);
    // a follows b once; c follows a.
    b->grabbing = true;
    // Wheel 31 names parent 32 twice. If it had been linked twice, a turn of 1 would be added
    // twice and the wheel would stand at 2; the expected 1 shows a single link.
    b->turnedAngle = 1.0f;
    a->Update(0.016f);
    c->grabbing = false;
    EXPECT_FLOAT_EQ(a->rotation.z, 1.0f);
    EXPECT_TRUE(log.Contains("names parent 31, which is no other wheel"));
    EXPECT_TRUE(log.Contains("names parent 77"));
    EXPECT_TRUE(log.Contains("lists wheels the room lacks"));
    b->grabbing = false;
}

// A switch saved on is switched on at load and replays its room's row when
// the room is shown, the first time only.
TEST_F(RoomTest, ASwitchRestoredOnReplaysItsRow) {
    Save("room_factory2_b3_WALLSWITCH1_STATE", true);
    Load(R"({"nodes": [], "doors": [], "scripts": [{"name": "hexOn", "src": "on"}, {"name": "hexOff", "src": "off"}],
        "objects": [{"name": "WALLSWITCH", "id": 1, "onScript": "hexOn", "offScript": "hexOff"}]})",
         false, "room_factory2_b3");
    auto* s = dynamic_cast<WallSwitch*>(room->children[0]);
    ASSERT_NE(s, nullptr);
    // The state is already on after Load, but the row's effect on the save store is checked only
    // after LoadState, which stands for the room being shown.
    EXPECT_TRUE(s->on);
    room->LoadState();
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("HEX_LOCK_SWITCH"));
    // The key is cleared by hand so that a second replay would be visible: it would set the key to
    // true again. It stays false, so the switch replays once.
    GameIO::GetInstance()->SetBool("HEX_LOCK_SWITCH", false, false);
    room->LoadState();
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("HEX_LOCK_SWITCH"));
}

// Each vine learns its room (and so its key) and the room state; a saved
// state comes back instantly, which writes nothing, and no key leaves the
// vine as the file built it.
TEST_F(RoomTest, VinesAreWiredAndRestoredFromTheirKeys) {
    Save("room_test_VINE1_STATE", true);
    Save("room_test_VINE2_STATE", false);
    Load(R"({"nodes": [], "doors": [], "objects": [
        {"name": "VINE", "id": 1, "startClosed": true}, {"name": "VINE", "id": 2},
        {"name": "VINE", "id": 3}, {"name": "VINE", "id": 4, "startClosed": true}]})");
    std::vector<Vine*> vines;
    for (Entity* child : room->children)
        if (auto* vine = dynamic_cast<Vine*>(child)) vines.push_back(vine);
    ASSERT_EQ(vines.size(), 4u);
    // One value for each vine: saved true gives full growth even though the file says startClosed;
    // saved false gives 0 although the file would leave it open; without a key the vine has 1 when
    // open and 0 when it starts closed.
    const float growth[] = {Vine::kFullGrowth, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vines[i]->GetSaveKey(), "room_test_VINE" + std::to_string(i + 1) + "_STATE");
        EXPECT_EQ(vines[i]->GetGrowth(), growth[i]) << i;
        // A restored vine is put straight at its end state. Were it animated there, one of these
        // flags would be set right after the load.
        EXPECT_FALSE(vines[i]->IsGrowing() || vines[i]->IsShrinking());
    }
    // Vines 3 and 4 had no key before the load and must have none after it. A key written here
    // would turn the file's starting state into a saved one.
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("room_test_VINE3_STATE"));
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("room_test_VINE4_STATE"));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}
