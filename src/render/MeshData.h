#pragma once
#include <GL/glew.h>

#include <vector>

class ModelData;
struct ObjMesh;

// A GPU mesh: a vertex array with one tightly packed buffer per stream, and
// CPU copies of the streams, which stay after upload because drawing counts
// the indices from them. Draw code binds the streams to the attributes
// itself; the vertex array records only the index buffer.
class MeshData {
public:
    MeshData() = default;
    virtual ~MeshData();
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    // Generates each GL name that is still 0.
    void CreateBuffers();
    // Deletes every GL object and empties the streams.
    void DeleteBuffers();
    // Copies the shape's streams and uploads them. A shape whose indices
    // reach past its vertices is logged and uploads nothing.
    void SetFromShape(const ObjMesh& shape);
    // The model's first shape; an empty mesh for a model without shapes.
    void BuildFromModel(const ModelData* model);
    // One tangent per vertex (x, y, z, w), accumulated over the triangles
    // that share it and uploaded to the tangent buffer. Needs positions,
    // texture coordinates and indices; logs and makes none otherwise.
    void GenerateTangents();

    GLuint vertexArray = 0;
    GLuint positionBuffer = 0;
    GLuint texCoordBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint tangentBuffer = 0;

    std::vector<float> positions;    // 3 per vertex
    std::vector<float> texCoords;    // 2 per vertex
    std::vector<unsigned int> indices;  // 3 per triangle
    std::vector<float> normals;      // 3 per vertex
    std::vector<float> tangents;     // 4 per vertex
    // The largest absolute position coordinate; 0 when empty.
    float extent = 0.0f;
};
