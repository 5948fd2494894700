// The headset: its cable keeps its own size whatever the headset's scale,
// and its far end follows the entity it is anchored to.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/vec4.hpp>

#include "items/ItemsTestSupport.h"
#include "nature/DeckWire.h"
#include "puzzles/Headset.h"

namespace {

using HeadsetTest = ItemsTest;

bool Finite(const DeckWire& wire) {
    for (const RopeParticle* p : wire.particles)
        if (!std::isfinite(p->position.x) || !std::isfinite(p->position.y) || !std::isfinite(p->position.z))
            return false;
    return true;
}

// The matrices as a frame's draw leaves them.
void Drawn(Headset& headset, Entity3D& anchor) {
    headset.UpdateMatrix();
    headset.cable->UpdateMatrix();
    anchor.UpdateMatrix();
}

glm::vec3 CableEnd(const Headset& headset) {
    return glm::vec3(headset.cable->modelMatrix * glm::vec4(headset.cable->particles.back()->position, 1.0f));
}

TEST_F(HeadsetTest, TheCableTakesTheInverseScaleAndKeepsItsLastOneAtZero) {
    Headset headset;
    ASSERT_EQ(headset.children.size(), 3u);
    EXPECT_EQ(headset.children[2], headset.cable);
    EXPECT_FALSE(headset.cable->bobEnabled);
    EXPECT_EQ(headset.cable->position, glm::vec3(0.7f, 0.0f, 1.0f));
    ASSERT_EQ(headset.cable->particles.size(), 10u);
    const struct {
        glm::vec3 scale, cable;
    } rows[] = {{{2, 2, 2}, {0.5f, 0.5f, 0.5f}},
                {{1, 4, 0.5f}, {1, 0.25f, 2}},
                {{0, 0, 0}, {1, 0.25f, 2}},   // shrunk away: the last one stays
                {{3, 0, 3}, {1, 0.25f, 2}},
                {{9.5f, 9.5f, 9.5f}, {1 / 9.5f, 1 / 9.5f, 1 / 9.5f}}};
    for (const auto& r : rows) {
        headset.scale = r.scale;
        headset.Update(0.01f);
        EXPECT_NEAR(headset.cable->scale.x, r.cable.x, 1e-6f) << r.scale.x;
        EXPECT_NEAR(headset.cable->scale.y, r.cable.y, 1e-6f) << r.scale.y;
        EXPECT_NEAR(headset.cable->scale.z, r.cable.z, 1e-6f) << r.scale.z;
    }
}

// Anchored, the cable ends on the anchor wherever headset and anchor go;
// shrunk to nothing (as the orientation hides it between its steps) the
// cable's end stays put and its chain stays sound, and it follows again
// once the headset grows back.
TEST_F(HeadsetTest, TheCablesEndFollowsItsAnchorAndSurvivesAShrunkHeadset) {
    Headset headset;
    Entity3D anchor;
    headset.SetPosition(-19.0f, 0.0f, -50.0f);
    headset.SetRotation(0.0f, 0.4f, 0.0f);
    headset.scale = glm::vec3(9.5f);
    anchor.SetPosition(9.5f, 0.0f, -40.0f);
    headset.SetCableAnchor(&anchor);
    for (int frame = 0; frame < 60; ++frame) {
        Drawn(headset, anchor);
        headset.Update(1.0f / 60);
    }
    Drawn(headset, anchor);
    glm::vec3 end = CableEnd(headset);
    EXPECT_NEAR(end.x, 9.5f, 1e-3f);
    EXPECT_NEAR(end.y, 0.0f, 1e-3f);
    EXPECT_NEAR(end.z, -40.0f, 1e-3f);
    EXPECT_TRUE(Finite(*headset.cable));

    headset.scale = glm::vec3(0.0f);
    for (int frame = 0; frame < 120; ++frame) {
        Drawn(headset, anchor);
        headset.Update(1.0f / 60);
    }
    EXPECT_TRUE(Finite(*headset.cable));

    headset.scale = glm::vec3(9.5f);
    anchor.SetPosition(0.0f, 4.0f, -30.0f);
    for (int frame = 0; frame < 2; ++frame) {
        Drawn(headset, anchor);
        headset.Update(1.0f / 60);
    }
    Drawn(headset, anchor);
    end = CableEnd(headset);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.y, 4.0f, 1e-3f);
    EXPECT_NEAR(end.z, -30.0f, 1e-3f);
    EXPECT_TRUE(Finite(*headset.cable));

    // Without an anchor the end is left where the cable lays it.
    headset.SetCableAnchor(nullptr);
    const glm::vec3 resting = headset.cable->particles.back()->position;
    anchor.SetPosition(50.0f, 0.0f, 0.0f);
    Drawn(headset, anchor);
    headset.Update(1.0f / 60);
    EXPECT_EQ(headset.cable->particles.back()->position, resting);
}

}  // namespace
