// The caustic plane drawn for real with its own shader.
#include <gtest/gtest.h>

#include <vector>

#include "nature/CausticPlane.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 96;

class CausticPlaneGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override { Look(glm::vec3(0.0f, 8.0f, -8.0f), glm::vec3(0.0f)); }
};

// The caustic light shows on its plane and drifts across it.
TEST_F(CausticPlaneGlTest, TheCausticPatternShowsAndDrifts) {
    auto* caustic = new CausticPlane();
    ASSERT_NE(caustic->model, nullptr);
    caustic->SetRotation(3.14159265f / 2.0f, 0.0f, 0.0f);
    caustic->SetScale(5.0f, 5.0f, 5.0f);
    scene->AddEntity3D(caustic);
    const std::vector<Texel> first = Frame(0.016f);
    int lit = 0;
    for (const Texel& t : first) lit += Brightness(t) > 30;
    EXPECT_GT(lit, kSize * kSize / 20);
    std::vector<Texel> later;
    for (int frame = 0; frame < 10; ++frame) later = Frame(1.0f);
    int moved = 0;
    for (size_t i = 0; i < first.size(); ++i) moved += std::abs(Brightness(later[i]) - Brightness(first[i])) > 6;
    EXPECT_GT(moved, kSize * kSize / 100);
}

}  // namespace
