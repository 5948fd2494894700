#pragma once
// The title screen played as a player does, for end-to-end tests: the
// prompt clicked into a new game, or past it to the saved game's buttons
// and on by Continue. A click or key a slow frame missed is made again;
// bounded.
#include <string>

class GameProcess;

// Clicks the middle of the window (width x height) until the log shows one
// more loading screen than before: with no saved game the prompt's click
// starts a new one. Whether it did.
bool StartNewGame(GameProcess& game, const std::string& window, int width, int height);

// Clicks the middle past the prompt and presses Return on the first of the
// buttons, Continue, until the log shows one more loading screen than
// before. Whether it did.
bool ContinueSavedGame(GameProcess& game, const std::string& window, int width, int height);
