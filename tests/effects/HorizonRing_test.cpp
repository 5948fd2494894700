// The horizon ring without a window: the stack of rings a frame makes, its
// own matrix order, and its screen place and breathing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "effects/HorizonRing.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class HorizonRingTest : public ::testing::Test {
protected:
    void SetUp() override { savedWidth = WindowWidth; }
    void TearDown() override {
        WindowWidth = savedWidth;
        ResourceManager::GetInstance()->Release();
    }

    struct Ring {
        float scale;  // the y scale it is drawn with
        float y;      // its matrix's y
    };
    // The rings the next draw would make, as the draw makes them.
    static std::vector<Ring> Stack(HorizonRing& ring) {
        std::vector<Ring> rings;
        ring.StartStack();
        while (ring.HasNextRing()) {
            const float scale = ring.ringScale;
            ring.UpdateMatrix();
            rings.push_back({scale, ring.modelMatrix[3][1]});
            if (rings.size() > 1000) break;
        }
        return rings;
    }

    int savedWidth = 0;
    RecordingGL gl;
    LogCapture log;
};

// h = 64 k b and g = 16 k b with k = window width / 1280; each ring is half
// the one before, down to a scale of 1 / h inclusive: at f = 0 seven rings
// at 1280 pixels, six for any f above 0. A base scale at or below 0 (or no
// number), or a frame time that is none, makes no ring and no endless
// stack.
TEST_F(HorizonRingTest, TheStackHalvesDownToOneOverTheRingHeight) {
    const struct {
        int width;
        float baseScale, dt;
        size_t rings;
        float first;  // the first ring's scale
    } rows[] = {
        {1280, 1.0f, 0.0f, 7, 1.0f},     {1280, 1.0f, 0.016f, 6, 1.0f - 0.5f * 0.256f / 48.0f},
        {1280, 1.0f, 3.0f, 7, 1.0f},     {1280, 1.0f, 2.9f, 6, 1.0f - 0.5f * 46.4f / 48.0f},
        {2560, 1.0f, 0.0f, 8, 1.0f},     {1280, 0.5f, 0.0f, 6, 1.0f},
        {640, 1.0f, 0.0f, 6, 1.0f},      {1280, -1.0f, 0.0f, 0, 0.0f},
        {1280, 0.0f, 0.0f, 0, 0.0f},     {1280, NAN, 0.0f, 0, 0.0f},
        {1280, INFINITY, 0.0f, 0, 0.0f}, {1280, 1.0f, NAN, 0, 0.0f},
        {0, 1.0f, 0.0f, 0, 0.0f},        {1280, 1e30f, 0.0f, HorizonRing::kMaxRings, 1.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " pixels, base scale " + std::to_string(r.baseScale) + ", dt " +
                     std::to_string(r.dt));
        WindowWidth = r.width;
        HorizonRing ring(r.baseScale, true);
        ring.Update(r.dt);
        const std::vector<Ring> rings = Stack(ring);
        ASSERT_EQ(rings.size(), r.rings);
        if (rings.empty()) continue;
        EXPECT_NEAR(rings[0].scale, r.first, 1e-5f);
        const float k = static_cast<float>(r.width) / 1280.0f, h = 64.0f * k * r.baseScale;
        const float g = 16.0f * k * r.baseScale;
        const float f = std::fmod(16.0f * r.dt, h - g);
        EXPECT_NEAR(rings[0].y, 295.0f * k * r.baseScale - f + h, 1e-3f * h);
        for (size_t i = 1; i < rings.size(); ++i) {
            EXPECT_FLOAT_EQ(rings[i].scale, rings[i - 1].scale / 2.0f);
            EXPECT_NEAR(rings[i].y, rings[i - 1].y - (h * rings[i].scale + g), 1e-3f * h);
        }
        EXPECT_GE(rings.back().scale, 1.0f / h);
    }
    EXPECT_TRUE(log.Contains("A horizon ring's base scale is -1, which gives rings of no height; it draws nothing."))
        << log.Text();
}

// In screen mode the update places the stack low on the screen and sizes
// it by the window; the wave is the ring's own, its offset the scene's
// clocks sped up; fog is off and the picking colour is the parent's.
TEST_F(HorizonRingTest, TheUpdatePlacesSizesAndBreathes) {
    WindowWidth = 640;
    SceneManager scene;
    scene.waveOffset = glm::vec3(1.0f, 2.0f, 4.0f);
    auto* parent = new Entity3D();
    auto* ring = new HorizonRing(2.0f, true);
    parent->AddChild(ring);
    scene.AddEntity3D(parent);
    ring->Update(0.016f);
    EXPECT_EQ(ring->position, glm::vec3(0.0f, 295.0f, 0.0f));
    EXPECT_EQ(ring->scale, glm::vec3(25.0f, 15.0f, 25.0f));
    EXPECT_FLOAT_EQ(ring->ringHeight, 64.0f);
    EXPECT_FLOAT_EQ(ring->gap, 16.0f);
    EXPECT_FLOAT_EQ(ring->offset, 0.256f);
    EXPECT_FALSE(ring->fogEnabled);
    EXPECT_TRUE(ring->material.waveEnabled);
    EXPECT_TRUE(ring->material.unlit);
    EXPECT_EQ(ring->material.waveAmplitude, glm::vec3(4.194f));
    EXPECT_EQ(ring->material.waveLength, glm::vec3(1.5586f));
    EXPECT_FLOAT_EQ(ring->material.waveOffset.z, 4.0f * 5.859375f * 0.5f);
    EXPECT_EQ(ring->pickingColor.r, parent->pickingColor.r);
    EXPECT_EQ(ring->pickingColor.g, parent->pickingColor.g);

    // Out of screen mode the file's place and scale stay.
    HorizonRing placed(1.0f, false);
    placed.SetPosition(3.0f, 4.0f, 5.0f);
    placed.SetScale(2.0f, 7.0f, 2.0f);
    placed.Update(0.016f);
    EXPECT_EQ(placed.position, glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(placed.scale, glm::vec3(2.0f, 7.0f, 2.0f));
}

// translate x scale x Rx x Ry x Rz x translate(-origin), the ring's y and
// scale standing in for the entity's, and then the parent's matrix on the
// right: unlike an entity's, the scale comes after the turn.
TEST_F(HorizonRingTest, ItsMatrixScalesAfterTurningAndTakesTheParentOnTheRight) {
    WindowWidth = 1280;
    Entity3D parent;
    parent.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    auto* ring = new HorizonRing(1.0f, false);
    parent.AddChild(ring);
    ring->SetPosition(1.0f, 2.0f, 3.0f);
    ring->SetScale(2.0f, 9.0f, 1.0f);
    ring->SetRotation(0.0f, 1.5707964f, 0.0f);
    ring->origin = glm::vec3(0.0f, 0.0f, 1.0f);
    ring->Update(0.0f);
    ring->StartStack();
    ring->UpdateMatrix();
    const glm::vec4 at = ring->modelMatrix * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    // (0, 0, 1) -> parent (10, 0, 1) -> origin (10, 0, 0) -> turned (0, 0, -10) -> scaled (0, 0, -10)
    // -> placed at the first ring's y, 2 + 64.
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 66.0f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f - 10.0f, 1e-4f);
    const glm::vec4 side = ring->modelMatrix * glm::vec4(-10.0f, 0.0f, 2.0f, 1.0f);
    // (0, 0, 2) after the parent and origin, turned to (1, 0, 0), scaled by x 2.
    EXPECT_NEAR(side.x, 1.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(side.z, 3.0f, 1e-4f);
}

}  // namespace
