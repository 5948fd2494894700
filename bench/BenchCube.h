#pragma once
// A cube of 12 triangles, like most small props, for the benchmarks that
// draw.
#include <memory>

#include "render/MeshData.h"
#include "render/ModelData.h"

inline std::unique_ptr<ModelData> MakeBenchCube() {
    ObjMesh cube;
    cube.positions = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
    cube.normals = cube.positions;
    cube.indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                    2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    auto model = std::make_unique<ModelData>();
    model->name = "cube";
    model->mesh = new MeshData();
    model->mesh->SetFromShape(cube);
    return model;
}
