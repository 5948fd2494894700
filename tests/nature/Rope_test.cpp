// The rope family's shared parts: the particle record, the rope's defaults,
// its Verlet step, its chain relaxation, its sway and the order of a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Random.h"
#include "nature/Rope.h"
#include "nature/RopeTestSupport.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// A rope whose frame steps write into a journal, with the first particle's
// height at the time of each step.
class JournalRope : public Rope {
public:
    explicit JournalRope(Journal* journal) : journal(journal) {}
    void RelaxConstraints(float dt) override {
        journal->push_back("relax " + Height());
        Rope::RelaxConstraints(dt);
    }
    void UpdateMesh(float) override { journal->push_back("mesh " + Height()); }
    std::string Height() const { return particles.empty() ? "-" : std::to_string(particles[0]->position.y); }
    Journal* journal;
};

RopeParticle* Add(Rope& rope, const glm::vec3& at) {
    auto* p = new RopeParticle();
    p->position = p->previousPosition = at;
    rope.particles.push_back(p);
    return p;
}

int drawn = 0;
int CountingZero() {
    ++drawn;
    return 0;
}

struct RandomSourceGuard {
    explicit RandomSourceGuard(int (*source)()) { SetRandomSource(source); }
    ~RandomSourceGuard() { SetRandomSource(nullptr); }
};

TEST(RopeTest, ParticlesAndRopesStartWithTheirDefaults) {
    const RopeParticle p;
    EXPECT_EQ(p.position, glm::vec3(0.0f));
    EXPECT_EQ(p.previousPosition, glm::vec3(0.0f));
    EXPECT_EQ(p.acceleration, glm::vec3(0.0f));
    EXPECT_FALSE(p.pinnedX || p.pinnedY || p.pinnedZ);
    EXPECT_EQ(p.gravityScale, 1.0f);
    EXPECT_EQ(p.mass, 1.0f);
    EXPECT_EQ(p.correction, glm::vec3(0.0f));

    for (int i = 0; i < 20; ++i) {
        Rope rope;
        EXPECT_GE(rope.swayPhase, 0.0f);
        EXPECT_LT(rope.swayPhase, 6.2831854f);
        EXPECT_EQ(rope.connectionLength, 15.0f);
        EXPECT_EQ(rope.length, 0.0f);
        EXPECT_EQ(rope.swayMagnitude + rope.swayTurnSpeed + rope.gravityMagnitude + rope.thickness, 0.0f);
        EXPECT_TRUE(rope.startAnchor && rope.endAnchor);
        EXPECT_FALSE(rope.useZLimit);
        EXPECT_EQ(rope.sideCount, 0);
        EXPECT_TRUE(rope.material.unlit);
        EXPECT_TRUE(rope.ownsModelCopy);
        EXPECT_FALSE(rope.pickable);
        EXPECT_TRUE(rope.particles.empty());
    }
}

TEST(RopeTest, SetupCopiesTheValuesAndPlacesTheRopeAtItsStart) {
    RecordingGL gl;
    Rope rope;
    RopeParameters params;
    params.color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    params.start = glm::vec3(1, 2, 3);
    params.end = glm::vec3(4, 5, 6);
    params.thickness = 0.3f;
    params.startAnchor = false;
    params.endAnchor = true;
    params.swayMagnitude = 0.2f;
    params.swayTurnSpeed = 0.7f;
    params.gravityMagnitude = 2.0f;
    rope.Setup(10.0f, 0.25f, params);
    EXPECT_EQ(rope.length, 10.0f);
    EXPECT_EQ(rope.connectionLength, 0.25f);
    EXPECT_EQ(rope.paramColor.b, 1.0f);
    EXPECT_EQ(rope.start, params.start);
    EXPECT_EQ(rope.end, params.end);
    EXPECT_EQ(rope.thickness, 0.3f);
    EXPECT_FALSE(rope.startAnchor);
    EXPECT_TRUE(rope.endAnchor);
    EXPECT_EQ(rope.swayMagnitude, 0.2f);
    EXPECT_EQ(rope.swayTurnSpeed, 0.7f);
    EXPECT_EQ(rope.gravityMagnitude, 2.0f);
    EXPECT_EQ(rope.sideCount, 6);
    EXPECT_EQ(rope.position, params.start);
}

// 1.99 / 0.99 on x and z, 1.97 / 0.97 on y, the acceleration added as it
// is, gravity scaled by dt and the particle's own scale; a pinned axis
// stays; the previous position is the old one on every axis.
TEST(RopeTest, TheVerletStepUsesItsOwnConstantsAndKeepsPinnedAxes) {
    Rope rope;
    rope.gravityMagnitude = 2.0f;
    RopeParticle* free = Add(rope, glm::vec3(1.0f, 2.0f, 3.0f));
    free->previousPosition = glm::vec3(0.5f, 1.0f, 4.0f);
    free->acceleration = glm::vec3(0.1f, 0.2f, 0.3f);
    free->gravityScale = 3.0f;
    RopeParticle* pinned = Add(rope, glm::vec3(1.0f, 2.0f, 3.0f));
    pinned->previousPosition = glm::vec3(0.0f);
    pinned->pinnedX = pinned->pinnedZ = true;

    rope.Integrate(0.5f);
    EXPECT_FLOAT_EQ(free->position.x, 1.99f * 1.0f - 0.99f * 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(free->position.y, 1.97f * 2.0f - 0.97f * 1.0f + (0.2f - 2.0f * 0.5f * 3.0f));
    EXPECT_FLOAT_EQ(free->position.z, 1.99f * 3.0f - 0.99f * 4.0f + 0.3f);
    EXPECT_EQ(free->previousPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(free->acceleration, glm::vec3(0.0f));
    EXPECT_EQ(pinned->position.x, 1.0f);
    EXPECT_EQ(pinned->position.z, 3.0f);
    EXPECT_FLOAT_EQ(pinned->position.y, 1.97f * 2.0f - 1.0f);
    EXPECT_EQ(pinned->previousPosition, glm::vec3(1.0f, 2.0f, 3.0f));
}

// One pass over neighbouring pairs: an equal free pair closes its whole gap
// to the connection length, a pinned end leaves both shares to the other,
// a pair pinned on an axis is still moved on it, the first's share of the
// masses scales the move of both, and two particles on one spot stay where
// they are. Distances come from the quick inverse square root, within a
// few thousandths.
TEST(RopeTest, TheChainRelaxationSplitsEachGapByPinsAndMasses) {
    struct Case {
        const char* name;
        bool pinA, pinB;
        float massA, massB;
        float expectA, expectB;  // x after one pass, from 0 and 3 at length 1
    } cases[] = {
        {"free pair", false, false, 1, 1, 1.0f, 2.0f},
        {"first pinned", true, false, 1, 1, 0.0f, 1.0f},
        {"second pinned", false, true, 1, 1, 2.0f, 3.0f},
        {"both pinned", true, true, 1, 1, 1.0f, 2.0f},
        {"heavier first", false, false, 3, 1, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        Rope rope;
        rope.connectionLength = 1.0f;
        RopeParticle* a = Add(rope, glm::vec3(0.0f));
        RopeParticle* b = Add(rope, glm::vec3(3.0f, 0.0f, 0.0f));
        a->mass = c.massA;
        b->mass = c.massB;
        if (c.pinA) a->PinAll();
        if (c.pinB) b->PinAll();
        rope.RelaxConstraints(0.016f);
        EXPECT_NEAR(a->position.x, c.expectA, 1e-2f) << c.name;
        EXPECT_NEAR(b->position.x, c.expectB, 1e-2f) << c.name;
        EXPECT_EQ(a->position.y, 0.0f) << c.name;
    }

    Rope still;
    RopeParticle* a = Add(still, glm::vec3(1.0f, 1.0f, 1.0f));
    RopeParticle* b = Add(still, glm::vec3(1.0f, 1.0f, 1.0f));
    still.RelaxConstraints(0.016f);
    EXPECT_EQ(a->position, glm::vec3(1.0f));
    EXPECT_EQ(b->position, glm::vec3(1.0f));
}

TEST(RopeTest, TheZLimitHoldsBothParticlesOfEveryPair) {
    Rope rope;
    rope.connectionLength = 0.5f;
    rope.useZLimit = true;
    rope.zMin = -1.0f;
    rope.zMax = 1.0f;
    for (float z : {5.0f, -4.0f, 0.5f, 8.0f}) Add(rope, glm::vec3(0.0f, 0.0f, z));
    rope.RelaxConstraints(0.016f);
    for (RopeParticle* p : rope.particles) {
        EXPECT_GE(p->position.z, -1.0f);
        EXPECT_LE(p->position.z, 1.0f);
    }
}

// Integrate, relax, mesh, sway (only above 0), then the entity's update:
// one of each per frame, whatever its length.
TEST(RopeTest, AFrameRunsEachStepOnceInOrderAndSwaysOnlyWhenAsked) {
    Journal journal;
    JournalRope rope(&journal);
    rope.gravityMagnitude = 1.0f;
    Add(rope, glm::vec3(0.0f));
    rope.AddChild(new JournalEntity(&journal, "child"));
    drawn = 0;
    RandomSourceGuard guard(&CountingZero);

    for (float dt : {0.001f, 1.0f}) {
        journal.clear();
        const float before = rope.particles[0]->position.y;
        rope.Update(dt);
        ASSERT_EQ(journal.size(), 3u) << dt;
        // Gravity had moved the particle before the relaxation saw it.
        EXPECT_LT(std::stof(journal[0].substr(6)), before) << dt;
        EXPECT_EQ(journal[1].rfind("mesh ", 0), 0u);
        EXPECT_EQ(journal[2], "update child");
    }
    EXPECT_EQ(drawn, 0) << "no random number without sway";

    rope.swayMagnitude = 0.5f;
    rope.swayTurnSpeed = 2.0f;
    rope.Update(0.5f);
    EXPECT_GT(drawn, 0);
    // The push waits for the next step: r = 0 turns the phase by 0.1 dt
    // turn speed and gives m = 0.5 magnitude, z pushed by -0.1 m.
    const float m = 0.25f;
    EXPECT_NEAR(rope.particles[0]->acceleration.x, m * std::sin(rope.swayPhase), 1e-6f);
    EXPECT_NEAR(rope.particles[0]->acceleration.z, -0.1f * m, 1e-6f);
}

TEST(RopeTest, TheSwayTurnsItsPhaseAndSparesPinnedAxes) {
    RandomSourceGuard guard([] { return 0; });
    Rope rope;
    rope.swayMagnitude = 1.0f;
    rope.swayTurnSpeed = 3.0f;
    rope.swayPhase = 1.0f;
    RopeParticle* free = Add(rope, glm::vec3(0.0f));
    RopeParticle* pinned = Add(rope, glm::vec3(0.0f));
    pinned->pinnedX = pinned->pinnedZ = true;
    rope.ApplySway(0.5f);
    EXPECT_FLOAT_EQ(rope.swayPhase, 1.0f + 0.1f * 0.5f * 3.0f);
    EXPECT_FLOAT_EQ(free->acceleration.x, 0.5f * std::sin(rope.swayPhase));
    EXPECT_FLOAT_EQ(free->acceleration.z, -0.05f);
    EXPECT_EQ(free->acceleration.y, 0.0f);
    EXPECT_EQ(pinned->acceleration, glm::vec3(0.0f));
}

// A frame of NaN or below 0 adds no gravity; a huge one is taken as the
// longest frame there is, so the particles stay numbers.
TEST(RopeTest, UnusableFrameTimesLeaveTheParticlesNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float dt : {0.0f, -1.0f, nan, -inf}) {
        Rope rope;
        rope.gravityMagnitude = 1.0f;
        RopeParticle* p = Add(rope, glm::vec3(0.0f));
        rope.Update(dt);
        EXPECT_EQ(p->position, glm::vec3(0.0f)) << dt;
    }
    for (float dt : {1e30f, inf, std::numeric_limits<float>::max()}) {
        Rope rope;
        rope.gravityMagnitude = 1.0f;
        rope.connectionLength = 0.5f;
        RopeParticle* a = Add(rope, glm::vec3(0.0f));
        a->PinAll();
        Add(rope, glm::vec3(0.5f, 0.0f, 0.0f));
        for (int i = 0; i < 100; ++i) rope.Update(dt);
        for (RopeParticle* p : rope.particles)
            EXPECT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y)) << dt;
    }
}

// The count is ceil(length / piece); anything that gives under two
// particles or no number gives none, and a huge count is cut.
TEST(RopeTest, TheParticleCountComesFromTheLengthsWithinBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float length, piece;
        int count;
    } cases[] = {
        {10.0f, 0.25f, 40}, {30.0f, 1.0f, 30}, {1.5f, 1.0f, 2}, {10.0f, 3.0f, 4},  {1.0f, 1.0f, 0},
        {10.0f, 0.0f, 0},   {0.0f, 1.0f, 0},   {-5.0f, 1.0f, 0}, {5.0f, -1.0f, 0}, {nan, 1.0f, 0},
        {5.0f, nan, 0},     {inf, 1.0f, 0},    {1e30f, 1.0f, Rope::kMostParticles},
        {1e30f, 1e-30f, 0},  // the quotient is beyond any float
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rope::ParticleCount(c.length, c.piece), c.count) << c.length << " / " << c.piece;
}

// Two triangles per side and segment; the last side wraps to the ring's
// first vertex.
TEST(RopeTest, TheTubeIndicesWrapEachRing) {
    const std::vector<unsigned int> indices = Rope::TubeIndices(40, 6);
    ASSERT_EQ(indices.size(), 468u * 3u);
    EXPECT_EQ(std::vector<unsigned int>(indices.begin(), indices.begin() + 6),
              (std::vector<unsigned int>{0, 6, 1, 1, 6, 7}));
    // Segment 0, side 5: q0 5, q1 11, wrapping to 0 and 6.
    EXPECT_EQ(std::vector<unsigned int>(indices.begin() + 30, indices.begin() + 36),
              (std::vector<unsigned int>{5, 11, 0, 0, 11, 6}));
    for (unsigned int index : indices) EXPECT_LT(index, 240u);
    EXPECT_TRUE(Rope::TubeIndices(1, 6).empty());
    EXPECT_TRUE(Rope::TubeIndices(0, 6).empty());
}

// Rings of radius thickness / 2 across each direction: a segment along +y
// keeps the ring as it is (in x-y, containing the axis); straight down or
// along x the ring stands across the segment. Coincident particles stay
// numbers.
TEST(RopeTest, RingsStandAcrossTheirSegmentsButAlongPlusY) {
    const std::vector<glm::vec4> ring = Rope::RingProfile(2.0f);
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_NEAR(ring[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(ring[1].y, std::sin(1.0471976f), 1e-6f);
    const struct {
        const char* what;
        glm::vec3 direction;
        bool unturned;
    } cases[] = {
        {"up", {0, 1, 0}, true}, {"down", {0, -1, 0}, false}, {"along x", {1, 0, 0}, false},
        {"slanted", {0.6f, 0.8f, 0}, false},
    };
    for (const auto& c : cases) {
        Rope rope;
        Add(rope, glm::vec3(1, 2, 3));
        Add(rope, glm::vec3(1, 2, 3) + c.direction);
        std::vector<glm::vec3> directions;
        Rope::TubeDirections(rope.particles, directions);
        ASSERT_EQ(directions.size(), 2u) << c.what;
        std::vector<float> out;
        Rope::TubePositions(rope.particles, directions, ring, out);
        ASSERT_EQ(out.size(), 2u * 6u * 3u) << c.what;
        for (int j = 0; j < 6; ++j) {
            const glm::vec3 offset = glm::vec3(out[j * 3], out[j * 3 + 1], out[j * 3 + 2]) - glm::vec3(1, 2, 3);
            EXPECT_NEAR(glm::length(offset), 1.0f, 1e-5f) << c.what;
            if (c.unturned) EXPECT_NEAR(glm::length(offset - glm::vec3(ring[j])), 0.0f, 1e-6f) << c.what;
            else EXPECT_NEAR(glm::dot(offset, c.direction), 0.0f, 1e-5f) << c.what << " point " << j;
        }
    }
    Rope together;
    Add(together, glm::vec3(0.0f));
    Add(together, glm::vec3(0.0f));
    std::vector<glm::vec3> directions;
    std::vector<float> out;
    Rope::TubeDirections(together.particles, directions);
    Rope::TubePositions(together.particles, directions, ring, out);
    EXPECT_TRUE(AllFinite(out));
}

// 10 in pieces of 0.25: 40 particles laid from the start, the last at the
// end with its previous position one step short, pinned as asked; a tube of
// 240 vertices and 468 triangles uploaded.
TEST(RopeTest, SetupLaysOutTheParticlesAndTheTube) {
    RecordingGL gl;
    Rope rope;
    RopeParameters params;
    params.start = glm::vec3(1, 1, 1);
    params.end = glm::vec3(11, 1, 1);
    params.thickness = 0.5f;
    params.startAnchor = true;
    params.endAnchor = false;
    rope.Setup(10.0f, 0.25f, params);
    ASSERT_EQ(rope.particles.size(), 40u);
    EXPECT_EQ(rope.particles[0]->position, glm::vec3(0.0f));
    EXPECT_TRUE(rope.particles[0]->pinnedX && rope.particles[0]->pinnedY && rope.particles[0]->pinnedZ);
    EXPECT_FALSE(rope.particles.back()->pinnedX);
    EXPECT_EQ(rope.particles.back()->position, glm::vec3(10, 0, 0));
    EXPECT_NEAR(rope.particles.back()->previousPosition.x, 9.75f, 1e-5f);
    ASSERT_NE(rope.model, nullptr);
    MeshData* mesh = rope.model->mesh;
    EXPECT_EQ(mesh->indices.size(), 468u * 3u);
    EXPECT_EQ(mesh->positions.size(), 240u * 3u);
    const auto uploads = UploadsByBuffer(gl.Take());
    ASSERT_EQ(uploads.count(mesh->positionBuffer), 1u);
    EXPECT_EQ(uploads.at(mesh->positionBuffer)[0].bytes, long(240 * 3 * sizeof(float)));

    // A frame rebuilds the tube from the moved particles and uploads it.
    rope.gravityMagnitude = 1.0f;
    rope.Update(0.016f);
    EXPECT_TRUE(AllFinite(mesh->positions));
    EXPECT_EQ(UploadsByBuffer(gl.Take())[mesh->positionBuffer].size(), 1u);
}

// Lengths that make under two particles leave the rope empty, without a
// mesh, logged; its frames do nothing harmful.
TEST(RopeTest, LengthsGivingNoChainLeaveAnEmptyRope) {
    RecordingGL gl;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {{10.0f, 0.0f}, {0.5f, 1.0f}, {-3.0f, 1.0f}, {nan, 0.25f}, {5.0f, nan}};
    for (const auto& c : cases) {
        LogCapture log;
        Rope rope;
        rope.Setup(c[0], c[1], RopeParameters());
        EXPECT_TRUE(rope.particles.empty()) << c[0] << " / " << c[1];
        EXPECT_EQ(rope.model, nullptr);
        EXPECT_TRUE(log.Contains("makes under two particles")) << log.Text();
        rope.Update(0.016f);
    }
    LogCapture log;
    Rope huge;
    huge.Setup(1e9f, 1.0f, RopeParameters());
    EXPECT_EQ(huge.particles.size(), size_t(Rope::kMostParticles));
    EXPECT_TRUE(log.Contains("is cut to 10000 particles")) << log.Text();
}

// The record's keys in their order, numbers as decimals.
TEST(RopeTest, TheRopeWritesItsKeysInOrder) {
    RecordingGL gl;
    Rope rope;
    RopeParameters params;
    params.end = glm::vec3(0, -4, 0);
    params.thickness = 0.2f;
    rope.Setup(4.0f, 0.5f, params);
    const std::string text = RecordOf(rope);
    size_t at = 0;
    for (const char* key : {"\"name\": \"ROPE\"", "\"swayMagnitude\"", "\"swayTurnSpeed\"", "\"gravityMagnitude\"",
                            "\"connectionLength\": 0.5", "\"length\": 4.0", "\"start\"", "\"end\"", "\"thickness\"",
                            "\"startAnchor\": true", "\"endAnchor\": true", "\"useZLimit\": false", "\"zMax\"",
                            "\"zMin\"", "\"position\""}) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }
}

}  // namespace
