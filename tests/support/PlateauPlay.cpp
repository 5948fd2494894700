#include "support/PlateauPlay.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "states/FirstPersonWalker.h"
#include "support/FirstPersonPlayer.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/RoomViewSupport.h"
#include "support/Xdotool.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kWalkTimeout = 150.0;

// The plateau's layout (res/README.md, "The route:"). The player's circle
// keeps its radius away from every collision outline, so a walk straight at
// a wall or into a corner ends at a known place; the few walks nothing ends
// are counted in frames, each of which steps the walk's longest step (the
// game's clock moves at least a fifth of a second a frame in these tests, far more
// than that step takes), and each of them may go on too far without harm,
// never stop short. Places are (x, z) on the ground.
const double kBody = FirstPersonWalker::kRadius;
// Stopped by lock 1's post (x -1.5..1.5, z -1.5..1.5), facing -z.
const double kLockOneStopZ = 1.5 + kBody;
// Stopped by lock 2's post (x 18.5..21.5), facing +x.
const double kLockTwoStopX = 18.5 - kBody;
// The cog wall's face (z -72.5, x -15..15) stops the walk from lock 2's
// stop along -z. Pressed against it so near its end, the player is eased
// off the corner toward -x by up to 1.5 while W is held: x 12 to 13.5.
const double kCogWallStopX = 12.8;
const double kCogWallStopZ = -72.5 + kBody;
// The outer wall at x 60 stops a walk along +x.
const double kEastWallX = 60.0 - kBody;
// The middle of the peg, which stands 1.4 out of the wall at x 0.
const double kPegX = 0.0, kPegZ = -70.7;
// The gap in the court wall (x -8..8, z -99..-101) where the big door is.
const double kGapZ = -99.0;
// The walk along the court wall's far face looks this far toward the face,
// so that the player stays pressed against it.
const double kHugFace = 0.05;

double HeadingTo(double fromX, double fromZ, double toX, double toZ) { return std::atan2(toZ - fromZ, toX - fromX); }

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rows of the middle column band, above the horizon, that are not sky:
// the wall and the big door rise there as the player comes near.
int BuiltRows(SDL_Surface* rgba) {
    const Rgb sky = PixelAt(rgba, 8, 8);
    int rows = 0;
    for (int y = 0; y < rgba->h / 2; ++y) {
        int unlike = 0;
        for (int x = rgba->w / 2 - 40; x < rgba->w / 2 + 40; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            unlike += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 40;
        }
        rows += unlike > 40;
    }
    return rows;
}

// The trail's line for a step reached, with the seconds since the play began.
void Reached(std::string& trail, std::chrono::steady_clock::time_point start, const std::string& step) {
    trail += "  " + std::to_string(static_cast<int>(Since(start))) + " s: " + step + "\n";
}

bool Stopped(std::string& trail, const std::string& why) {
    trail += "  stopped: " + why + "\n";
    return false;
}

}  // namespace

double MeanLevel(const GameProcess& game, const std::string& dir, const Box& box, bool keepDark) {
    std::error_code ignored;
    std::filesystem::remove(FindScreenshot(dir), ignored);
    const Picture picture(game, dir, keepDark);
    long sum = 0;
    const int pixels = picture.Count(box, [](const Rgb&) { return true; }, &sum);
    return pixels > 0 ? static_cast<double>(sum) / (3.0 * pixels) : -1.0;
}

bool PlayThePlateauToTheLastLock(const GameProcess& game, const std::string& dir, const std::string& window,
                                 const std::string& swapCount, int width, int height, std::string& trail) {
    const auto start = std::chrono::steady_clock::now();
    // The view at rest where the state put it: two pictures in a row agree.
    int rowsBefore = -1;
    if (!PollUntil(
            [&] {
                SDL_Surface* now = FreshScreenshot(game, dir);
                if (!now) return false;
                const int rows = BuiltRows(now);
                SDL_FreeSurface(now);
                const bool still = rows == rowsBefore;
                rowsBefore = rows;
                return still;
            },
            60.0))
        return Stopped(trail, "the view never came to rest: " + std::to_string(rowsBefore) + " rows built");
    Reached(trail, start, "the plateau's view at rest");

    // Gem 1 floats 15 ahead under the crosshair: a click lifts it.
    ClickInWindow(window, width / 2, height / 2);
    usleep(1000000);

    // A step is a frame's, and no longer than a short one's: a busy
    // machine's few slow frames walk less for the same hold, so the player
    // walks on until the wall and the big door have risen (bounded).
    int rowsNearer = rowsBefore;
    const auto walking = std::chrono::steady_clock::now();
    while (rowsNearer <= rowsBefore && Since(walking) < 90.0) {
        HoldKey(window, "w", 1000000);
        SDL_Surface* nearer = FreshScreenshot(game, dir);
        if (!nearer) return Stopped(trail, "no picture on the way to the lock court");
        rowsNearer = BuiltRows(nearer);
        SDL_FreeSurface(nearer);
    }
    if (rowsNearer <= rowsBefore)
        return Stopped(trail, "the wall and the big door never rose as the player walked to them: " +
                                  std::to_string(rowsBefore) + " rows, then " + std::to_string(rowsNearer));
    Reached(trail, start, "the wall and the big door risen ahead");

    // On into the lock court, up to lock 1's post however slow the frames:
    // walked on and clicked until the gem is in the lock (the post stops the
    // player, a click on nothing does nothing; bounded).
    bool placed = false;
    const auto placing = std::chrono::steady_clock::now();
    while (!placed && Since(placing) < 150.0) {
        HoldKey(window, "w", 2000000);
        ClickInWindow(window, width / 2, height / 2);
        placed = WaitForSave(dir, "LOCK__1_UNLOCKED", 2.0);
    }
    if (!placed) return Stopped(trail, "the first gem never went into lock 1");
    Reached(trail, start, "the first gem in lock 1");

    // The gem may go in from afar: on to the post, which holds the player
    // where the next turn starts.
    FirstPersonPlayer player(game, dir, window, -kPi / 2.0);
    if (player.WalkUntilStill(kWalkTimeout) <= 0.0) return Stopped(trail, "never stopped at lock 1's post");

    // Gem 2 floats 15 to the left; lock 2 faces back along the same line,
    // its post stopping the walk. An item is clicked twice, frames apart: a
    // second click on a lifted item with nothing behind it does nothing.
    player.Face(HeadingTo(0.0, kLockOneStopZ, -15.0, 6.5));
    player.Settle();
    player.Use();
    player.Settle();
    player.Use();
    player.Face(HeadingTo(0.0, kLockOneStopZ, kLockTwoStopX, 6.5));
    const auto toLockTwo = std::chrono::steady_clock::now();
    while (!SaveHas(dir, "LOCK__2_UNLOCKED") && Since(toLockTwo) < kWalkTimeout) player.WalkFor(1.0, true);
    if (!SaveHas(dir, "LOCK__2_UNLOCKED")) return Stopped(trail, "the second gem never went into lock 2");
    Reached(trail, start, "the second gem in lock 2");
    if (player.WalkUntilStill(kWalkTimeout) <= 0.0) return Stopped(trail, "never stopped at lock 2's post");

    // The cog floats 15 to the right of that stop; then straight back along
    // -z to the cog wall.
    player.Face(kPi / 2.0);
    player.Settle();
    player.Use();
    player.Settle();
    player.Use();
    player.Face(-kPi / 2.0);
    if (player.WalkUntilStill(kWalkTimeout) <= 0.0) return Stopped(trail, "never stopped at the cog wall");

    // Wire 1, the cog's stage, runs along the wall's foot: dark until the
    // peg's cog turns cog 8291. Its right part is looked at, clear of the
    // carried cog at the bottom of the view.
    const Box wireBand{width * 396 / 640, height * 262 / 360, width * 416 / 640, height * 352 / 360};
    const double wireBefore = MeanLevel(game, dir, wireBand);
    if (wireBefore < 0.0) return Stopped(trail, "no picture of the cog's wire");
    // A click on the peg once it is surely under the crosshair; another
    // after a look at the wire in case that one came too soon (with the cog
    // on the peg a click does nothing: the peg keeps it).
    double wireAfter = wireBefore;
    bool lit = false;
    for (int attempt = 0; attempt < 3 && !lit; ++attempt) {
        player.Face(HeadingTo(kCogWallStopX, kCogWallStopZ, kPegX, kPegZ));
        player.Settle();
        player.Use();
        player.Face(-kPi / 2.0);
        lit = PollUntil([&] { return (wireAfter = MeanLevel(game, dir, wireBand)) > wireBefore + 40.0; }, 20.0);
    }
    if (!lit)
        return Stopped(trail, "the cog's wire stays dark: " + std::to_string(wireBefore) + " then " +
                                  std::to_string(wireAfter));
    Reached(trail, start, "the cog on the peg, its wire lit");

    // On along the wall's face to the outer wall, then straight at the
    // middle of the court wall's gap (x -8..8 at z -99, in which the player,
    // 10 across, fits only near the middle): clear of the cog wall's corner
    // by 15, and meeting the gap's corners on the side that turns the
    // player into it. The door, unblocked with the third stage, opens at a
    // click once the player is in a zone (the cog wall's, 30 round the
    // peg); the clicks on the way come from 60 off. On past the gap: 12
    // beyond, the walk below toward the inner court's corner meets the
    // court wall's far face west of the gap, and any further it meets the
    // outer wall.
    player.Face(0.0);
    if (player.WalkUntilStill(kWalkTimeout) <= 0.0) return Stopped(trail, "never stopped at the outer wall");
    player.Face(HeadingTo(kEastWallX, kCogWallStopZ, 0.0, kGapZ));
    const double toGap = std::hypot(kEastWallX, kCogWallStopZ - kGapZ);
    const long frames = std::lround(std::ceil((toGap + 40.0) / FirstPersonWalker::kLongestStep));
    if (!player.WalkFrames(swapCount, frames, kWalkTimeout, true))
        return Stopped(trail, "the game drew too few frames on the walk through the big door");
    Reached(trail, start, "through the big door's gap");

    // Looking 30 degrees off -x toward the court wall, the player meets its
    // far face and slides along it into the corner with the outer wall.
    player.Face(kPi - kPi / 6.0);
    if (player.WalkUntilStill(kWalkTimeout) <= 0.0) return Stopped(trail, "never stopped in the inner court's corner");

    // Along the far face toward lock 3's post, clicking on the way: gem 3
    // floats 1.35 off that line, near enough the crosshair to be lifted
    // once within reach, and from 30 before the post lock 3 stands under
    // the crosshair with the carried gem in the inner court's zone.
    player.Face(kHugFace);
    const auto toLockThree = std::chrono::steady_clock::now();
    while (!SaveHas(dir, "LOCK__3_UNLOCKED") && Since(toLockThree) < kWalkTimeout) player.WalkFor(1.0, true);
    if (!SaveHas(dir, "LOCK__3_UNLOCKED")) return Stopped(trail, "the third gem never went into lock 3");
    Reached(trail, start, "the third gem in lock 3");
    return true;
}

bool WaitOutTheTimeMachine(GameProcess& game, const std::string& dir, int width, int height,
                           std::chrono::steady_clock::time_point lockOpened, std::string& trail) {
    // 44 s of the game's clock, then black, then the ending.
    const double machineSeconds = 44.0 / GameProcess::ClockScale();
    const Box whole{0, 0, width, height};
    double dark = -1.0;
    if (!PollUntil(
            [&] {
                if (Since(lockOpened) < machineSeconds - 2.0) return false;
                dark = MeanLevel(game, dir, whole, true);
                return dark >= 0.0 && dark < 10.0;
            },
            machineSeconds + 90.0))
        return Stopped(trail, "the view never went black after the time machine: level " + std::to_string(dark));
    Reached(trail, lockOpened, "black after the time machine (from the last lock)");
    if (!game.WaitForLog("EndingState created.", 60.0)) return Stopped(trail, "no ending after the time machine");
    Reached(trail, lockOpened, "the ending (from the last lock)");
    return true;
}
