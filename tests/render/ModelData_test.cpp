#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/RenderFixtures.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

namespace {

using Floats = std::vector<float>;
using Indices = std::vector<unsigned int>;

class ModelLoadTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        WriteWholeFile(dir.File(name), text);
        return dir.File(name);
    }
    TempDir dir;
    LogCapture log;
};

// Two quads sharing an edge, then a second shape. Vertices are numbered by
// their first use, and a (position, normal, uv) combination used again is
// the same vertex.
TEST_F(ModelLoadTest, ShapesKeepTheirOwnSharedVerticesInFirstUseOrder) {
    const std::string path = Write("two.obj",
                                   "o first\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\n"
                                   "vn 0 0 1\n"
                                   "f 1/1/1 2/2/1 3/3/1\n"
                                   "f 1/1/1 3/3/1 4/3/1\n"
                                   "f 2/2/1 5/1/1 3/3/1\n"
                                   "o second\n"
                                   "f 3 4 5\n");
    ModelData model;
    model.Load(false, path);
    ASSERT_EQ(model.shapes.size(), 2u);
    const ObjMesh& first = model.shapes[0].mesh;
    EXPECT_EQ(model.shapes[0].name, "first");
    EXPECT_EQ(first.positions, (Floats{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0}));
    EXPECT_EQ(first.texcoords, (Floats{0, 0, 1, 0, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(first.normals.size(), 15u);
    EXPECT_EQ(first.indices, (Indices{0, 1, 2, 0, 2, 3, 1, 4, 2}));
    EXPECT_EQ(first.material_ids, (std::vector<int>{-1, -1, -1}));

    const ObjMesh& second = model.shapes[1].mesh;
    EXPECT_EQ(second.positions, (Floats{1, 1, 0, 0, 1, 0, 2, 0, 0}));
    EXPECT_TRUE(second.normals.empty());
    EXPECT_TRUE(second.texcoords.empty());
    EXPECT_EQ(second.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(model.mesh, nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ModelLoadTest, BadFilesAreLoggedAndLeaveAModelWithoutShapes) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* logged;
    };
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";
    const Case cases[] = {
        {"missing file", "", "Could not read model file"},
        {"index past the end", square + "f 1 2 4\n", "face index out of range"},
        {"relative index before the start", square + "f -1 -2 -5\n", "face index out of range"},
        {"normal index past the end", square + "vn 0 0 1\nf 1//1 2//1 3//2\n", "face index out of range"},
        {"uv index past the end", square + "vt 0 0\nf 1/1 2/2 3/1\n", "face index out of range"},
        // The loader reads "nan" as 0; overflowing numbers are what reach us.
        {"infinite position", "v 0 0 0\nv 1e999 0 0\nv 1 1 0\nf 1 2 3\n", "not a finite number"},
        {"infinite normal", square + "vn 0 -1e999 0\nf 1//1 2//1 3//1\n", "not a finite number"},
        {"face index zero", square + "f 0 1 2\n", "Could not read model file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.File("bad" + std::to_string(n++) + ".obj");
        if (!c.text.empty()) WriteWholeFile(path, c.text);
        ModelData model;
        model.Load(false, path);
        EXPECT_TRUE(model.shapes.empty()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << ":\n" << log.Text();
        EXPECT_TRUE(log.Contains(path)) << c.what;
    }
}

// A damaged file the loader reads without an error must not pass unnoticed.
TEST_F(ModelLoadTest, AFileWithNothingToDrawIsLogged) {
    const std::string cases[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),  // not a model at all
        "# only a comment\n",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\n",                    // points, no faces
        "v 0 0 0\nv 1 0 0\nf 1 2\n",                       // a face of two corners
    };
    int n = 0;
    for (const std::string& text : cases) {
        const std::string path = Write("empty" + std::to_string(n++) + ".obj", text);
        ModelData model;
        model.Load(false, path);
        EXPECT_TRUE(log.Contains("Model file \"" + path + "\" holds no shape that can be drawn.")) << log.Text();
    }
    ModelData good;
    good.Load(false, Write("good.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n"));
    EXPECT_FALSE(log.Contains("good.obj"));
}

TEST_F(ModelLoadTest, AMissingMaterialFileIsLoggedAndTheShapesStay) {
    const std::string path = Write("lib.obj",
                                   "mtllib no_such_library.mtl\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
                                   "usemtl red\n"
                                   "f 1 2 3\n");
    ModelData model;
    model.Load(false, path);
    ASSERT_EQ(model.shapes.size(), 1u);
    EXPECT_TRUE(model.materials.empty());
    EXPECT_TRUE(log.Contains("no_such_library.mtl")) << log.Text();
}

// MTL files are looked up by the name the OBJ gives, from the working
// directory.
TEST_F(ModelLoadTest, MaterialFilesResolveAgainstTheWorkingDirectory) {
    Write("paint.mtl", "newmtl red\nKd 1 0 0\n");
    const std::string path = Write("painted.obj", "mtllib paint.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n");
    ScopedWorkingDirectory cwd(dir.Path());
    ModelData model;
    model.Load(false, "painted.obj");
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].name, "red");
    ASSERT_EQ(model.shapes.size(), 1u);
    EXPECT_EQ(model.shapes[0].mesh.material_ids, std::vector<int>{0});
}

class MeshTest : public ::testing::Test {
protected:
    static ObjShape Shape(Floats positions, Floats texcoords, Floats normals, Indices indices) {
        ObjShape shape;
        shape.mesh.positions = std::move(positions);
        shape.mesh.texcoords = std::move(texcoords);
        shape.mesh.normals = std::move(normals);
        shape.mesh.indices = std::move(indices);
        return shape;
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(MeshTest, TheMeshHoldsTheFirstShapeAndItsExtent) {
    ModelData model;
    // A side-2 cube's corner and its opposite: extent 1. The second shape
    // reaches 5 but never gets to the GPU.
    model.shapes.push_back(Shape({-1, -1, -1, 1, 1, 1, 1, -1, 0.5f}, {}, {}, {0, 1, 2}));
    model.shapes.push_back(Shape({5, 0, 0, 0, 5, 0, 0, 0, 5}, {}, {}, {0, 1, 2}));
    model.CreateMeshData();
    ASSERT_NE(model.mesh, nullptr);
    EXPECT_FLOAT_EQ(model.mesh->extent, 1.0f);
    EXPECT_EQ(model.mesh->positions, model.shapes[0].mesh.positions);
    EXPECT_EQ(model.mesh->indices, model.shapes[0].mesh.indices);
    const auto calls = gl.Take();
    // Positions and indices only: the shape has no normals or uvs.
    EXPECT_EQ(Count(calls, "BufferData(34962"), 1u);
    EXPECT_EQ(Count(calls, "BufferData(34963"), 1u);
    EXPECT_NE(model.mesh->texCoordBuffer, 0u);
    EXPECT_NE(model.mesh->normalBuffer, 0u);

    // Recreating the mesh deletes the old one's GL objects first.
    model.CreateMeshData();
    EXPECT_EQ(Count(gl.Take(), "DeleteBuffers"), 5u);
}

TEST_F(MeshTest, AModelWithoutShapesGivesAnEmptyMesh) {
    ModelData model;
    model.CreateMeshData();
    ASSERT_NE(model.mesh, nullptr);
    EXPECT_TRUE(model.mesh->indices.empty());
    EXPECT_EQ(model.mesh->extent, 0.0f);
    MeshData mesh;
    mesh.BuildFromModel(nullptr);
    EXPECT_EQ(mesh.vertexArray, 0u);
}

TEST_F(MeshTest, CreateBuffersMakesEachNameOnce) {
    MeshData mesh;
    mesh.CreateBuffers();
    mesh.CreateBuffers();
    const auto calls = gl.Take();
    EXPECT_EQ(Count(calls, "GenVertexArrays"), 1u);
    EXPECT_EQ(Count(calls, "GenBuffers"), 5u);
}

TEST_F(MeshTest, AShapeIndexingPastItsVerticesUploadsNothing) {
    MeshData mesh;
    mesh.SetFromShape(Shape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {}, {0, 1, 3}).mesh);
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_EQ(Count(gl.Take(), "BufferData"), 0u);
    EXPECT_TRUE(log.Contains("inconsistent"));
}

// A quad of four shared vertices whose index list does not number them in
// order, plus a degenerate triangle: every vertex still gets exactly one
// tangent, the one of the triangles around it.
TEST_F(MeshTest, TangentsAreOnePerVertexWhateverTheIndexOrder) {
    MeshData mesh;
    mesh.CreateBuffers();
    mesh.positions = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 5, 5, 5};
    mesh.texCoords = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
    mesh.indices = {2, 3, 0, 0, 1, 2, 4, 4, 4};
    gl.Take();
    mesh.GenerateTangents();
    ASSERT_EQ(mesh.tangents.size(), 5u * 4u);
    for (int v = 0; v < 4; ++v) {
        // The tangent follows u along the surface (x here); its sense is the
        // one the shaders were written for (e2 dv1 - e1 dv2).
        EXPECT_NEAR(std::fabs(mesh.tangents[4 * v]), 1.0f, 1e-6) << v;
        EXPECT_NEAR(mesh.tangents[4 * v + 1], 0.0f, 1e-6) << v;
        EXPECT_NEAR(mesh.tangents[4 * v + 2], 0.0f, 1e-6) << v;
        EXPECT_EQ(mesh.tangents[4 * v], mesh.tangents[0]) << v;
    }
    // The vertex used only by the degenerate triangle still has a unit tangent.
    EXPECT_FLOAT_EQ(mesh.tangents[16] * mesh.tangents[16] + mesh.tangents[17] * mesh.tangents[17] +
                        mesh.tangents[18] * mesh.tangents[18],
                    1.0f);
    const auto calls = gl.Take();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "BufferData(34962, 80, ptr, 35044)") != calls.end());
}

TEST_F(MeshTest, TangentsNeedUvsAndIndicesThatFitTheVertices) {
    struct Case {
        const char* what;
        Floats texCoords;
        Indices indices;
    };
    const Case cases[] = {
        {"no uvs", {}, {0, 1, 2}},
        {"no indices", {0, 0, 1, 0, 0, 1}, {}},
        {"index past the vertices", {0, 0, 1, 0, 0, 1}, {0, 1, 3}},
        {"too few uvs", {0, 0, 1, 0}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        MeshData mesh;
        mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        mesh.texCoords = c.texCoords;
        mesh.indices = c.indices;
        gl.Take();
        mesh.GenerateTangents();
        EXPECT_TRUE(mesh.tangents.empty()) << c.what;
        EXPECT_TRUE(gl.Take().empty()) << c.what;
    }
    EXPECT_TRUE(log.Contains("Tangent generation error! ")) << log.Text();
    EXPECT_TRUE(log.Contains(" tangents not generated."));
}

}  // namespace
