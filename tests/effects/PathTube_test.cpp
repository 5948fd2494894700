// The path tube: its crawl along a path file (the points piling on the
// first node, the head held on the last, the wrap), the sweep's mesh, a
// rebuild when a count changes, a reread that keeps the crawl, and broken
// values and files that leave a tube without a stray vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/EnumDefinitions.h"
#include "app/InputState.h"
#include "effects/PathTube.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/ParticleTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Two segments along x, 4 and 6 long: a fraction f of it is x = 10 f.
const char* const kStraight = R"({"nodes": [[0, 0, 0], [4, 0, 0], [10, 0, 0]]})";

class PathTubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        PressReload(false);
    }
    void TearDown() override { PressReload(false); }

    // Left Ctrl held and Q pressed this frame, or both let go.
    static void PressReload(bool down) {
        InputState* input = InputState::GetInstance();
        input->keysNow[224] = input->keysNow[20] = down ? 1 : 0;
        input->keysBefore[224] = input->keysBefore[20] = 0;
    }
    static void Run(PathTube& tube, float seconds, float step = 0.1f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / step)); i < n; ++i) tube.Update(step);
    }
    static void ExpectXs(const PathTube& tube, const std::vector<float>& xs, const std::string& when) {
        ASSERT_EQ(tube.pointPositions.size(), xs.size()) << when;
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(tube.pointPositions[i].x, xs[i], 2e-3f) << when << ", point " << i;
            EXPECT_EQ(tube.pointPositions[i].y, 0.0f) << when << ", point " << i;
        }
    }
    static bool AllFinite(const PathTube& tube) {
        for (float v : tube.model->mesh->positions)
            if (!std::isfinite(v)) return false;
        return true;
    }

    RecordingGL gl;
    LogCapture log;
    EmitterFiles files;
};

// Speed 0.1, spacing 0.05, ten points: travel runs 0 to 1.5 in 15 s. For
// the first half second every point sits on the first node; from travel
// 1.05 the head sits on the last and the rest stand at 0.95 .. 0.55 until
// the wrap.
TEST_F(PathTubeTest, ItCrawlsFromThePathsStartToItsEndAndStartsAgain) {
    files.Path("straight", kStraight);
    PathTube tube(0.1f, 1.0f, "straight", 0.05f, 6, 10);
    EXPECT_FLOAT_EQ(tube.pathLength, 10.0f);
    ASSERT_EQ(tube.segmentLengths.size(), 2u);
    EXPECT_FLOAT_EQ(tube.segmentLengths[1], 6.0f);
    ExpectXs(tube, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f}, "built: a row, the path unread");

    Run(tube, 0.4f);
    ExpectXs(tube, std::vector<float>(10, 0.0f), "at 0.4 s");
    Run(tube, 0.8f);  // travel 0.12
    ExpectXs(tube, {0.7f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0}, "at 1.2 s");
    Run(tube, 9.4f);  // travel 1.06
    const std::vector<float> held = {10, 9.5f, 9, 8.5f, 8, 7.5f, 7, 6.5f, 6, 5.5f};
    ExpectXs(tube, held, "at 10.6 s");
    Run(tube, 4.3f);  // travel 1.49
    ExpectXs(tube, held, "at 14.9 s");
    Run(tube, 0.2f);
    EXPECT_LT(tube.travel, 0.1f) << "wrapped at 1.5";
    ExpectXs(tube, std::vector<float>(10, 0.0f), "after the wrap");
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Each ring is 5 x radius round its point and stands across the way to the
// next point; a ring whose point shares its place with the next closes
// onto it. The index list follows the sweep's layout, caps included.
TEST_F(PathTubeTest, RingsStandAcrossThePathAndPiledRingsClose) {
    files.Path("straight", kStraight);
    PathTube tube(0.1f, 0.5f, "straight", 0.05f, 3, 2);
    EXPECT_TRUE(tube.material.unlit);
    const std::vector<unsigned int> expected = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 2, 5, 0, 0, 5, 3,
                                                0, 1, 2, 5, 4, 3};
    EXPECT_EQ(tube.model->mesh->indices, expected);

    Run(tube, 1.0f);  // travel 0.1: head at x 0.5, the tail at 0
    const std::vector<float>& p = tube.model->mesh->positions;
    ASSERT_EQ(p.size(), 2u * 3 * 3);
    for (int ring = 0; ring < 2; ++ring)
        for (int corner = 0; corner < 3; ++corner) {
            const glm::vec3 v(p[9 * ring + 3 * corner], p[9 * ring + 3 * corner + 1], p[9 * ring + 3 * corner + 2]);
            const glm::vec3 centre = tube.pointPositions[static_cast<size_t>(ring)];
            EXPECT_NEAR(v.x, centre.x, 1e-5f) << "across x: ring " << ring;
            EXPECT_NEAR(glm::distance(v, centre), 2.5f, 1e-5f) << "ring " << ring << " corner " << corner;
        }

    PathTube piled(0.1f, 1.0f, "straight", 0.05f, 4, 5);
    Run(piled, 1.0f);  // all but the head share the first node
    const std::vector<float>& q = piled.model->mesh->positions;
    for (size_t v = 1 * 4; v < 5 * 4; ++v) {
        EXPECT_EQ(q[3 * v], 0.0f) << v;
        EXPECT_EQ(q[3 * v + 1], 0.0f) << v;
        EXPECT_EQ(q[3 * v + 2], 0.0f) << v;
    }
}

// A new count rebuilds the mesh and lays the points out in a row, and they
// go back onto the path in the same update. Left Ctrl + Q rereads the
// file: the crawl goes on from where it was, on the new nodes.
TEST_F(PathTubeTest, ACountChangeRebuildsAndAReloadKeepsTheCrawl) {
    files.Path("straight", kStraight);
    PathTube tube(0.1f, 1.0f, "straight", 0.05f, 6, 10);
    Run(tube, 6.0f);  // travel 0.6
    tube.controlPoints = 12;
    tube.sidecount = 8;
    tube.Update(0.0f);
    EXPECT_EQ(tube.GetBuiltControlPoints(), 12);
    EXPECT_EQ(tube.GetBuiltSidecount(), 8);
    EXPECT_EQ(tube.model->mesh->positions.size(), 12u * 8 * 3);
    EXPECT_EQ(tube.model->mesh->indices.size(), 11u * 8 * 6 + 6 * 3 * 2);
    ExpectXs(tube, {5.5f, 5, 4.5f, 4, 3.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f, 0}, "rebuilt, back on the path");

    files.Path("straight", R"({"nodes": [[0, 0, 0], [20, 0, 0]]})");
    tube.Update(0.0f);
    EXPECT_FLOAT_EQ(tube.pathLength, 10.0f) << "read only on the key";
    PressReload(true);
    tube.Update(0.0f);
    PressReload(false);
    EXPECT_FLOAT_EQ(tube.pathLength, 20.0f);
    EXPECT_NEAR(tube.travel, 0.6f, 1e-4f);
    EXPECT_NEAR(tube.pointPositions[0].x, 11.0f, 4e-3f);
}

// Values and files no tube can use: nothing crashes or hangs, no vertex is
// NaN, the tube keeps to its row where there is no path to crawl, and a
// log line names the problem.
TEST_F(PathTubeTest, UnusableValuesAndPathsLeaveATubeWithoutStrayVertices) {
    files.Path("straight", kStraight);
    files.Path("one", R"({"nodes": [[1, 2, 3]]})");
    files.Path("same", R"({"nodes": [[1, 2, 3], [1, 2, 3], [1, 2, 3]]})");
    files.Path("far", R"({"nodes": [[-3e38, 0, 0], [3e38, 0, 0]]})");
    files.Path("empty", "");
    files.Path("list", "[[0, 0, 0], [1, 0, 0]]");
    files.Path("short", R"({"nodes": [[0, 0], [1, 0]]})");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float speed, radius, spacing, dt;
        int sides, points;
        const char* path;
        bool crawls;
        const char* logged;
    } cases[] = {
        {"no such file", 0.1f, 1, 0.05f, 0.1f, 6, 10, "missing", false, "missing"},
        {"an empty file", 0.1f, 1, 0.05f, 0.1f, 6, 10, "empty", false, "missing or empty"},
        {"not an object", 0.1f, 1, 0.05f, 0.1f, 6, 10, "list", false, "no \"nodes\""},
        {"short nodes", 0.1f, 1, 0.05f, 0.1f, 6, 10, "short", false, "skipped"},
        {"one node", 0.1f, 1, 0.05f, 0.1f, 6, 10, "one", false, "no length"},
        {"equal nodes", 0.1f, 1, 0.05f, 0.1f, 6, 10, "same", false, "no length"},
        {"a length past a float", 0.1f, 1, 0.05f, 0.1f, 6, 10, "far", false, "no length"},
        {"a path through folders", 0.1f, 1, 0.05f, 0.1f, 6, 10, "../paths/straight", false, "not a plain name"},
        {"no path", 0.1f, 1, 0.05f, 0.1f, 6, 10, "", false, "names no path"},
        {"one point", 0.1f, 1, 0.05f, 0.1f, 6, 1, "straight", true, "\"controlPoints\" of 1 is held at 2"},
        {"a huge count", 0.1f, 1, 0.05f, 0.1f, 6, 1000000000, "straight", true, "held at 1024"},
        {"two sides", 0.1f, 1, 0.05f, 0.1f, 2, 10, "straight", true, "\"sidecount\" of 2 is held at 3"},
        {"negative spacing", 0.1f, 1, -0.5f, 0.1f, 6, 10, "straight", true, "\"spacing\""},
        {"NaN spacing", 0.1f, 1, nan, 0.1f, 6, 10, "straight", true, "\"spacing\""},
        {"NaN speed", nan, 1, 0.05f, 0.1f, 6, 10, "straight", true, "\"speed\""},
        {"an infinite radius", 0.1f, inf, 0.05f, 0.1f, 6, 10, "straight", true, "\"radius\""},
        {"NaN steps", 0.1f, 1, 0.05f, nan, 6, 10, "straight", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture own;
        PathTube tube(c.speed, c.radius, c.path, c.spacing, c.sides, c.points);
        for (int frame = 0; frame < 20; ++frame) tube.Update(frame == 10 ? 0.1f : c.dt);
        ASSERT_NE(tube.model, nullptr);
        EXPECT_TRUE(AllFinite(tube));
        EXPECT_TRUE(std::isfinite(tube.travel));
        EXPECT_EQ(tube.model->mesh->positions.size(),
                  3u * static_cast<size_t>(tube.GetBuiltSidecount()) * tube.pointPositions.size());
        EXPECT_EQ(tube.nodes.empty(), !c.crawls);
        if (!c.crawls) {
            EXPECT_EQ(tube.pointPositions.back(), glm::vec3(9 * tube.spacing, 0, 0)) << "on its row";
        }
        if (c.logged) {
            EXPECT_TRUE(own.Contains(c.logged)) << own.Text();
        }
    }
}

}  // namespace
