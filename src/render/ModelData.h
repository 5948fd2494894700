#pragma once
#include <tiny_obj_loader.h>

#include <string>
#include <vector>

class MeshData;

// One shape's own vertex streams as the model keeps them: every distinct
// combination of position, normal and texture coordinate the faces use is
// one vertex, numbered in the order the faces first use it, and shared by
// the triangles that use it again.
struct ObjMesh {
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> normals;    // 3 per vertex; empty when the shape gives none
    std::vector<float> texcoords;  // 2 per vertex (u, v); empty when the shape gives none
    std::vector<unsigned int> indices;  // 3 per triangle
    std::vector<int> material_ids;      // one per triangle, -1 for none
};

struct ObjShape {
    std::string name;
    ObjMesh mesh;
};

// One OBJ model: its shapes and materials, and the GPU mesh of its first
// shape. Loading reads the file only and may run on the resource worker;
// the mesh is made on the main thread.
class ModelData {
public:
    ModelData() = default;
    virtual ~ModelData();
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    // Parses the file (MTL files are found by the names the OBJ gives,
    // relative to the working directory). A file that cannot be read, or
    // whose faces name vertices that do not exist or whose numbers are not
    // finite, is logged and leaves the model without shapes; so does
    // nothing else. A missing MTL file is logged and the model loads
    // without its materials.
    void Load(bool createMesh, const std::string& path);
    // Replaces the mesh by one built from the first shape (main thread).
    void CreateMeshData();
    void Clear();

    std::string name;
    std::vector<ObjShape> shapes;
    std::vector<tinyobj::material_t> materials;
    MeshData* mesh = nullptr;  // owned
};
