#pragma once
// The square factory's first room, a3, played as a new player plays it, for
// end-to-end tests in a 640 x 360 window with the pointer resting in the
// middle: its gear collected into the row, its forest tape clicked into the
// deck and the world's gem clicked back into the row. Each step is bounded;
// a click a slow frame missed is made again, one that took never is.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/GamePicture.h"

class GameProcess;

// The row of items along the bottom middle of the view.
constexpr Box kItemRow{260, 300, 380, 360};

// Lit enough to count as something shown.
bool Lit(const Rgb& p);
// The gear's grey, lighter than the back plate behind it and not the pink
// of the tape beside it.
bool BrightGrey(const Rgb& p);
// The gems' own green, far from the rooms' grey-greens.
bool GemGreen(const Rgb& p);
// The forest tape's skin small and dimly lit on its table in the room.
bool ForestSkinInTheRoom(const Rgb& p);

// Looks until three looks in a row agree on the gear's box and on the whole
// room's lit pixels (the camera has settled on the door and the room has
// faded in: on a busy machine two slow frames of a fade can agree on a small
// box); the gear's grey pixels then, and the row's lit ones.
bool SettleOnTheDoor(const GameProcess& game, const std::string& dir, int& gear, int& row);

// The gear, resting at that many grey pixels, followed by the pointer as
// the view leans until it grows under it, then clicked until the row holds
// it (its lit pixels above rowBefore). Its grey pixels grown and the row's
// lit ones after go out; whether it reached the row.
bool CollectTheGear(const GameProcess& game, const std::string& dir, const std::string& window, int resting,
                    int rowBefore, int& grown, int& rowAfter);

// Looks until two looks in a row agree on the room's bright pixels (the
// camera has settled on the door); the forest skin's pixels in the last.
bool SettleOnTheRoom(const GameProcess& game, const std::string& dir, int& skin);

// Looks until the spinning tape shows in the room (a busy machine's slow
// frames stretch the room's fade-in); its pixels and centre then. Should it
// stay unseen, the failure tells a dark room from a tape drawn off its
// colour, with the game's log.
::testing::AssertionResult SeeTheTapeInTheRoom(const GameProcess& game, const std::string& dir, int& skin,
                                               SDL_Point& tape);

// Clicks the tape seen at, resting at that many pixels, until the save
// holds the key: the pointer follows the tape until it answers the cursor
// grown. The time of the click that took goes into clicked, each click
// into trail.
bool ClickTapeUntilSaved(const GameProcess& game, const std::string& dir, const SDL_Point& at, int resting,
                         const std::string& key, std::chrono::steady_clock::time_point& clicked, std::string& trail);

// In the tape world played from the room, clicks the gem floating in the
// middle of the view until the world hands the player back to the room
// below. Whether it did.
bool CollectTheWorldsGem(GameProcess& game, const std::string& world);
