#pragma once
// The hub visited as a player does between two factories, for end-to-end
// tests: its radio switched on in the dark room, its lines skipped and the
// way on taken to the next factory. Each step is bounded and says what it
// saw when it fails.
#include <string>

class GameProcess;

// Waits until the dark room holds still, then clicks the radio's cabinet
// until the floor comes up lit (a click a slow frame missed is made
// again). The window is width x height; what was seen goes into seen.
bool SwitchOnTheRadio(GameProcess& game, const std::string& dir, const std::string& window, unsigned hub, int width,
                      int height, std::string& seen);

// Space skips the radio's lines until the prompt opens; clicks then go on
// until the log shows the next factory's exterior made. Whether it was.
bool TakeTheWayOn(GameProcess& game, const std::string& window, int width, int height);
