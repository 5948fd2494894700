// Power in the real binary, driven with xdotool as a player would: the big
// button of the hex factory's c3 sinks, saves its state and lights its
// wire; the cylinder factory's c2 button lights the third of its
// indicators; a door indicator powered through a wire opens its door.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// The button's yellow cap.
bool Yellow(const Rgb& p) { return p.r > 150 && p.g > 150 && p.b < 110; }
// A lit wire ring: a light grey.
bool LightGrey(const Rgb& p) {
    return p.r > 100 && p.g > 100 && p.b > 100 && std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 30;
}
// A lit cylinder indicator: orange to yellow, where an unlit one is grey.
bool Lit(const Rgb& p) { return p.r > 170 && p.g > 90 && p.b < 110; }
bool Any(const Rgb&) { return true; }

bool Near(const SDL_Point& a, const SDL_Point& b, int by) { return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by; }

// The view leans toward the pointer, so the button moves as the pointer
// nears it: point, look where the yellow is until two looks agree (a busy
// machine draws the lean late), point there, and so on until the still
// view shows it under the pointer, a bounded number of times.
void FollowButton(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at) {
    const SDL_Point none{-1000, -1000};
    SDL_Point last = none;
    for (int i = 0; i < 12; ++i) {
        Pointer(window, at.x, at.y);
        usleep(1500000);
        Picture picture(game, dir);
        SDL_Point centre{at.x, at.y};
        if (picture.Count(Box{at.x - 30, at.y - 30, at.x + 30, at.y + 30}, Yellow, nullptr, &centre) <= 20) continue;
        const bool still = Near(centre, last, 2);
        last = centre;
        if (!still) continue;
        if (Near(centre, at, 3)) break;
        at = centre;
        last = none;
    }
    Pointer(window, at.x, at.y);
    usleep(1500000);
}

// Clicks the button until its state is saved on; a click the game missed
// is tried again where the button is found anew, one it took is never
// repeated (that would switch it off).
bool PressButton(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at,
                 const std::string& key) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0) FollowButton(game, dir, window, at);
        // Held for a second: a frame of a busy machine can outlast a short
        // click and see the button neither go down nor come up.
        Pointer(window, at.x, at.y);
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(1000000);
        Shell("xdotool mouseup --window " + window + " 1");
        if (PollUntil([&] { return SaveHas(dir, key); }, 15.0)) return true;
    }
    return false;
}

class PowerEndToEnd : public OwnDisplayTest {
protected:
    bool Prepare(const std::string& factory, const std::string& room, const std::string& save = "") {
        return GameProcess::PrepareUser(dir.Path(), RoomViewSettings(factory, room, kWidth, kHeight), save);
    }
    static void Stop(GameProcess& game) { StopCleanly(game, kExitTimeout); }
};

// A new player in c3: the button stands left of door 0, about (200, 185)
// once the view leans toward it; its wire rises to the right of it.
TEST_F(PowerEndToEnd, TheButtonOfC3SinksSavesAndLightsItsWire) {
    ASSERT_TRUE(Prepare("hexFactory", "room_factory2_c3"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    SDL_Point at{190, 185};
    FollowButton(game, dir.Path(), window, at);
    const Box wire{at.x + 30, at.y - 70, at.x + 110, at.y - 5};
    int dark = 0;
    {
        Picture before(game, dir.Path());
        dark = before.Count(wire, LightGrey);
    }
    // The shipped c3's button is number 2: switch 1 keeps the key of 1.
    ASSERT_TRUE(PressButton(game, dir.Path(), window, at, "room_factory2_c3_WALLSWITCH2_STATE true"))
        << "button at " << at.x << ", " << at.y << "\n" << game.ReadLog();
    // The flow crosses in 2/3 s of game time; a busy machine's frames may
    // stretch that, so the wire is looked at until it shows the light.
    int lit = 0;
    EXPECT_TRUE(PollUntil([&] { return (lit = Picture(game, dir.Path()).Count(wire, LightGrey)) > dark + 30; }, 10.0))
        << "the wire " << dark << ", then " << lit;
    Stop(game);
}

// Flags 1 and 2 saved: two indicators lit above the doors; the button of
// c2 (flag 3) lights a third.
TEST_F(PowerEndToEnd, TheButtonOfC2LightsTheThirdIndicator) {
    ASSERT_TRUE(Prepare("cylinderFactory", "room_factory3_c2",
                        "CYLINDER_LOCK_SWITCH_1 true\rCYLINDER_LOCK_SWITCH_2 true\r"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    SDL_Point at{175, 172};
    FollowButton(game, dir.Path(), window, at);
    // The row of five to the right of the button and above it.
    const Box row{at.x + 50, at.y - 110, at.x + 280, at.y - 45};
    int two = 0;
    {
        Picture before(game, dir.Path());
        two = before.Count(row, Lit);
    }
    EXPECT_GT(two, 40) << "two lit";
    ASSERT_TRUE(PressButton(game, dir.Path(), window, at, "CYLINDER_LOCK_SWITCH_3 true"))
        << "button at " << at.x << ", " << at.y << "\n" << game.ReadLog();
    int three = 0;
    EXPECT_TRUE(PollUntil([&] { return (three = Picture(game, dir.Path()).Count(row, Lit)) * 4 > two * 5; }, 10.0))
        << two << " lit pixels, then " << three;
    Stop(game);
}

// The shipped c3 with its objects replaced: the button, a wire from it to
// a door indicator beside door 1.
std::string IndicatorRoom(const std::string& shipped) {
    rapidjson::Document room;
    room.Parse(ReadWholeFile(shipped).c_str());
    if (room.HasParseError() || !room.IsObject()) return "";
    rapidjson::Document objects;
    objects.Parse(R"([
        {"name": "BIGBUTTON", "id": 1, "position": [-5, -16, -0.6], "rotation": [0, 3.1415927, 0]},
        {"name": "WIRE", "sourceIndex": 0, "destinationIndex": 2, "start": [-5, -16, -1.2], "end": [-29, -24, -1.0],
         "length": 26.0, "connectionLength": 1.0, "thickness": 0.6, "gravity": 0.02},
        {"name": "DOOR_INDICATOR", "door": 1, "position": [-29, -24, -0.5], "rotation": [0, 3.1415927, 0]}])");
    room["objects"].CopyFrom(objects, room.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    room.Accept(writer);
    return text.GetString();
}

TEST_F(PowerEndToEnd, ADoorIndicatorPoweredThroughAWireOpensItsDoor) {
    ASSERT_TRUE(Prepare("hexFactory", "room_factory2_c3"));
    // A copy of res/ (directories made, files linked) whose c3 is the fixture.
    const std::string rooms = dir.File("res/json/rooms/");
    ASSERT_EQ(system(("rm '" + dir.File("res") + "' && cp -rs '" + std::string(HARROWTONE_SOURCE_DIR) + "/res' '" +
                      dir.File("res") + "'")
                         .c_str()),
              0);
    const std::string fixture = IndicatorRoom(rooms + "room_factory2_c3.json");
    ASSERT_FALSE(fixture.empty());
    ASSERT_EQ(std::remove((rooms + "room_factory2_c3.json").c_str()), 0);
    WriteWholeFile(rooms + "room_factory2_c3.json", fixture);

    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    SDL_Point at{190, 185};
    FollowButton(game, dir.Path(), window, at);
    // Door 1 stands right of and below the button in the leaning view.
    const Box doorway{at.x + 130, at.y + 55, at.x + 170, at.y + 115};
    long shut = 0;
    {
        Picture before(game, dir.Path());
        before.Count(doorway, Any, &shut);
    }
    EXPECT_FALSE(SaveHas(dir.Path(), "LOCK_room_factory2_c3_1_UNLOCKED"));
    // The button saves its state as it is pressed; the door's key follows
    // once the power has crossed the wire.
    ASSERT_TRUE(PressButton(game, dir.Path(), window, at, "room_factory2_c3_WALLSWITCH1_STATE true"))
        << "button at " << at.x << ", " << at.y << "\n" << game.ReadLog();
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PollUntil([&] { return SaveHas(dir.Path(), "LOCK_room_factory2_c3_1_UNLOCKED true"); }, 10.0))
        << game.ReadLog();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    // 2/3 s of flow, a frame or two and the polling's step.
    EXPECT_LT(took, 1.5) << "the key came " << took << " s after the press";
    long open = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture(game, dir.Path()).Count(doorway, Any, &open);
            return std::labs(open - shut) > shut / 10;
        },
        10.0))
        << "the doorway " << shut << " " << open;
    Stop(game);
}

}  // namespace
