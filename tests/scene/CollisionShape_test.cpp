// Circles pushed out of model outlines: the outlines taken from a two-shape
// model, the contacts of edges and corners, and outlines or positions that
// give no direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/ResourceManager.h"
#include "scene/CollisionShape.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Outline = std::vector<glm::vec2>;

const Outline kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

CollisionShape ShapeOf(std::vector<Outline> outlines) {
    CollisionShape shape("");
    shape.outlines = std::move(outlines);
    return shape;
}

TEST(CollisionShapeTest, EachShapeOfTheModelIsOneOutlineInVertexOrder) {
    ScopedWorkingDirectory cwd(HARROWTONE_SOURCE_DIR);
    // Read only: no mesh, so no GL.
    ResourceManager::GetInstance()->LoadModel("collision-test-two-shapes", "tests/fixtures/two_shape_outline.obj",
                                              false);
    CollisionShape shape("collision-test-two-shapes");
    ASSERT_EQ(shape.outlines.size(), 2u);
    EXPECT_EQ(shape.outlines[0], kSquare);
    EXPECT_EQ(shape.outlines[1], (Outline{{12, 0}, {22, 0}, {22, 10}, {12, 10}})) << "y is ignored";

    // A gap narrower than the circle: the two walls push from both sides and
    // cancel. The depth still adds up, and no NaN reaches the walker.
    std::unique_ptr<CollisionResult> squeezed = shape.Collide(2.0f, 11.0f, 5.0f);
    ASSERT_NE(squeezed, nullptr);
    EXPECT_FLOAT_EQ(squeezed->depth, 2.0f);
    EXPECT_EQ(squeezed->normalX, 0.0f);
    EXPECT_EQ(squeezed->normalZ, 0.0f);
}

TEST(CollisionShapeTest, TouchingEdgesAddTheirDepthsAndPushAlongTheirSummedDirections) {
    const CollisionShape shape = ShapeOf({kSquare});
    struct Case {
        float x, z;
        float depth, normalX, normalZ;
    };
    const float d = std::sqrt(0.5f);
    for (const Case& c : std::vector<Case>{
             {5, 1, 1, 0, 1},       // one edge, from inside
             {1, 1, 2, d, d},       // into a corner: both edges
             {-1, 5, 1, -1, 0},     // the closing edge, from outside
             {11, 11, 2 * (2 - std::sqrt(2.0f)), d, d},  // beyond a corner: both its edges end there
             {5, -2, 0, 0, -1},     // just touching, from outside
         }) {
        std::unique_ptr<CollisionResult> r = shape.Collide(2.0f, c.x, c.z);
        ASSERT_NE(r, nullptr) << c.x << ", " << c.z;
        EXPECT_NEAR(r->depth, c.depth, 1e-5f) << c.x << ", " << c.z;
        EXPECT_NEAR(r->normalX, c.normalX, 1e-5f) << c.x << ", " << c.z;
        EXPECT_NEAR(r->normalZ, c.normalZ, 1e-5f) << c.x << ", " << c.z;
    }
    EXPECT_EQ(shape.Collide(2.0f, 5.0f, 5.0f), nullptr) << "only the edges count, not the inside";
    EXPECT_EQ(shape.Collide(2.0f, 5.0f, -2.5f), nullptr);
}

TEST(CollisionShapeTest, DisabledEmptyAndUnknownShapesGiveNothing) {
    LogCapture log;
    CollisionShape unknown("collision-test-no-such-model");
    EXPECT_TRUE(unknown.outlines.empty());
    EXPECT_EQ(unknown.Collide(5.0f, 0.0f, 0.0f), nullptr);
    EXPECT_TRUE(log.Contains("Collision model \"collision-test-no-such-model\" was not found")) << log.Text();

    CollisionShape disabled = ShapeOf({kSquare});
    disabled.enabled = false;
    EXPECT_EQ(disabled.Collide(2.0f, 5.0f, 1.0f), nullptr);
    EXPECT_EQ(ShapeOf({}).Collide(2.0f, 5.0f, 1.0f), nullptr);
}

TEST(CollisionShapeTest, EdgesAndContactsWithoutADirectionAreLeftOut) {
    // A one-point outline, repeated points and a centre on an edge: none may
    // divide by zero.
    const CollisionShape dot = ShapeOf({{{3, 3}}});
    EXPECT_EQ(dot.Collide(2.0f, 3.0f, 4.0f), nullptr);
    EXPECT_EQ(dot.Collide(2.0f, 3.0f, 3.0f), nullptr);

    const CollisionShape repeated = ShapeOf({{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}});
    std::unique_ptr<CollisionResult> r = repeated.Collide(2.0f, 5.0f, 1.0f);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->depth, 1.0f);
    EXPECT_FLOAT_EQ(r->normalZ, 1.0f);

    const CollisionShape square = ShapeOf({kSquare});
    EXPECT_EQ(square.Collide(2.0f, 5.0f, 0.0f), nullptr) << "on the edge: no way out to take";
    // On one edge but near another: only the other pushes.
    r = square.Collide(2.0f, 1.0f, 0.0f);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->depth, 1.0f);
    EXPECT_FLOAT_EQ(r->normalX, 1.0f);
    EXPECT_FALSE(std::isnan(r->normalZ));
}

}  // namespace
