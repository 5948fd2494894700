// The windsock without a window: its mouth ring and taper, the links that
// wrap its rows into a tube, its mesh with the turned-round ends, and its
// record.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "nature/RopeTestSupport.h"
#include "nature/Windsock.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const unsigned W = Windsock::kColumns, H = Windsock::kRows, N = W * H;

glm::vec3 At(const std::vector<float>& stream, size_t i) {
    return glm::vec3(stream[i * 3], stream[i * 3 + 1], stream[i * 3 + 2]);
}

class WindsockTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

// 14 x 9 particles on the flat grid, but the first of every row on a ring
// of radius 0.3655 whose neighbours are exactly 0.25 apart, pinned; nothing
// else pinned. The breeze and gravity are the sock's own.
TEST_F(WindsockTest, ConfiguredTheMouthIsARingOfPinnedParticles) {
    Windsock sock;
    sock.Configure();
    EXPECT_EQ(sock.GetTypeName(), "WINDSOCK");
    EXPECT_EQ(sock.width, 14u);
    EXPECT_EQ(sock.height, 9u);
    EXPECT_FLOAT_EQ(sock.gravityMagnitude, 0.25f);
    EXPECT_FLOAT_EQ(sock.swayMagnitude, 0.035f);
    EXPECT_FLOAT_EQ(sock.swayTurnSpeed, 0.00001f);
    EXPECT_EQ(sock.material.color.a, 0.5f);
    EXPECT_TRUE(sock.material.unlit);
    EXPECT_NEAR(Windsock::MouthRadius(9), 0.3655, 1e-4);
    ASSERT_EQ(sock.particles.size(), size_t(N));
    for (unsigned i = 0; i < N; ++i) {
        const RopeParticle& p = *sock.particles[i];
        const unsigned row = i / W, col = i % W;
        const bool mouth = col == 0;
        EXPECT_EQ(p.pinnedX && p.pinnedY && p.pinnedZ, mouth) << i;
        EXPECT_EQ(p.pinnedX || p.pinnedY || p.pinnedZ, mouth) << i;
        if (!mouth) {
            EXPECT_EQ(p.position, glm::vec3(0.25f * col, -0.25f * row, 0.0f)) << i;
            continue;
        }
        EXPECT_EQ(p.position.x, 0.0f);
        EXPECT_NEAR(glm::length(p.position), 0.3655f, 1e-4f) << i;
        const glm::vec3 next = sock.particles[((row + 1) % H) * W]->position;
        EXPECT_NEAR(glm::distance(p.position, next), 0.25f, 1e-5f) << i;
        // The previous position keeps the grid's place: pinned, it is never
        // stepped from.
        EXPECT_EQ(p.previousPosition, glm::vec3(0.0f, -0.25f * row, 0.0f)) << i;
    }
}

TEST_F(WindsockTest, LinksShortenTowardTheTail) {
    const struct {
        unsigned column;
        float rest;
    } cases[] = {{0, 0.25f}, {7, 0.175f}, {13, 0.25f - 13.0f / 14.0f * 0.15f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Windsock::RestLength(c.column, 14), c.rest) << c.column;
    EXPECT_NEAR(Windsock::RestLength(13, 14), 0.111f, 1e-3f);
}

// The flat grid is pulled into a tube: the first and last rows, 2 apart
// on the grid, are linked round, and within a few hundred frames they meet
// at about a link's length everywhere along the sock, while the mouth stays
// where it was put. A tail that did not wrap would hang 2 apart.
TEST_F(WindsockTest, TheRowsWrapIntoATubeAndTheMouthNeverMoves) {
    Windsock sock;
    sock.Configure();
    std::vector<glm::vec3> mouth;
    for (unsigned k = 0; k < H; ++k) mouth.push_back(sock.particles[k * W]->position);
    for (int frame = 0; frame < 400; ++frame) sock.Update(1.0f / 60.0f);
    for (unsigned k = 0; k < H; ++k) EXPECT_EQ(sock.particles[k * W]->position, mouth[k]) << k;
    for (unsigned col = 1; col < W; ++col) {
        const float across =
            glm::distance(sock.particles[col]->position, sock.particles[(H - 1) * W + col]->position);
        EXPECT_LT(across, 0.4f) << "column " << col;
    }
    for (const RopeParticle* p : sock.particles) ASSERT_TRUE(std::isfinite(glm::length(p->position)));
}

// A link shorter than its rest length is pushed back out, not left: the
// sock keeps its width where the breeze folds it.
TEST_F(WindsockTest, ACompressedLinkIsPushedApart) {
    Windsock sock;
    sock.Configure();
    RopeParticle& a = *sock.particles[4 * W + 5];
    RopeParticle& b = *sock.particles[4 * W + 6];
    b.position = a.position + glm::vec3(0.05f, 0.0f, 0.0f);
    sock.RelaxConstraints(0.016f);
    EXPECT_GT(glm::distance(a.position, b.position), 0.1f);
}

// The grid, the strip that closes the tube, and the two quads at either
// end of every row again with the other winding; every index within the
// sock. Laid flat (column, -row), a triangle's winding is the sign of its
// area: the grid's all one way, the turned ones the other.
TEST_F(WindsockTest, TheTubesTrianglesCloseItAndShowItsOpenEndsInside) {
    const std::vector<unsigned int> indices = Windsock::TubeIndices(W, H);
    const size_t forward = size_t(H) * (W - 1) * 2, turned = size_t(H) * 8;
    ASSERT_EQ(indices.size(), (forward + turned) * 3);
    for (unsigned int i : indices) ASSERT_LT(i, N);
    // 0 for a triangle across the seam between the last row and the first.
    auto winding = [](unsigned a, unsigned b, unsigned c) {
        const glm::vec2 p(a % W, -float(a / W)), q(b % W, -float(b / W)), r(c % W, -float(c / W));
        if (std::fabs(p.y - q.y) > 1 || std::fabs(p.y - r.y) > 1 || std::fabs(q.y - r.y) > 1) return 0;
        const float area = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return area > 0 ? 1 : -1;
    };
    std::set<std::set<unsigned>> front;
    std::set<unsigned> columnsClosed;
    for (size_t t = 0; t < forward * 3; t += 3) {
        const unsigned a = indices[t], b = indices[t + 1], c = indices[t + 2];
        front.insert({a, b, c});
        const int turn = winding(a, b, c);
        if (turn != 0) {
            EXPECT_EQ(turn, -1) << a << " " << b << " " << c;
        } else {
            for (unsigned v : {a, b, c})
                if (v / W == 0) columnsClosed.insert(v % W);
        }
    }
    EXPECT_EQ(front.size(), forward);
    EXPECT_EQ(columnsClosed.size(), size_t(W)) << "the last row is joined to the first in every column";
    for (size_t t = forward * 3; t < indices.size(); t += 3) {
        const unsigned a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const int turn = winding(a, b, c);
        if (turn != 0) {
            EXPECT_EQ(turn, 1) << a << " " << b << " " << c;
        }
        const bool mouth = a % W <= 2 && b % W <= 2 && c % W <= 2;
        const bool tail = a % W >= W - 3 && b % W >= W - 3 && c % W >= W - 3;
        EXPECT_TRUE(mouth || tail) << a << " " << b << " " << c;
    }

    const std::vector<float> uv = Windsock::TubeTexCoords(W, H);
    ASSERT_EQ(uv.size(), size_t(N) * 2);
    EXPECT_EQ(glm::vec2(uv[0], uv[1]), glm::vec2(0, 0));
    EXPECT_EQ(glm::vec2(uv[(N - 1) * 2], uv[(N - 1) * 2 + 1]), glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(uv[(2 * W + 13) * 2 + 1], 0.25f);
}

// Built: the streams uploaded once with the static hint. Each frame the
// positions and normals go again; on the flat middle of the grid a normal
// is (0, 0, 0.0625).
TEST_F(WindsockTest, TheMeshFollowsTheParticlesEachFrame) {
    Windsock sock;
    sock.Configure();
    ASSERT_NE(sock.model, nullptr);
    EXPECT_TRUE(sock.ownsModelCopy);
    MeshData* mesh = sock.model->mesh;
    EXPECT_EQ(mesh->indices, Windsock::TubeIndices(W, H));
    EXPECT_EQ(At(mesh->normals, 20), glm::vec3(0, 1, 0));
    std::vector<float> normals;
    sock.TubeNormals(normals);
    EXPECT_EQ(At(normals, 4 * W + 5), glm::vec3(0.0f, 0.0f, 0.0625f));
    gl.Take();
    sock.UpdateMesh(0.016f);
    auto frame = UploadsByBuffer(gl.Take());
    for (GLuint buffer : {mesh->positionBuffer, mesh->normalBuffer}) {
        ASSERT_EQ(frame[buffer].size(), 1u) << buffer;
        EXPECT_EQ(frame[buffer][0].bytes, long(N) * 12);
        EXPECT_EQ(frame[buffer][0].usage, GLenum(GL_STATIC_DRAW));
    }
    EXPECT_TRUE(frame[mesh->indexBuffer].empty());
}

// The kind, the material keys that differ from a plain white one, the
// place; never a texture, which the constructor brings back.
TEST_F(WindsockTest, ItWritesItsMaterialKeysAndItsPlace) {
    Windsock sock;
    sock.Configure();
    sock.SetPosition(6, 4, -12);
    sock.material.specularValue = Color(0.5f, 0.25f, 0.0f, 1.0f);
    sock.material.specularIntensity = 2.0f;
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    sock.WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_FALSE(written.HasParseError()) << buffer.GetString();
    EXPECT_STREQ(written["name"].GetString(), "WINDSOCK");
    ASSERT_TRUE(written.HasMember("color"));
    EXPECT_EQ(written["color"].Size(), 4u);
    EXPECT_EQ(written["color"][0].GetInt(), 255);
    EXPECT_EQ(written["color"][3].GetInt(), 127);
    EXPECT_EQ(written["specularIntensity"].GetDouble(), 2.0);
    EXPECT_EQ(written["specularValue"].Size(), 3u);
    EXPECT_EQ(written["specularValue"][1].GetInt(), 63);
    EXPECT_TRUE(written["unlit"].GetBool());
    EXPECT_FALSE(written.HasMember("texture"));
    EXPECT_EQ(written["position"][2].GetDouble(), -12.0);
}

}  // namespace
