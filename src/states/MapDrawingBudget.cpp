#include "states/MapDrawingBudget.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Log.h"
#include "render/Camera3D.h"
#include "states/MapGeometry.h"

namespace {

std::string Shown(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

MapDrawingBudget::MapDrawingBudget(int windowWidth, int windowHeight, int glLimit, size_t bytes)
    : pixelsPerUnit(ClosestPixelsPerUnit(windowHeight)),
      windowDiagonal(std::max(1, static_cast<int>(std::ceil(std::hypot(std::max(windowWidth, 1),
                                                                          std::max(windowHeight, 1)))))),
      glLimit(std::max(glLimit, 1)),
      bytes(bytes) {}

double MapDrawingBudget::ClosestPixelsPerUnit(int windowHeight) {
    // The pull-back starts on the room: the camera at its largest zoom, the
    // map face on in front of it. Later the zoom falls much faster than the
    // tilt brings any part of the map nearer.
    const MapGeometry::View closest = MapGeometry::ViewAt(0.0f, glm::vec2(0.0f));
    // As the camera projects: its field of view divided by its zoom.
    const double halfAngle = 0.5 * static_cast<double>(Camera3D().fieldOfView) / closest.zoom;
    const double seen = 2.0 * closest.mapPosition.z * std::fabs(std::tan(halfAngle));
    // With no spread at all only the window bounds a drawing.
    return seen > 0.0 ? std::max(windowHeight, 1) / seen : HUGE_VAL;
}

int MapDrawingBudget::LongestSide(float extent) const {
    const double onScreen = std::ceil(static_cast<double>(extent) * pixelsPerUnit);
    int side = windowDiagonal;
    if (onScreen < side) side = std::max(1, static_cast<int>(onScreen));  // false for NaN
    return std::min(std::max(side, kSmallestBound), glLimit);
}

MapDrawingBudget::Sides MapDrawingBudget::Take(const glm::vec2& wanted, const glm::vec2& extent,
                                               const std::string& where, const std::string& what) {
    const Sides asked{MapGeometry::DrawingSide(wanted.x, INT_MAX), MapGeometry::DrawingSide(wanted.y, INT_MAX)};
    const Sides sides{std::min(asked.width, LongestSide(extent.x)), std::min(asked.height, LongestSide(extent.y))};
    if (sides.width != asked.width || sides.height != asked.height)
        Log::Write(where + ": a drawing of " + Shown(asked.width, asked.height) + " pixels is more than the " + what +
                   " can show on screen; it is drawn " + Shown(sides.width, sides.height) + ".");
    return Spend(sides, where, what);
}

MapDrawingBudget::Sides MapDrawingBudget::TakeFixed(int width, int height, const std::string& where,
                                                    const std::string& what) {
    return Spend({std::clamp(width, 1, glLimit), std::clamp(height, 1, glLimit)}, where, what);
}

MapDrawingBudget::Sides MapDrawingBudget::Spend(Sides sides, const std::string& where, const std::string& what) {
    const size_t pixelsLeft = (bytes - std::min(taken, bytes)) / kBytesPerPixel;
    const size_t pixels = static_cast<size_t>(sides.width) * static_cast<size_t>(sides.height);
    if (pixels > pixelsLeft) {
        if (!spent)
            Log::Write(where + ": the world map's drawings have taken their " + std::to_string(bytes >> 20) +
                       " MiB; this " + what + " and the drawings after it are drawn smaller.");
        spent = true;
        // The same shape, as large as what is left allows; a pixel at least.
        const double shrink = std::sqrt(static_cast<double>(pixelsLeft) / static_cast<double>(pixels));
        sides.width = std::max(1, static_cast<int>(sides.width * shrink));
        sides.height = std::max(1, static_cast<int>(sides.height * shrink));
        const int most = static_cast<int>(std::clamp<size_t>(pixelsLeft, 1, INT_MAX));
        if (sides.height == 1) sides.width = std::min(sides.width, most);
        if (sides.width == 1) sides.height = std::min(sides.height, most);
    }
    taken += static_cast<size_t>(sides.width) * static_cast<size_t>(sides.height) * kBytesPerPixel;
    return sides;
}
