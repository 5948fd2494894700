#include "support/FirstPersonPlayer.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "states/FirstPersonWalker.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"

namespace {

const double kPi = 3.14159265358979323846;

// The share of the picture's width, at each side, that tells whether the
// view moves.
const double kSideShare = 0.15;
// Mean difference of a channel, in levels, under which two pictures of the
// sides are the same view.
const double kStillLevels = 1.5;
// How far the player looks down while walking to a stop: level, the ground
// nearer than 18 lies below the picture, and a walk toward the plateau's
// edge would show nothing but sky, the same at every step. Looking this far
// down, the picture shows the ground from the feet to 4.7 ahead, inside
// any wall. The walk goes along the ground whatever the pitch.
const double kLookDown = 1.2;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The mean difference of a channel between the two pictures' sides; a large
// number when they cannot be compared.
double SidesDifference(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return 1e9;
    const int side = static_cast<int>(a->w * kSideShare);
    long sum = 0, count = 0;
    for (int y = 0; y < a->h; y += 2)
        for (int x = 0; x < a->w; x += 2) {
            if (x >= side && x < a->w - side) continue;
            const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            count += 3;
        }
    return count ? static_cast<double>(sum) / static_cast<double>(count) : 1e9;
}

}  // namespace

FirstPersonPlayer::FirstPersonPlayer(const GameProcess& game, const std::string& dir, const std::string& window,
                                     double yaw)
    : game(game), dir(dir), window(window), startYaw(yaw), yaw(yaw) {}

void FirstPersonPlayer::Face(double heading) {
    const double turn = std::remainder(heading - yaw, 2.0 * kPi);
    yaw += turn;
    const long wanted = std::lround((yaw - startYaw) / FirstPersonWalker::kMouseRate);
    const long pixels = wanted - sent;
    sent = wanted;
    if (pixels != 0) Shell("xdotool mousemove_relative -- " + std::to_string(pixels) + " 0");
    // Taken in by the next frame, even a slow one.
    usleep(400000);
}

void FirstPersonPlayer::Use() {
    Shell("xdotool mousedown --window " + window + " 1");
    usleep(150000);
    Shell("xdotool mouseup --window " + window + " 1");
    usleep(150000);
}

void FirstPersonPlayer::Settle() {
    for (int look = 0; look < 2; ++look) {
        SDL_Surface* picture = FreshScreenshot(game, dir);
        if (picture) SDL_FreeSurface(picture);
        std::error_code ignored;
        std::filesystem::remove(FindScreenshot(dir), ignored);
    }
}

void FirstPersonPlayer::WalkFor(double seconds, bool useOnTheWay) {
    const auto start = std::chrono::steady_clock::now();
    Shell("xdotool keydown --window " + window + " w");
    while (Seconds(start) < seconds) {
        if (useOnTheWay) {
            Use();
            usleep(200000);
        } else {
            usleep(static_cast<useconds_t>(std::min(0.25, seconds) * 1e6));
        }
    }
    Shell("xdotool keyup --window " + window + " w");
}

bool FirstPersonPlayer::WalkFrames(const std::string& countFile, long frames, double timeoutSeconds,
                                   bool useOnTheWay) {
    const auto start = std::chrono::steady_clock::now();
    long first = SwapCount(countFile);
    while (first < 0 && Seconds(start) < timeoutSeconds) {
        usleep(100000);
        first = SwapCount(countFile);
    }
    if (first < 0) return false;
    Shell("xdotool keydown --window " + window + " w");
    // One frame more than asked: the frame that reads the key down may
    // already have been under way when it was pressed.
    bool came = false;
    while (!(came = SwapCount(countFile) >= first + frames + 1) && Seconds(start) < timeoutSeconds) {
        if (useOnTheWay) {
            Use();
            usleep(200000);
        } else {
            usleep(50000);
        }
    }
    Shell("xdotool keyup --window " + window + " w");
    return came;
}

double FirstPersonPlayer::WalkUntilStill(double timeoutSeconds) {
    const long down = std::lround(kLookDown / FirstPersonWalker::kMouseRate);
    Shell("xdotool mousemove_relative -- 0 " + std::to_string(down));
    usleep(400000);
    const auto start = std::chrono::steady_clock::now();
    Shell("xdotool keydown --window " + window + " w");
    SDL_Surface* before = nullptr;
    double beforeAt = 0.0, stillSince = 0.0;
    int stillLooks = 0;
    double took = -1.0;
    while (Seconds(start) < timeoutSeconds) {
        SDL_Surface* now = FreshScreenshot(game, dir);
        const double nowAt = Seconds(start);
        if (!now) break;
        // Gone once read, so that no later look in dir finds it.
        std::error_code ignored;
        std::filesystem::remove(FindScreenshot(dir), ignored);
        // Two looks alike in a row: a slow frame drawn twice is no stop.
        const bool alike = SidesDifference(before, now) < kStillLevels;
        if (alike && stillLooks == 0) stillSince = beforeAt;
        stillLooks = alike ? stillLooks + 1 : 0;
        if (before) SDL_FreeSurface(before);
        before = now;
        beforeAt = nowAt;
        if (stillLooks >= 2) {
            // The player stood still from the first of the alike looks on.
            took = stillSince;
            break;
        }
    }
    if (before) SDL_FreeSurface(before);
    Shell("xdotool keyup --window " + window + " w");
    Shell("xdotool mousemove_relative -- 0 " + std::to_string(-down));
    usleep(400000);
    return took;
}
