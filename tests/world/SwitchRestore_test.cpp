// The shipped rooms whose wall switches are wired, played and then met
// again as a continued game meets them: loaded afresh from the save the
// play left and entered by the room view. Everything the wiring touches
// (doors, switches, lights, lamps, the blast door, the display, the flags
// of other rooms) stands as the player left it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/SettingsIO.h"
#include "audio/FakeMixer.h"
#include "effects/OutdoorDisplay.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/WallSwitch.h"
#include "scene/AmbientLight.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "ui/StateManager.h"
#include "world/DoorTestSupport.h"

namespace {

const char* const kFlags[] = {"HEX_LOCK_SWITCH",        "CYLINDER_LOCK_SWITCH_1", "CYLINDER_LOCK_SWITCH_2",
                              "CYLINDER_LOCK_SWITCH_3", "CYLINDER_LOCK_SWITCH_4", "CYLINDER_LOCK_SWITCH_5"};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// What the wiring can have changed in the room, one line per thing, so a
// difference names what differs.
std::vector<std::string> Look(Room& room) {
    std::vector<std::string> lines;
    for (Door* door : room.doors)
        lines.push_back("door " + std::to_string(door->id) + (door->enabled ? " enabled" : " disabled") +
                        (door->stuck ? " stuck" : "") + (door->locked ? " locked" : ""));
    auto lights = [&lines](const char* kind, const auto& list) {
        for (size_t k = 0; k < list.size(); ++k)
            lines.push_back(std::string(kind) + " " + std::to_string(k) + " " + Number(list[k]->intensity));
    };
    lights("ambient", room.ambientLights);
    lights("point", room.pointLights);
    lights("spot", room.spotLights);
    for (size_t k = 0; k < room.children.size(); ++k) {
        const std::string child = "child " + std::to_string(k) + " ";
        if (auto* s = dynamic_cast<WallSwitch*>(room.children[k])) {
            lines.push_back(child + "switch" + (s->on ? " on" : " off") + (s->usable ? " usable" : ""));
        } else if (auto* blast = dynamic_cast<BlastDoor*>(room.children[k])) {
            lines.push_back(child + "blast door state " + std::to_string(blast->state) +
                            (blast->locked ? " locked" : ""));
        } else if (auto* display = dynamic_cast<OutdoorDisplay*>(room.children[k])) {
            lines.push_back(child + "display" + (display->on ? " on" : " off"));
        } else if (auto* entity = dynamic_cast<Entity3D*>(room.children[k])) {
            const Color& c = entity->material.color;
            lines.push_back(child + Number(c.r) + " " + Number(c.g) + " " + Number(c.b) +
                            (entity->material.unlit ? " unlit" : ""));
        }
    }
    for (const char* flag : kFlags)
        if (GameIO::GetInstance()->HasBool(flag))
            lines.push_back(std::string(flag) + (GameIO::GetInstance()->GetBool(flag) ? " true" : " false"));
    return lines;
}

class SwitchRestoreTest : public DoorWorldTest {
protected:
    void SetUp() override {
        DoorWorldTest::SetUp();
        SettingsIO::GetInstance()->Erase();
        RoomNavigationState::audio = &audio;
        BlastDoor::playSound = &RecordSound;
    }
    void TearDown() override {
        Leave();
        RoomNavigationState::audio = nullptr;
        BlastDoor::playSound = &AudioManager::PlaySound;
        audio.Shutdown();
        SettingsIO::GetInstance()->Erase();
        DoorWorldTest::TearDown();
    }

    // The room loaded from its file as the save stands, in a factory of its
    // own, shown by the room view (through its first door), which has had
    // time for every fade.
    Room* Enter(const std::string& name) {
        factory = std::make_unique<Factory>();
        factory->GetSection() = "squareFactory";
        room = new Room();
        room->factory = factory.get();
        EXPECT_TRUE(room->Load(name, false));
        factory->rooms.push_back(room);
        stack.PushState(new RoomNavigationState(factory.get(), "", nullptr, name));
        Settle();
        return room;
    }
    void Leave() {
        stack.Clear();
        if (factory) {
            factory->rooms.clear();
            delete room;
            room = nullptr;
            factory.reset();
        }
    }
    void Settle() {
        for (int i = 0; i < 500; ++i) {
            AdvanceTweenClock(0.01);
            stack.Update(0.01f);
        }
    }
    WallSwitch* Switch(int id) {
        for (Entity* child : room->children)
            if (auto* s = dynamic_cast<WallSwitch*>(child))
                if (s->id == id) return s;
        return nullptr;
    }

    FakeMixer mixer;
    AudioManager audio{mixer, *Tweener::GetInstance()};
    StateManager stack;
    std::unique_ptr<Factory> factory;
    Room* room = nullptr;
};

TEST_F(SwitchRestoreTest, AWiredRoomMetAgainFromTheSaveIsAsThePlayerLeftIt) {
    struct Case {
        const char* room;
        std::vector<int> clicks;  // switch ids, each a click that turns it
    } cases[] = {
        {"room_factory0_b0", {1}},
        {"room_factory0_b0", {1, 1}},
        {"room_factory0_c1", {3}},
        {"room_factory0_c1", {3, 3}},
        {"room_factory0_c1", {3, 2}},
        {"room_factory0_c1", {3, 1}},
        {"room_factory0_c1", {3, 2, 3}},  // solved: the way on to c2 is open
        {"room_factory0_c1", {3, 2, 1, 3}},
        {"room_factory1_b1", {1}},
        {"room_factory1_b1", {1, 1}},
        {"room_factory2_b3", {1}},
        {"room_factory2_b3", {1, 1}},
        {"room_factory2_c3", {1}},
        {"room_factory2_c3", {1, 1}},
        {"room_factory3_b3", {1}},
        {"room_factory3_d3", {1}},
        {"room_factory3_d3", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + testing::PrintToString(c.clicks));
        GameIO::GetInstance()->Erase();
        Enter(c.room);
        for (int id : c.clicks) {
            WallSwitch* s = Switch(id);
            ASSERT_NE(s, nullptr);
            s->Toggle(false, true);
            Settle();
        }
        const std::vector<std::string> left = Look(*room);
        Leave();

        Enter(c.room);
        EXPECT_EQ(Look(*room), left);
        Leave();
    }
}

}  // namespace
