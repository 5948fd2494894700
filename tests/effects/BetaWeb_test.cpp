// The beta web: its spheres and the links its grid gives them (a sphere's
// rods to itself and repeated pairs included), rods that stay whole when
// their ends meet, breathing that touches only the matrix, the rebuild
// check, and pulses that swell, spread and never outlive their spheres.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/InputState.h"
#include "app/Tweener.h"
#include "effects/BetaConnection.h"
#include "effects/BetaNode.h"
#include "effects/BetaWeb.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "scene/ParticleTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

using Links = std::vector<std::pair<int32_t, int32_t>>;

class BetaWebTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    static std::unique_ptr<BetaWeb> Web(glm::vec3 dimension, float density, float baseRadius, int minConnections = 2,
                                        int maxConnections = 3, float repelRadius = -1.0f) {
        return std::make_unique<BetaWeb>(dimension, density, baseRadius, 0.0f, 1.0f, 1.0f, minConnections,
                                         maxConnections, glm::vec3(0.0f), 0.0f, 0.0f, repelRadius);
    }

    // A web whose spheres stand one in each of the given grid cells (cells
    // of side 2), in that order, and are linked and built as a sampled web
    // would be.
    static std::unique_ptr<BetaWeb> HandWeb(const std::vector<glm::ivec3>& cells, glm::ivec3 counts,
                                            int minConnections, int maxConnections) {
        auto web = Web(glm::vec3(0.0f), 0.0f, 0.0f, minConnections, maxConnections);
        PoissonDiscSampler::Settings settings;
        settings.dimension = glm::vec3(counts) * 2.0f;
        settings.density = 0.5f;
        settings.baseRadius = 0.0f;
        web->dimension = web->built.dimension = settings.dimension;
        web->density = web->built.density = 0.5f;
        web->baseRadius = web->built.baseRadius = 0.0f;
        EXPECT_TRUE(web->sampler.PrepareGrid(settings));
        for (const glm::ivec3& cell : cells) web->sampler.AddSample((glm::vec3(cell) + 0.5f) * 2.0f, 0.5f);
        web->BuildFromSamples();
        return web;
    }

    static bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    static bool Finite(const glm::mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
        return true;
    }

    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
};

// Each sphere, in order, links the spheres of the cells round its own
// (its own first only when no neighbour comes before it): first those
// below the least count, then all of them again until it has the most.
// Nothing keeps a sphere from itself or from a pair made before; a sphere
// that earlier spheres already filled makes no links of its own; empty
// cells are passed over.
TEST_F(BetaWebTest, SpheresLinkTheirNeighbourCellsSelfLinksAndRepeatsKept) {
    const struct {
        const char* name;
        std::vector<glm::ivec3> cells;
        glm::ivec3 counts;
        int least, most;
        Links links;
    } cases[] = {
        {"one sphere", {{0, 0, 0}}, {1, 1, 1}, 2, 3, {{0, 0}, {0, 0}}},
        {"a row", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {3, 1, 1}, 2, 3, {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {2, 1}}},
        {"filled by others", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {3, 1, 1}, 1, 2, {{0, 0}, {1, 2}, {1, 2}}},
        {"an empty cell", {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}}, {4, 1, 1}, 2, 3,
         {{0, 0}, {0, 2}, {1, 1}, {1, 1}, {2, 2}}},
        {"no links allowed", {{0, 0, 0}, {1, 0, 0}}, {2, 1, 1}, 2, 0, {}},
        {"negative counts", {{0, 0, 0}, {1, 0, 0}}, {2, 1, 1}, -5, -5, {}},
    };
    for (const auto& c : cases) {
        auto web = HandWeb(c.cells, c.counts, c.least, c.most);
        EXPECT_EQ(web->links, c.links) << c.name;
        ASSERT_EQ(web->nodes.size(), c.cells.size()) << c.name;
        ASSERT_EQ(web->connections.size(), c.links.size()) << c.name;
        EXPECT_EQ(web->children.size(), c.cells.size() + c.links.size()) << c.name;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const glm::vec3 sample = (glm::vec3(c.cells[i]) + 0.5f) * 2.0f;
            EXPECT_EQ(web->nodes[i]->position, sample - web->dimension * 0.5f) << c.name;
            EXPECT_TRUE(Same(web->nodes[i]->pickingColor, web->pickingColor)) << c.name;
        }
        std::vector<size_t> ends(c.cells.size(), 0);
        for (size_t k = 0; k < c.links.size(); ++k) {
            BetaConnection* rod = web->connections[k];
            EXPECT_EQ(rod->nodeA, web->nodes[static_cast<size_t>(c.links[k].first)]) << c.name;
            EXPECT_EQ(rod->nodeB, web->nodes[static_cast<size_t>(c.links[k].second)]) << c.name;
            EXPECT_TRUE(Same(rod->pickingColor, web->pickingColor)) << c.name;
            ++ends[static_cast<size_t>(c.links[k].first)];
            ++ends[static_cast<size_t>(c.links[k].second)];
        }
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(web->nodes[i]->connections.size(), ends[i]) << c.name;
    }
}

// A rod lies along the line between its spheres, from one to the other;
// ends that meet (a sphere's rod to itself) and lines along the up vector
// leave no NaN in its matrices.
TEST_F(BetaWebTest, RodsSpanTheirSpheresAndStayWholeWhenTheirEndsMeet) {
    const struct {
        glm::vec3 a, b;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {0, 5, 0}}, {{0, 5, 0}, {0, -5, 0}}, {{2, 1, -1}, {-1, 3, 4}},
        {{0, 0, 0}, {0, 0, 7}},
    };
    for (const auto& c : cases) {
        BetaNode a(1.0f, 1.0f), b(1.0f, 1.0f);
        a.position = c.a;
        b.position = c.b;
        BetaConnection rod(&a, &b);
        rod.Update(0.016f);
        rod.UpdateMatrix();
        const float distance = glm::length(c.a - c.b);
        EXPECT_FLOAT_EQ(rod.length, distance);
        EXPECT_EQ(rod.position, (c.a + c.b) * 0.5f);
        EXPECT_EQ(rod.scale, glm::vec3(1.0f, 1.0f, distance));
        EXPECT_TRUE(Finite(rod.customRotationMatrix));
        EXPECT_TRUE(Finite(rod.modelMatrix));
        if (distance > 0.0f) {
            const glm::vec3 along(rod.customRotationMatrix * glm::vec4(0, 0, 1, 0));
            EXPECT_NEAR(std::abs(glm::dot(along, (c.a - c.b) / distance)), 1.0f, 1e-5f);
        }
        // A sphere that moves takes its rods along.
        a.position += glm::vec3(0, 0, 2);
        rod.connectionScale = 0.5f;
        rod.Update(0.016f);
        EXPECT_FLOAT_EQ(rod.length, glm::length(a.position - c.b));
        EXPECT_FLOAT_EQ(rod.scale.x, 0.5f);
    }
    auto web = HandWeb({{0, 0, 0}}, {1, 1, 1}, 2, 3);
    web->Update(0.016f);
    web->UpdateMatrix();
    for (BetaConnection* rod : web->connections) {
        rod->UpdateMatrix();
        EXPECT_EQ(rod->length, 0.0f);
        EXPECT_TRUE(Finite(rod->modelMatrix));
    }
}

// The web turns at its rates and breathes: the breath scales its matrix
// (and so its children), never its stored scale.
TEST_F(BetaWebTest, BreathingScalesOnlyTheMatrix) {
    auto web = std::make_unique<BetaWeb>(glm::vec3(6.0f), 0.5f, 0.2f, 0.0f, 1.0f, 1.0f, 2, 3,
                                         glm::vec3(0.1f, 0.2f, 0.3f), 2.0f, 0.5f, -1.0f);
    ASSERT_FALSE(web->nodes.empty());
    web->Update(0.25f);
    EXPECT_EQ(web->scale, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(web->breathingFactor, 1.0f + 0.5f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(web->rotation.y, 0.05f);
    web->UpdateMatrix();
    EXPECT_EQ(web->scale, glm::vec3(1.0f));
    EXPECT_NEAR(glm::length(glm::vec3(web->modelMatrix[0])), 1.0f + 0.5f * std::sin(0.5f), 1e-5f);
    // The spheres take the web's material and size every frame.
    web->material.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    web->baseScale = 3.0f;
    web->Update(0.016f);
    web->Update(0.016f);
    BetaNode* node = web->nodes[0];
    EXPECT_TRUE(Same(node->material.color, web->material.color));
    EXPECT_FLOAT_EQ(node->scale.x, node->radius * 3.0f);
}

// Only the layout values rebuild the web, after their clamps; the rods'
// thickness and the spheres' scale reach the parts in place. The spheres
// and rods of the old build are deleted, with their tweens (ASan).
TEST_F(BetaWebTest, OnlyLayoutChangesRebuildAfterTheirClamps) {
    std::srand(3);
    auto web = Web(glm::vec3(8.0f), 0.5f, 0.2f);
    ASSERT_GT(web->nodes.size(), 4u);
    const std::vector<BetaNode*> before = web->nodes;
    for (BetaNode* node : web->nodes) node->Pulse(nullptr, -1);

    web->connectionScale = 0.25f;
    web->baseScale = 2.0f;
    web->Update(0.016f);
    EXPECT_EQ(web->nodes, before);
    for (BetaConnection* rod : web->connections) EXPECT_EQ(rod->connectionScale, 0.25f);
    for (BetaNode* node : web->nodes) EXPECT_EQ(node->baseScale, 2.0f);

    const struct {
        const char* name;
        void (*change)(BetaWeb&);
        float repel, range;
        int most;
    } cases[] = {
        {"hollow beyond the box", [](BetaWeb& w) { w.repelRadius = 50.0f; }, 8.0f, 0.0f, 3},
        {"least above most", [](BetaWeb& w) { w.minConnections = 5; }, 8.0f, 0.0f, 5},
        {"range above twice the radius", [](BetaWeb& w) { w.radiusRange = 3.0f; }, 8.0f, 0.4f, 5},
        {"density", [](BetaWeb& w) { w.density = 0.4f; }, 8.0f, 0.4f, 5},
    };
    for (const auto& c : cases) {
        web->repelRadius = -1.0f;
        web->Update(0.016f);
        const std::vector<BetaNode*> old = web->nodes;
        c.change(*web);
        web->Update(0.016f);
        if (web->repelRadius > 0.0f) { EXPECT_EQ(web->repelRadius, c.repel) << c.name; }
        EXPECT_FLOAT_EQ(web->radiusRange, c.range) << c.name;
        EXPECT_EQ(web->maxConnections, c.most) << c.name;
        EXPECT_EQ(web->built.maxConnections, c.most) << c.name;
        EXPECT_EQ(web->children.size(), web->nodes.size() + web->connections.size()) << c.name;
        for (BetaNode* node : old)
            EXPECT_EQ(std::find(web->children.begin(), web->children.end(), node), web->children.end()) << c.name;
    }
    // The hollow that fills the box was logged and laid nothing out.
    EXPECT_TRUE(log.Contains("keeps the hollow of radius 8")) << log.Text();
    AdvanceTweenClock(3.0);
}

// A pulse swells its sphere to 1.5 and lets it spring back to 1 over two
// seconds (elastic, out); a quarter second later the sphere's rods thicken
// to 2 and the spheres at their far ends swell, never back along the rod
// it came by. An id a sphere has among its last 20 is passed over.
TEST_F(BetaWebTest, APulseSwellsAndPassesOnAQuarterSecondLater) {
    auto web = HandWeb({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {3, 1, 1}, 2, 3);
    ASSERT_EQ(web->links, (Links{{0, 0}, {0, 1}, {1, 1}, {2, 2}, {2, 1}}));
    BetaNode *first = web->nodes[0], *middle = web->nodes[1], *last = web->nodes[2];
    BetaConnection *firstToMiddle = web->connections[1], *lastToMiddle = web->connections[4];

    first->Pulse(nullptr, 5);
    EXPECT_EQ(first->pulseFactor, 1.5f);
    AdvanceTweenClock(0.2);
    EXPECT_NEAR(first->pulseFactor, Tweener::Ease(6, 1, 0.2f, 1.5f, -0.5f, 2.0f), 1e-4f);
    EXPECT_EQ(middle->pulseFactor, 1.0f);
    EXPECT_TRUE(middle->seenPulseIds.empty());

    // The engine runs a call one update after its delay has passed.
    AdvanceTweenClock(0.051);
    AdvanceTweenClock(0.001);
    EXPECT_EQ(middle->seenPulseIds, std::vector<int32_t>{5});
    EXPECT_GT(middle->pulseFactor, 1.3f);
    EXPECT_GT(firstToMiddle->thickness, 1.8f);
    EXPECT_EQ(lastToMiddle->thickness, 1.0f);
    EXPECT_TRUE(last->seenPulseIds.empty());

    AdvanceTweenClock(0.25);
    AdvanceTweenClock(0.001);
    EXPECT_EQ(last->seenPulseIds, std::vector<int32_t>{5});
    EXPECT_GT(lastToMiddle->thickness, 1.8f);
    // The middle passed the pulse on to every rod but the one it came by.
    EXPECT_LT(firstToMiddle->thickness, 1.8f);
    EXPECT_EQ(first->seenPulseIds, std::vector<int32_t>{5});

    AdvanceTweenClock(2.5);
    for (BetaNode* node : web->nodes) EXPECT_FLOAT_EQ(node->pulseFactor, 1.0f);
    for (BetaConnection* rod : web->connections) EXPECT_FLOAT_EQ(rod->thickness, 1.0f);
    web->Update(0.016f);
    EXPECT_FLOAT_EQ(first->scale.x, first->radius);

    // A seen id does nothing; after 20 newer ones it is forgotten.
    first->Pulse(nullptr, 5);
    EXPECT_EQ(first->pulseFactor, 1.0f);
    for (int32_t id = 100; id < 120; ++id) first->Pulse(nullptr, id);
    EXPECT_EQ(first->seenPulseIds.size(), BetaNode::kSeenIds);
    EXPECT_EQ(first->seenPulseIds.front(), 100);
    AdvanceTweenClock(3.0);
    first->Pulse(nullptr, 5);
    EXPECT_EQ(first->pulseFactor, 1.5f);
    EXPECT_EQ(first->seenPulseIds.back(), 5);
    // A click's pulse draws a fresh id.
    middle->Pulse(nullptr, -1);
    EXPECT_GE(middle->seenPulseIds.back(), 0);
    EXPECT_LT(middle->seenPulseIds.back(), 102400);
    AdvanceTweenClock(3.0);
}

// A left click with the web's colour under the pointer pulses every sphere
// (they share it), each with an id of its own, and the frame of the click
// already shows the swell; a click on anything else pulses none.
TEST_F(BetaWebTest, AClickOnTheWebPulsesEverySphereInItsFrame) {
    SceneManager scene;
    auto* web = HandWeb({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {3, 1, 1}, 2, 3).release();
    scene.AddEntity3D(web);
    InputState* input = InputState::GetInstance();
    input->leftBefore = false;
    input->leftNow = input->leftRaw = true;
    Color elsewhere = web->pickingColor;
    elsewhere.r += 1.0f / 255.0f;
    scene.pickedColors = {elsewhere};
    web->Update(0.016f);
    for (BetaNode* node : web->nodes) EXPECT_TRUE(node->seenPulseIds.empty());
    scene.pickedColors = {web->pickingColor};
    web->Update(0.016f);
    input->leftNow = input->leftRaw = false;
    std::vector<int32_t> ids;
    for (BetaNode* node : web->nodes) {
        ASSERT_EQ(node->seenPulseIds.size(), 1u);
        ids.push_back(node->seenPulseIds[0]);
        EXPECT_FLOAT_EQ(node->scale.x, node->radius * 1.5f);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    AdvanceTweenClock(3.0);
}

// Spheres and rods deleted in the middle of a pulse (by a rebuild or with
// the web) take their swell, thickening and waiting pass-on with them: the
// engine runs on without reaching them (ASan).
TEST_F(BetaWebTest, NoPulseOutlivesItsSpheresOrRods) {
    std::srand(5);
    for (int deleteWeb = 0; deleteWeb < 2; ++deleteWeb) {
        auto web = Web(glm::vec3(10.0f), 0.5f, 0.2f);
        ASSERT_GT(web->nodes.size(), 3u);
        for (BetaNode* node : web->nodes) node->Pulse(nullptr, -1);
        // Passed on: the rods thicken and the next pass-ons wait.
        AdvanceTweenClock(0.3);
        AdvanceTweenClock(0.001);
        EXPECT_TRUE(std::any_of(web->connections.begin(), web->connections.end(),
                                [](BetaConnection* rod) { return rod->thickness > 1.5f; }));
        if (deleteWeb) {
            web.reset();
        } else {
            web->density = 0.3f;
            web->Update(0.016f);
        }
        AdvanceTweenClock(0.3);
        AdvanceTweenClock(3.0);
        if (web) { EXPECT_EQ(web->children.size(), web->nodes.size() + web->connections.size()); }
    }
}

}  // namespace
