// The light snake: its seven modes on one fixed step (the wave, the end
// envelope, the spiral's fall that keeps its sign, the still ring of mode
// 3), its lights riding on the points, the tube's mesh (its index layout,
// rings across the way, the +y ring unturned) and the counts and steps that
// would break it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/EnumDefinitions.h"
#include "app/Random.h"
#include "effects/LightSnake.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/PointLight.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const double kTwoPi = 6.283185307179586;

class LightSnakeTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override {
        SetRandomSource(nullptr);
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    // Corner c of ring i as the mesh holds it.
    static glm::vec3 Corner(const LightSnake& snake, size_t i, size_t c) {
        const std::vector<float>& p = snake.model->mesh->positions;
        const size_t v = (i * snake.ringProfile.size() + c) * 3;
        return {p[v], p[v + 1], p[v + 2]};
    }
    RecordingGL gl;
    LogCapture log;
};

// Ten points along x from 0 to 9, a light on each, a tube of eight sides:
// 9 x 8 quads and a six-triangle cap at each end; the snake owns the mesh.
// Three sides give each cap one triangle; the seam closes every ring on
// its first corner.
TEST_F(LightSnakeTest, TheTubeIsBuiltRingByRingWithASeamAndTwoCaps) {
    LightSnake snake(0, 10, 8, 1.0f, 1.0f);
    ASSERT_EQ(snake.controlPoints.size(), 10u);
    ASSERT_EQ(snake.lights.size(), 10u);
    EXPECT_EQ(snake.controlPoints[9], glm::vec3(9.0f, 0.0f, 0.0f));
    ASSERT_NE(snake.model, nullptr);
    EXPECT_TRUE(snake.ownsModelCopy);
    EXPECT_EQ(snake.model->mesh->indices.size(), (9u * 8u * 2u + 2u * 6u) * 3u);
    EXPECT_EQ(snake.model->mesh->positions.size(), 10u * 8u * 3u);
    EXPECT_TRUE(snake.pointLights.empty()) << "the lights stay out of the snake's own list";
    EXPECT_FLOAT_EQ(snake.ringProfile[2].y, 5.0f);

    LightSnake thin(0, 2, 3, 1.0f, 1.0f);
    const std::vector<unsigned int> expected = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 2, 5, 0, 0, 5, 3,
                                                0, 1, 2,   // the start cap
                                                5, 4, 3};  // the end cap
    EXPECT_EQ(thin.model->mesh->indices, expected);
}

// One step of 0.5 s from the same start in every mode. The table's
// expectations follow the terms: the wave W, the envelope E (0 at both
// ends), the ring, the spiral's height (a remainder with the sign of the
// fall) and the bob.
TEST_F(LightSnakeTest, EveryModeOnAFixedStep) {
    const float dt = 0.5f;
    const float factors[5] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f};
    auto made = [&](int mode) {
        auto snake = std::make_unique<LightSnake>(mode, 5, 4, 0.7f, 0.8f);
        snake->waveTime = 0.25f;
        snake->spiralAngle = 0.5f;
        snake->breathTime = 0.3f;
        snake->speed = 2.0f;
        snake->spacing = 1.5f;
        snake->RingRadius = 4.0f;
        snake->Swirl = 2.0f;
        snake->SpiralSpread = 1.0f;
        snake->SpiralDistance = 2.5f;
        snake->SpiralSpeed = 0.5f;
        snake->SpiralDownSpeed = 3.0f;
        snake->RingRadiusSpeed = 1.5f;
        snake->randomFactors.assign(factors, factors + 5);
        for (size_t i = 0; i < 5; ++i) snake->controlPoints[i] = glm::vec3(100.0f, 7.0f, -3.0f);
        return snake;
    };
    auto W = [](float i, float waveTime) { return (std::sin((i + waveTime) * 0.7f) * 0.8f + 0.5f) * 0.5f + 0.5f; };
    auto E = [](float i) { return std::sin(static_cast<float>(kTwoPi / 4.0 * i * 0.5)); };
    auto ringAngle = [](float i, float spiralAngle) {
        return spiralAngle * 2.0f + i * static_cast<float>(kTwoPi / 5.0) * 1.5f;
    };
    const float wave = 0.25f + 2.0f * dt;  // waveTime after the step
    struct Row {
        int mode;
        bool waves, closes;
        float angle;  // spiral angle after the step; < 0: a straight row
        float breath;
    };
    const Row rows[] = {
        {0, true, false, -1, 1},  {1, true, false, 0.75f, 1}, {2, true, true, 0.75f, 1},
        {3, true, true, 0.5f, 1}, {4, true, true, -1, 1},      {6, true, true, 0.75f, std::sin(1.5f * 0.8f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        auto snake = made(row.mode);
        snake->UpdateCurve(dt);
        EXPECT_FLOAT_EQ(snake->waveTime, wave);
        EXPECT_FLOAT_EQ(snake->spiralAngle, row.angle < 0 ? 0.5f : row.angle);
        EXPECT_FLOAT_EQ(snake->spiralDrop, row.mode == 1 || row.mode == 2 ? 1.5f : 0.0f);
        EXPECT_FLOAT_EQ(snake->breathTime, row.mode == 6 ? 0.8f : 0.3f);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const float i = static_cast<float>(k);
            const size_t s = static_cast<size_t>(k);
            const float m = factors[k] * W(i, wave) * (row.closes ? E(i) : 1.0f);
            EXPECT_NEAR(snake->multipliers[s], m, 1e-6f);
            const glm::vec3 p = snake->controlPoints[s];
            if (row.angle < 0) {
                EXPECT_FLOAT_EQ(p.x, 1.5f * i);
                EXPECT_EQ(glm::vec2(p.y, p.z), glm::vec2(7.0f, -3.0f)) << "y and z kept";
                continue;
            }
            const float a = ringAngle(i, row.angle);
            EXPECT_NEAR(p.x, std::cos(a) * 4.0f * row.breath, 1e-5f);
            EXPECT_NEAR(p.z, std::sin(a) * 4.0f * row.breath, 1e-5f);
            if (row.mode == 1 || row.mode == 2) continue;  // the heights below
            EXPECT_NEAR(p.y, std::sin(i + wave) * 0.8f, 1e-6f);
        }
        // The envelope closes both ends: 0, or a hair below at the far one.
        if (row.closes) {
            EXPECT_EQ(snake->multipliers[0], 0.0f);
            EXPECT_NEAR(snake->multipliers[4], 0.0f, 1e-6f);
        }
    }

    // W by hand at the first point: sin(1.25 x 0.7) = 0.76754.
    auto straight = made(0);
    straight->UpdateCurve(dt);
    EXPECT_NEAR(straight->multipliers[0], (0.76754350f * 0.8f + 0.5f) * 0.5f + 0.5f, 1e-6f);

    // The spiral has fallen 1.5: the heights i - 1.5 modulo 2.5 keep the sign
    // of the fall, so the first two points are below the start.
    for (int mode : {1, 2}) {
        auto spiral = made(mode);
        spiral->UpdateCurve(dt);
        const float heights[5] = {-1.5f, -0.5f, 0.5f, 1.5f, 0.0f};
        for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(spiral->controlPoints[k].y, heights[k], 1e-6f) << mode << " " << k;
    }

    // Mode 3's ring stands still whatever its spiral speed.
    auto still = made(3);
    still->UpdateCurve(dt);
    const glm::vec3 first = still->controlPoints[1];
    still->UpdateCurve(dt);
    EXPECT_EQ(still->controlPoints[1].x, first.x);
    EXPECT_EQ(still->controlPoints[1].z, first.z);

    // Mode 5 does not wave: the random factors alone, a flat row.
    auto flat = made(5);
    flat->UpdateCurve(dt);
    EXPECT_FLOAT_EQ(flat->waveTime, 0.25f);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(flat->multipliers[k], factors[k]);
        EXPECT_EQ(flat->controlPoints[k], glm::vec3(1.5f * static_cast<float>(k), 0.0f, -3.0f));
    }

    // A mode beyond the seven changes nothing.
    auto none = made(7);
    const std::vector<float> before = none->multipliers;
    none->UpdateCurve(dt);
    EXPECT_EQ(none->multipliers, before);
    EXPECT_EQ(none->controlPoints[2], glm::vec3(100.0f, 7.0f, -3.0f));
    EXPECT_FLOAT_EQ(none->waveTime, 0.25f);
}

// Each light rides on its point through the snake's transform, shines with
// the snake's brightness and colour, reaches its multiplier times the
// snake's radius and glows from its multiplier times the x scale. The
// random factors are drawn again every randTime seconds.
TEST_F(LightSnakeTest, TheLightsRideOnThePointsAndTheFactorsAreRedrawn) {
    LightSnake snake(5, 3, 4, 1.0f, 1.0f);
    snake.position = glm::vec3(1.0f, 2.0f, 3.0f);
    snake.scale = glm::vec3(2.0f);
    snake.radius = 10.0f;
    snake.brightness = 3.0f;
    snake.spacing = 4.0f;
    snake.material.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    snake.randomFactors = {0.5f, 0.25f, 1.0f};
    snake.randTime = 0.5f;
    snake.randTimer = 0.5f;
    snake.Update(0.3f);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PointLight* light = snake.lights[i];
        EXPECT_EQ(light->position, glm::vec3(1.0f + 8.0f * static_cast<float>(i), 2.0f, 3.0f));
        EXPECT_FLOAT_EQ(light->radius, snake.randomFactors[i] * 10.0f);
        EXPECT_FLOAT_EQ(light->distanceOffset, snake.randomFactors[i] * 2.0f);
        EXPECT_FLOAT_EQ(light->intensity, 3.0f);
        EXPECT_FLOAT_EQ(light->color.b, 0.6f);
    }
    SetRandomSource([] { return 0; });  // every draw gives randBottom
    snake.randBottom = 0.125f;
    snake.Update(0.3f);
    EXPECT_FLOAT_EQ(snake.randTimer, 0.5f);
    for (float factor : snake.randomFactors) EXPECT_FLOAT_EQ(factor, 0.125f);
    EXPECT_FLOAT_EQ(snake.lights[1]->radius, 1.25f);
}

// Every ring stands across the way to the next point, at 5 x its
// multiplier round its point, on a ring turning through all directions; a
// segment straight up keeps its ring in the model's x-y plane.
TEST_F(LightSnakeTest, RingsStandAcrossTheWayAndTheUpRingIsUnturned) {
    LightSnake ring(1, 12, 6, 1.0f, 1.0f);
    ring.randomFactors.assign(12, 1.0f);
    ring.randTimer = 1e9f;
    ring.SpiralDownSpeed = 0.3f;
    for (int frame = 0; frame < 5; ++frame) ring.Update(0.25f);
    for (size_t i = 0; i < 12; ++i) {
        const glm::vec3 at = ring.controlPoints[i];
        const glm::vec3 next = i + 1 < 12 ? ring.controlPoints[i + 1] : at + (at - ring.controlPoints[i - 1]);
        const glm::vec3 way = glm::normalize(next - at);
        for (size_t c = 0; c < 6; ++c) {
            const glm::vec3 out = Corner(ring, i, c) - at;
            EXPECT_NEAR(glm::length(out), 5.0f * ring.multipliers[i], 1e-3f) << i << " " << c;
            EXPECT_NEAR(glm::dot(out, way), 0.0f, 1e-3f) << i << " " << c;
        }
    }

    LightSnake up(7, 2, 4, 1.0f, 1.0f);  // mode 7 leaves the points as set
    up.controlPoints = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 2.0f, 0.0f)};
    up.multipliers = {0.5f, 1.0f};
    up.UpdateMesh(0.0f);
    for (size_t c = 0; c < 4; ++c) {
        const glm::vec4 profile = up.ringProfile[c];
        EXPECT_EQ(Corner(up, 0, c), glm::vec3(1.0f + 0.5f * profile.x, 0.5f * profile.y, 0.0f)) << c;
        EXPECT_EQ(Corner(up, 1, c), glm::vec3(1.0f + profile.x, 2.0f + profile.y, 0.0f)) << c;
    }
}

// Counts a tube cannot have are clamped and logged; a step that is no
// number, equal neighbours and a way along z leave every vertex a number.
TEST_F(LightSnakeTest, BadCountsAreClampedAndNothingTurnsIntoNaN) {
    struct Case {
        int points, sides;
        size_t keptPoints, keptSides;
    } cases[] = {{1, 8, 2, 8}, {-5, 2, 2, 3}, {10, 0, 10, 3}, {100000, 1 << 20, 256, 256}};
    for (const Case& c : cases) {
        const size_t logged = log.Text().size();
        LightSnake snake(0, c.points, c.sides, 1.0f, 1.0f);
        EXPECT_EQ(snake.controlPoints.size(), c.keptPoints) << c.points;
        EXPECT_EQ(snake.ringProfile.size(), c.keptSides) << c.sides;
        EXPECT_NE(log.Text().find("is clamped to", logged), std::string::npos) << log.Text();
    }

    LightSnake snake(2, 4, 5, 1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float dt : {nan, -1.0f, std::numeric_limits<float>::infinity()}) snake.Update(dt);
    EXPECT_FLOAT_EQ(snake.waveTime, 0.0f) << "no step taken";
    snake.controlPoints = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    snake.multipliers.assign(4, 1.0f);
    snake.UpdateMesh(0.0f);
    for (float v : snake.model->mesh->positions) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
