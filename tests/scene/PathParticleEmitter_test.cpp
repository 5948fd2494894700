// Path emitters without a window: points along a path, broken path files,
// and a particle riding its path from the last node to the first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "render/ResourceManager.h"
#include "scene/Particle.h"
#include "scene/ParticleTestSupport.h"
#include "scene/PathParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/HostileNames.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class PathParticleEmitterTest : public ::testing::Test {
protected:
    ~PathParticleEmitterTest() override { ResourceManager::GetInstance()->Release(); }

    RecordingGL gl;
    TweenClockSync clock;
    EmitterFiles files;
    LogCapture log;
};

TEST_F(PathParticleEmitterTest, PointsLieAtTheirFractionOfThePathsLength) {
    files.PathFixture("three", "paths/three_nodes.json");
    files.PathFixture("repeated", "paths/repeated_node.json");
    PathParticleEmitter path("", "three");
    EXPECT_FLOAT_EQ(path.totalLength, 20.0f);
    ASSERT_EQ(path.segmentLengths.size(), 2u);
    PathParticleEmitter repeated("", "repeated");
    EXPECT_FLOAT_EQ(repeated.totalLength, 20.0f);
    EXPECT_EQ(repeated.segmentLengths.size(), 3u);

    struct Case {
        float t;
        glm::vec3 point;
    } cases[] = {{0.75f, {10, 5, 0}}, {0.25f, {5, 0, 0}}, {0.5f, {10, 0, 0}}, {0.0f, {0, 0, 0}},
                 {1.0f, {10, 10, 0}}, {-1.0f, {0, 0, 0}}, {2.0f, {10, 10, 0}}, {0.9999999f, {10, 10, 0}}};
    for (const Case& c : cases) {
        ExpectNear(path.GetPointOnPath(c.t), c.point, "t " + std::to_string(c.t));
        ExpectNear(repeated.GetPointOnPath(c.t), c.point, "repeated node, t " + std::to_string(c.t));
    }
}

// A path name from a scene file reads only a file of the paths' folder:
// any other is logged and leaves the particles on the emitter, whatever
// lies where it would lead.
TEST_F(PathParticleEmitterTest, PathNamesThatAreNotPlainReadNoFile) {
    const std::string nodes = ReadWholeFile(EmitterFiles::FixturePath("paths/three_nodes.json"));
    for (const HostileName& hostile : HostileNames()) {
        SCOPED_TRACE(Printable(hostile.name));
        PlantWhereUncheckedReads("res/json/emitters/paths/", hostile.name, ".json", nodes);
        const size_t before = log.Text().size();
        PathParticleEmitter emitter("", hostile.name);
        EXPECT_TRUE(emitter.nodes.empty());
        EXPECT_NE(log.Text().find("is not a plain name; its particles stay on the emitter.", before), std::string::npos)
            << log.Text();
    }
}

// Whatever the file holds, every t gives a node of the path (or the
// origin for none), and the file is named in the log.
TEST_F(PathParticleEmitterTest, BrokenPathFilesLeaveAUsableEmitter) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        glm::vec3 only;
    } cases[] = {
        {"missing", nullptr, {0, 0, 0}},
        {"empty", "", {0, 0, 0}},
        {"notJson", "nodes: 1", {0, 0, 0}},
        {"noNodes", R"({"points": [[1, 2, 3]]})", {0, 0, 0}},
        {"nodesNotArray", R"({"nodes": 5})", {0, 0, 0}},
        {"noneUsable", R"({"nodes": [[1, 2], "x", [1, "a", 3]]})", {0, 0, 0}},
        {"single", R"({"nodes": [[4, 5, 6]]})", {4, 5, 6}},
        {"singleAmongBad", R"({"nodes": [[4, 5], [4, 5, 6, 7]]})", {4, 5, 6}},
        {"allEqual", R"({"nodes": [[4, 5, 6], [4, 5, 6]]})", {4, 5, 6}},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : cases) {
        if (c.text) files.Path(c.name, c.text);
        PathParticleEmitter path("", c.name);
        for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f, nan})
            ExpectNear(path.GetPointOnPath(t), c.only, std::string(c.name) + " t " + std::to_string(t));
        if (std::string(c.name) != "allEqual") {
            EXPECT_TRUE(log.Contains(std::string("res/json/emitters/paths/") + c.name + ".json")) << c.name << log.Text();
        }
    }
}

// Nodes out of a float's range or of the wrong shape drop out of the path
// and are counted against their file; the good nodes around them make it.
TEST_F(PathParticleEmitterTest, BadNodesAmongGoodOnesAreSkippedAndTheirFileNamed) {
    files.Path("mixed", R"({"nodes": [[0, 0, 0], [1e39, 0, 0], "x", [0, -1e300, 0], [10, 0, 0]]})");
    PathParticleEmitter path("", "mixed");
    ASSERT_EQ(path.nodes.size(), 2u);
    EXPECT_FLOAT_EQ(path.totalLength, 10.0f);
    ExpectNear(path.GetPointOnPath(0.5f), glm::vec3(5, 0, 0), "halfway");
    ExpectNear(path.GetPointOnPath(1.0f), glm::vec3(10, 0, 0), "the last good node");
    EXPECT_TRUE(log.Contains("\"res/json/emitters/paths/mixed.json\": 3 of its nodes were skipped.")) << log.Text();
}

// A particle of a two-second life starts at the last node, is about halfway
// after a second and reaches the first node as it dies, all in its
// emitter's frame. Its first life rides the path exactly; a reused one gets
// an offset from the emitter's range.
TEST_F(PathParticleEmitterTest, AParticleRidesFromTheLastNodeToTheFirstInItsEmittersFrame) {
    files.PathFixture("ride", "paths/three_nodes.json");
    files.Emitter("rider", R"({"properties": {"lifetime": 2, "range": [4, 4, 4], "startVelocity": [50, 0, 0],
        "startScale": [1, 1, 1], "endScale": [1, 1, 1]}})");
    SceneManager scene;
    auto* emitter = new PathParticleEmitter("rider", "ride");
    emitter->SetPosition(100.0f, 0.0f, 0.0f);
    scene.AddParticleEmitter(emitter);
    Particle* p = emitter->EmitParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->pathParticle);

    auto worldPosition = [&] {
        emitter->UpdateMatrix();
        p->UpdateMatrix();
        return glm::vec3(p->modelMatrix[3]);
    };
    AdvanceTweenClock(0.001);
    emitter->Update(0.001f);
    ExpectNear(worldPosition(), glm::vec3(110, 10, 0), "at birth: the last node", 0.05f);
    // The point is taken before the update counts its time down, so it
    // lags by one update (0.1 units here).
    for (int i = 0; i < 100; ++i) {
        AdvanceTweenClock(0.01);
        emitter->Update(0.01f);
    }
    ExpectNear(worldPosition(), glm::vec3(110, 0, 0), "after a second: halfway", 0.15f);
    for (int i = 0; i < 300 && !p->dead; ++i) {
        AdvanceTweenClock(0.01);
        emitter->Update(0.01f);
    }
    ASSERT_TRUE(p->dead);
    ExpectNear(worldPosition(), glm::vec3(100, 0, 0), "as it dies: the first node", 0.15f);
    ExpectNear(p->pathOffset, glm::vec3(0.0f), "no offset in a first life");

    emitter->Update(0.0f);
    ASSERT_EQ(emitter->EmitParticle(), p);
    EXPECT_GT(glm::length(p->pathOffset), 0.0f) << "a reused particle is offset";
    EXPECT_LE(std::fabs(p->pathOffset.x), 2.0f);
}

}  // namespace
