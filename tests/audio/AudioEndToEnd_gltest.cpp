#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"

// The real game, started on the main menu, heard through SDL's "disk" audio
// driver, which writes the mix (raw 16-bit stereo at 44100 Hz) to a file.
namespace {

namespace fs = std::filesystem;

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

struct Loudness {
    double left = 0.0, right = 0.0;
};

// Root mean square of each channel over the last second of the file.
Loudness LastSecond(const std::string& path) {
    const std::string raw = ReadWholeFile(path);
    std::vector<int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    const size_t frames = s.size() / 2;
    const size_t from = frames > 44100 ? frames - 44100 : 0;
    Loudness l;
    for (size_t f = from; f < frames; ++f) {
        l.left += double(s[2 * f]) * s[2 * f];
        l.right += double(s[2 * f + 1]) * s[2 * f + 1];
    }
    const double n = frames > from ? double(frames - from) : 1.0;
    l.left = std::sqrt(l.left / n);
    l.right = std::sqrt(l.right / n);
    return l;
}

// Runs the main menu until the last second heard passes until (bounded: a
// busy machine starts the music late), or for four seconds without one;
// returns that last second.
Loudness RunMainMenu(const std::string& dir, const std::function<bool(const Loudness&)>& until = nullptr) {
    fs::create_directories(fs::path(dir) / "user");
    WriteWholeFile(dir + "/user/settings", "START_STATE MainMenuState\rRES_W 640\rRES_H 360");
    const std::string output = dir + "/mix.raw";
    GameProcess game(dir, {"-log"}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}});
    EXPECT_TRUE(game.WaitForLog("MainMenuState created.", kStartTimeout)) << game.ReadLog();
    if (!until) sleep(4);
    for (int look = 0; until && look < 240 && !until(LastSecond(output)); ++look) usleep(250000);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(FileExists(output));
    return LastSecond(output);
}

TEST(AudioEndToEnd, TheMainMenuPlaysItsMusicOnBothChannels) {
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    const Loudness heard =
        RunMainMenu(dir.Path(), [](const Loudness& last) { return last.left > 300.0 && last.right > 300.0; });
    EXPECT_GT(heard.left, 300.0);
    EXPECT_GT(heard.right, 300.0);
}

TEST(AudioEndToEnd, WithoutTheMenuTrackTheGameIsSilentAndEndsCleanly) {
    // Every piece of content but the music directory, which is empty.
    TempDir dir;
    LinkShippedResources(dir.Path(), {"audio"}, {"audio/music"});
    fs::create_directory(dir.File("res/audio/music"));
    const Loudness heard = RunMainMenu(dir.Path());
    EXPECT_EQ(heard.left, 0.0);
    EXPECT_EQ(heard.right, 0.0);
}

}  // namespace
