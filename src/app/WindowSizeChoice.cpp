/*
 * Checks a requested window size against fixed bounds, then against the display if known, and
 * keeps the default size when either refuses it.
 */
#include "app/WindowSizeChoice.h"

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

WindowSizeChoice WindowSizeChoice::For(int width, int height, int displayWidth, int displayHeight) {
    WindowSizeChoice choice;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        choice.problem = "makes no window";
    } else if (displayWidth > 0 && displayHeight > 0 && (width > displayWidth || height > displayHeight)) {
        // One side too large is enough: 1920 x 1200 on a 1920 x 1080 display lands here.
        choice.problem = "does not fit the display of " + SizeText(displayWidth, displayHeight);
    } else {
        choice.width = width;
        choice.height = height;
    }
    return choice;
}
