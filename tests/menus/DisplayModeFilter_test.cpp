// Which display modes the list offers, as tables of what a display reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/DisplayModeFilter.h"

namespace {

// Feeds made-up mode lists to DisplayModeFilter::Filter and compares the answer as one string, so
// that order, size and refresh rate are checked together. The flag passed to Filter tells full
// screen from a window, and the number is the desktop's height.
SDL_DisplayMode Mode(int w, int h, int hz = 60, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    SDL_DisplayMode mode{};
    mode.format = format;
    mode.w = w;
    mode.h = h;
    mode.refresh_rate = hz;
    return mode;
}

std::string Sizes(const std::vector<SDL_DisplayMode>& modes) {
    std::string out;
    for (const auto& m : modes)
        out += (out.empty() ? "" : " ") + std::to_string(m.w) + "x" + std::to_string(m.h) + "@" +
               std::to_string(m.refresh_rate);
    return out;
}

TEST(DisplayModeFilterTest, OnlyWideRgbModesOfAtLeast1024) {
    const std::vector<SDL_DisplayMode> offered = {
        Mode(1280, 1024), Mode(800, 600), Mode(1024, 768), Mode(1366, 768), Mode(1280, 720),
        Mode(1920, 1080), Mode(1280, 800), Mode(1680, 1050), Mode(1024, 640), Mode(960, 600),
        Mode(1600, 900, 60, SDL_PIXELFORMAT_RGB565), Mode(0, 0)};
    // 1280x1024 and 1024x768 are too square, 960x600 has the 16:10 shape but is too narrow, and
    // 1366x768 misses 16:9 by a hair (1.7786 against 1.7778). 1600x900 falls by its pixel format
    // alone, and 0x0 has no ratio at all and must drop out too.
    EXPECT_EQ(Sizes(DisplayModeFilter::Filter(offered, true, 1080)),
              "1280x720@60 1920x1080@60 1280x800@60 1680x1050@60 1024x640@60");
}

TEST(DisplayModeFilterTest, OneRowPerSizeTheFirstThatSdlLists) {
    const std::vector<SDL_DisplayMode> offered = {Mode(1920, 1080, 144), Mode(1920, 1080, 60), Mode(1280, 720, 75),
                                                  Mode(1280, 720, 60)};
    EXPECT_EQ(Sizes(DisplayModeFilter::Filter(offered, true, 1080)), "1920x1080@144 1280x720@75");
}

TEST(DisplayModeFilterTest, AWindowMustBeShorterThanTheDesktop) {
    const std::vector<SDL_DisplayMode> offered = {Mode(1920, 1200), Mode(1920, 1080), Mode(1680, 1050),
                                                  Mode(1280, 720)};
    // Strictly shorter: 1080 on a 1080 desktop goes, 1050 stays. In full screen even 1200 stays.
    EXPECT_EQ(Sizes(DisplayModeFilter::Filter(offered, false, 1080)), "1680x1050@60 1280x720@60");
    EXPECT_EQ(Sizes(DisplayModeFilter::Filter(offered, true, 1080)),
              "1920x1200@60 1920x1080@60 1680x1050@60 1280x720@60");
    EXPECT_TRUE(DisplayModeFilter::Filter({}, false, 1080).empty());
}

}  // namespace
