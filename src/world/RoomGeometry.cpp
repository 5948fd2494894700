/*
 * Turns a room's outline into vertex and index arrays in two passes. The first walks the edges,
 * sends one quad per edge through AppendQuad to the wall or floor piece, and widens the bounding
 * box. The second builds the back piece, whose texture coordinates need the finished box.
 */
#include "world/RoomGeometry.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// b is the number of the quad's first vertex within its own piece, so it must equal four times the
// quads already there.
void AppendQuad(RoomMeshArrays& piece, unsigned int b, float x0, float y0, float x1, float y1, float depth, float nx,
                float ny) {
    const float corners[4][3] = {{-x0, -y0, 0.0f}, {-x0, -y0, -depth}, {-x1, -y1, 0.0f}, {-x1, -y1, -depth}};
    // u runs along the extrusion, v along the edge: each wall shows the
    // whole texture once, whatever its length.
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int v = 0; v < 4; ++v) {
        piece.positions.insert(piece.positions.end(), corners[v], corners[v] + 3);
        piece.texCoords.insert(piece.texCoords.end(), uv[v], uv[v] + 2);
        piece.normals.insert(piece.normals.end(), {nx, ny, 0.0f});
    }
    piece.indices.insert(piece.indices.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
}

// A box of no width maps every point to 0 on that axis rather than
// dividing by zero.
float Ratio(float value, float low, float high) {
    const float span = high - low;
    return span == 0.0f ? 0.0f : (value - low) / span;
}

}  // namespace

RoomGeometryArrays BuildRoomGeometryArrays(const std::vector<std::pair<float, float>>& nodes, float extrusionDepth,
                                           bool floorSeparate) {
    RoomGeometryArrays out;
    const size_t n = nodes.size();
    unsigned int floorEdges = 0;
    for (size_t j = 0; j < n; ++j) {
        const float x0 = nodes[j].first, y0 = nodes[j].second;
        const float x1 = nodes[(j + 1) % n].first, y1 = nodes[(j + 1) % n].second;
        const float dx = x0 - x1, dy = y0 - y1;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two equal consecutive points give an edge of no length: its quad
        // stays (the numbering must not shift) with a zero normal.
        float nx = 0.0f, ny = 0.0f;
        if (length > 0.0f) {
            // The edge turned a quarter and scaled to length 1: from (2, 0) to (0, 0), dx is 2 and
            // dy 0, so the normal is (0, 1).
            nx = -((1.0f / length) * dy);
            ny = (1.0f / length) * dx;
        }
        const float angle = static_cast<float>(std::atan2(static_cast<double>(ny), static_cast<double>(nx)));

        if (!(x0 > out.minX)) out.minX = x0;
        if (!(x0 < out.maxX)) out.maxX = x0;
        if (!(y0 > out.minY)) out.minY = y0;
        if (!(y0 < out.maxY)) out.maxY = y0;

        // Pi rounded to float lies slightly above kPi, so comparing as double keeps an edge with
        // normal (-1, 0) in the wall. A zero normal has angle 0 and is wall too.
        const bool toFloor = floorSeparate && angle > 0.0f && static_cast<double>(angle) < kPi;
        // At j 3 with one floor edge so far, a wall quad starts at 4 * (3 - 1) = 8.
        const unsigned int b = toFloor ? 4 * floorEdges : 4 * (static_cast<unsigned int>(j) - floorEdges);
        AppendQuad(toFloor ? out.floor : out.wall, b, x0, y0, x1, y1, extrusionDepth, nx, ny);
        if (toFloor) ++floorEdges;
    }

    for (const auto& node : nodes) {
        const float x = node.first, y = node.second;
        out.back.positions.insert(out.back.positions.end(), {-x, -y, 0.0f});
        out.back.normals.insert(out.back.normals.end(), {0.0f, 0.0f, -1.0f});
        const float u = Ratio(x, out.minX, out.maxX);
        // v is flipped, 0 at maxY and 1 at minY. The flat case is tested apart because 1 - Ratio
        // would give 1.
        const float v = out.maxY == out.minY ? 0.0f : 1.0f - Ratio(y, out.minY, out.maxY);
        out.back.texCoords.insert(out.back.texCoords.end(), {u, v});
    }
    if (n >= 2) {
        // Four points give (0, 3, 1) and (3, 2, 1); the second round then repeats a point in both
        // triangles, so they cover nothing.
        for (size_t k = 0; k < n / 2; ++k) {
            const auto a = static_cast<unsigned int>(k);
            const auto last = static_cast<unsigned int>(n - 1 - k);
            out.back.indices.insert(out.back.indices.end(), {a, last, a + 1, last, last - 1, a + 1});
        }
    }
    return out;
}

std::vector<unsigned int> ReversedWinding(const std::vector<unsigned int>& indices) {
    std::vector<unsigned int> reversed = indices;
    // Swapping the outer two turns (0, 2, 1) into (1, 2, 0). Testing k + 2 keeps an empty list
    // from wrapping the unsigned size.
    for (size_t k = 0; k + 2 < reversed.size(); k += 3) std::swap(reversed[k], reversed[k + 2]);
    return reversed;
}
