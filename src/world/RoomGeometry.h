#pragma once
#include <utility>
#include <vector>

// The CPU side of a room's shell: every array the room uploads, worked out
// from the floor outline alone, so that the numbering can be checked
// without a GL context.

// The four streams of one piece, as MeshData keeps them.
struct RoomMeshArrays {
    std::vector<float> positions;       // 3 per vertex
    std::vector<float> texCoords;       // 2 per vertex
    std::vector<float> normals;         // 3 per vertex
    std::vector<unsigned int> indices;  // 3 per triangle
};

struct RoomGeometryArrays {
    RoomMeshArrays wall;
    // Empty unless the floor is separate.
    RoomMeshArrays floor;
    RoomMeshArrays back;
    // The box of the outline's points, with the loader's starting bounds
    // (9999 and -9999) kept for an empty outline.
    float minX = 9999.0f, maxX = -9999.0f, minY = 9999.0f, maxY = -9999.0f;
};

// One quad per outline edge (the last edge closes the outline), extruded
// from z 0 to -depth; with floorSeparate the edges whose normal points
// into positive y go to the floor. The back piece fills the outline with a
// zig-zag that covers a convex outline. Positions are the negated outline.
RoomGeometryArrays BuildRoomGeometryArrays(const std::vector<std::pair<float, float>>& nodes, float extrusionDepth,
                                           bool floorSeparate);

// The indices of a shell: every triangle of the piece reversed.
std::vector<unsigned int> ReversedWinding(const std::vector<unsigned int>& indices);
