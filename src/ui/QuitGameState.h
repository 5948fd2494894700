#pragma once
#include <string>

#include "ui/ConfirmQuitState.h"

class UILabel;

// The quit-to-menu question of the pause menu, with how long ago the game
// was last written to disk.
class QuitGameState : public ConfirmQuitState {
public:
    QuitGameState();

    // The line for a save secondsAgo seconds old; empty for 0 (nothing to
    // tell, or saved this very second).
    static std::string SaveTimeText(long secondsAgo);

    UILabel* GetSaveTimeLabel() const { return saveTimeLabel; }

private:
    UILabel* saveTimeLabel = nullptr;  // null without a save time to show
};
