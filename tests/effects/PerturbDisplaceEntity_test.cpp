// The perturbed displacement model without a window: its texture
// coordinates scroll over a private copy (never compounding, never in the
// shared mesh), its wave runs at its own speed, it gives the copy tangents,
// and only the displacement pass draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/PerturbDisplaceEntity.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class PerturbDisplaceEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override {
        ShaderLibrary::GetInstance()->Release();
        ResourceManager::GetInstance()->Release();
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static std::string Bind(GLuint buffer) {
        return "BindBuffer(" + std::to_string(GL_ARRAY_BUFFER) + ", " + std::to_string(buffer) + ")";
    }

    RecordingGL gl;
    LogCapture log;
    SceneManager scene;
};

// With scrollSpeedX 0.01 and uvScale 60 the texture shifts 0.01 in u a
// second on top of coordinates divided by 60, always from the loaded ones;
// the copy keeps the loaded coordinates and gets tangents, the shared mesh
// keeps everything.
TEST_F(PerturbDisplaceEntityTest, ItScrollsAndBendsAPrivateCopyWithTangents) {
    FakeModel shared("sharedModel");
    const std::vector<float> loaded = shared.model.mesh->texCoords, positions = shared.model.mesh->positions;
    auto entity = std::make_unique<PerturbDisplaceEntity>(1.0f, 2.0f, 2, 1.0f, 0.5f, 18.0f, 60.0f,
                                                          "waterColumn_displace", 0.01f, -0.02f);
    entity->SetModel(&shared.model);
    ASSERT_NE(entity->model, &shared.model);
    const MeshData& copy = *entity->model->mesh;

    gl.Take();
    for (int frame = 1; frame <= 4; ++frame) {
        entity->Update(0.5f);
        ASSERT_EQ(entity->scrolledUVs.size(), loaded.size());
        for (size_t i = 0; i < loaded.size(); i += 2) {
            EXPECT_FLOAT_EQ(entity->scrolledUVs[i], loaded[i] / 60.0f + 0.005f * frame) << frame;
            EXPECT_FLOAT_EQ(entity->scrolledUVs[i + 1], loaded[i + 1] / 60.0f - 0.01f * frame) << frame;
        }
    }
    const std::vector<std::string> calls = gl.Take();
    EXPECT_TRUE(Has(calls, Bind(copy.texCoordBuffer)));
    EXPECT_TRUE(Has(calls, Bind(copy.positionBuffer)));
    EXPECT_TRUE(Has(calls, Bind(copy.tangentBuffer)));
    for (GLuint name : {102u, 103u, 105u}) EXPECT_FALSE(Has(calls, Bind(name))) << name;
    EXPECT_EQ(copy.texCoords, loaded);
    EXPECT_EQ(copy.tangents.size(), 12u);
    EXPECT_TRUE(shared.model.mesh->tangents.empty());
    EXPECT_EQ(shared.model.mesh->texCoords, loaded);
    EXPECT_EQ(shared.model.mesh->positions, positions);
    EXPECT_EQ(entity->forces.size(), 2u);
    entity.reset();
    EXPECT_EQ(shared.model.mesh->positions, positions);
}

// The wave is the object's own, its offset the scene's for this frame
// times waveSpeed (unchanged at 1; 0 while it does not breathe).
TEST_F(PerturbDisplaceEntityTest, TheWaveIsTheObjectsWithItsOffsetScaledByWaveSpeed) {
    scene.waveOffset = glm::vec3(2.0f, 4.0f, 6.0f);
    const struct {
        bool breathing;
        float waveSpeed;
        glm::vec3 offset;
    } cases[] = {
        {true, 1.0f, {2.0f, 4.0f, 6.0f}},
        {true, 0.5f, {1.0f, 2.0f, 3.0f}},
        {false, 3.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waveSpeed);
        PerturbDisplaceEntity entity(1.0f, 1.0f, 1, 1.0f, 1.0f, 18.0f, 60.0f, "waterColumn_displace", 1.0f, 1.0f);
        entity.scene = &scene;
        entity.material.waveEnabled = c.breathing;
        entity.waveSpeed = c.waveSpeed;
        entity.SetWavelength(1.0f, 2.0f, 3.0f);
        entity.SetWaveAmplitude(0.5f, 0.25f, 0.125f);
        entity.Update(0.1f);
        EXPECT_EQ(entity.material.waveOffset, c.offset);
        EXPECT_EQ(entity.material.waveLength, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(entity.material.waveAmplitude, glm::vec3(0.5f, 0.25f, 0.125f));
    }
}

// The colour pass draws nothing of it; the displacement pass draws the
// bent copy with the displacement texture, magnitude and tangents.
TEST_F(PerturbDisplaceEntityTest, OnlyTheDisplacementPassDrawsIt) {
    FakeModel shared;
    PerturbDisplaceEntity entity(1.0f, 1.0f, 1, 1.0f, 1.0f, 12.5f, 60.0f, "waterColumn_displace", 1.0f, 1.0f);
    entity.SetModel(&shared.model);
    entity.scene = &scene;
    EXPECT_TRUE(entity.usesScreenDisplacement);
    EXPECT_TRUE(entity.usesTangents);
    EXPECT_EQ(entity.material.displaceTexture,
              ResourceManager::GetInstance()->GetTexture("waterColumn_displace", true));
    entity.Update(0.1f);

    gl.Take();
    entity.Draw(0, nullptr);
    EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u);
    entity.DrawDisplaced(nullptr, nullptr, 0, nullptr);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("WorldDisplace");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(Has(calls, "Uniform1f(" + std::to_string(shader->GetUniformLocation("magnitude")) + ", 12.5)"));
    EXPECT_TRUE(Has(calls, Bind(entity.model->mesh->tangentBuffer)));
}

}  // namespace
