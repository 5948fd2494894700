#pragma once
// A model shared by the scene's GL tests.
#include <memory>

#include "render/MeshData.h"
#include "render/ModelData.h"

// A flat rectangle in the x-y plane facing the camera at the origin (which
// looks along +z), with both windings so culling never hides it.
inline std::unique_ptr<ModelData> MakeQuad(float halfWidth, float halfHeight) {
    auto model = std::make_unique<ModelData>();
    model->name = "testQuad";
    ObjShape shape;
    shape.mesh.positions = {-halfWidth, -halfHeight, 0, halfWidth, -halfHeight, 0,
                            halfWidth,  halfHeight,  0, -halfWidth, halfHeight, 0};
    shape.mesh.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    shape.mesh.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    shape.mesh.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    model->shapes.push_back(shape);
    model->CreateMeshData();
    return model;
}
