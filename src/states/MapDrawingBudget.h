#pragma once
#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

// How large the world map's room drawings may be. A room draws itself into
// a framebuffer of its own, as large as its file says; a damaged or hostile
// map file could ask for gigabytes that way. So no side of a drawing holds
// more pixels than the room can cover on screen at the map's closest view
// (the map 1.5 in front of the camera at its largest zoom), nor than the
// window's diagonal or the GL allow; and all the room drawings of one map
// together stay within a fixed number of bytes, the rooms past it drawn
// smaller. Every cut is logged naming the room; the budget's end once.
class MapDrawingBudget {
public:
    // The shipped map's rooms take under a tenth of a megabyte.
    static constexpr size_t kBytes = size_t(64) << 20;
    static constexpr size_t kBytesPerPixel = 4;  // RGBA, no depth

    // The window's size in pixels and the GL's largest texture side.
    MapDrawingBudget(int windowWidth, int windowHeight, int glLimit, size_t bytes = kBytes);

    struct Sides {
        int width;
        int height;
    };
    // The sides of one room's drawing: wanted is what the file asks for
    // (2 pixels a hundredth), extent the room's size in map units after its
    // factory's zoom; where names the room in the log. Takes the drawing's
    // bytes from the budget.
    Sides TakeRoom(const glm::vec2& wanted, const glm::vec2& extent, const std::string& where);

    size_t BytesTaken() const { return taken; }
    size_t Bytes() const { return bytes; }
    // The longest side a room's drawing may have along an extent of that
    // many map units, before the budget.
    int LongestSide(float extent) const;

    // Pixels one map unit covers at the map's closest view, in a window of
    // that height.
    static double ClosestPixelsPerUnit(int windowHeight);

private:
    double pixelsPerUnit;
    int windowDiagonal;
    int glLimit;
    size_t bytes;
    size_t taken = 0;
    bool spent = false;
};
