#pragma once
#include <array>
#include <cstddef>
#include <vector>

// What an X window shows, read from the display the tests run in (the
// virtual one of tools/test.sh): the way an end-to-end test sees the game.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<unsigned char, 3>> rgb;  // top row first
    std::array<unsigned char, 3> At(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

// The contents of the window the process pid opened (other tests may have
// windows of the same title on the display); false when the display or the
// window cannot be found.
bool GrabWindowOf(int pid, WindowImage& image);
