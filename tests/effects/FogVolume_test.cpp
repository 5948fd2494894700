// The fog box without a window: its open-topped box of 30 vertices, the
// drift of its texture, what it uploads and what it writes back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "effects/FogVolume.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

namespace {

class FogVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { ShaderLibrary::GetInstance()->BuildShaders(); }
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

// Which side of the unit box a triangle lies on ("x+", "y-", ...), or ""
// when its corners do not share a face.
std::string SideOf(const std::vector<float>& p, size_t first) {
    for (int axis = 0; axis < 3; ++axis)
        for (float at : {-0.5f, 0.5f}) {
            bool all = true;
            for (size_t v = first; v < first + 3; ++v) all = all && p[3 * v + axis] == at;
            if (all) return std::string(1, "xyz"[axis]) + (at < 0 ? "-" : "+");
        }
    return "";
}

// Five sides of two triangles each, the top left open; the floor samples
// one texel row of the texture, the walls its whole height, the two sides
// facing along z as many widths as the box is wider than high.
TEST_F(FogVolumeTest, TheBoxIsThirtyVerticesOpenAtTheTop) {
    FogVolume fog(0.5f, 8.0f, 2.0f, 3.0f);
    ASSERT_NE(fog.model, nullptr);
    ASSERT_NE(fog.model->mesh, nullptr);
    const MeshData& mesh = *fog.model->mesh;
    ASSERT_EQ(mesh.positions.size(), 90u);
    ASSERT_EQ(mesh.texCoords.size(), 60u);
    EXPECT_TRUE(mesh.normals.empty());
    ASSERT_EQ(mesh.indices.size(), 30u);
    for (unsigned i = 0; i < 30; ++i) EXPECT_EQ(mesh.indices[i], i);
    for (float c : mesh.positions) EXPECT_TRUE(c == -0.5f || c == 0.5f) << c;
    EXPECT_TRUE(fog.ownsModelCopy);

    Texture2D* texture = ResourceManager::GetInstance()->GetTexture("fog", true);
    ASSERT_NE(texture, nullptr);
    ASSERT_GT(texture->height, 0);
    const float t = 1.0f / static_cast<float>(texture->height);
    std::map<std::string, int> sides;
    for (size_t tri = 0; tri < 10; ++tri) {
        const std::string side = SideOf(mesh.positions, 3 * tri);
        ++sides[side];
        for (size_t v = 3 * tri; v < 3 * tri + 3; ++v) {
            const float u = mesh.texCoords[2 * v], w = mesh.texCoords[2 * v + 1];
            if (side == "y-") {
                EXPECT_TRUE(w == 0.0f || w == t) << w;
                EXPECT_TRUE(u == 0.0f || u == 1.0f) << u;
            } else {
                EXPECT_EQ(w, mesh.positions[3 * v + 1] + 0.5f) << side;  // bottom 0, top 1
                if (side[0] == 'x') {
                    EXPECT_TRUE(u == 0.33f || u == 1.33f) << side << " " << u;
                }
                if (side == "z+") {
                    EXPECT_TRUE(u == 0.0f || u == 4.0f) << u;
                }
                if (side == "z-") {
                    EXPECT_TRUE(u == 0.0f || u == -4.0f) << u;
                }
            }
        }
    }
    EXPECT_EQ(sides, (std::map<std::string, int>{{"x+", 2}, {"x-", 2}, {"y-", 2}, {"z+", 2}, {"z-", 2}}));

    // Its look: the fog texture without interpolation, translucent, unlit,
    // writing no depth, with its own shader; sized by its scale.
    EXPECT_TRUE(texture->nearestFilter);
    EXPECT_EQ(fog.material.diffuseTexture, texture);
    EXPECT_FLOAT_EQ(fog.material.alpha, 0.35f);
    EXPECT_EQ(fog.material.blendMode, 2);
    EXPECT_TRUE(fog.material.unlit);
    EXPECT_EQ(fog.overrideShader, ShaderLibrary::GetInstance()->GetShader("GroundFog"));
    EXPECT_EQ(fog.scale, glm::vec3(8.0f, 2.0f, 3.0f));
    EXPECT_EQ(fog.density, 0.5f);
    EXPECT_FALSE(fog.drawnInPickingPass);
    fog.Update(0.0f);
    EXPECT_TRUE(fog.drawnInPickingPass);
}

// The rate swings with the clock's sine between an eighth and a quarter of
// the texture's width a second (times driftSpeed) and nothing drifts in y;
// a frame time that is no number moves nothing, said once.
TEST_F(FogVolumeTest, TheTextureDriftsBetweenAnEighthAndAQuarterWidthASecond) {
    for (float driftSpeed : {1.0f, 0.25f}) {
        SCOPED_TRACE(driftSpeed);
        FogVolume fog(1.0f, 1.0f, 1.0f, 1.0f);
        fog.driftSpeed = driftSpeed;
        float slowest = 1.0f, fastest = 0.0f, travelled = 0.0f;
        for (int frame = 0; frame < 140; ++frame) {  // 7 s, past one period of 2 pi
            const float before = fog.textureOffset.x;
            fog.Update(0.05f);
            float step = fog.textureOffset.x - before;
            if (step < 0.0f) step += 1.0f;  // wrapped past a whole width
            travelled += step;
            if (frame == 19) {
                EXPECT_GE(travelled, 0.125f * driftSpeed - 1e-5f);
                EXPECT_LE(travelled, 0.25f * driftSpeed + 1e-5f);
            }
            slowest = std::min(slowest, step / 0.05f);
            fastest = std::max(fastest, step / 0.05f);
            EXPECT_EQ(fog.textureOffset.y, 0.0f);
        }
        EXPECT_NEAR(slowest, 0.125f * driftSpeed, 0.002f);
        EXPECT_NEAR(fastest, 0.25f * driftSpeed, 0.002f);
        EXPECT_NEAR(fog.clock, 7.0f, 1e-4f);
    }

    FogVolume fog(1.0f, 1.0f, 1.0f, 1.0f);
    fog.Update(0.5f);
    const glm::vec2 kept = fog.textureOffset;
    fog.Update(std::nanf(""));
    fog.Update(std::nanf(""));
    EXPECT_EQ(fog.textureOffset, kept);
    EXPECT_FLOAT_EQ(fog.clock, 0.5f);
    fog.Update(0.5f);
    EXPECT_TRUE(std::isfinite(fog.textureOffset.x));
    const std::vector<std::string> said = log.Messages();
    const auto nan = [](const std::string& m) { return m.find("A FOGVOLUME was given a frame time of nan") == 0; };
    EXPECT_EQ(std::count_if(said.begin(), said.end(), nan), 1) << log.Text();
}

// The shader gets the offset as one two-float vector and the colour as the
// diffuse value.
TEST_F(FogVolumeTest, ItUploadsItsOffsetAndColour) {
    gl.locateEveryName = true;
    ShaderLibrary::GetInstance()->Release();
    ShaderLibrary::GetInstance()->BuildShaders();
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("GroundFog");
    ASSERT_NE(shader, nullptr);
    FogVolume fog(1.0f, 2.0f, 2.0f, 2.0f);
    fog.material.SetColor(Color(0.0f, 0.5f, 1.0f, 0.75f));
    gl.Take();
    fog.SetShaderUniforms(shader);
    const std::vector<std::string> calls = gl.Take();
    const std::string offset =
        "Uniform2fv(" + std::to_string(shader->GetUniformLocation("textureOffset")) + ", 1, ptr)";
    const std::string colour =
        "Uniform4f(" + std::to_string(shader->GetUniformLocation("diffuseValue")) + ", 0, 0.5, 1, 0.75)";
    EXPECT_NE(std::find(calls.begin(), calls.end(), offset), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), colour), calls.end());
}

// Written back: its scale as "dimension" and never a "scale" key, the
// colour only when it is not white, as whole numbers; nothing else of the
// material.
TEST_F(FogVolumeTest, ItWritesItsScaleAsItsDimensionAndAColourOnlyWhenNotWhite) {
    FogVolume fog(0.5f, 10.0f, 10.0f, 10.0f);
    fog.SetPosition(1.0f, 2.0f, 3.0f);
    fog.scale = glm::vec3(4.0f, 2.0f, 6.0f);  // edited in the tweak bar
    rapidjson::Document doc;
    doc.Parse(RecordOf(fog).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "FOGVOLUME");
    EXPECT_EQ(doc["density"].GetDouble(), 0.5);
    ASSERT_TRUE(doc.HasMember("dimension"));
    EXPECT_EQ(doc["dimension"][0].GetDouble(), 4.0);
    EXPECT_EQ(doc["dimension"][2].GetDouble(), 6.0);
    EXPECT_EQ(doc["position"][1].GetDouble(), 2.0);
    EXPECT_FALSE(doc.HasMember("scale"));
    EXPECT_FALSE(doc.HasMember("color"));
    EXPECT_FALSE(doc.HasMember("texture"));
    EXPECT_FALSE(doc.HasMember("alpha"));
    EXPECT_EQ(fog.scale, glm::vec3(4.0f, 2.0f, 6.0f));
    EXPECT_EQ(fog.dimension, glm::vec3(4.0f, 2.0f, 6.0f));

    fog.material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    doc.Parse(RecordOf(fog).c_str());
    ASSERT_TRUE(doc.HasMember("color"));
    ASSERT_EQ(doc["color"].Size(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(doc["color"][i].GetInt(), i == 3 ? 255 : 0);
}

// Without a "fog" texture the box is still built (its floor one row of 64
// high), said so; a model a file names is refused, the box kept.
TEST_F(FogVolumeTest, WithoutItsTextureOrGivenAModelItKeepsItsOwnBox) {
    TempDir dir;
    WriteWholeFile(dir.File("manifest.json"), "{\"textures\": [], \"models\": [], \"cubemaps\": []}");
    ResourceManager::GetInstance()->Release();
    ResourceManager::GetInstance()->ReadManifest(dir.File("manifest.json"));
    {
        FogVolume fog(1.0f, 3.0f, 3.0f, 3.0f);
        EXPECT_EQ(fog.material.diffuseTexture, nullptr);
        ASSERT_NE(fog.model, nullptr);
        ASSERT_EQ(fog.model->mesh->texCoords.size(), 60u);
        EXPECT_EQ(fog.model->mesh->texCoords[1], FogVolume::kMissingTextureRowHeight);
        EXPECT_TRUE(log.Contains("A FOGVOLUME finds no \"fog\" texture")) << log.Text();

        ModelData* own = fog.model;
        FakeModel other("sphere");
        fog.SetModel(&other.model);
        EXPECT_EQ(fog.model, own);
        EXPECT_TRUE(log.Contains("A FOGVOLUME draws its own box; the model \"sphere\" is not used.")) << log.Text();
        fog.Update(0.1f);
        EXPECT_EQ(fog.model, own);
    }
    ResourceManager::GetInstance()->Release();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
}

}  // namespace
