// The 2D helpers' geometry and placement without GL: vertex lists, the ear
// clipping, the point-in-triangle test, and where the model matrices put
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/Draw2D.h"

namespace {

using V = glm::vec3;

// Window pixel (y down) of a shape-space point drawn with the model matrix
// into a target of height h, in a window W x H.
glm::vec2 ToPixels(const glm::mat4& model, const glm::vec3& p, int W, int H, int h) {
    const glm::vec4 clip = Shape2D::Projection(W, H) * model * glm::vec4(p, 1.0f);
    // The viewport stays at the window size; row 0 of the target is at the
    // bottom, and a target of height h keeps its top h rows from the bottom.
    const float fromBottom = (clip.y + 1.0f) * 0.5f * static_cast<float>(H);
    return {(clip.x + 1.0f) * 0.5f * static_cast<float>(W), static_cast<float>(h) - fromBottom};
}

void ExpectNear(const glm::vec2& got, const glm::vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST(Draw2DGeometryTest, RingsHaveOneTrianglePerSegmentAndATrailingCentre) {
    for (int segments : {18, 24}) {
        const auto v = Shape2D::RingVertices(segments);
        ASSERT_EQ(v.size(), static_cast<size_t>(segments * 3 + 1));
        EXPECT_EQ(v.back(), V(0, 0, 0));
        // The first triangle turns from angle 0 to the next step; the last
        // closes exactly at angle 0.
        EXPECT_EQ(v[0], V(0, 0, 0));
        EXPECT_NEAR(v[1].x, std::cos(2.0 * M_PI / segments), 1e-6);
        EXPECT_EQ(v[2], V(1, 0, 0));
        EXPECT_EQ(v[v.size() - 3], V(1, 0, 0));
    }
}

TEST(Draw2DGeometryTest, TrianglesNeedExactlyThreePoints) {
    EXPECT_EQ(Shape2D::TriangleVertices({1, 2, 3, 4, 5, 6}), (std::vector<V>{{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}));
    EXPECT_TRUE(Shape2D::TriangleVertices({1, 2, 3, 4, 5, 6, 7, 8}).empty());
    EXPECT_TRUE(Shape2D::TriangleVertices({1, 2}).empty());
}

TEST(Draw2DGeometryTest, ASquareTriangulatesIntoTwoEarsOrAFanOfFour) {
    const std::vector<glm::vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(Shape2D::EarClipVertices(square),
              (std::vector<V>{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));

    const auto fan = Shape2D::FanVertices(square);
    ASSERT_EQ(fan.size(), 13u);
    EXPECT_EQ(fan[0], V(0.5f, 0.5f, 0));
    EXPECT_EQ(fan[1], V(1, 0, 0));  // the next point, then the point
    EXPECT_EQ(fan[2], V(0, 0, 0));
    EXPECT_EQ(fan[12], V(0.5f, 0.5f, 0));
}

// A concave outline: every ear found must lie inside the outline, so the
// triangles' areas add up to the polygon's.
TEST(Draw2DGeometryTest, EarClippingCoversAConcaveOutlineExactly) {
    const std::vector<glm::vec2> arrow = {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};  // notch at the top
    const auto tris = Shape2D::EarClipVertices(arrow);
    ASSERT_EQ(tris.size() % 3, 0u);
    ASSERT_FALSE(tris.empty());
    float area = 0.0f;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const glm::vec3 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, 4.0f * 4.0f - 0.5f * 4.0f * 3.0f);

    EXPECT_TRUE(Shape2D::EarClipVertices({{0, 0}, {1, 0}}).empty());
}

TEST(Draw2DGeometryTest, PointInTriangleIncludesEdgesAndCorners) {
    const V a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    struct Case {
        V p;
        bool inside;
    };
    const Case cases[] = {{{1, 1, 0}, true},  {{2, 0, 0}, true},  {{2, 2, 0}, true},
                          {{0, 0, 0}, true},  {{3, 3, 0}, false}, {{-0.1f, 1, 0}, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(TrianglesOverlap2D(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(TrianglesOverlap2D(k.p, a, c, b), k.inside) << "either winding";
    }
}

TEST(Draw2DGeometryTest, AVerticalLineCoversItsWidthAboutTheAxisAndItsLength) {
    const glm::mat4 m = Shape2D::LineMatrix(10, 10, 10, 110, 4, 720, 720);
    // The unit square's corners land on x 8..12 and y 10..110.
    ExpectNear(ToPixels(m, {0, 0, 0}, 1280, 720, 720), {12, 10});
    ExpectNear(ToPixels(m, {0, 1, 0}, 1280, 720, 720), {8, 10});
    ExpectNear(ToPixels(m, {1, 0, 0}, 1280, 720, 720), {12, 110});
    ExpectNear(ToPixels(m, {1, 1, 0}, 1280, 720, 720), {8, 110});
}

TEST(Draw2DGeometryTest, PlacementCountsFromTheTopOfTheTarget) {
    // The window-size rectangle covers the window exactly.
    const glm::mat4 full = glm::scale(Shape2D::PlaceAt(0, 0, 720, 720), glm::vec3(1280, 720, 1));
    ExpectNear(ToPixels(full, {0, 0, 0}, 1280, 720, 720), {0, 0});
    ExpectNear(ToPixels(full, {1, 1, 0}, 1280, 720, 720), {1280, 720});
    // In a 256-high target, (5, 20) is 20 rows below that target's top.
    ExpectNear(ToPixels(Shape2D::PlaceAt(5, 20, 256, 720), {0, 0, 0}, 1280, 720, 256), {5, 20});
}

}  // namespace
