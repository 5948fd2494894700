#include "support/TitleScreen.h"

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const char* const kLoading = "LoadingState created.";

// Under load a frame may not yet take input when the first event arrives:
// the step is made again until the log shows the loading screen.
template <typename Step>
bool RepeatUntilLoading(GameProcess& game, Step step) {
    const int before = Occurrences(game.ReadLog(), kLoading);
    for (int attempt = 0; attempt < 10; ++attempt) {
        step();
        if (PollUntil([&] { return Occurrences(game.ReadLog(), kLoading) > before; }, 6.0)) return true;
    }
    return false;
}

}  // namespace

bool StartNewGame(GameProcess& game, const std::string& window, int width, int height) {
    return RepeatUntilLoading(game, [&] { ClickInWindow(window, width / 2, height / 2); });
}

bool ContinueSavedGame(GameProcess& game, const std::string& window, int width, int height) {
    // Where the first click showed the buttons, the next lands between them
    // and changes nothing; Return takes the first, Continue.
    return RepeatUntilLoading(game, [&] {
        ClickInWindow(window, width / 2, height / 2);
        HoldKey(window, "Return", 400000);
    });
}
