// The cloth without a window: its grid, pins and relaxation, its mesh
// streams and what it uploads, its frame, and grids it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/Random.h"
#include "nature/Cloth.h"
#include "nature/RopeTestSupport.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const GLenum kStatic = GL_STATIC_DRAW;

// Counts the virtual steps a subclass would replace.
class CountingCloth : public Cloth {
public:
    void CreateParticles() override {
        ++created;
        Cloth::CreateParticles();
    }
    void BuildMesh() override {
        ++built;
        Cloth::BuildMesh();
    }
    int created = 0, built = 0;
};

glm::vec3 At(const std::vector<float>& stream, size_t i) {
    return glm::vec3(stream[i * 3], stream[i * 3 + 1], stream[i * 3 + 2]);
}

class ClothTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

TEST_F(ClothTest, ANewClothIsAnEmptyHalfClearUnlitRope) {
    Cloth cloth;
    EXPECT_EQ(cloth.material.color.r + cloth.material.color.g + cloth.material.color.b, 3.0f);
    EXPECT_EQ(cloth.material.color.a, 0.5f);
    EXPECT_EQ(cloth.width, 0u);
    EXPECT_EQ(cloth.height, 0u);
    EXPECT_TRUE(cloth.particles.empty());
    EXPECT_FALSE(cloth.useZLimit);
    EXPECT_TRUE(cloth.material.unlit);
    EXPECT_EQ(cloth.model, nullptr);
}

// 45 particles over 2.0 to the right and 1.0 down, row by row; only the
// four corners pinned, on every axis. The grid and mesh are made through
// the virtual table, so a subclass's own run.
TEST_F(ClothTest, TheDefaultGridHangsFromItsFourCorners) {
    CountingCloth cloth;
    cloth.SetParameters(0.005f, 9, 5, 0.001f, 0.1f);
    EXPECT_EQ(cloth.created, 1);
    EXPECT_EQ(cloth.built, 1);
    EXPECT_EQ(cloth.swayMagnitude, 0.005f);
    EXPECT_EQ(cloth.swayTurnSpeed, 0.001f);
    EXPECT_EQ(cloth.gravityMagnitude, 0.1f);
    ASSERT_EQ(cloth.particles.size(), 45u);
    for (size_t i = 0; i < 45; ++i) {
        const RopeParticle& p = *cloth.particles[i];
        EXPECT_EQ(p.position, glm::vec3(0.25f * (i % 9), -0.25f * (i / 9), 0.0f)) << i;
        EXPECT_EQ(p.previousPosition, p.position) << i;
        const bool corner = i == 0 || i == 8 || i == 36 || i == 44;
        EXPECT_EQ(p.pinnedX, corner) << i;
        EXPECT_EQ(p.pinnedY, corner) << i;
        EXPECT_EQ(p.pinnedZ, corner) << i;
    }
    EXPECT_EQ(cloth.particles[44]->position, glm::vec3(2.0f, -1.0f, 0.0f));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// The quick inverse square root measures 0.25 as 0.25042, so a net at rest
// length is corrected only by that error: no particle moves by a
// thousandth of its spacing, the corners not at all, and no correction is
// left behind.
TEST_F(ClothTest, NeighboursAtRestLengthGetNoCorrectionBeyondTheQuickRootsError) {
    Cloth cloth;
    cloth.SetParameters(0.0f, 9, 5, 0.0f, 0.0f);
    cloth.RelaxConstraints(0.016f);
    for (size_t i = 0; i < cloth.particles.size(); ++i) {
        const glm::vec3 rest(0.25f * (i % 9), -0.25f * (i / 9), 0.0f);
        EXPECT_LT(glm::length(cloth.particles[i]->position - rest), 0.25f * 1e-2f) << i;
        EXPECT_EQ(cloth.particles[i]->correction, glm::vec3(0.0f));
    }
    for (size_t corner : {0, 8, 36, 44})
        EXPECT_EQ(cloth.particles[corner]->position, glm::vec3(0.25f * (corner % 9), -0.25f * (corner / 9), 0.0f));
}

// Two particles 1 apart, (0, 0, 0) and (0.6, 0.8, 0), relaxed to 0.25 with
// their pins per axis: a free pair shares the move, one pinned particle
// leaves all of it to the other on that axis, a pair pinned on an axis is
// not moved on it at all.
TEST_F(ClothTest, PinsDecideWhoMovesOnEachAxis) {
    struct Case {
        const char* name;
        bool pins[2][3];
        glm::vec3 first, second;
    } cases[] = {
        {"free", {{false, false, false}, {false, false, false}}, {0.225f, 0.3f, 0}, {0.375f, 0.5f, 0}},
        {"first pinned", {{true, true, true}, {false, false, false}}, {0, 0, 0}, {0.15f, 0.2f, 0}},
        {"second pinned", {{false, false, false}, {true, true, true}}, {0.45f, 0.6f, 0}, {0.6f, 0.8f, 0}},
        {"first pinned on x", {{true, false, false}, {false, false, false}}, {0, 0.3f, 0}, {0.15f, 0.5f, 0}},
        {"both pinned on x", {{true, false, false}, {true, false, false}}, {0, 0.3988f, 0}, {0.6f, 0.4012f, 0}},
        {"both pinned", {{true, true, true}, {true, true, true}}, {0, 0, 0}, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        Cloth cloth;
        // As a subclass may: its own sides, then the layout.
        cloth.width = 2;
        cloth.height = 1;
        cloth.CreateParticles();
        ASSERT_EQ(cloth.particles.size(), 2u);
        cloth.particles[1]->position = glm::vec3(0.6f, 0.8f, 0.0f);
        for (int p = 0; p < 2; ++p) {
            cloth.particles[p]->pinnedX = c.pins[p][0];
            cloth.particles[p]->pinnedY = c.pins[p][1];
            cloth.particles[p]->pinnedZ = c.pins[p][2];
        }
        cloth.RelaxConstraints(0.016f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(cloth.particles[0]->position[axis], c.first[axis], 5e-3f) << c.name << " axis " << axis;
            EXPECT_NEAR(cloth.particles[1]->position[axis], c.second[axis], 5e-3f) << c.name << " axis " << axis;
        }
    }
}

// One vertex per particle textured across the grid, each cell split along
// its top-right to bottom-left diagonal.
TEST_F(ClothTest, TheGridStreamsFollowTheirRules) {
    const std::vector<float> uv = Cloth::GridTexCoords(9, 5);
    ASSERT_EQ(uv.size(), 90u);
    const struct {
        size_t i;
        float u, v;
    } corners[] = {{0, 0, 1}, {8, 1, 1}, {36, 0, 0}, {44, 1, 0}, {10, 0.125f, 0.75f}};
    for (const auto& c : corners) {
        EXPECT_FLOAT_EQ(uv[c.i * 2], c.u) << c.i;
        EXPECT_FLOAT_EQ(uv[c.i * 2 + 1], c.v) << c.i;
    }

    const std::vector<unsigned int> indices = Cloth::GridIndices(9, 5);
    ASSERT_EQ(indices.size(), 192u);
    EXPECT_EQ(std::vector<unsigned int>(indices.begin(), indices.begin() + 9),
              (std::vector<unsigned int>{0, 9, 1, 1, 10, 2, 1, 9, 10}));
    std::set<std::set<unsigned int>> triangles;
    for (size_t t = 0; t < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) EXPECT_LT(indices[t + k], 45u);
        triangles.insert({indices[t], indices[t + 1], indices[t + 2]});
    }
    EXPECT_EQ(triangles.size(), 64u);
    // The diagonal of the cell under particles 0 and 1 runs from 1 to 9.
    EXPECT_TRUE(triangles.count({0, 1, 9}) && triangles.count({1, 9, 10}));
    EXPECT_FALSE(triangles.count({0, 1, 10}));
}

// Built: four static uploads whose copies the mesh keeps. Each frame:
// positions and unnormalised normals again, (0, 0, 0.0625) on the flat net,
// while the copies keep what the build gave them.
TEST_F(ClothTest, TheMeshIsBuiltOnceAndItsPositionsAndNormalsFollowEachFrame) {
    Cloth cloth;
    cloth.SetParameters(0.0f, 9, 5, 0.0f, 0.0f);
    ASSERT_NE(cloth.model, nullptr);
    MeshData* mesh = cloth.model->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(cloth.ownsModelCopy);
    EXPECT_EQ(mesh->indices, Cloth::GridIndices(9, 5));
    EXPECT_EQ(mesh->texCoords, Cloth::GridTexCoords(9, 5));
    EXPECT_EQ(At(mesh->positions, 10), glm::vec3(1.0f / 9.0f, 0.2f, 0.0f));
    EXPECT_EQ(At(mesh->normals, 10), glm::vec3(0.0f, 1.0f, 0.0f));
    auto built = UploadsByBuffer(gl.Take());
    for (GLuint buffer : {mesh->positionBuffer, mesh->texCoordBuffer, mesh->normalBuffer, mesh->indexBuffer}) {
        ASSERT_EQ(built[buffer].size(), 1u) << buffer;
        EXPECT_EQ(built[buffer][0].usage, kStatic);
    }
    EXPECT_EQ(built[mesh->indexBuffer][0].bytes, 192 * 4);

    std::vector<float> normals;
    cloth.GridNormals(normals);
    for (size_t i = 0; i < 45; ++i) EXPECT_EQ(At(normals, i), glm::vec3(0.0f, 0.0f, 0.0625f)) << i;

    const std::vector<float> keptPositions = mesh->positions, keptNormals = mesh->normals;
    cloth.UpdateMesh(0.016f);
    auto frame = UploadsByBuffer(gl.Take());
    for (GLuint buffer : {mesh->positionBuffer, mesh->normalBuffer}) {
        ASSERT_EQ(frame[buffer].size(), 1u) << buffer;
        EXPECT_EQ(frame[buffer][0].bytes, 45 * 12);
        EXPECT_EQ(frame[buffer][0].usage, kStatic);
    }
    EXPECT_TRUE(frame[mesh->texCoordBuffer].empty());
    EXPECT_TRUE(frame[mesh->indexBuffer].empty());
    EXPECT_EQ(mesh->positions, keptPositions);
    EXPECT_EQ(mesh->normals, keptNormals);

    // A corner lifted towards the viewer tilts its neighbours' normals.
    cloth.particles[10]->position.z = 0.25f;
    cloth.GridNormals(normals);
    EXPECT_NE(At(normals, 1), glm::vec3(0.0f, 0.0f, 0.0625f));
}

// Without sway the net moves under gravity and its springs only: no random
// number is drawn, the corners stay, the middle sags and stays a number.
TEST_F(ClothTest, WithoutSwayOnlyGravityMovesTheNet) {
    static int drawn;
    drawn = 0;
    SetRandomSource([] { return ++drawn, 0; });
    Cloth cloth;
    drawn = 0;
    cloth.SetParameters(0.0f, 9, 5, 0.001f, 0.1f);
    for (int frame = 0; frame < 120; ++frame) cloth.Update(0.016f);
    SetRandomSource(nullptr);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(cloth.particles[44]->position, glm::vec3(2.0f, -1.0f, 0.0f));
    EXPECT_LT(cloth.particles[22]->position.y, -0.5f);
    EXPECT_NEAR(cloth.particles[22]->position.x, 1.0f, 0.05f);  // left and right pull nearly alike
    EXPECT_EQ(cloth.particles[22]->position.z, 0.0f);
}

// A second call replaces the grid and its mesh instead of adding a second.
TEST_F(ClothTest, SettingTheParametersAgainReplacesTheGrid) {
    Cloth cloth;
    cloth.SetParameters(0.0f, 12, 5, 0.0f, 0.1f);
    cloth.SetParameters(0.0f, 9, 5, 0.0f, 0.1f);
    ASSERT_EQ(cloth.particles.size(), 45u);
    EXPECT_EQ(cloth.model->mesh->indices.size(), 192u);
    EXPECT_EQ(cloth.particles[8]->pinnedX, true);
    cloth.Update(0.016f);
}

// A side of 0 would pin particle width - 1 with an unsigned wrap, a side of
// 1 divides by zero in the texture coordinates, and a negative file value
// wraps to a huge grid: each side is kept within 2 .. 256, logged, and the
// grid, its mesh and a frame of it stay in range and numbers.
TEST_F(ClothTest, SidesOutsideTwoToTwoFiftySixAreBroughtWithin) {
    const struct {
        unsigned width, height, keptWidth, keptHeight;
        const char* logged;
    } cases[] = {
        {0, 5, 2, 5, "A cloth's width 0 is outside 2 to 256; it is made 2."},
        {9, 0, 9, 2, "A cloth's height 0 is outside 2 to 256; it is made 2."},
        {1, 1, 2, 2, "A cloth's width 1 is outside 2 to 256; it is made 2."},
        {static_cast<unsigned>(-3), 5, 256, 5, "A cloth's width 4294967293 is outside 2 to 256; it is made 256."},
        {2, 257, 2, 256, "A cloth's height 257 is outside 2 to 256; it is made 256."},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        Cloth cloth;
        cloth.SetParameters(0.005f, c.width, c.height, 0.001f, 0.1f);
        EXPECT_EQ(cloth.width, c.keptWidth) << c.logged;
        EXPECT_EQ(cloth.height, c.keptHeight) << c.logged;
        ASSERT_EQ(cloth.particles.size(), size_t(c.keptWidth) * c.keptHeight);
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text();
        EXPECT_TRUE(AllFinite(cloth.model->mesh->texCoords)) << c.logged;
        for (size_t corner : {size_t(0), size_t(c.keptWidth - 1), cloth.particles.size() - 1})
            EXPECT_TRUE(cloth.particles[corner]->pinnedY) << c.logged << " corner " << corner;
        cloth.Update(0.016f);
        std::vector<float> normals;
        cloth.GridNormals(normals);
        EXPECT_TRUE(AllFinite(normals)) << c.logged;
    }
}

// A subclass that sets a grid of one row or column itself still relaxes
// and draws numbers; one without particles does nothing at all.
TEST_F(ClothTest, ThinOrEmptyGridsOfSubclassesStayNumbers) {
    for (unsigned w : {0u, 1u, 5u}) {
        Cloth cloth;
        cloth.width = w;
        cloth.height = w == 5 ? 1 : 3;
        cloth.CreateParticles();
        cloth.BuildMesh();
        for (int frame = 0; frame < 10; ++frame) cloth.Update(0.016f);
        EXPECT_TRUE(AllFinite(cloth.model->mesh->texCoords)) << w;
        std::vector<float> positions, normals;
        cloth.GridPositions(positions);
        cloth.GridNormals(normals);
        EXPECT_TRUE(AllFinite(positions) && AllFinite(normals)) << w;
    }
}

// Frame times of NaN, below 0 or huge: no NaN reaches the uploads.
TEST_F(ClothTest, UnusableFrameTimesUploadNoNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Cloth cloth;
    cloth.SetParameters(0.005f, 9, 5, 0.001f, 0.1f);
    for (float dt : {0.0f, -1.0f, nan, 1e30f, std::numeric_limits<float>::infinity()})
        for (int frame = 0; frame < 50; ++frame) cloth.Update(dt);
    std::vector<float> positions, normals;
    cloth.GridPositions(positions);
    cloth.GridNormals(normals);
    EXPECT_TRUE(AllFinite(positions));
    EXPECT_TRUE(AllFinite(normals));
}

}  // namespace
