// Falling leaves without a window: a leaf's fall, swing and wrap, the box's
// count and colour, its single instanced draw, and the wobbling leaf plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "nature/FallingLeaf.h"
#include "nature/LeafPlane.h"
#include "nature/LeafQuad.h"
#include "nature/LeafVolume.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

class FallingLeafTest : public ::testing::Test {
protected:
    void TearDown() override {
        ShaderLibrary::GetInstance()->Release();
        ResourceManager::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// A leaf as built: a random size in [2, 4) on every axis, lying flat and
// falling by 26 times its size, cut out of "leaf" at half alpha, unlit and
// never culled, drawn from the shared two-sided quad.
TEST_F(FallingLeafTest, ALeafIsBuiltOnTheSharedQuad) {
    FallingLeaf leaf(true);
    EXPECT_TRUE(leaf.followsCamera);
    EXPECT_EQ(leaf.volume, nullptr);
    EXPECT_GE(leaf.scale.x, 2.0f);
    EXPECT_LT(leaf.scale.x, 4.0f);
    EXPECT_EQ(leaf.scale.x, leaf.scale.y);
    EXPECT_EQ(leaf.scale.x, leaf.scale.z);
    EXPECT_FLOAT_EQ(leaf.rotation.x, -kTwoPi / 4.0f);
    EXPECT_FLOAT_EQ(leaf.acceleration.y, -26.0f * leaf.scale.x);
    EXPECT_EQ(leaf.swayMagnitude, -7.0f);
    EXPECT_EQ(leaf.liftFactor, -1.15f);
    EXPECT_EQ(leaf.material.alphaDiscardLimit, 0.5f);
    EXPECT_TRUE(leaf.material.unlit);
    EXPECT_FALSE(leaf.useFrustumCulling);
    ASSERT_NE(leaf.model, nullptr);
    const MeshData& mesh = *leaf.model->mesh;
    EXPECT_EQ(mesh.indices, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11, 10}));
    EXPECT_EQ(mesh.positions.size(), 36u);
    EXPECT_EQ(mesh.normals[2], -1.0f);
    EXPECT_EQ(mesh.normals[6 * 3 + 2], 1.0f);
    EXPECT_NE(mesh.vertexArray, 0u);
}

// Every leaf and plane holds the quad of its kind; the last one to go
// deletes it, and the next one builds it again (a new context has none).
TEST_F(FallingLeafTest, TheSharedQuadLivesAsLongAsItsUsers) {
    {
        auto first = std::make_unique<FallingLeaf>(false);
        FallingLeaf second(false);
        EXPECT_EQ(first->model, second.model);
        EXPECT_EQ(LeafQuad::Users(LeafQuad::kCorner), 2);
        LeafPlane plane;
        EXPECT_NE(plane.model, first->model);
        EXPECT_EQ(plane.model->mesh->positions[0], -0.5f);
        first.reset();
        EXPECT_EQ(LeafQuad::Users(LeafQuad::kCorner), 1);
        gl.Take();
    }
    EXPECT_EQ(LeafQuad::Users(LeafQuad::kCorner), 0);
    EXPECT_EQ(LeafQuad::Users(LeafQuad::kCentred), 0);
    EXPECT_EQ(Count(gl.Take(), "DeleteVertexArrays"), 2);
}

// The swing: phase += 2 dt, the leaf moves along its heading by the sway
// magnitude x sin(phase) x dt, turns 0.45 sin(phase) about y, and is lifted
// by |sin| x 1.15 of its own weight in the next frame.
TEST_F(FallingLeafTest, TheSwingMovesAlongTheHeadingAndLifts) {
    FallingLeaf leaf(false);
    leaf.phase = 1.0f;
    leaf.heading = 0.5f;
    leaf.position = glm::vec3(0.0f);
    leaf.Sway(0.25f);
    const float s = std::sin(1.5f);
    EXPECT_FLOAT_EQ(leaf.phase, 1.5f);
    EXPECT_NEAR(leaf.position.x, std::cos(0.5f) * -7.0f * s * 0.25f, 1e-5f);
    EXPECT_NEAR(leaf.position.z, std::sin(0.5f) * -7.0f * s * 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(leaf.rotation.y, 0.45f * s);
    EXPECT_NEAR(leaf.accelerationAccumulator.y, s * 1.15f * -leaf.acceleration.y * 0.25f, 1e-3f);

    // However long the frame, the phase stays a turn.
    for (float dt : {4.0f, 1.0e6f, 3.0e9f}) {
        leaf.Sway(dt);
        EXPECT_GE(leaf.phase, 0.0f) << dt;
        EXPECT_LE(leaf.phase, kTwoPi) << dt;
    }
}

// Below the box a leaf reappears at the top with no vertical speed, its x
// and z moved to the opposite side when outside; above the top it comes
// back at the bottom.
TEST_F(FallingLeafTest, ALeafWrapsInItsBox) {
    LeafVolume box(10, 4, 6, 0.0f, 1.0f, false);
    const struct {
        glm::vec3 from, to;
        bool stopped;
    } cases[] = {
        {{1, -2.5f, 1}, {1, 2, 1}, true},
        {{6, -2.5f, -4}, {-5, 2, 3}, true},
        {{-6, -2.5f, 4}, {5, 2, -3}, true},
        {{6, 2.5f, 4}, {6, -2, 4}, false},
        {{1, 0, 1}, {1, 0, 1}, false},
    };
    for (const auto& c : cases) {
        FallingLeaf leaf(false);
        leaf.volume = &box;
        leaf.position = c.from;
        leaf.velocity = glm::vec3(1.0f, -3.0f, 1.0f);
        leaf.WrapInVolume();
        EXPECT_EQ(leaf.position, c.to) << c.from.x << " " << c.from.y << " " << c.from.z;
        EXPECT_EQ(leaf.velocity.y, c.stopped ? 0.0f : -3.0f);
        EXPECT_EQ(leaf.velocity.x, 1.0f);
    }
}

// The matrix is the entity's (T Rx Ry Rz S) under its parent, built again
// on every call; following the camera adds the offset less the camera's
// place on the right.
TEST_F(FallingLeafTest, TheMatrixIsRebuiltAndFollowsTheCamera) {
    SceneManager scene;
    auto* parent = new Entity3D();
    parent->SetPosition(0.0f, 10.0f, 0.0f);
    scene.AddEntity3D(parent);
    parent->UpdateMatrix();
    for (bool follows : {false, true}) {
        auto* leaf = new FallingLeaf(follows);
        parent->AddChild(leaf);
        leaf->SetPosition(1.0f, 2.0f, 3.0f);
        leaf->rotation = glm::vec3(0.3f, -0.7f, 1.1f);
        leaf->followOffset = glm::vec3(5.0f, 0.0f, 0.0f);
        scene.camera3D.position = glm::vec3(2.0f, 0.0f, 1.0f);
        glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
        expected = glm::rotate(expected, 0.3f, glm::vec3(1, 0, 0));
        expected = glm::rotate(expected, -0.7f, glm::vec3(0, 1, 0));
        expected = glm::rotate(expected, 1.1f, glm::vec3(0, 0, 1));
        expected = glm::scale(expected, leaf->scale);
        if (follows) expected = glm::translate(expected, glm::vec3(3.0f, 0.0f, -1.0f));
        expected = parent->modelMatrix * expected;
        for (int pass = 0; pass < 2; ++pass) {
            leaf->UpdateMatrix();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) EXPECT_NEAR(leaf->modelMatrix[c][r], expected[c][r], 1e-4f) << follows;
            // The camera moves: a follower's matrix moves with it at once.
            scene.camera3D.position.x += 1.0f;
            if (follows) expected = expected * glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 0, 0));
        }
    }
}

// 10 x 5 x 10 at 0.5 holds 250 leaves, at 0.25 125; each starts in the
// box, knows it, takes the box's gravity and colour. A colour set later
// changes no leaf. Gravity 0 leaves only sway.
TEST_F(FallingLeafTest, AVolumeFillsItsBox) {
    const struct {
        float density, gravity;
        size_t leaves;
    } cases[] = {{0.5f, 1.0f, 250}, {0.25f, 2.0f, 125}, {0.0f, 1.0f, 0}, {0.0019f, 1.0f, 0}};
    for (const auto& c : cases) {
        LeafVolume box(10, 5, 10, c.density, c.gravity, true);
        box.material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        box.Generate();
        ASSERT_EQ(box.LeafTotal(), c.leaves);
        EXPECT_EQ(box.children.size(), c.leaves);
        for (FallingLeaf* leaf : box.Leaves()) {
            EXPECT_EQ(leaf->volume, &box);
            EXPECT_TRUE(leaf->followsCamera);
            EXPECT_LE(std::fabs(leaf->position.x), 5.0f);
            EXPECT_LE(std::fabs(leaf->position.y), 2.5f);
            EXPECT_LE(std::fabs(leaf->position.z), 5.0f);
            EXPECT_FLOAT_EQ(leaf->acceleration.y, -26.0f * leaf->scale.x * c.gravity);
            EXPECT_EQ(leaf->material.color.g, 0.0f);
        }
        box.material.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
        for (FallingLeaf* leaf : box.Leaves()) EXPECT_EQ(leaf->material.color.r, 1.0f);
    }
    EXPECT_EQ(LeafVolume::LeafCount(1e4f, 1e4f, 1e4f, 1.0f), LeafVolume::kMaxLeaves);
    EXPECT_EQ(LeafVolume::LeafCount(10.0f, 10.0f, 10.0f, NAN), 0);
    EXPECT_EQ(LeafVolume::LeafCount(-10.0f, 10.0f, 10.0f, 1.0f), 0);

    LeafVolume still(10, 5, 10, 0.1f, 0.0f, false);
    still.Generate();
    std::vector<float> heights;
    for (FallingLeaf* leaf : still.Leaves()) heights.push_back(leaf->position.y);
    for (int frame = 0; frame < 60; ++frame) still.Update(0.016f);
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_FLOAT_EQ(still.Leaves()[i]->position.y, heights[i]);
}

// All leaves go in one instanced draw of the textured instanced shader with
// the 12 indices of the quad, and never into the picking pass; an empty box
// issues no draw at all.
TEST_F(FallingLeafTest, AllLeavesAreOneInstancedDraw) {
    gl.locateEveryName = true;
    ShaderLibrary::GetInstance()->BuildShaders();
    SceneManager scene;
    auto* box = new LeafVolume(10, 5, 10, 0.5f, 1.0f, false);
    box->Generate();
    auto* empty = new LeafVolume(10, 5, 10, 0.0f, 1.0f, false);
    empty->Generate();
    scene.AddEntity3D(box);
    scene.AddEntity3D(empty);
    scene.Update(0.016f);
    gl.Take();
    box->Draw(1);
    empty->Draw(0);
    EXPECT_TRUE(gl.Take().empty());
    box->Draw(0);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(Count(calls, "DrawElementsInstanced(4, 12, 5125, null, 250)"), 1);
    EXPECT_EQ(Count(calls, "DrawElements("), 0);
    EXPECT_EQ(Count(calls, "VertexAttribDivisor("), 4);
    EXPECT_EQ(box->DrawCalls(), 1);
    EXPECT_EQ(empty->DrawCalls(), 0);
    EXPECT_FALSE(box->drawnInPickingPass);
}

// A plane keeps the rotation set from outside as its rest and draws it
// with a wobble of 0.125 sin and cos of its slow phase.
TEST_F(FallingLeafTest, ALeafPlaneWobblesAboutItsRest) {
    LeafPlane plane;
    EXPECT_EQ(plane.scale, glm::vec3(20.0f));
    EXPECT_TRUE(plane.material.vertexLit);
    EXPECT_EQ(plane.material.alphaDiscardLimit, 0.5f);
    plane.SetRotation(0.0f, 1.0f, 0.0f);
    plane.phase = 0.5f;
    plane.Update(2.0f);
    EXPECT_FLOAT_EQ(plane.phase, 1.0f);
    EXPECT_EQ(*plane.GetRotation(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(plane.rotation.x, 0.125f * std::sin(1.0f), 1e-6f);
    EXPECT_FLOAT_EQ(plane.rotation.y, 1.0f);
    EXPECT_NEAR(plane.rotation.z, 0.125f * std::cos(1.0f), 1e-6f);
    plane.Update(1.0e7f);
    EXPECT_LT(plane.phase, kTwoPi);
}

}  // namespace
