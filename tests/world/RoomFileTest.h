#pragma once
// The world fixture for rows that run while a room loads: the rooms are the
// test's own files, read from a folder of their own, with the shipped
// content linked beside them and a save store that starts empty and is
// emptied again after the test.
#include <fstream>
#include <memory>
#include <string>

#include "app/GameIO.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "world/Room.h"
#include "world/WorldTestSupport.h"

class RoomFileTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        GameProcess::LinkContent(work.Path());
        inside = std::make_unique<ScopedWorkingDirectory>(work.Path());
        RecordedWorldTest::SetUp();
        Room::SetDirectory(dir.Path() + "/");
        GameIO::GetInstance()->Erase();
    }
    void TearDown() override {
        room.reset();
        GameIO::GetInstance()->Erase();
        Room::SetDirectory("res/json/rooms/");
        RecordedWorldTest::TearDown();
        inside.reset();
    }
    // The room the file text makes, loaded as the game loads a room.
    Room* LoadRoomFile(const std::string& name, const std::string& json) {
        std::ofstream(dir.File(name + ".json"), std::ios::binary) << json;
        room = std::make_unique<Room>();
        room->Load(name, false);
        return room.get();
    }

    TempDir work;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    TempDir dir;
    std::unique_ptr<Room> room;
};
