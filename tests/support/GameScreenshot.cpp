#include "support/GameScreenshot.h"

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// An xdotool command of plain words (numbers, options, window ids) needs no
// shell to read it: tests run a few of them for every picture they look at,
// and on a machine full of games the shell started before each one costs as
// much again. Empty for any other command, and for one with a word a shell
// would read otherwise.
std::vector<std::string> PlainXdotool(const std::string& command) {
    if (command.rfind("xdotool ", 0) != 0) return {};
    std::vector<std::string> words;
    std::string word;
    for (char c : command) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_.,:+=/-", c)) {
            word += c;
        } else {
            return {};
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string Spawned(const std::vector<std::string>& words) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; !failed && (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR) break;
    }
    close(out[0]);
    if (!failed) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return text;
}

}  // namespace

std::string Shell(const std::string& command) {
    const std::vector<std::string> words = PlainXdotool(command);
    if (!words.empty()) return Spawned(words);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string FirstWindowOf(int pid) {
    const std::string found = Shell("xdotool search --pid " + std::to_string(pid));
    return found.substr(0, found.find('\n'));
}

std::string FindScreenshot(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screen", 0) == 0 && entry.path().extension() == ".png") return entry.path().string();
    }
    return {};
}

bool PollUntil(const std::function<bool()>& done, double timeoutSeconds, double intervalSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(static_cast<useconds_t>(intervalSeconds * 1e6));
    }
}

namespace {

// The game writes its picture where it is found: one read too soon is cut
// off. A PNG is whole once it ends on its IEND chunk.
bool Whole(const std::string& path) {
    static const std::string end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    const std::string bytes = ReadWholeFile(path);
    return bytes.size() > end.size() && bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

// The window of each game pictures were taken of, by its process: looking
// it up is a process of its own, and the pictures come by the hundred.
std::map<int, std::string> windows;

// The key goes to the game's own window, so no other window needs the focus.
// It is held until the picture appears: a press that starts and ends between
// two frames is never seen, and on a busy machine a frame can take seconds.
// A press still unseen is let go and made again, within a generous bound.
// Let go, the key stays up about as long as the press took to be seen (a
// frame or so), so that a next press is not merged into this one.
bool ShootOnce(const GameProcess& game, const std::string& dir) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    auto released = Clock::now();
    double pause = 0.0;
    for (int attempt = 0; FindScreenshot(dir).empty() && Clock::now() < deadline; ++attempt) {
        std::string& id = windows[game.Pid()];
        if (id.empty()) id = FirstWindowOf(game.Pid());
        if (id.empty()) {
            if (ProcessEnded(game.Pid())) break;
            usleep(250000);
            continue;
        }
        const auto pressed = Clock::now();
        Shell("xdotool keydown --window " + id + " p");
        const bool seen = PollUntil([&] { return !FindScreenshot(dir).empty() || ProcessEnded(game.Pid()); },
                                    attempt == 0 ? 5.0 : 10.0, 0.05);
        Shell("xdotool keyup --window " + id + " p");
        // A window that took no picture is looked up again next time.
        if (!seen) windows.erase(game.Pid());
        released = Clock::now();
        pause = std::clamp(std::chrono::duration<double>(released - pressed).count(), 0.1, 2.0);
        if (!seen) usleep(static_cast<useconds_t>(pause * 1e6));
    }
    const std::string path = FindScreenshot(dir);
    const bool whole = !path.empty() && PollUntil([&] { return Whole(path); }, 30.0, 0.05);
    const double up = std::chrono::duration<double>(Clock::now() - released).count();
    if (up < pause) usleep(static_cast<useconds_t>((pause - up) * 1e6));
    return whole;
}

// Nearly black on average, as the loading screen is while it fades out.
bool Dark(const std::string& path) {
    SDL_Surface* rgba = LoadScreenshot(path);
    if (!rgba) return false;
    long sum = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            sum += p.r + p.g + p.b;
        }
    const long pixels = static_cast<long>(rgba->w) * rgba->h;
    SDL_FreeSurface(rgba);
    return pixels > 0 && sum < pixels * 24;
}

}  // namespace

bool TakeScreenshot(const GameProcess& game, const std::string& dir, bool keepDark) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!ShootOnce(game, dir)) return false;
        const std::string path = FindScreenshot(dir);
        if (keepDark || attempt == 7 || !Dark(path)) break;
        std::remove(path.c_str());
    }
    return true;
}

SDL_Surface* LoadScreenshot(const std::string& path) {
    SDL_Surface* image = IMG_Load(path.c_str());
    if (!image) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(image);
    return rgba;
}

Rgb PixelAt(SDL_Surface* rgba, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

namespace {

void DropScreenshots(const std::string& dir) {
    for (std::string old = FindScreenshot(dir); !old.empty(); old = FindScreenshot(dir)) std::filesystem::remove(old);
}

}  // namespace

bool PressKeyOverAFrame(const GameProcess& game, const std::string& dir, const std::string& window,
                        const std::string& key) {
    DropScreenshots(dir);
    Shell("xdotool keydown --window " + window + " " + key);
    // Dark or not: the press may start a fade to black.
    const bool seen = TakeScreenshot(game, dir, true);
    Shell("xdotool keyup --window " + window + " " + key);
    DropScreenshots(dir);
    return seen;
}

SDL_Surface* FreshScreenshot(const GameProcess& game, const std::string& dir) {
    DropScreenshots(dir);
    if (!TakeScreenshot(game, dir)) return nullptr;
    return LoadScreenshot(FindScreenshot(dir));
}

bool LookUntil(const GameProcess& game, const std::string& dir, double timeoutSeconds,
               const std::function<bool(SDL_Surface*)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        SDL_Surface* picture = FreshScreenshot(game, dir);
        if (!picture) return false;
        const bool passed = done(picture);
        SDL_FreeSurface(picture);
        if (passed) return true;
    }
    return false;
}

namespace {

std::vector<long> BlockMeans(SDL_Surface* picture, const SDL_Rect* region) {
    const SDL_Rect whole{0, 0, picture->w, picture->h};
    const SDL_Rect& r = region ? *region : whole;
    std::vector<long> means;
    for (int by = std::max(r.y, 0); by + 16 <= std::min(r.y + r.h, picture->h); by += 16)
        for (int bx = std::max(r.x, 0); bx + 16 <= std::min(r.x + r.w, picture->w); bx += 16) {
            long sum = 0;
            for (int y = by; y < by + 16; ++y)
                for (int x = bx; x < bx + 16; ++x) {
                    const Rgb p = PixelAt(picture, x, y);
                    sum += p.r + p.g + p.b;
                }
            means.push_back(sum / (16 * 16 * 3));
        }
    return means;
}

}  // namespace

SDL_Surface* StillScreenshot(const GameProcess& game, const std::string& dir, double timeoutSeconds,
                             const std::function<bool(SDL_Surface*)>& ready, const SDL_Rect* region,
                             double restless) {
    SDL_Surface* last = nullptr;
    std::vector<long> before;
    size_t moved = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        SDL_Surface* now = FreshScreenshot(game, dir);
        if (!now) return last;
        SDL_FreeSurface(last);
        last = now;
        const std::vector<long> means = BlockMeans(now, region);
        if (!means.empty() && means.size() == before.size()) {
            moved = 0;
            for (size_t i = 0; i < means.size(); ++i) moved += std::labs(means[i] - before[i]) > 3;
            if (moved <= restless * means.size() + 1e-9 && (!ready || ready(now))) return last;
        }
        before = means;
    }
    // Callers go on with the last picture; a wait that always runs out
    // costs every run its whole bound, so it is said.
    std::fprintf(stderr, "No rest within %.0f s: %zu of %zu blocks still changed%s.\n", timeoutSeconds, moved,
                 before.size(), ready ? " or the picture was not ready" : "");
    return last;
}
