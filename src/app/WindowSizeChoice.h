#pragma once
#include <string>

// The window the game opens for the size the settings ask for. A size that
// makes no window, or a window larger than the display, would end every
// start or leave a frame with nothing to draw into; the game then opens at
// its defaults and says why.
struct WindowSizeChoice {
    static const int kDefaultWidth = 1280;
    static const int kDefaultHeight = 720;
    // SDL refuses windows larger than this either way.
    static const int kLargest = 16384;

    // The display's size in pixels, 0 when it is not known: the size is
    // then only bounded by what SDL can make.
    static WindowSizeChoice For(int width, int height, int displayWidth, int displayHeight);

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // Why the asked size was not taken, as the end of a sentence; empty
    // when it was.
    std::string problem;
};
