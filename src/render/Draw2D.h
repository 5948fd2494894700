#pragma once
#include <vector>

#include <glm/glm.hpp>

class Color;

// Flat-coloured shapes in window pixels (origin top-left, y down) for code
// that paints into its own framebuffer or straight onto the screen, without
// entities or cameras. h is the height of the target drawn into (the window
// height for the window); the viewport stays the caller's, at window size.
// They draw with "DiffVal_Unlit", depth test off for the draw, and leave the
// blend state and culling as the caller set them.
void DrawRing2D(float x, float y, float radius, int h, const Color& colour, int segments = 18);
void DrawLine2D(float x1, float y1, float x2, float y2, float width, int h, const Color& colour);
void DrawRect2D(float x, float y, float width, float height, int h, const Color& colour);
// Draws only when points holds exactly three (x, y) pairs.
void DrawTriangles2D(std::vector<float> points, float x, float y, int h, const Color& colour);
// A filled polygon: a fan around the points' mean, or with triangulate an
// ear clipping that also serves concave outlines.
void DrawShape2D(std::vector<glm::vec2> points, bool triangulate, float x, float y, int h, const Color& colour);
// Deletes the one vertex array and buffer the helpers share; the next draw
// makes them again. A context that goes takes them along, and a later
// context would otherwise be handed names it never made.
void ReleaseDraw2D();
// True when p lies in the triangle or on its edges.
bool TrianglesOverlap2D(const glm::vec3& p, const glm::vec3& t1, const glm::vec3& t2, const glm::vec3& t3);

// The geometry of the shapes above, without any GL: vertex lists of
// (x, y, 0) in the shapes' own coordinates, triangles in drawing order.
namespace Shape2D {
// segments triangles around (0, 0) on the unit circle plus one trailing
// centre vertex.
std::vector<glm::vec3> RingVertices(int segments);
std::vector<glm::vec3> UnitSquareVertices();
std::vector<glm::vec3> TriangleVertices(const std::vector<float>& points);
std::vector<glm::vec3> FanVertices(const std::vector<glm::vec2>& points);
std::vector<glm::vec3> EarClipVertices(const std::vector<glm::vec2>& points);

// Model matrices: window pixels with y down turned into the y-up space of
// the projection, for a target of height h in a window of height H.
glm::mat4 PlaceAt(float x, float y, int h, int H);
glm::mat4 LineMatrix(float x1, float y1, float x2, float y2, float width, int h, int H);
// orthographic(0, W, H, 0, -1, 1)
glm::mat4 Projection(int W, int H);
}  // namespace Shape2D
