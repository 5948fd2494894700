/*
 * Copies one shape's vertex streams into CPU vectors, uploads them to separate GL buffers, and can
 * derive tangents from the copies. Data comes in through BuildFromModel, which hands the first
 * shape to SetFromShape and then measures the extent. GenerateTangents works from the stored
 * streams, so they have to be filled first. A GL name of 0 means the object does not exist, which
 * is what lets creating and deleting be repeated. The calls that touch buffers need a current GL
 * context.
 */
#include "render/MeshData.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "render/GL.h"
#include "render/ModelData.h"

namespace {

template <typename T>
void UploadArray(GLuint buffer, const std::vector<T>& data) {
    // Forced: a deleted buffer's name can come back for a new buffer, and
    // the cache would then skip a bind the GL needs.
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

void DeleteBuffer(GLuint& buffer) {
    if (buffer == 0) return;
    GL::DeleteBuffers(&buffer);
    // The caller's member itself goes back to 0, so CreateBuffers will generate a new name for it.
    buffer = 0;
}

}  // namespace

MeshData::~MeshData() { DeleteBuffers(); }

void MeshData::CreateBuffers() {
    if (vertexArray == 0) GL::GenVertexArrays(&vertexArray);
    if (positionBuffer == 0) GL::GenBuffers(&positionBuffer);
    if (texCoordBuffer == 0) GL::GenBuffers(&texCoordBuffer);
    if (normalBuffer == 0) GL::GenBuffers(&normalBuffer);
    if (indexBuffer == 0) GL::GenBuffers(&indexBuffer);
    if (tangentBuffer == 0) GL::GenBuffers(&tangentBuffer);
}

void MeshData::DeleteBuffers() {
    if (vertexArray != 0) {
        GL::DeleteVertexArrays(&vertexArray);
        vertexArray = 0;
    }
    DeleteBuffer(positionBuffer);
    DeleteBuffer(texCoordBuffer);
    DeleteBuffer(indexBuffer);
    DeleteBuffer(normalBuffer);
    DeleteBuffer(tangentBuffer);
    positions.clear();
    texCoords.clear();
    indices.clear();
    normals.clear();
    tangents.clear();
}

void MeshData::SetFromShape(const ObjMesh& shape) {
    CreateBuffers();
    const size_t vertices = shape.positions.size() / 3;
    // With 4 vertices a shape needs 12 position values, 12 normal values or none, and 8 texture
    // coordinate values or none.
    bool usable = shape.positions.size() % 3 == 0 && shape.indices.size() % 3 == 0 &&
                  (shape.normals.empty() || shape.normals.size() == vertices * 3) &&
                  (shape.texcoords.empty() || shape.texcoords.size() == vertices * 2);
    for (size_t i = 0; usable && i < shape.indices.size(); ++i) usable = shape.indices[i] < vertices;
    if (!usable) {
        Log::Write("Mesh data is inconsistent (" + std::to_string(vertices) + " vertices, " +
                   std::to_string(shape.indices.size()) + " indices); mesh left empty.");
        // The streams of an earlier shape go as well, so drawing, which counts the indices here,
        // finds nothing to draw.
        positions.clear();
        texCoords.clear();
        normals.clear();
        indices.clear();
        tangents.clear();
        return;
    }
    positions = shape.positions;
    texCoords = shape.texcoords;
    normals = shape.normals;
    indices = shape.indices;

    // The element buffer binding is stored in whichever vertex array is bound, so this has to come
    // before the index buffer is bound.
    GL::BindVertexArray(vertexArray);
    UploadArray(positionBuffer, positions);
    if (!texCoords.empty()) UploadArray(texCoordBuffer, texCoords);
    if (!normals.empty()) UploadArray(normalBuffer, normals);
    GL::BindElementArrayBuffer(indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}

void MeshData::BuildFromModel(const ModelData* model) {
    if (!model) return;
    if (model->shapes.empty()) {
        CreateBuffers();
        return;
    }
    SetFromShape(model->shapes.front().mesh);
    // Starts from 0 so that an earlier, larger mesh leaves no trace; coordinates -3, 2 and 0.5
    // give 3.
    extent = 0.0f;
    for (float c : positions) extent = std::fmax(extent, std::fabs(c));
}

void MeshData::GenerateTangents() {
    const size_t vertices = positions.size() / 3;
    std::string problem;
    if (positions.empty() || texCoords.empty() || indices.empty())
        problem = "Mesh has no positions, texture coordinates or indices,";
    else if (positions.size() % 3 != 0 || texCoords.size() < vertices * 2 || indices.size() % 3 != 0)
        problem = "Mesh streams do not match (" + std::to_string(vertices) + " vertices),";
    for (size_t i = 0; problem.empty() && i < indices.size(); ++i)
        if (indices[i] >= vertices) problem = "Index " + std::to_string(indices[i]) + " is out of range,";
    if (!problem.empty()) {
        Log::Write("Tangent generation error! " + problem + " tangents not generated.");
        return;
    }

    // Each vertex sums the tangents of the triangles that share it, so the
    // buffer has exactly one entry per vertex whatever the index order and
    // however many triangles are degenerate.
    std::vector<float> sum(vertices * 3, 0.0f);
    std::vector<int> handedness(vertices, 0);
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const size_t i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        const float* p0 = &positions[3 * i0];
        const float* p1 = &positions[3 * i1];
        const float* p2 = &positions[3 * i2];
        const float du1 = texCoords[2 * i1] - texCoords[2 * i0], dv1 = texCoords[2 * i1 + 1] - texCoords[2 * i0 + 1];
        const float du2 = texCoords[2 * i2] - texCoords[2 * i0], dv2 = texCoords[2 * i2 + 1] - texCoords[2 * i0 + 1];
        // Twice the triangle's signed area in texture space, with the sign turned: steps of (1, 0)
        // and (0, 1) give 0 * 0 - 1 * 1 = -1.
        const float d = du2 * dv1 - du1 * dv2;
        if (d == 0.0f) continue;  // texture coordinates on one line: no direction
        for (size_t vertex : {i0, i1, i2}) {
            for (int c = 0; c < 3; ++c) {
                const float e1 = p1[c] - p0[c], e2 = p2[c] - p0[c];
                // This is the direction in which u grows, multiplied by d. For the steps (1, 0)
                // and (0, 1) it is -e1 and the vote below is -1, so the tangent times its w points
                // along u again.
                sum[3 * vertex + c] += e2 * dv1 - e1 * dv2;
            }
            handedness[vertex] += d > 0.0f ? 1 : -1;
        }
    }
    // Zeroed, so the fallback below only has to set x to get (1, 0, 0). A vertex that no triangle
    // uses has a zero sum and ends up there too.
    tangents.assign(vertices * 4, 0.0f);
    for (size_t v = 0; v < vertices; ++v) {
        const float x = sum[3 * v], y = sum[3 * v + 1], z = sum[3 * v + 2];
        const float length = std::sqrt(x * x + y * y + z * z);
        float* t = &tangents[4 * v];
        if (length > 0.0f && std::isfinite(length)) {
            t[0] = x / length;
            t[1] = y / length;
            t[2] = z / length;
        } else {
            t[0] = 1.0f;  // only degenerate triangles: any direction will do
        }
        // The majority sign of the triangles at this vertex; a tie, or no vote at all, gives 1.
        t[3] = handedness[v] < 0 ? -1.0f : 1.0f;
    }
    // The streams may have been filled without CreateBuffers, so the buffer may not exist yet.
    if (tangentBuffer == 0) GL::GenBuffers(&tangentBuffer);
    UploadArray(tangentBuffer, tangents);
}
