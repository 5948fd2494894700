// The revisit notice and the loading screen in the real binary, seen and
// heard as a player would: keys sent to its window through XTest, the
// window read back from the display, the mix written by SDL's disk driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int Brightness(int x, int y) const {
        const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        return (p[0] + p[1] + p[2]) / 3;
    }
    // Pixels brighter than level in the rectangle.
    int CountBright(int x0, int y0, int x1, int y1, int level) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                if (Brightness(x, y) > level) ++n;
        return n;
    }
};

bool FromSurface(SDL_Surface* image, Picture& picture) {
    if (!image) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return false;
    picture.width = rgb->w;
    picture.height = rgb->h;
    picture.rgb.resize(static_cast<size_t>(rgb->w * rgb->h * 3));
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(&picture.rgb[static_cast<size_t>(y * rgb->w * 3)],
                    static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch, static_cast<size_t>(rgb->w * 3));
    SDL_FreeSurface(rgb);
    return true;
}

// Whether the picture shows the revisit notice whole: dimmed everywhere but
// the widgets, its two texts, its icon and the OK ring at rest.
bool ShowsTheNotice(const Picture& p) {
    return p.width == 640 && p.Brightness(5, 5) < 40 && p.Brightness(600, 20) < 40 &&
           p.CountBright(200, 180 - 15 - 8, 440, 180 - 15 + 8, 150) > 20 &&
           p.CountBright(100, 180 + 20 - 10, 540, 180 + 20 + 10, 150) > 40 &&
           p.CountBright(288, 88, 352, 152, 150) > 60 && p.CountBright(320 + 17, 244 - 3, 320 + 25, 244 + 3, 35) > 3;
}

Picture Grab(const GameProcess& game) {
    WindowImage image;
    Picture picture;
    if (!GrabWindowOf(game.Pid(), image)) return picture;
    picture.width = image.width;
    picture.height = image.height;
    for (const auto& p : image.rgb) picture.rgb.insert(picture.rgb.end(), p.begin(), p.end());
    return picture;
}

// Root mean square of the 16-bit stereo samples from a byte offset on.
double Loudness(const std::string& raw, size_t from) {
    from &= ~size_t(3);
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i + 1 < raw.size(); i += 2, ++n) {
        int16_t s;
        std::memcpy(&s, raw.data() + i, 2);
        sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The loudest twentieth of a second from a byte offset on: a short sound
// heard among long silence.
double PeakLoudness(const std::string& raw, size_t from) {
    const size_t window = 44100 / 20 * 4;
    double peak = 0.0;
    for (size_t at = from & ~size_t(3); at < raw.size(); at += window / 2)
        peak = std::max(peak, Loudness(raw.substr(at, window), 0));
    return peak;
}

void PrepareGame(const TempDir& dir, const std::string& settings) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), settings));
}

TEST(UiEndToEnd, TheRevisitNoticeShowsItselfAndEnterConfirmsItWithASoundAndAFade) {
    // Its window is read from the screen: no other test's window may cover it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    TempDir dir;
    PrepareGame(dir, "START_STATE NotifyRevisitState\rRES_W 640\rRES_H 360");
    const std::string mix = dir.File("mix.raw");
    // The fade is half a second of the game's time: every frame steps the
    // game by the same time however slow the machine draws it, so the fade
    // spans frames the pictures can catch.
    GameProcess game(dir.Path(), {"-log"},
                     {{"SDL_AUDIODRIVER", "disk"},
                      {"SDL_DISKAUDIOFILE", mix},
                      {"HARROWTONE_CLOCK_SCALE", "1"},
                      {"HARROWTONE_FRAME_CLOCK", "1"}});
    ASSERT_TRUE(game.WaitForLog("NotifyRevisitState created.", kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    // The pointer away from the OK button, so nothing is hovered; the
    // notice looked at once it has come in and stands still (bounded).
    Shell("xdotool mousemove --window " + window + " 5 5");
    Picture before;
    SDL_Surface* shot = StillScreenshot(game, dir.Path(), 60.0, [](SDL_Surface* image) {
        Picture look;
        return FromSurface(image, look) && ShowsTheNotice(look);
    });
    const bool shown = FromSurface(shot, before);
    SDL_FreeSurface(shot);

    const size_t quietUpTo = ReadWholeFile(mix).size();
    EXPECT_TRUE(PressKeyOverAFrame(game, dir.Path(), window, "Return"));
    // The darkest picture of the fade is kept: once the notice has gone
    // nothing draws into the window, which may show an older frame again.
    Picture after = Grab(game);
    for (int look = 0; look < 240 && after.width == 640 && after.CountBright(0, 0, 640, 360, 60) >= 200; ++look) {
        usleep(100000);
        Picture later = Grab(game);
        if (later.width == 640 && later.CountBright(0, 0, 640, 360, 60) < after.CountBright(0, 0, 640, 360, 60))
            after = later;
    }
    const std::string heard = ReadWholeFile(mix);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* line : {"DialogNotification created.", "NotifyRevisitState created."})
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;

    ASSERT_TRUE(shown) << run.log;
    ASSERT_EQ(before.width, 640);
    // Dimmed everywhere but the widgets.
    EXPECT_LT(before.Brightness(5, 5), 40);
    EXPECT_LT(before.Brightness(600, 20), 40);
    // The two texts: the first just above the middle, the second below it.
    EXPECT_GT(before.CountBright(200, 180 - 15 - 8, 440, 180 - 15 + 8, 150), 20);
    EXPECT_GT(before.CountBright(100, 180 + 20 - 10, 540, 180 + 20 + 10, 150), 40);
    // The revisit icon, 64 pixels across, above them at (320, 120).
    EXPECT_GT(before.CountBright(288, 88, 352, 152, 150), 60);
    // The OK ring at (320, 244), radius about 21, at its resting 0.3: grey.
    EXPECT_GT(before.CountBright(320 + 17, 244 - 3, 320 + 25, 244 + 3, 35), 3);

    // Confirmed: the select sound in the mix after Enter, where there was
    // silence before, and the window faded to black.
    ASSERT_GT(heard.size(), quietUpTo);
    EXPECT_LT(Loudness(heard.substr(0, quietUpTo), 0), 30.0);
    EXPECT_GT(PeakLoudness(heard, quietUpTo), 100.0) << run.log;
    ASSERT_EQ(after.width, 640);
    EXPECT_LT(after.CountBright(0, 0, 640, 360, 60), 200);
}

TEST(UiEndToEnd, TheLoadingScreenTurnsItsSpinnerNearTheBottomRightCorner) {
    // Its window is read from the screen: no other test's window may cover it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    PrepareGame(dir, "START_STATE LoadingState\rRES_W 640\rRES_H 360");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("ResourceManager section \"HEXFACTORY\" loaded.", kStartTimeout)) << game.ReadLog();
    // The spinner in its corner, nothing bright elsewhere: looked at until
    // it shows, then until it has turned (a busy machine draws few frames,
    // and two reads of the window may show one frame; bounded).
    const auto spinning = [](const Picture& p) {
        return p.width == 640 && p.CountBright(552, 272, 632, 352, 60) > 30 && p.CountBright(0, 0, 400, 200, 60) < 20;
    };
    const auto turned = [](const Picture& a, const Picture& b) {
        int changed = 0;
        for (int y = 272; y < 352; ++y)
            for (int x = 552; x < 632; ++x)
                if (std::abs(a.Brightness(x, y) - b.Brightness(x, y)) > 30) ++changed;
        return changed;
    };
    Picture first = Grab(game), second;
    for (int look = 0; look < 120 && !spinning(first); ++look) {
        usleep(250000);
        first = Grab(game);
    }
    for (int look = 0; look < 120 && spinning(first); ++look) {
        usleep(250000);
        second = Grab(game);
        if (spinning(second) && turned(first, second) > 10) break;
    }
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(second.width, 640);
    // Centre (640 - 48, 360 - 48); four rings of about 25 pixels within 8
    // of it (and their fading trails).
    for (const Picture* p : {&first, &second}) {
        EXPECT_GT(p->CountBright(552, 272, 632, 352, 60), 30);
        EXPECT_LT(p->CountBright(0, 0, 400, 200, 60), 20);
    }
    EXPECT_GT(turned(first, second), 10) << "the spinner does not turn";
}

}  // namespace
