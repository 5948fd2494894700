// The indoor water drawn for real: it only ever adds light to what lies
// under it, and its highlights move as its maps drift.
#include <gtest/gtest.h>

#include <vector>

#include "nature/InteriorWaterSurface.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 96;

class InteriorWaterSurfaceGlTest : public PlainSceneSuite<kSize> {
protected:
    // Looking down at the water from above and to the side, so that the
    // light's highlight lies in view.
    void SetUp() override { Look(glm::vec3(0.0f, 8.0f, -8.0f), glm::vec3(0.0f)); }
};

// Over a dark grey floor the surface leaves no pixel darker and lights some
// brighter; two frames seconds apart differ where it lies.
TEST_F(InteriorWaterSurfaceGlTest, TheSurfaceOnlyAddsLightAndItsHighlightsMove) {
    auto* floor = new Entity3D();
    floor->SetModel(ResourceManager::GetInstance()->GetModel("plane"));
    ASSERT_NE(floor->model, nullptr);
    floor->material.SetColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
    floor->material.SetUnlit(true);
    floor->SetRotation(3.14159265f / 2.0f, 0.0f, 0.0f);
    floor->SetScale(6.0f, 6.0f, 6.0f);
    floor->SetPosition(0.0f, -0.5f, 0.0f);
    scene->AddEntity3D(floor);
    auto* light = new PointLight(-1);
    light->Set(1.0f, 40.0f, Color(1, 1, 1, 1), glm::vec3(0.0f, 3.0f, 2.0f));
    scene->AddPointLight(light);
    const std::vector<Texel> bare = Frame(0.0f);

    auto* water = new InteriorWaterSurface(1, glm::vec2(10.0f, 10.0f));
    water->origin = glm::vec3(5.0f, 0.0f, 5.0f);
    scene->AddEntity3D(water);
    const std::vector<Texel> first = Frame(0.016f);
    int brighter = 0, darker = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        const int gain = Brightness(first[i]) - Brightness(bare[i]);
        brighter += gain > 6;
        darker += gain < -3;
    }
    // A pixel or two on the floor's edge may round the other way.
    EXPECT_LE(darker, 3);
    EXPECT_GT(brighter, kSize * kSize / 50);

    std::vector<Texel> later;
    for (int frame = 0; frame < 20; ++frame) later = Frame(0.5f);
    int moved = 0;
    for (size_t i = 0; i < first.size(); ++i) moved += std::abs(Brightness(later[i]) - Brightness(first[i])) > 6;
    EXPECT_GT(moved, kSize * kSize / 200);
}
}  // namespace
