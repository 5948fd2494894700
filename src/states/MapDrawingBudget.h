#pragma once
#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

// How large the world map's drawings may be. Every room, factory outline,
// doorway and port bar draws itself into a framebuffer of its own; a damaged
// or hostile map file could ask for gigabytes that way, by its sizes, its
// zooms or its numbers of entries. So no side of a room's or an outline's
// drawing holds more pixels than the piece can cover on screen at the map's
// closest view (the map 1.5 in front of the camera at its largest zoom), nor
// than the window's diagonal or the GL allow; and all the drawings of one
// map together stay within a fixed number of bytes, those past it drawn
// smaller. Every cut is logged naming the file and the entry; the budget's
// end once.
class MapDrawingBudget {
public:
    // The shipped map's drawings take about 3 MiB.
    static constexpr size_t kBytes = size_t(64) << 20;
    static constexpr size_t kBytesPerPixel = 4;  // RGBA, no depth
    // The window never cuts a side below a factory's outline at zoom 1:
    // drawings that small cost little, and the window may be made larger
    // after the map is built.
    static constexpr int kSmallestBound = 360;

    // The window's size in pixels and the GL's largest texture side.
    MapDrawingBudget(int windowWidth, int windowHeight, int glLimit, size_t bytes = kBytes);

    struct Sides {
        int width;
        int height;
    };
    // The sides of a drawing whose size follows the file (a room's, an
    // outline's): wanted is what the file asks for in pixels, extent the
    // piece's size in map units after its factory's zoom; where names the
    // entry in the log and what the piece ("room", "outline"). Takes the
    // drawing's bytes from the budget.
    Sides Take(const glm::vec2& wanted, const glm::vec2& extent, const std::string& where, const std::string& what);
    // The sides of a drawing of a size the map fixes (a doorway's, a port
    // bar's), far smaller than any bound of the screen: only the budget can
    // make it smaller.
    Sides TakeFixed(int width, int height, const std::string& where, const std::string& what);

    size_t BytesTaken() const { return taken; }
    size_t Bytes() const { return bytes; }
    // The longest side a drawing may have along an extent of that many map
    // units, before the budget.
    int LongestSide(float extent) const;

    // Pixels one map unit covers at the map's closest view, in a window of
    // that height.
    static double ClosestPixelsPerUnit(int windowHeight);

private:
    Sides Spend(Sides sides, const std::string& where, const std::string& what);

    double pixelsPerUnit;
    int windowDiagonal;
    int glLimit;
    size_t bytes;
    size_t taken = 0;
    bool spent = false;
};
