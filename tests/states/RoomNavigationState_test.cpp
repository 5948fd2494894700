// Where a continued game or a developer's start setting enters a factory,
// without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "states/RoomNavigationState.h"
#include "support/LogCapture.h"
#include "world/Room.h"

namespace {

// The name comes from the save or the settings: one that names no room of
// the factory still enters it, at its first room, and says so.
TEST(RoomNavigationStateTest, AStartRoomThatIsNoRoomOfTheFactoryEntersTheFirstAndIsLogged) {
    Room first, second;
    first.name = "room_a";
    second.name = "room_b";
    const std::vector<Room*> rooms = {&first, &second};
    struct Case {
        std::string wanted;
        Room* found;
        bool logged;
    } cases[] = {
        {"room_b", &second, false},
        {"room_a", &first, false},
        {"", &first, false},
        {"room_gone", &first, true},
        {std::string(1 << 20, 'r'), &first, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(RoomNavigationState::FindStartRoom(rooms, c.wanted), c.found) << c.wanted.substr(0, 20);
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << log.Text().substr(0, 400);
        if (c.logged) {
            EXPECT_NE(lines[0].find("is no room of the factory; its first room is shown."), std::string::npos)
                << lines[0].substr(0, 400);
            EXPECT_LT(lines[0].size(), 400u);
        }
    }
    LogCapture log;
    EXPECT_EQ(RoomNavigationState::FindStartRoom({}, "room_a"), nullptr);
}

}  // namespace
