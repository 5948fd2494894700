/*
 * Puts pairs of requested and display sizes through WindowSizeChoice::For and checks the width,
 * height and problem text it returns. A taken size must come back unchanged with an empty problem.
 * A refused one must come back as 1280 x 720 with the expected text, so both sides are replaced
 * even when only one was wrong.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/WindowSizeChoice.h"

namespace {

// Sizes that make a window and fit the display are taken as they are;
// any other falls back to 1280 x 720 with its reason.
TEST(WindowSizeChoice, TakesSizesThatFitAndFallsBackToTheDefaultsOtherwise) {
    struct Case {
        int width, height, displayWidth, displayHeight;
        bool taken;
        const char* problem;
    };
    // The rows sit on both sides of each bound: 16384 is taken and 16385 refused, 1920 fits a 1920
    // wide display and 1921 does not. 100000 x 720 on 1920 x 1080 breaks both rules and must
    // report "makes no window". On 1024 x 768 the default itself does not fit, yet it is still
    // returned.
    const Case cases[] = {
        {1280, 720, 1920, 1080, true, ""},
        {1920, 1080, 1920, 1080, true, ""},  // as large as the display
        {1, 1, 1920, 1080, true, ""},
        {4000, 3000, 0, 0, true, ""},  // display unknown: SDL's own bound only
        {16384, 16384, 0, 0, true, ""},
        {0, 720, 1920, 1080, false, "makes no window"},
        {1280, 0, 1920, 1080, false, "makes no window"},
        {-5, 720, 1920, 1080, false, "makes no window"},
        {INT_MIN, INT_MIN, 1920, 1080, false, "makes no window"},
        {16385, 100, 0, 0, false, "makes no window"},
        {100000, 720, 0, 0, false, "makes no window"},
        {100000, 720, 1920, 1080, false, "makes no window"},
        {INT_MAX, INT_MAX, 1920, 1080, false, "makes no window"},
        {1921, 1080, 1920, 1080, false, "does not fit the display of 1920 x 1080"},
        {1280, 1081, 1920, 1080, false, "does not fit the display of 1920 x 1080"},
        {1280, 720, 1024, 768, false, "does not fit the display of 1024 x 768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " on " +
                     std::to_string(c.displayWidth) + " x " + std::to_string(c.displayHeight));
        const WindowSizeChoice choice = WindowSizeChoice::For(c.width, c.height, c.displayWidth, c.displayHeight);
        EXPECT_EQ(choice.problem, c.problem);
        EXPECT_EQ(choice.width, c.taken ? c.width : 1280);
        EXPECT_EQ(choice.height, c.taken ? c.height : 720);
    }
}

}  // namespace
