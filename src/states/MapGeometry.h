#pragma once
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The numbers of the world map's pieces, without any GL: what the map
// entities upload and draw, and where the map state puts its camera. File
// values are in hundredths of a map unit.
namespace MapGeometry {

// The fill: a fan of sides triangles round vertex 0, sides + 1 vertices
// (3 floats each), the polygon's circumradius 0.5 x radius.
std::vector<float> FillPositions(int sides, float radius);
// 2 floats a vertex: (0, 0) at the centre, 8 x (cos, sin) at the corners.
std::vector<float> FillTexCoords(int sides);
std::vector<unsigned int> FillIndices(int sides);
// The stripes' drift: half a texture repeat a second along both axes (whole
// repeats are taken off again).
void ScrollTexCoords(std::vector<float>& texCoords, float dt);

struct Segment {
    glm::vec2 from;
    glm::vec2 to;
};
// One line a side in a width x height drawing (pixels, y down), from corner
// k - 1 to corner k, each reaching 0.005 radians past both corners.
std::vector<Segment> OutlineEdges(int sides, float radius, float offsetAngle, int width, int height);

struct Rect {
    float x, y, width, height;
};
// The four white bands of a room drawing: top, right, bottom, left.
std::array<Rect, 4> RoomBorder(int width, int height, float borderFactor);

// A drawing side of that many pixels, truncated, kept in 1 .. limit (and a
// value that is not a number gives 1).
int DrawingSide(double pixels, int limit);

// A room, doorway or path position: hundredths to units.
glm::vec3 PiecePosition(const glm::vec2& hundredths);
// A port's position: each value truncated toward zero first, and lifted by
// 0.001 off the map.
glm::vec3 PortPosition(const glm::vec2& hundredths);
// A path piece's size from its texture's size and the factory's radius.
glm::vec3 PathScale(int textureWidth, int textureHeight, float radius);

// Where the map state looks, progress going from 0 (on the room) to 1 (the
// whole factory).
struct View {
    glm::vec3 eye;
    glm::vec3 target;
    glm::vec3 mapPosition;
    float zoom;
};
View ViewAt(float progress, const glm::vec2& roomCentre);
// The map's tilt and turn for this frame.
glm::vec3 MapRotation(float progress, float currentZ, float dt);
// The displacement drift of the map and revisit screens: up half a unit a
// second, jumping back to -1 once it reaches 1.
float NextPhase(float phase, float dt);

}  // namespace MapGeometry
