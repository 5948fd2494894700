// Path files as the tubes and the path emitters read them: the nodes a
// file gives, damaged files and names, and the point at a fraction of a
// path whose nodes repeat or are too few.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "scene/ParticleTestSupport.h"
#include "scene/PathNodes.h"
#include "support/LogCapture.h"

namespace {

TEST(PathNodesTest, AFileGivesTheFirstThreeNumbersOfEveryWellFormedNode) {
    EmitterFiles files;
    const struct {
        const char* name;
        const char* text;  // null: no file
        std::vector<glm::vec3> nodes;
        const char* logged;
    } cases[] = {
        {"good", R"({"nodes": [[0, 1, 2], [3.5, -4, 5e3], [1, 2, 3, 4, 5]], "speed": 2})",
         {{0, 1, 2}, {3.5f, -4, 5000}, {1, 2, 3}}, nullptr},
        {"missing", nullptr, {}, "missing or empty"},
        {"empty", "", {}, "missing or empty"},
        {"notJson", "nodes: [[0, 0, 0]]", {}, "parse error"},
        {"notAnObject", "[[0, 0, 0], [1, 0, 0]]", {}, "no \"nodes\""},
        {"noNodes", R"({"points": [[0, 0, 0], [1, 0, 0]]})", {}, "no \"nodes\""},
        {"nodesNotAList", R"({"nodes": {"x": 1}})", {}, "no \"nodes\""},
        {"shortAndWrong", R"({"nodes": [[0, 0], 5, [1, "2", 3], [], [7, 8, 9], [1e39, 0, 0]]})", {{7, 8, 9}},
         "5 of its nodes were skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) files.Path(c.name, c.text);
        LogCapture log;
        std::vector<glm::vec3> nodes = {{9, 9, 9}};
        EXPECT_TRUE(ReadPathFile(c.name, nodes));
        EXPECT_EQ(nodes, c.nodes);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
            EXPECT_TRUE(log.Contains(std::string("res/json/emitters/paths/") + c.name + ".json")) << log.Text();
        } else {
            EXPECT_TRUE(log.Text().empty()) << log.Text();
        }
    }
    // A name that would leave the folder reads nothing, whatever is there.
    files.Path("good", R"({"nodes": [[0, 0, 0], [1, 0, 0]]})");
    for (const char* name : {"../paths/good", "paths/good", "", "good.json", "go od"}) {
        std::vector<glm::vec3> nodes = {{9, 9, 9}};
        EXPECT_FALSE(ReadPathFile(name, nodes)) << name;
        EXPECT_TRUE(nodes.empty()) << name;
    }
}

// Segments of no length are passed over; one node is the whole path; the
// ends and whatever is not a fraction give the first or the last node.
TEST(PathNodesTest, PointsAlongRepeatedOrTooFewNodesStayOnThePath) {
    const std::vector<glm::vec3> nodes = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    std::vector<float> lengths;
    float total = 0.0f;
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        lengths.push_back(glm::distance(nodes[k], nodes[k + 1]));
        total += lengths.back();
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float f;
        glm::vec3 point;
    } cases[] = {{0.0f, {0, 0, 0}},     {0.25f, {5, 0, 0}}, {0.5f, {10, 0, 0}},    {0.75f, {10, 5, 0}},
                 {0.9999999f, {10, 10, 0}}, {1.0f, {10, 10, 0}}, {-3.0f, {0, 0, 0}}, {nan, {10, 10, 0}}};
    for (const auto& c : cases) {
        const glm::vec3 p = PointAlongPath(nodes, lengths, total, c.f);
        EXPECT_NEAR(glm::distance(p, c.point), 0.0f, 1e-4f) << "f " << c.f;
    }
    EXPECT_EQ(PointAlongPath({{4, 5, 6}}, {}, 0.0f, 0.5f), glm::vec3(4, 5, 6));
    EXPECT_EQ(PointAlongPath({}, {}, 0.0f, 0.5f), glm::vec3(0.0f));
}

}  // namespace
