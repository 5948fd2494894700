#pragma once
// The square factory's first room, a3, played as a new player plays it, for
// end-to-end tests in a 640 x 360 window with the pointer resting in the
// middle: its gear collected into the row, its forest tape clicked into the
// deck and the world's gem clicked back into the row; any room's tape and
// its world's gem the same way. Each step is bounded; a click a slow frame
// missed is made again, one that took never is.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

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
// The skin of the world's tape on its table in a room, however dimly the
// room lights it: its own hue, clearly coloured.
std::function<bool(const Rgb&)> SkinInTheRoom(const std::string& world);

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
// camera has settled on the door); the tape skin's pixels in the last.
bool SettleOnTheRoom(const GameProcess& game, const std::string& dir, int& skin,
                     const std::function<bool(const Rgb&)>& looksLike = ForestSkinInTheRoom);

// Looks until the spinning tape shows in the room (a busy machine's slow
// frames stretch the room's fade-in); its pixels and centre then. Should it
// stay unseen, the failure tells a dark room from a tape drawn off its
// colour, with the game's log.
::testing::AssertionResult SeeTheTapeInTheRoom(const GameProcess& game, const std::string& dir, int& skin,
                                               SDL_Point& tape,
                                               const std::function<bool(const Rgb&)>& looksLike = ForestSkinInTheRoom);

// Clicks the tape seen at, resting at that many pixels, until the save
// holds the key: the pointer follows the tape until it answers the cursor
// grown. The time of the click that took goes into clicked, each click
// into trail.
bool ClickTapeUntilSaved(const GameProcess& game, const std::string& dir, const SDL_Point& at, int resting,
                         const std::string& key, std::chrono::steady_clock::time_point& clicked, std::string& trail,
                         const std::function<bool(const Rgb&)>& looksLike = ForestSkinInTheRoom);

// In the tape world played from the room, clicks the gem floating in the
// middle of the view until the world hands the player back to the room
// below. Whether it did.
bool CollectTheWorldsGem(GameProcess& game, const std::string& world);

// In the tape world played from the room, rests the pointer on each point
// where() gives in turn and presses the button the moment the game shows
// its hand there: over the gem, which in some worlds only rides past the
// pointer once each turn of the view. A press the gem slipped from is made
// again at its next pass; one that took is never repeated. Each point is
// held for up to holdSeconds, all of it for up to timeoutSeconds. Whether
// the world handed the player back to the room below; where each press was
// made goes into trail.
bool CatchTheWorldsGem(GameProcess& game, const std::string& dir, const std::string& world,
                       const std::function<std::vector<SDL_Point>()>& where, double holdSeconds,
                       double timeoutSeconds, std::string& trail);
