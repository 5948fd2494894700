// The deck's and the headset's cable without a window: its layout and pins,
// its ribbon's rings, vertices, texture coordinates and normals, its frame
// and bob, and wires too short to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/Random.h"
#include "nature/DeckWire.h"
#include "nature/RopeTestSupport.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

glm::vec3 At(const std::vector<float>& stream, size_t i) {
    return glm::vec3(stream[i * 3], stream[i * 3 + 1], stream[i * 3 + 2]);
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-5f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

class DeckWireTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

// The deck's wire runs from its far end, where the entity sits, back to the
// body; the headset's from its origin out. Ten particles each, the last one
// at the end while its previous position is one step short of it, both
// ends pinned; gravity 1, no sway.
TEST_F(DeckWireTest, TheDecksAndTheHeadsetsWiresAreLaidOutAndPinned) {
    const struct {
        float length, connection;
        bool startAtOrigin;
        glm::vec3 entity, step, last;
    } wires[] = {
        {5.0f, 0.5f, false, {5, 0, 0}, {-0.5f, 0, 0}, {-5, 0, 0}},
        {20.0f, 2.0f, true, {0, 0, 0}, {2, 0, 0}, {20, 0, 0}},
    };
    for (const auto& w : wires) {
        DeckWire wire(w.length, w.connection, w.startAtOrigin);
        EXPECT_EQ(wire.position, w.entity);
        ASSERT_EQ(wire.particles.size(), 10u);
        for (size_t i = 0; i < 9; ++i) ExpectNear(wire.particles[i]->position, w.step * float(i), std::to_string(i));
        EXPECT_EQ(wire.particles[9]->position, w.last);
        ExpectNear(wire.particles[9]->previousPosition, w.step * 9.0f, "last, before");
        for (size_t i = 0; i < 10; ++i) {
            const bool end = i == 0 || i == 9;
            EXPECT_EQ(wire.particles[i]->pinnedX && wire.particles[i]->pinnedY && wire.particles[i]->pinnedZ, end);
        }
        EXPECT_EQ(wire.gravityMagnitude, 1.0f);
        EXPECT_EQ(wire.swayMagnitude, 0.0f);
        EXPECT_EQ(wire.thickness, 0.1f);
        EXPECT_TRUE(wire.bobEnabled);
        EXPECT_EQ(wire.bobClock, 0.0f);
    }
}

// Its model: room for 24 vertices per particle, and one index per ribbon
// vertex, 0 .. 191; the cross-section is the ribbon's four corners.
TEST_F(DeckWireTest, TheMeshHasOneIndexPerRibbonVertex) {
    DeckWire wire(5.0f, 0.5f, false);
    ASSERT_NE(wire.model, nullptr);
    MeshData* mesh = wire.model->mesh;
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->indices.size(), 192u);
    for (unsigned i = 0; i < 192; ++i) ASSERT_EQ(mesh->indices[i], i);
    auto uploads = UploadsByBuffer(gl.Take());
    ASSERT_GE(uploads[mesh->positionBuffer].size(), 2u);
    const Upload& room = uploads[mesh->positionBuffer][0];
    EXPECT_EQ(room.bytes, 10 * 24 * 12);
    EXPECT_FALSE(room.withData);
    EXPECT_EQ(room.usage, GLenum(GL_DYNAMIC_DRAW));
    ASSERT_EQ(uploads[mesh->indexBuffer].size(), 1u);
    EXPECT_EQ(uploads[mesh->indexBuffer][0].bytes, 192 * 4);
    EXPECT_EQ(uploads[mesh->indexBuffer][0].usage, GLenum(GL_STATIC_DRAW));
    ASSERT_EQ(wire.crossSection.size(), 4u);
    EXPECT_EQ(wire.crossSection[0], glm::vec4(-1.0f, -0.125f, 0.0f, 0.0f));
    EXPECT_EQ(wire.crossSection[2], glm::vec4(1.0f, 0.125f, 0.0f, 0.0f));
}

// Nine rings for ten particles, none at the last, so nothing is drawn
// between the last two; along -x the ribbon lies 2 wide along y and 0.25
// thick along z; each side's six vertices run P, Q, R, P, R, S with their
// texture coordinates, and each normal points away from its ring's centre.
TEST_F(DeckWireTest, TheRibbonLiesAcrossTheWireInItsOrder) {
    DeckWire wire(5.0f, 0.5f, false);
    ASSERT_EQ(wire.ringCentres.size(), 9u);
    ASSERT_EQ(wire.segmentDirections.size(), 9u);
    ExpectNear(wire.segmentDirections[0], glm::vec3(-1, 0, 0), "direction");
    const std::vector<float>& positions = wire.RibbonPositions();
    ASSERT_EQ(positions.size(), 192u * 3);
    ASSERT_EQ(wire.RibbonNormals().size(), 192u * 3);
    ASSERT_EQ(wire.RibbonTexCoords().size(), 192u * 2);
    for (size_t v = 0; v < 192; ++v) {
        const glm::vec3 p = At(positions, v);
        EXPECT_GE(p.x, -4.0f - 1e-5f) << v;
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f) << v;
        EXPECT_NEAR(std::fabs(p.z), 0.125f, 1e-5f) << v;
    }

    const glm::vec3 P(0, -1, -0.125f), Q(-0.5f, -1, -0.125f), R(-0.5f, 1, -0.125f), S(0, 1, -0.125f);
    const glm::vec3 order[6] = {P, Q, R, P, R, S};
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 6; ++c) {
        ExpectNear(At(positions, c), order[c], "vertex " + std::to_string(c));
        EXPECT_EQ(wire.RibbonTexCoords()[c * 2], uv[c][0]) << c;
        EXPECT_EQ(wire.RibbonTexCoords()[c * 2 + 1], uv[c][1]) << c;
        const glm::vec3 centre(c == 1 || c == 2 || c == 4 ? -0.5f : 0.0f, 0.0f, 0.0f);
        ExpectNear(At(wire.RibbonNormals(), c), glm::normalize(order[c] - centre), "normal " + std::to_string(c));
    }
    // The second side goes on round the ring: its P is the first side's S.
    ExpectNear(At(positions, 6), S, "next side");
}

// Exactly along +y a ring is only moved to its centre; along z, where the
// look-at has no side, it still gets a ring of numbers across the segment;
// two particles on one spot keep the ring before them.
TEST_F(DeckWireTest, RingsAlongYAlongZOrOfNoLengthAreDefined) {
    DeckWire wire(5.0f, 0.5f, false);
    for (size_t i = 0; i < wire.particles.size(); ++i) wire.particles[i]->position = glm::vec3(0, float(i), 0);
    wire.particles[1]->position = glm::vec3(0, 1, 0);
    wire.particles[2]->position = glm::vec3(0, 1, 1);   // segment 1 along +z
    wire.particles[3]->position = glm::vec3(0, 1, 0);   // segment 2 along -z
    wire.particles[4]->position = glm::vec3(0, 1, 0);   // segment 3 of no length
    wire.particles[5]->position = glm::vec3(0, 2, 0);
    wire.RebuildRibbon();
    ExpectNear(wire.segmentDirections[0], glm::vec3(0, 1, 0), "along y");
    ExpectNear(wire.segmentDirections[3], wire.segmentDirections[2], "no length");
    EXPECT_TRUE(AllFinite(wire.RibbonPositions()));
    EXPECT_TRUE(AllFinite(wire.RibbonNormals()));
    // Ring 0, unturned: the cross-section round (0, 0, 0), as P of side 0.
    ExpectNear(At(wire.RibbonPositions(), 0), glm::vec3(-1.0f, -0.125f, 0.0f), "unturned");
    // Ring 1, along +z: its corners lie across z at the centre's height.
    for (int c : {1, 2, 4}) EXPECT_NEAR(At(wire.RibbonPositions(), c).z, 0.0f, 1e-6f) << c;
}

// The rope's frame, then the lit material, the ribbon of this frame's
// particles, and the bob for the next: particle 0 at 0.25 sin of the time
// summed. No random number is drawn; the three streams go up each frame.
TEST_F(DeckWireTest, AFrameRebuildsTheRibbonAndBobsTheFirstParticle) {
    static int drawn;
    SetRandomSource([] { return ++drawn, 0; });
    DeckWire wire(5.0f, 0.5f, false);
    drawn = 0;
    gl.Take();
    float sum = 0.0f, bobbed = 0.0f;
    for (float dt : {0.5f, 0.25f, 1.0f, 0.016f}) {
        wire.material.SetUnlit(true);
        wire.Update(dt);
        EXPECT_FALSE(wire.material.unlit);
        // The ribbon was made before this frame's bob.
        EXPECT_NEAR(wire.ringCentres[0].y, bobbed, 1e-6f);
        sum += dt;
        bobbed = 0.25f * std::sin(sum);
        EXPECT_NEAR(wire.particles[0]->position.y, bobbed, 1e-6f);
        EXPECT_NEAR(wire.bobClock, sum, 1e-6f);
    }
    SetRandomSource(nullptr);
    EXPECT_EQ(drawn, 0);
    MeshData* mesh = wire.model->mesh;
    auto uploads = UploadsByBuffer(gl.Take());
    for (GLuint buffer : {mesh->positionBuffer, mesh->normalBuffer, mesh->texCoordBuffer}) {
        ASSERT_EQ(uploads[buffer].size(), 4u) << buffer;
        EXPECT_EQ(uploads[buffer][0].usage, GLenum(GL_STATIC_DRAW));
    }
    EXPECT_EQ(uploads[mesh->positionBuffer][0].bytes, 192 * 12);
    EXPECT_EQ(uploads[mesh->texCoordBuffer][0].bytes, 192 * 8);
    EXPECT_TRUE(uploads[mesh->indexBuffer].empty());
    // The rest of the wire follows through the relaxation.
    EXPECT_NE(wire.particles[1]->position.y, 0.0f);

    DeckWire still(20.0f, 2.0f, true);
    still.bobEnabled = false;
    for (int frame = 0; frame < 30; ++frame) still.Update(0.1f);
    EXPECT_EQ(still.particles[0]->position, glm::vec3(0.0f));
}

// A wire without a length or a connection length has no particles and
// draws nothing; one of too many particles is cut; odd frame times leave
// every stream numbers.
TEST_F(DeckWireTest, WiresTooShortToDrawAndOddFramesStaySafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float length, connection;
        size_t particles;
        const char* logged;
    } cases[] = {
        {0.0f, 0.5f, 0, "A deck wire of length 0 in pieces of 0.5 has no particles; it draws nothing."},
        {5.0f, 0.0f, 0, "A deck wire of length 5 in pieces of 0 has no particles; it draws nothing."},
        {-5.0f, 0.5f, 0, "A deck wire of length -5 in pieces of 0.5 has no particles; it draws nothing."},
        {nan, 0.5f, 0, "A deck wire of length nan in pieces of 0.5 has no particles; it draws nothing."},
        {0.4f, 0.5f, 1, nullptr},
        {1.0f, 0.5f, 2, nullptr},
        {1e9f, 0.5f, 1024, "A deck wire of length 1e+09 in pieces of 0.5 would have too many particles; it has 1024."},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        DeckWire wire(c.length, c.connection, false);
        EXPECT_EQ(wire.particles.size(), c.particles) << c.length << " " << c.connection;
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text();
        }
        const size_t segments = c.particles > 2 ? c.particles - 2 : 0;
        EXPECT_EQ(wire.model->mesh->indices.size(), segments * 24);
        EXPECT_EQ(wire.RibbonPositions().size(), segments * 24 * 3);
        for (float dt : {0.016f, 0.0f, -2.0f, nan, 1e30f}) wire.Update(dt);
        EXPECT_TRUE(AllFinite(wire.RibbonPositions()) && AllFinite(wire.RibbonNormals())) << c.length;
        EXPECT_TRUE(std::isfinite(wire.bobClock));
    }
}

}  // namespace
