// The water column drawn for real: its box takes part only in the
// displacement pass, yet its fog and surface show in the main pass.
#include <gtest/gtest.h>

#include <vector>

#include "nature/ExteriorWaterSurface.h"
#include "render/ResourceManager.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 96;

class ExteriorWaterSurfaceGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override { Look(glm::vec3(0.0f, 4.0f, -12.0f), glm::vec3(0.0f, 2.0f, 0.0f)); }
};

// In front of a white wall the column's black fog darkens a good part of
// the view: its children are drawn although the column is a displacement
// root.
TEST_F(ExteriorWaterSurfaceGlTest, TheFogAndSurfaceOfAColumnAreDrawn) {
    auto* wall = new Entity3D();
    wall->SetModel(ResourceManager::GetInstance()->GetModel("plane"));
    ASSERT_NE(wall->model, nullptr);
    wall->material.SetUnlit(true);
    wall->SetScale(20.0f, 20.0f, 1.0f);
    wall->SetPosition(0.0f, 0.0f, 6.0f);
    scene->AddEntity3D(wall);
    const std::vector<Texel> bare = Frame(0.016f, 2);

    auto* column = new ExteriorWaterSurface(0.025f, -0.0125f, glm::vec3(4.0f, 4.0f, 4.0f), 0.125f, 8.0f);
    scene->AddEntity3D(column);
    const std::vector<Texel> shown = Frame(0.016f, 2);
    int darker = 0;
    // A translucent haze (the fog's alpha is 0.35 of its texture's), seen
    // through two faces.
    for (size_t i = 0; i < bare.size(); ++i) darker += shown[i][0] + 20 < bare[i][0];
    EXPECT_GT(darker, kSize * kSize / 20);
}

}  // namespace
