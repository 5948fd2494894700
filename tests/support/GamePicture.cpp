/*
 * Takes one screenshot, keeps its pixels in memory and counts those passing a test; a failed shot
 * becomes -1, which Settled never accepts.
 */
#include "support/GamePicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Picture::Picture(const GameProcess& game, const std::string& dir, bool keepDark) {
    if (!TakeScreenshot(game, dir, keepDark)) return;
    const std::string path = FindScreenshot(dir);
    rgba = LoadScreenshot(path);
    std::remove(path.c_str());
}

Picture::~Picture() { SDL_FreeSurface(rgba); }

int Picture::Count(const Box& box, const std::function<bool(const Rgb&)>& test, long* brightness,
                   SDL_Point* centre) const {
    // Brightness and centre keep the caller's values here.
    if (!rgba) return -1;
    int n = 0;
    long sum = 0, sx = 0, sy = 0;
    // The far edges are exclusive and clipped to the picture; x0 and y0 must not be negative.
    for (int y = box.y0; y < box.y1 && y < rgba->h; ++y)
        for (int x = box.x0; x < box.x1 && x < rgba->w; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            if (test(p)) {
                ++n;
                sx += x;
                sy += y;
            }
            sum += p.r + p.g + p.b;
        }
    if (brightness) *brightness = sum;
    if (centre) *centre = n > 0 ? SDL_Point{static_cast<int>(sx / n), static_cast<int>(sy / n)} : SDL_Point{-1, -1};
    return n;
}

bool Settled(int first, int second) {
    // 100 and 95 agree (5 * 20 <= 100), 100 and 94 do not (120); two zeros agree.
    return first >= 0 && second >= 0 && std::abs(first - second) * 20 <= std::max(first, second);
}
