// The wheat field without a window: where its stalks stand, which of them
// sway, fields that would never finish scattering, and its one loop of
// draws over the shared mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "nature/WheatSpiral.h"
#include "nature/WheatStalk.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class WheatSpiralTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override { ShaderLibrary::GetInstance()->Release(); }

    static std::vector<WheatStalk*> Stalks(WheatSpiral& field) {
        std::vector<WheatStalk*> out;
        for (Entity* child : field.children) out.push_back(dynamic_cast<WheatStalk*>(child));
        return out;
    }

    RecordingGL gl;
    LogCapture log;
};

// Distance 1, density 1: four stalks out from 0.75 by 0.0625, the angle
// turning 0.25 a step and folded back into the cone (-0.25 to 0.25).
TEST_F(WheatSpiralTest, StalksFollowTheSpiralWithinTheCone) {
    WheatSpiral field(1.0f, 10.0f, -5.0f, 0.0f, 0.5f, 1.0f);
    field.Generate();
    const std::vector<WheatStalk*> stalks = Stalks(field);
    ASSERT_EQ(stalks.size(), 4u);
    const float radii[] = {0.75f, 0.8125f, 0.875f, 0.9375f};
    const float angles[] = {-0.25f, 0.0f, 0.25f, 0.0f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(stalks[i], nullptr);
        const glm::vec3 at = stalks[i]->position;
        EXPECT_NEAR(at.x, 10.0f + std::cos(angles[i]) * radii[i], 1e-5f);
        EXPECT_EQ(at.y, 0.0f);
        EXPECT_NEAR(at.z, -5.0f + std::sin(angles[i]) * radii[i], 1e-5f);
        EXPECT_GE(stalks[i]->rotation.y, 0.0f);
        EXPECT_LT(stalks[i]->rotation.y, 6.2831855f);
        EXPECT_GE(stalks[i]->scale.x, 0.45f);
        EXPECT_LT(stalks[i]->scale.x, 0.55f);
        EXPECT_EQ(stalks[i]->scale.x, stalks[i]->scale.z);
        EXPECT_TRUE(stalks[i]->waving);
    }
    EXPECT_FALSE(field.drawnInPickingPass);
    field.Generate();
    EXPECT_EQ(field.children.size(), 4u) << "scattered once";
}

// A stalk at radius exactly 50 sways; the next one out stands still.
TEST_F(WheatSpiralTest, OnlyStalksWithinFiftySway) {
    // Density 1 puts stalks at 0.75 + n / 16: 50 is the 788th.
    WheatSpiral field(1.0f, 0.0f, 0.0f, 1.0f, 3.0f, 50.1f);
    field.Generate();
    const std::vector<WheatStalk*> stalks = Stalks(field);
    ASSERT_EQ(stalks.size(), 790u);
    EXPECT_NEAR(glm::length(stalks[788]->position), 50.0f, 1e-3f);
    EXPECT_TRUE(stalks[788]->waving);
    EXPECT_FALSE(stalks[789]->waving);
    EXPECT_TRUE(stalks[0]->waving);
}

// Values that would scatter forever, or nothing sensible: no stalks and a
// line in the log; a field too large for the cap, or whose step no longer
// moves the radius, stops at the cap; a huge turn folds at once.
TEST_F(WheatSpiralTest, DamagedFieldsEndAndSaySo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float density, directionAngle, angleCone, distance;
        size_t stalks;
        const char* logged;
    } cases[] = {
        {0.0f, 0.0f, 0.5f, 1.0f, 0, "it grows no wheat"},
        {-1.0f, 0.0f, 0.5f, 1.0f, 0, "it grows no wheat"},
        {nan, 0.0f, 0.5f, 1.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, 0.0f, 1.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, -0.5f, 1.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, inf, 1.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, 0.5f, 0.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, 0.5f, nan, 0, "it grows no wheat"},
        {1.0f, nan, 0.5f, 1.0f, 0, "it grows no wheat"},
        {1.0f, 0.0f, 0.5f, 1.0e9f, WheatSpiral::kMaxStalks, "it holds 5000."},
        {1.0e30f, 0.0f, 0.5f, 2.0f, WheatSpiral::kMaxStalks, "it holds 5000."},
        {1.0e-7f, 0.0f, 1.0e-6f, 0.5f, 1, nullptr},
        {1.0f, 1.0e6f, 1.0e-6f, 1.0f, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.density) + " " + std::to_string(c.angleCone) + " " + std::to_string(c.distance));
        const size_t before = log.Messages().size();
        WheatSpiral field(c.density, 0.0f, 0.0f, c.directionAngle, c.angleCone, c.distance);
        field.Generate();
        EXPECT_EQ(field.children.size(), c.stalks);
        const std::vector<std::string> messages = log.Messages();
        if (c.logged) {
            ASSERT_GT(messages.size(), before);
            EXPECT_NE(messages.back().find(c.logged), std::string::npos) << messages.back();
        }
        for (WheatStalk* stalk : Stalks(field)) {
            ASSERT_NE(stalk, nullptr);
            EXPECT_TRUE(std::isfinite(stalk->position.x) && std::isfinite(stalk->position.z));
        }
    }
}

TEST_F(WheatSpiralTest, AnAngleFoldsBackIntoTheCone) {
    const struct {
        float angle, lo, hi, folded;
    } cases[] = {
        {0.2f, -0.25f, 0.25f, 0.2f},      // inside: kept
        {0.25f, -0.25f, 0.25f, 0.25f},    // on the edge: kept
        {0.5f, -0.25f, 0.25f, 0.0f},      // one width over
        {0.75f, -0.25f, 0.25f, 0.25f},    // two widths over: the edge
        {1000.1f, -0.25f, 0.25f, 0.1f},   // many widths, at once
        {2.0f, 1.0f, 1.0f, 1.0f},         // no width: the edge
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WheatSpiral::FoldIntoCone(c.angle, c.lo, c.hi), c.folded, 1e-3f) << c.angle;
}

// One draw per stalk in one loop: the swaying ones with the vertex-lit wave
// shader, the still ones with their material's; the shared index buffer
// bound once. Nothing in the picking pass, and nothing without stalks.
TEST_F(WheatSpiralTest, TheFieldDrawsItsStalksInOneLoop) {
    SceneManager scene;
    FakeModel fake;
    WheatSpiral field(1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f);
    field.scene = &scene;
    gl.Take();
    field.Draw(0, nullptr);
    EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u) << "no stalks";

    field.Generate();
    ASSERT_EQ(field.children.size(), 4u);
    std::vector<WheatStalk*> stalks = Stalks(field);
    for (WheatStalk* stalk : stalks) stalk->SetModel(&fake.model);
    stalks[3]->waving = false;
    ShaderLibrary* library = ShaderLibrary::GetInstance();
    const std::string wave = "UseProgram(" + std::to_string(library->GetShader("Wave_VertexLit")->GetProgram()) + ")";
    const std::string plain =
        "UseProgram(" + std::to_string(library->GetShaderForMaterial(&stalks[3]->material)->GetProgram()) + ")";
    field.Draw(0, nullptr);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 4u);
    EXPECT_EQ(CountPrefix(calls, "BindBuffer(" + std::to_string(GL_ELEMENT_ARRAY_BUFFER) + ", 104)"), 1u);
    EXPECT_TRUE(Contains(calls, wave));
    EXPECT_TRUE(Contains(calls, plain));

    field.Draw(1, nullptr);
    EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u);
    // The stalks' mesh is the test's: the field must not outlive it.
    for (WheatStalk* stalk : stalks) stalk->SetModel(nullptr);
}

TEST_F(WheatSpiralTest, TheFieldWritesItsShapeAndPlace) {
    WheatSpiral field(0.5f, 1.0f, 2.0f, 0.3f, 0.4f, 3.0f);
    field.SetPosition(4, 5, 6);
    const std::string text = RecordOf(field);
    for (const char* part : {"\"name\": \"WHEAT_SPIRAL\"", "\"centerX\": 1.0", "\"centerY\": 2.0", "\"density\": 0.5",
                             "\"distance\": 3.0", "\"position\": ["})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("\"model\""), std::string::npos);
}

}  // namespace
