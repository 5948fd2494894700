#pragma once
// Looking at the running game in end-to-end tests: one fresh picture at a
// time, counted by a pixel test over a box (PollUntil, with the pictures,
// waits for what the game should come to show).
#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include "support/GameScreenshot.h"

class GameProcess;

struct Box {
    int x0, y0, x1, y1;
};

// One fresh picture of the game (removed once read, so the next is found).
class Picture {
public:
    // keepDark: a nearly black picture is kept, not taken again.
    Picture(const GameProcess& game, const std::string& dir, bool keepDark = false);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return rgba != nullptr; }
    int Width() const { return rgba ? rgba->w : 0; }
    int Height() const { return rgba ? rgba->h : 0; }
    // How many pixels of the box pass the test; -1 without a picture. With
    // brightness, the sum of the box's channels; with centre, the mean
    // place of the passing pixels.
    int Count(const Box& box, const std::function<bool(const Rgb&)>& test, long* brightness = nullptr,
              SDL_Point* centre = nullptr) const;

private:
    SDL_Surface* rgba = nullptr;
};


// The counts of two looks in a row agree within a twentieth: the camera has
// come to rest. -1 is a look without a picture.
bool Settled(int first, int second);
