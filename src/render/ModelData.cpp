/*
 * Reads an OBJ file into per-shape vertex streams and builds the GPU mesh from the first of them.
 * Load parses with tinyobjloader, checks the coordinates and face indices, and only then turns
 * each shape's corners into shared vertices, because the conversion indexes the coordinate lists
 * unchecked. A failed load leaves no shapes, and CreateMeshData then makes an empty mesh. When
 * createMesh is false, Load makes no GL object, so it can run on another thread and CreateMeshData
 * can follow on the main one.
 */
#include "render/ModelData.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "app/DataFile.h"
#include "app/Log.h"
#include "render/MeshData.h"

namespace {

bool AllFinite(const std::vector<tinyobj::real_t>& values) {
    for (tinyobj::real_t v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The loader uses -1 for a normal or texture coordinate that a corner does not give, so only those
// may have it. With 3 positions, the indices 0 to 2 pass, while 3 and -1 fail.
bool InRange(int index, size_t count, bool optional) {
    if (optional && index == -1) return true;
    return index >= 0 && static_cast<size_t>(index) < count;
}

// The loader accepts face numbers past the end of the vertex lists, and
// relative ones that land before their start, often without a word; either
// would index past the end of the streams on the GPU.
std::string FindProblem(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes) {
    if (!AllFinite(attrib.vertices) || !AllFinite(attrib.normals) || !AllFinite(attrib.texcoords))
        return "a coordinate that is not a finite number";
    const size_t positions = attrib.vertices.size() / 3;
    const size_t normals = attrib.normals.size() / 3;
    const size_t texcoords = attrib.texcoords.size() / 2;
    for (const tinyobj::shape_t& shape : shapes)
        for (const tinyobj::index_t& index : shape.mesh.indices)
            if (!InRange(index.vertex_index, positions, false) || !InRange(index.normal_index, normals, true) ||
                !InRange(index.texcoord_index, texcoords, true))
                return "a face index out of range in shape \"" + shape.name + "\"";
    return std::string();
}

// A square cut into two triangles has six corners. If the two shared ones use equal index triples,
// it becomes four vertices with indices such as 0, 1, 2, 0, 2, 3. A corner with the same position
// but another normal gets a vertex of its own.
ObjShape ConvertShape(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& source) {
    ObjShape shape;
    shape.name = source.name;
    ObjMesh& mesh = shape.mesh;
    bool hasNormals = false, hasTexcoords = false;
    // Settled for the whole shape before any vertex is made: one corner with a normal means that
    // every vertex gets one, zeros where the corner has none, so the streams keep equal vertex
    // counts.
    for (const tinyobj::index_t& index : source.mesh.indices) {
        hasNormals = hasNormals || index.normal_index >= 0;
        hasTexcoords = hasTexcoords || index.texcoord_index >= 0;
    }
    std::map<std::tuple<int, int, int>, unsigned int> vertexOf;
    auto vertex = [&](const tinyobj::index_t& index) {
        const auto key = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
        auto found = vertexOf.find(key);
        if (found != vertexOf.end()) return found->second;
        // Taken before the position is added: with 12 values stored, the new vertex is number 4.
        const auto number = static_cast<unsigned int>(mesh.positions.size() / 3);
        vertexOf.emplace(key, number);
        for (int c = 0; c < 3; ++c)
            mesh.positions.push_back(attrib.vertices[3 * static_cast<size_t>(index.vertex_index) + c]);
        if (hasNormals)
            for (int c = 0; c < 3; ++c)
                mesh.normals.push_back(index.normal_index >= 0
                                           ? attrib.normals[3 * static_cast<size_t>(index.normal_index) + c]
                                           : 0.0f);
        if (hasTexcoords)
            for (int c = 0; c < 2; ++c)
                mesh.texcoords.push_back(index.texcoord_index >= 0
                                             ? attrib.texcoords[2 * static_cast<size_t>(index.texcoord_index) + c]
                                             : 0.0f);
        return number;
    };
    size_t first = 0;
    for (size_t face = 0; face < source.mesh.num_face_vertices.size(); ++face) {
        const size_t corners = source.mesh.num_face_vertices[face];
        if (first + corners > source.mesh.indices.size()) break;
        // The loader triangulates; anything else (a two-corner face) is
        // not drawable and is left out.
        if (corners == 3) {
            for (size_t k = 0; k < 3; ++k) mesh.indices.push_back(vertex(source.mesh.indices[first + k]));
            // Added only together with a triangle, so entry n belongs to indices 3n to 3n + 2 even
            // when faces were left out.
            mesh.material_ids.push_back(face < source.mesh.material_ids.size() ? source.mesh.material_ids[face] : -1);
        }
        // A face that was left out still takes up its corners in the source list.
        first += corners;
    }
    return shape;
}

// The loader's own material reader, after a look at what the name points to.
class RegularMaterialReader : public tinyobj::MaterialReader {
public:
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* byName, std::string* warnings, std::string* errors) override {
        if (NamesSpecialFile(name)) {
            if (warnings) *warnings += "Material file [ " + name + " ] is not a regular file\n";
            return false;
        }
        return files(name, materials, byName, warnings, errors);
    }

private:
    tinyobj::MaterialFileReader files{""};
};

bool HasTriangles(const std::vector<ObjShape>& shapes) {
    for (const ObjShape& shape : shapes)
        if (!shape.mesh.indices.empty()) return true;
    return false;
}

void LogLines(const std::string& prefix, const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) Log::Write(prefix + AsSentence(LogValue(line)));
}

}  // namespace

ModelData::~ModelData() { Clear(); }

void ModelData::Load(bool createMesh, const std::string& path) {
    // Emptied first, so each failure below leaves no shapes. An existing mesh stays until
    // CreateMeshData replaces it.
    shapes.clear();
    materials.clear();
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> rawShapes;
    std::vector<tinyobj::material_t> rawMaterials;
    std::string warnings, errors;
    if (NamesSpecialFile(path)) {
        Log::Write("Could not read model file \"" + LogValue(path) + "\": not a regular file.");
        // A failed load still gets its mesh, an empty one, so the pointer is set whenever
        // createMesh was asked for.
        if (createMesh) CreateMeshData();
        return;
    }
    bool read = false;
    std::ifstream file(path);
    if (file) {
        RegularMaterialReader materialReader;
        read = tinyobj::LoadObj(&attrib, &rawShapes, &rawMaterials, &warnings, &errors, &file, &materialReader);
    } else {
        errors = "Cannot open file [" + path + "]\n";
    }
    const std::string prefix = "Model \"" + LogValue(path) + "\": ";
    LogLines(prefix, warnings);
    if (!read) {
        Log::Write("Could not read model file \"" + LogValue(path) + "\".");
        LogLines(prefix, errors);
    } else {
        LogLines(prefix, errors);
        const std::string problem = FindProblem(attrib, rawShapes);
        if (!problem.empty()) {
            Log::Write("Model file \"" + LogValue(path) + "\" has " + problem + "; model not loaded.");
        } else {
            shapes.reserve(rawShapes.size());
            for (const tinyobj::shape_t& raw : rawShapes) shapes.push_back(ConvertShape(attrib, raw));
            materials = std::move(rawMaterials);
            // This is only reported. The shapes stay, and the mesh is built from the first one
            // whether or not it has triangles.
            if (!HasTriangles(shapes))
                Log::Write("Model file \"" + LogValue(path) + "\" holds no shape that can be drawn.");
        }
    }
    if (createMesh) CreateMeshData();
}

void ModelData::CreateMeshData() {
    // The old mesh deletes its GL objects here. The new one copies the streams, so it does not
    // depend on the shapes afterwards.
    delete mesh;
    mesh = new MeshData();
    mesh->BuildFromModel(this);
}

void ModelData::Clear() {
    shapes.clear();
    materials.clear();
    delete mesh;
    // ResourceManager takes a null mesh as one still to be made, and the destructor calls Clear
    // again, which must not delete twice.
    mesh = nullptr;
}
