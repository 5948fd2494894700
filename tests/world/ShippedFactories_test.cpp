// The factories the game ships, and the two play-state stand-ins walking
// the square factory: in through a port, from room to room, and back out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "ui/StateManager.h"
#include "render/ModelData.h"
#include "scene/ParticleEmitter.h"
#include "states/FactoryState.h"
#include "world/Door.h"
#include "world/FactoryTestSupport.h"
#include "world/Room.h"

namespace {

namespace fs = std::filesystem;

// Checks the links inside every factory file in the source tree, then plays the square factory
// through its exterior and room states. SetUp reads the folder once, collecting the names and
// handing each file's text to the fixture's own files. The link test loads each factory by name
// and follows ports to rooms and doors to rooms or ports. The walking tests set the picked colour
// and click by hand, then move time with Advance and run frames with Update. Both are needed,
// since a room entered from a port is expected only after the flight and a further stack update.
class ShippedFactoriesTest : public FactoryWorldTest {
protected:
    void SetUp() override {
        FactoryWorldTest::SetUp();
        for (const auto& entry : fs::directory_iterator(fs::path(HARROWTONE_SOURCE_DIR) / "res/json/factories")) {
            // The stem drops the extension, so squareFactory.json becomes squareFactory, from
            // which the link test builds the path again.
            names.push_back(entry.path().stem().string());
            files.Write(entry.path().filename().string(), ReadWholeFile(entry.path().string()));
        }
    }

    // In whatever order the directory iterator gives, which is unspecified, so no test may rely on
    // a position in it.
    std::vector<std::string> names;
};

TEST_F(ShippedFactoriesTest, EveryDoorAndPortLeadsSomewhere) {
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name, fs::path(name).string());
        // The pointer from Load is owned here, so each factory is deleted before the next one is
        // loaded.
        std::unique_ptr<Factory> factory(Factory::Load("res/json/factories/" + name + ".json", true));
        const std::vector<Room*> rooms = factory->GetRooms();
        const std::vector<Port*> ports = factory->GetPorts();
        ASSERT_FALSE(rooms.empty());
        EXPECT_GT(factory->musicLength, 0.0f);
        // Declared inside the loop so that each factory has to supply both ports itself.
        bool portZeroOnFirstSide = false, portTwo = false;
        for (Port* port : ports) {
            // A port names its room by index. Both bounds are asserted because the index is used
            // on the list just below: with seven rooms, 0 to 6 pass and 7 ends the test.
            ASSERT_GE(port->destinationRoom, 0);
            ASSERT_LT(port->destinationRoom, static_cast<int>(rooms.size())) << "port " << port->id;
            bool door = false;
            // The door is matched by its id, not by its place in the room's list.
            for (Door* d : rooms[port->destinationRoom]->GetDoors()) door = door || d->id == port->destinationDoor;
            EXPECT_TRUE(door) << "port " << port->id;
            // Compared exactly, so the normal must be (1, 0, 0) with no rounding.
            portZeroOnFirstSide = portZeroOnFirstSide || (port->id == 0 && port->normal->x == 1.0f &&
                                                          port->normal->y == 0.0f && port->normal->z == 0.0f);
            portTwo = portTwo || port->id == 2;
        }
        EXPECT_TRUE(portZeroOnFirstSide);
        EXPECT_TRUE(portTwo);
        for (Room* room : rooms)
            for (Door* door : room->GetDoors()) {
                SCOPED_TRACE(room->GetName() + " door " + std::to_string(door->id));
                // Doors without a hinge and doors flagged portalToFirstPerson are exempt: their
                // destinations are not looked at.
                if (door->hingeType == EnumDefinitions::HINGE_NONE || door->portalToFirstPerson) continue;
                // Zero or more means the door leads to a port, and its room fields are then
                // ignored. A negative value falls through to the room search.
                if (door->destinationPort >= 0) {
                    // 99 is accepted although no port needs to have that id; any other number must
                    // match a port of this factory.
                    bool found = door->destinationPort == 99;
                    for (Port* port : ports) found = found || port->id == door->destinationPort;
                    EXPECT_TRUE(found);
                    continue;
                }
                bool found = false;
                // Unlike a port, a door names its room by name. The room and the door id must
                // match together, so a right id in another room does not count.
                for (Room* other : rooms)
                    if (other->GetName() == door->destinationRoom)
                        for (Door* arrival : other->GetDoors()) found = found || arrival->id == door->destinationDoorID;
                EXPECT_TRUE(found);
            }
        // The ports hang on the building, the last object.
        Entity3D* root = factory->GetRoot();
        ASSERT_NE(root, nullptr);
        // Calling back() on an empty list is undefined, so this has to hold before the parents are
        // compared.
        ASSERT_FALSE(root->children.empty());
        for (Port* port : ports) EXPECT_EQ(port->parent, root->children.back());
    }
    // The log has gathered messages from all the factories by now, so one bad file is enough to
    // fail, and the text printed shows which message it was.
    EXPECT_FALSE(log.Contains("Factory file")) << log.Text();
    EXPECT_FALSE(log.Contains("Room file")) << log.Text();
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

TEST_F(ShippedFactoriesTest, TheSquareFactoryAsPlanned) {
    std::unique_ptr<Factory> factory(Factory::Load("res/json/factories/squareFactory.json", true));
    EXPECT_EQ(factory->GetLabel(), "FACTORY0");
    EXPECT_EQ(factory->GetSection(), "squareFactory");
    EXPECT_EQ(factory->GetMusic(), EnumDefinitions::MUSIC_EXTERIOR);
    std::vector<std::string> roomNames;
    for (Room* room : factory->GetRooms()) roomNames.push_back(room->GetName());
    EXPECT_EQ(roomNames, (std::vector<std::string>{"room_factory0_a3", "room_factory0_b0", "room_factory0_c1",
                                                    "room_factory0_c2", "room_factory0_c3", "room_factory0_c4",
                                                    "room_factory0_c0_b"}));
    const std::vector<Port*> ports = factory->GetPorts();
    // Asserted, not expected, because the loop below indexes three ports.
    ASSERT_EQ(ports.size(), 3u);
    struct Row { int id; bool roll; int normal, room, door; };
    // One row per port, in file order. The second says that port 1 rolls, has normal index 1 and
    // leads to room index 1, room_factory0_b0, at door 2.
    const Row rows[] = {{0, false, 0, 0, 0}, {1, true, 1, 1, 2}, {2, false, 2, 4, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ports[i]->id, rows[i].id);
        EXPECT_EQ(ports[i]->roll, rows[i].roll);
        EXPECT_EQ(ports[i]->normalIndex, rows[i].normal);
        EXPECT_EQ(ports[i]->destinationRoom, rows[i].room);
        EXPECT_EQ(ports[i]->destinationDoor, rows[i].door);
    }
    Entity3D* root = factory->GetRoot();
    EXPECT_EQ(root->position, glm::vec3(0.0f, 0.0f, 600.0f));
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0]->GetTypeName(), "TWINKLE_VOLUME");
    EXPECT_EQ(root->children[1]->GetTypeName(), "FLAG");
    // The cast is unchecked and relies on the third child being an Entity3D, so keep the size
    // assertion ahead of it.
    EXPECT_EQ(static_cast<Entity3D*>(root->children[2])->model->name, "factory_square");
    EXPECT_EQ(factory->lights.size(), 4u);
    ASSERT_EQ(factory->GetEmitters().size(), 1u);
    EXPECT_TRUE(factory->GetEmitters()[0]->stream);
}

TEST_F(ShippedFactoriesTest, PassingThroughTheFirstRoomsSecondDoorEndsInTheNextRoomAtItsFirstDoor) {
    // No factory given: the state loads the square factory itself (and
    // deletes it; the leak checker watches).
    RoomNavigationState state(nullptr, "", nullptr, "room_factory0_a3");
    ASSERT_NE(state.GetRoom(), nullptr);
    EXPECT_EQ(state.GetRoom()->GetName(), "room_factory0_a3");
    EXPECT_TRUE(state.ownsFactory);
    Door* door = state.GetRoom()->GetDoors()[1];
    // Called directly, which skips the door's opening; the new room is expected at once, without
    // an update.
    door->FinishPassing();
    ASSERT_NE(state.GetRoom(), nullptr);
    EXPECT_EQ(state.GetRoom()->GetName(), "room_factory0_b0");
    GameIO* save = GameIO::GetInstance();
    // The key joins room name and door id. Only the door arrived at is marked, so door 1 of the
    // same room stays unvisited.
    EXPECT_TRUE(save->GetBool("DOOR_room_factory0_b0_0_VISITED"));
    EXPECT_FALSE(save->GetBool("DOOR_room_factory0_b0_1_VISITED"));
    EXPECT_TRUE(save->GetBool("room_factory0_b0_VISITED"));
    EXPECT_EQ(save->GetString("lastState"), "RoomNavigationState");
    // The save must follow the player to the new room, not keep the one the state was built with.
    EXPECT_EQ(save->GetString("lastStateID"), "room_factory0_b0");
    EXPECT_EQ(save->GetString("lastStateSection"), "squareFactory");
}

TEST_F(ShippedFactoriesTest, AClickedPortLeadsIntoItsRoomAndBackOutThroughItsHatch) {
    StateManager stack;
    auto* exterior = new FactoryState(-1, "squareFactory", 0);
    stack.PushState(exterior);
    // The fade in, then a first visit's intro: no port takes the pointer
    // before both are over.
    for (int i = 0; i < 120; ++i) stack.Update(0.01f);
    Advance(19.5f);
    Factory* factory = exterior->GetFactory();
    ASSERT_EQ(factory->GetPorts().size(), 3u);
    Port* port = factory->GetPorts()[0];

    // Hovering a port outlines it; the interaction enters it.
    exterior->GetScene()->pickedColors = {port->pickingColor};
    // A frame with the pointer on the port but no click: it is outlined and stays shut.
    exterior->Update(0.01f);
    EXPECT_TRUE(port->outlineOn);
    EXPECT_FALSE(port->opened);
    SetClick(true);
    exterior->Update(0.01f);
    // Released after one frame so that later updates do not see a second click.
    SetClick(false);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(exterior->enteredPort, port);
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"exterior/PortEnter"});
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("PORT_FACTORY0_0_0_VISITED"));

    // 2.9 seconds is just short of the flight's end; the 0.2 that follow bring it to 3.1, past it.
    Advance(2.9f);
    EXPECT_EQ(stack.GetTop(), exterior);  // the view still flies in
    Advance(0.2f);
    stack.Update(0.01f);
    auto* interior = dynamic_cast<RoomNavigationState*>(stack.GetTop());
    ASSERT_NE(interior, nullptr);
    ASSERT_NE(interior->GetRoom(), nullptr);
    EXPECT_EQ(interior->GetRoom()->GetName(), "room_factory0_a3");
    EXPECT_EQ(interior->GetFactory(), factory);
    // The exterior lent its factory. A state that also owned it would delete it a second time.
    EXPECT_FALSE(interior->ownsFactory);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("DOOR_room_factory0_a3_0_VISITED"));

    // Back out through the door the player came in by: the hatch, opened,
    // closes behind; every other port is shut.
    Port* exit = port;
    Door* door = factory->GetRooms()[0]->GetDoors()[0];
    ASSERT_EQ(door->destinationPort, 0);
    // The next lines put things in the wrong state on purpose: a squashed door, a cleared visited
    // flag, a mask left on. The checks after the return can then tell a real reset from a value
    // that was right all along.
    factory->GetPorts()[1]->door->scale.y = 0.0f;
    GameIO::GetInstance()->SetBool(exit->VisitedKey(), false, true);
    exit->outlineUsesMask = true;
    // Drops the entering sound, so the list compared below holds only what the return plays.
    PlayedSounds().clear();
    door->FinishPassing();
    EXPECT_EQ(stack.GetTop(), exterior);
    EXPECT_EQ(exterior->arrivalIndex, 0);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(exit->VisitedKey()));
    EXPECT_FALSE(exit->outlineUsesMask);
    EXPECT_TRUE(exit->opened);
    EXPECT_FLOAT_EQ(factory->GetPorts()[1]->door->scale.y, 1.0f);
    // The hatch must still stand fully open, a quarter turn, 0.45 seconds after the return.
    Advance(0.45f);
    EXPECT_FLOAT_EQ(exit->door->rotation.y, -glm::half_pi<float>());
    Advance(0.1f);
    Advance(1.1f);  // the sound half a second into the closing, which takes a second
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"exterior/PortExit"});
    EXPECT_NEAR(exit->door->rotation.y, 0.0f, 1e-3f);
}

TEST_F(ShippedFactoriesTest, WhicheverDoorLeadsOutTheViewIsFreeAndAPortCanBeEnteredAgain) {
    StateManager stack;
    auto* exterior = new FactoryState(-1, "squareFactory", 0);
    stack.PushState(exterior);
    // The fade in, then a first visit's intro: no port takes the pointer
    // before both are over.
    for (int i = 0; i < 120; ++i) stack.Update(0.01f);
    Advance(19.5f);
    Factory* factory = exterior->GetFactory();
    // Taken before any port is entered, as the zoom each return must restore.
    const float freeZoom = *exterior->GetScene()->camera3D.GetZoomPtr();
    const std::vector<Room*> rooms = factory->GetRooms();
    // Hover and click fall in the same frame here, then 3.1 seconds outlast the flight and the
    // stack update brings the room up.
    const auto enterPort = [&](Port* port) {
        exterior->GetScene()->pickedColors = {port->pickingColor};
        SetClick(true);
        exterior->Update(0.01f);
        SetClick(false);
        Advance(3.1f);
        stack.Update(0.01f);
    };

    // Out through the arrival door, then through another room's door to
    // another port.
    struct Row {
        const char* how;
        int via;  // the room whose door to the second room is passed first; -1: none
        int room, door, port;
    };
    // Both rows go in by port 0, into room 0. The first leaves again by door 0; the second passes
    // into room 1 and leaves by its door 2 to port 1.
    const Row rows[] = {{"the arrival door", -1, 0, 0, 0}, {"another room's port door", 0, 1, 2, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        enterPort(factory->GetPorts()[0]);
        auto* interior = dynamic_cast<RoomNavigationState*>(stack.GetTop());
        ASSERT_NE(interior, nullptr);
        EXPECT_TRUE(exterior->viewLocked);
        // The -1 must be kept from the cast, which would turn it into a huge index.
        if (r.via >= 0) {
            rooms[static_cast<size_t>(r.via)]->GetDoors()[1]->FinishPassing();
            ASSERT_EQ(interior->GetRoom(), rooms[static_cast<size_t>(r.room)]);
        }
        Door* exit = nullptr;
        for (Door* door : rooms[static_cast<size_t>(r.room)]->GetDoors())
            if (door->id == r.door) exit = door;
        ASSERT_NE(exit, nullptr);
        ASSERT_EQ(exit->destinationPort, r.port);
        exit->FinishPassing();
        stack.Update(0.01f);
        ASSERT_EQ(stack.GetTop(), exterior);
        EXPECT_FALSE(exterior->viewLocked);
        Advance(1.1f);
        EXPECT_FLOAT_EQ(*exterior->GetScene()->camera3D.GetZoomPtr(), freeZoom);

        // A port under the cursor is outlined and taken again.
        Port* again = factory->GetPorts()[2];
        exterior->GetScene()->pickedColors = {again->pickingColor};
        exterior->Update(0.01f);
        EXPECT_TRUE(again->outlineOn);
        SetClick(true);
        exterior->Update(0.01f);
        SetClick(false);
        EXPECT_EQ(exterior->enteredPort, again);
        EXPECT_TRUE(exterior->viewLocked);
        // Called back mid-flight, which also readies the next row: the
        // flight's end pushes no room over the exterior.
        exterior->arrivalIndex = 2;
        exterior->StartOutro(0);
        // Long enough for the cancelled flight to have ended, had it still been running.
        Advance(3.1f);
        stack.Update(0.01f);
        EXPECT_EQ(stack.GetTop(), exterior);
        EXPECT_FALSE(exterior->viewLocked);
    }
}

TEST_F(ShippedFactoriesTest, LeavingWhileThePortsTimersRunIsClean) {
    {
        StateManager stack;
        auto* exterior = new FactoryState(2, "squareFactory", 0);  // the exit timer runs
        stack.PushState(exterior);
        // Two ports are entered directly, without clicks, so that both have timers pending when
        // the stack goes out of scope.
        exterior->GetFactory()->GetPorts()[0]->Enter(exterior);
        exterior->GetFactory()->GetPorts()[1]->Enter(exterior);
        Advance(0.2f);
    }
    PlayedSounds().clear();
    // Longer than the 3.1 seconds that cover a flight, so a timer that outlived its port would
    // fire now and could be heard.
    Advance(4.0f);
    EXPECT_TRUE(PlayedSounds().empty());
    // A name that is not plain gives an empty exterior, not a crash.
    FactoryState odd(-1, "../rooms/room_factory0_a3", 0);
    EXPECT_TRUE(odd.GetFactory()->GetPorts().empty());
    // An exterior without ports must get through a frame as well.
    odd.Update(0.01f);
}

}  // namespace
