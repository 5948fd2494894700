#include "support/GameScreenshot.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/GameProcess.h"

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string FindScreenshot(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screen", 0) == 0 && entry.path().extension() == ".png") return entry.path().string();
    }
    return {};
}

namespace {

// The key goes to the game's own window, so no other window needs the focus.
bool ShootOnce(const GameProcess& game, const std::string& dir) {
    for (int attempt = 0; attempt < 20 && FindScreenshot(dir).empty(); ++attempt) {
        const std::string window = Shell("xdotool search --pid " + std::to_string(game.Pid()) + " | head -n 1");
        if (window.empty()) {
            usleep(500000);
            continue;
        }
        const std::string id = window.substr(0, window.find('\n'));
        Shell("xdotool keydown --window " + id + " p");
        usleep(1000000);
        Shell("xdotool keyup --window " + id + " p");
        usleep(500000);
    }
    return !FindScreenshot(dir).empty();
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

SDL_Surface* FreshScreenshot(const GameProcess& game, const std::string& dir) {
    for (std::string old = FindScreenshot(dir); !old.empty(); old = FindScreenshot(dir)) std::filesystem::remove(old);
    if (!TakeScreenshot(game, dir)) return nullptr;
    usleep(500000);
    return LoadScreenshot(FindScreenshot(dir));
}
