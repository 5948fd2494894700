// The magnet rooms in the real binary, driven with xdotool as a player
// would. In the hex factory's c3 the button runs the slide until the heap
// falls and wakes the switch, which opens the blast door before door 2, and
// door 2 leads on. In the spiral factory's a1 the switch lowers the magnet
// onto the box, which rises to its face while the cage before door 1 lifts;
// the lever, usable now, energises the magnet, which glows red. In b0 the
// lever 427634 does the same to the magnet that hangs lowered there, and
// b0's lift arrives riding: pipes slide down its doorway, and its door
// ignores clicks until they have stopped, then leads back to a2.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
// The magnet's 5 s descent, a 2 s rise and the 2 s glow, on a slow frame.
const double kMachineTimeout = 90.0;
// The lift's ride looked at: on a busy machine's sanitized build the view
// leans toward the pointer over many slow frames before the doors beside
// the lift hold still, while the ride (200 frames) slides on.
const double kRideLookTimeout = 90.0;
const int kWidth = 640;
const int kHeight = 360;
const std::string kRoomView = "New State set as current State in StateManager: RoomNavigationState";

// Where a room point (x, y, local z) shows while the pointer rests at
// pointer in a room whose view looks at (cx, cy): the pointer's offset from
// the middle moves the eye, which looks at the middle from z -5; a room's
// own point stands at z 30 + its local z.
SDL_Point SeenFrom(float cx, float cy, const SDL_Point& pointer, const glm::vec3& local) {
    // The room camera's 45 is read as radians, as the game reads it.
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    const glm::vec3 eye(cx + (pointer.x - kWidth / 2.0f) * 1280.0f / kWidth * 0.025f,
                        cy + (pointer.y - kHeight / 2.0f) * 720.0f / kHeight * 0.025f, -5.0f);
    const glm::vec4 clip = projection * glm::lookAt(eye, glm::vec3(cx, cy, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                           glm::vec4(local.x, local.y, 30.0f + local.z, 1.0f);
    return SDL_Point{static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth),
                     static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight)};
}

// The box on screen between two room corners, seen with the pointer there.
Box Between(float cx, float cy, const SDL_Point& pointer, const glm::vec3& a, const glm::vec3& b) {
    const SDL_Point p = SeenFrom(cx, cy, pointer, a), q = SeenFrom(cx, cy, pointer, b);
    return Box{std::max(0, std::min(p.x, q.x)), std::max(0, std::min(p.y, q.y)), std::min(kWidth, std::max(p.x, q.x)),
               std::min(kHeight, std::max(p.y, q.y))};
}

std::string Describe(const Box& box) {
    return "(" + std::to_string(box.x0) + ", " + std::to_string(box.y0) + ")-(" + std::to_string(box.x1) + ", " +
           std::to_string(box.y1) + ")";
}

// The magnet's glow: unlit red, far redder than its lit paint.
bool Glowing(const Rgb& p) { return p.r > 170 && p.r > 4 * p.g && p.r > 4 * p.b; }
// The magnet box's orange paint, lit or in shade: not the floor's brown,
// the magnet's red or the doors' cream.
bool BoxPaint(const Rgb& p) { return p.r > 60 && 10 * p.r > 13 * p.g && 2 * p.g > 3 * p.b; }

// Pixels of the box whose colour moved by more than 40 levels in a channel.
int Changed(SDL_Surface* before, SDL_Surface* after, const Box& box) {
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb a = PixelAt(before, x, y), b = PixelAt(after, x, y);
            changed += std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
        }
    return changed;
}

class MagnetRoomsEndToEnd : public OwnDisplayTest {
protected:
    // The game started in the factory's room, its view at rest.
    std::unique_ptr<GameProcess> Start(const std::string& factory, const std::string& room,
                                       const std::map<std::string, std::string>& env = {}) {
        if (!GameProcess::PrepareUser(dir.Path(), RoomViewSettings(factory, room, kWidth, kHeight))) return nullptr;
        auto game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"}, env);
        if (!game->WaitForLog(kRoomView, kStartTimeout)) {
            ADD_FAILURE() << game->ReadLog();
            return nullptr;
        }
        window = WindowOf(*game);
        if (window.empty()) ADD_FAILURE() << "no window";
        return game;
    }
    // Clicks the room point until the save holds the entry (bounded): a
    // click a slow frame missed, or one made before the thing is usable, is
    // made again once perClick has passed without the entry; one it took is
    // never repeated (it would throw the thing back). A frame that outlasts
    // perClick would hold the click in its queue unseen, and a second click
    // behind it would throw the thing back: a picture taken after the click
    // shows the game has read it before the save is looked at again.
    bool ClickUntilSaved(const GameProcess& game, float cx, float cy, const glm::vec3& point,
                         const std::string& entry, double seconds, double perClick = 4.0) {
        int x = 0, y = 0;
        WhereSeen(kWidth, kHeight, cx, cy, point, x, y);
        pointer = SDL_Point{x, y};
        for (int attempt = 0; attempt * perClick < seconds; ++attempt) {
            if (SaveHas(dir.Path(), entry)) return true;
            ClickInWindow(window, x, y);
            if (WaitForSave(dir.Path(), entry, perClick)) return true;
            SDL_FreeSurface(FreshScreenshot(game, dir.Path()));
        }
        return SaveHas(dir.Path(), entry);
    }
    // Rests the pointer on the room point and waits until the view it leans
    // holds still round it (bounded): a click made while the view still
    // turns can be taken frames late, after the next click is on its way,
    // and the second click throws the thing back.
    void RestPointerOn(const GameProcess& game, float cx, float cy, const glm::vec3& point) {
        int x = 0, y = 0;
        WhereSeen(kWidth, kHeight, cx, cy, point, x, y);
        const SDL_Rect around{x - 48, y - 48, 96, 96};
        PointInWindow(window, x, y);
        SDL_FreeSurface(StillScreenshot(game, dir.Path(), 60.0, nullptr, &around));
    }
    // Fresh pictures until the test passes on one (bounded); the count of the
    // last, -1 without a picture.
    int WaitForCount(const GameProcess& game, const Box& box, const std::function<bool(const Rgb&)>& test,
                     const std::function<bool(int)>& enough, double seconds) {
        int count = -1;
        PollUntil([&] { return enough(count = Picture(game, dir.Path()).Count(box, test)); }, seconds);
        return count;
    }

    std::string window;
    SDL_Point pointer{kWidth / 2, kHeight / 2};
};

// c3 is 50 x 30, its middle (-25, -15).
TEST_F(MagnetRoomsEndToEnd, TheButtonsSlideBringsTheHeapDownAndTheSwitchOpensTheBlastDoor) {
    const float cx = -25.0f, cy = -15.0f;
    // Every frame the same step of the game's time, however slow the
    // machine draws it: the slide passes the vine's range in three seconds,
    // and a frame of a loaded machine can step it past the range at once,
    // leaving the heap standing and the switch asleep.
    std::unique_ptr<GameProcess> game = Start("hexFactory", "room_factory2_c3", {{"HARROWTONE_FRAME_CLOCK", "1"}});
    ASSERT_TRUE(game && !window.empty());
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), 60.0));

    // The button's face stands out of the wall at (-5, -16); it keeps its
    // state under the wall switches' key, as button 2.
    const glm::vec3 button(-5.0f, -16.0f, 29.0f);
    RestPointerOn(*game, cx, cy, button);
    ASSERT_TRUE(ClickUntilSaved(*game, cx, cy, button, "room_factory2_c3_WALLSWITCH2_STATE true", 60.0, 15.0))
        << game->ReadLog();
    // The switch sleeps until the heap has fallen: the slide needs 4.5 s to
    // reach the vine's range and the heap falls 2 s later. Until then its
    // clicks are refused and made again.
    const glm::vec3 wallSwitch(-31.0f, -18.0f, 29.6f);
    RestPointerOn(*game, cx, cy, wallSwitch);
    ASSERT_TRUE(
        ClickUntilSaved(*game, cx, cy, wallSwitch, "room_factory2_c3_WALLSWITCH1_STATE true", kMachineTimeout, 10.0))
        << ReadWholeFile(dir.File("user/save")) << "\n" << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "room_factory2_c3_BLASTDOOR1_STATE true", 30.0))
        << ReadWholeFile(dir.File("user/save"));

    // Door 2 behind the opened blast door: a click on its shut panel opens
    // it and walks through into e2_b. The blast door rises for some frames
    // of the game's time, a loaded machine's long ones: the click waits
    // until the doorway holds still.
    const glm::vec3 door(-39.2f, -25.0f, 30.0f);
    RestPointerOn(*game, cx, cy, door);
    EXPECT_TRUE(ClickUntilSaved(*game, cx, cy, door, "lastStateID room_factory2_e2_b", 120.0, 15.0))
        << game->ReadLog();
    StopCleanly(*game, kExitTimeout);
}

// a1 stands 40 wide, its view on (-20, -20). The magnet hangs at the
// ceiling over x -25.5 until lowered 25, its head about 25 under the ceiling
// line (the rope gives a little under the head), over the box on the floor;
// the cage stands before door 1 at x -19.5.
TEST_F(MagnetRoomsEndToEnd, TheSwitchLowersTheMagnetThatLiftsBoxAndCageAndTheLeverMakesItGlow) {
    const float cx = -20.0f, cy = -20.0f;
    // Every frame a tenth of a second of the game's time, however slow the
    // machine draws it: the rope stretches further under longer frames, so
    // at five frames a second the head hangs lower, down to the floor, and
    // the box it lifts comes to rest below the place this test looks at.
    std::unique_ptr<GameProcess> game = Start("spiralFactory", "room_factory4_a1",
                                              {{"HARROWTONE_CLOCK_SCALE", "1"}, {"HARROWTONE_FRAME_CLOCK", "1"}});
    ASSERT_TRUE(game && !window.empty());
    const glm::vec3 plate(-5.0f, -26.0f, 29.6f);
    int px = 0, py = 0;
    WhereSeen(kWidth, kHeight, cx, cy, plate, px, py);
    pointer = SDL_Point{px, py};
    PointInWindow(window, px, py);
    SDL_Surface* before = StillScreenshot(*game, dir.Path(), 60.0);
    ASSERT_NE(before, nullptr);
    // Where the box comes to rest, 5 under the magnet's head; where the
    // raised cage's upper bars stand; the magnet's drum and its glow.
    const Box risenBox = Between(cx, cy, pointer, {-26.9f, -31.4f, -2.0f}, {-24.1f, -28.8f, -2.0f});
    const Box risenCage = Between(cx, cy, pointer, {-22.5f, -16.0f, -3.5f}, {-16.5f, -12.0f, -3.5f});
    const Box drum = Between(cx, cy, pointer, {-28.5f, -31.0f, -2.0f}, {-22.5f, -23.0f, -2.0f});
    const int boxBefore = Picture(*game, dir.Path()).Count(risenBox, BoxPaint);

    ASSERT_TRUE(ClickUntilSaved(*game, cx, cy, plate, "room_factory4_a1_WALLSWITCH1_STATE true", 30.0))
        << game->ReadLog();
    const int boxLeast = boxBefore + (risenBox.x1 - risenBox.x0) * (risenBox.y1 - risenBox.y0) / 3;
    const int boxAfter =
        WaitForCount(*game, risenBox, BoxPaint, [&](int n) { return n > boxLeast; }, kMachineTimeout);
    EXPECT_GT(boxAfter, boxLeast) << "the box's paint in " << Describe(risenBox) << ": " << boxBefore << " then "
                                  << boxAfter;
    // The cage has finished its bouncing rise once the view holds still.
    SDL_Surface* after = StillScreenshot(*game, dir.Path(), 60.0);
    ASSERT_NE(after, nullptr);
    const int cageArea = (risenCage.x1 - risenCage.x0) * (risenCage.y1 - risenCage.y0);
    const int cageChanged = Changed(before, after, risenCage);
    EXPECT_GT(cageChanged, cageArea / 10) << "where the raised cage stands, " << Describe(risenCage) << ", "
                                          << cageChanged << " of " << cageArea << " pixels changed";
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
    const int glowBefore = Picture(*game, dir.Path()).Count(drum, Glowing);

    // The lever, usable since the switch, below its handle on the plate:
    // the pointer rests there until the view it leans holds still, so that
    // the first click lands where the lever shows on a slow machine too.
    const glm::vec3 lever(-36.0f, -26.9f, 29.6f);
    int lx = 0, ly = 0;
    WhereSeen(kWidth, kHeight, cx, cy, lever, lx, ly);
    PointInWindow(window, lx, ly);
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), 30.0));
    ASSERT_TRUE(ClickUntilSaved(*game, cx, cy, lever, "room_factory4_a1_ELECTROSWITCH1_STATE true", 60.0))
        << ReadWholeFile(dir.File("user/save")) << "\n" << game->ReadLog();
    PointInWindow(window, px, py);
    const int glowLeast = glowBefore + 150;
    const int glow = WaitForCount(*game, drum, Glowing, [&](int n) { return n > glowLeast; }, kMachineTimeout);
    EXPECT_GT(glow, glowLeast) << "red on the magnet's drum " << Describe(drum) << ": " << glowBefore << " then "
                               << glow;
    // Held on: the lowered magnet takes it, nothing springs it back.
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory4_a1_ELECTROSWITCH1_STATE true"));
    StopCleanly(*game, kExitTimeout);
}

// b0 is 40 x 30 with no hook, its view on (-20, -15); its plain magnet
// hangs lowered at x -30, its head 8 under the ceiling line. Its lift (door
// 0) stands at x -8: a doorway 9.2 wide and 11.6 high on the floor line,
// its ride's pipes sliding down in front of it (local z -1.5) for 20 s of
// the game's time and then coasting to a stop over a hundred frames more.
TEST_F(MagnetRoomsEndToEnd, TheLiftLeadsOnOnlyOnceItsRideHasStoppedAndTheLeverMakesTheMagnetGlow) {
    const float cx = -20.0f, cy = -15.0f;
    // Each frame a tenth of a second of the game's time however slow the
    // machine: the ride then lasts 200 frames, at least 20 s, its pipes
    // come twice as thick as at the tests' usual clock, and a busy
    // machine's slow pictures still catch them. At that usual clock a busy
    // run's first look caught no pipe sliding.
    std::unique_ptr<GameProcess> game =
        Start("spiralFactory", "room_factory4_b0", {{"HARROWTONE_FRAME_CLOCK", "1"}, {"HARROWTONE_CLOCK_SCALE", "1"}});
    ASSERT_TRUE(game && !window.empty());
    const auto started = std::chrono::steady_clock::now();
    const auto since = [&started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    const glm::vec3 lift(-8.0f, -24.0f, 30.0f);
    int lx = 0, ly = 0;
    WhereSeen(kWidth, kHeight, cx, cy, lift, lx, ly);
    pointer = SDL_Point{lx, ly};
    PointInWindow(window, lx, ly);
    // The pipes slide: from one picture to the next the doorway changes far
    // more than the doors beside it.
    const Box doorway = Between(cx, cy, pointer, {-12.4f, -29.5f, -1.5f}, {-3.6f, -19.0f, -1.5f});
    const Box besideIt = Between(cx, cy, pointer, {-35.0f, -29.0f, 0.0f}, {-21.0f, -20.0f, 0.0f});
    SDL_Surface* last = FreshScreenshot(*game, dir.Path());
    ASSERT_NE(last, nullptr);
    // With the view at rest, up to a few hundred pixels beside the doorway
    // still change from one picture to the next (in some runs 20 or more in
    // every picture of the ride); the sliding pipes change several hundred
    // to a few thousand of the doorway's, and a view still leaning changes
    // thousands beside it.
    int sliding = 0, beside = 0, pictures = 0, mostSliding = 0, besideThen = 0;
    const bool slid = LookUntil(*game, dir.Path(), kRideLookTimeout, [&](SDL_Surface* now) {
        sliding = Changed(last, now, doorway);
        beside = Changed(last, now, besideIt);
        ++pictures;
        if (sliding > mostSliding) mostSliding = sliding, besideThen = beside;
        SDL_FreeSurface(last);
        last = SDL_ConvertSurface(now, now->format, 0);
        return sliding > 100 && beside * 5 < sliding;
    });
    SDL_FreeSurface(last);
    EXPECT_TRUE(slid) << sliding << " pixels of the doorway " << Describe(doorway) << " changed, " << beside
                      << " beside it, in the last of " << pictures << " pictures; at most " << mostSliding
                      << " of the doorway, " << besideThen << " beside it then";
    // Clicked through five seconds of the ride, the lift stays shut. The
    // pipes still slide after the last click: every click came during the
    // ride (200 frames) or its coast (over 150 more).
    do {
        ClickInWindow(window, lx, ly);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    } while (since() < 5.0);
    last = FreshScreenshot(*game, dir.Path());
    ASSERT_NE(last, nullptr);
    const bool riding = LookUntil(*game, dir.Path(), kRideLookTimeout, [&](SDL_Surface* now) {
        sliding = Changed(last, now, doorway);
        SDL_FreeSurface(last);
        last = SDL_ConvertSurface(now, now->format, 0);
        return sliding > 100;
    });
    SDL_FreeSurface(last);
    ASSERT_TRUE(riding) << "the ride was over before the last click; the pictures took too long";
    EXPECT_FALSE(WaitForSave(dir.Path(), "room_factory4_a2_VISITED true", 3.0))
        << "the lift took a click during its ride";

    const glm::vec3 plate(-38.0f, -20.9f, 29.6f);
    int px = 0, py = 0;
    WhereSeen(kWidth, kHeight, cx, cy, plate, px, py);
    pointer = SDL_Point{px, py};
    PointInWindow(window, px, py);
    SDL_FreeSurface(StillScreenshot(*game, dir.Path(), 60.0));
    const Box drum = Between(cx, cy, pointer, {-33.0f, -13.0f, -2.0f}, {-27.0f, -7.0f, -2.0f});
    const int glowBefore = Picture(*game, dir.Path()).Count(drum, Glowing);

    ASSERT_TRUE(ClickUntilSaved(*game, cx, cy, plate, "room_factory4_b0_ELECTROSWITCH427634_STATE true", 30.0))
        << game->ReadLog();
    PointInWindow(window, px, py);
    const int glowLeast = glowBefore + 150;
    const int glow = WaitForCount(*game, drum, Glowing, [&](int n) { return n > glowLeast; }, kMachineTimeout);
    EXPECT_GT(glow, glowLeast) << "red on the magnet's drum " << Describe(drum) << ": " << glowBefore << " then "
                               << glow;
    EXPECT_TRUE(SaveHas(dir.Path(), "room_factory4_b0_ELECTROSWITCH427634_STATE true"));
    // The ride is long over (the view held still): the lift leads back to a2.
    EXPECT_TRUE(ClickUntilSaved(*game, cx, cy, lift, "room_factory4_a2_VISITED true", 120.0, 10.0)) << game->ReadLog();
    StopCleanly(*game, kExitTimeout);
}

}  // namespace
