#pragma once
// The plateau's final puzzle played in the real game with xdotool as a new
// player plays it, for end-to-end tests that reach it by the setting or
// along the road: the first gem lifted and carried into the first lock, the
// second gem into the second, the cog onto the peg (the wire of the cog's
// stage lights), the big door opened and walked through, the third gem into
// the third lock; then the time machine runs to black into the ending.
#include <chrono>
#include <string>

#include "support/GamePicture.h"

class GameProcess;

// The mean level of the box's channels in a fresh picture; -1 without one.
double MeanLevel(const GameProcess& game, const std::string& dir, const Box& box, bool keepDark = false);

// Plays the plateau, its view just come up where the area puts a player who
// arrives, in a window of width x height, until the last lock has taken its
// gem. The game must have been given swapCount as HARROWTONE_SWAP_COUNT:
// the walks nothing ends are counted in frames. Whether the last lock took
// it; trail tells the steps reached and, failing, where the play stopped.
bool PlayThePlateauToTheLastLock(const GameProcess& game, const std::string& dir, const std::string& window,
                                 const std::string& swapCount, int width, int height, std::string& trail);

// Waits while the time machine the last lock started (at lockOpened) runs
// its 44 s of the game's clock to black, until the ending's state has been
// made. Whether it came; trail says what was seen.
bool WaitOutTheTimeMachine(GameProcess& game, const std::string& dir, int width, int height,
                           std::chrono::steady_clock::time_point lockOpened, std::string& trail);
