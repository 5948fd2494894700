// The entity factory over the game's own manifest and shader table, on a
// recording GL backend: kinds, lights and the keys every object shares.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SpotLight.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/ParticleEmitter.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "world/EntityFactory.h"
#include "world/WorldTestSupport.h"
#include "world/FlattenJson.h"

namespace {

class EntityFactoryTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Entity> Build(const std::string& json) { return BuildRecord(json); }
    template <typename T>
    std::unique_ptr<T> BuildAs(const std::string& json) { return BuildRecordAs<T>(json); }
};

TEST_F(EntityFactoryTest, TagsChooseTheKindOrNothing) {
    EXPECT_EQ(Build(R"({"position": [1, 2, 3]})"), nullptr);
    EXPECT_EQ(Build(R"({"name": "VERTEX_FROM_DISK"})"), nullptr);
    EXPECT_EQ(Build(R"({"name": "FRAGMENT_FROM_DISK"})"), nullptr);
    EXPECT_TRUE(log.Contains("In objects[0], \"name\" is \"VERTEX_FROM_DISK\", which names no kind of object; it is skipped."))
        << log.Text();

    std::unique_ptr<Entity> plain = Build(R"({"name": "ENTITY3D"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(Entity3D));
    EXPECT_FALSE(log.Contains("ENTITY3D"));

    // Another enum's name reads as the kind of its number (1, WAVING_TREE),
    // which has no builder yet.
    std::unique_ptr<Entity> music = Build(R"({"name": "MUSIC_FOREST", "position": [0, 4, 0]})");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(typeid(*music), typeid(Entity3D));
    EXPECT_EQ(static_cast<Entity3D*>(music.get())->position.y, 4.0f);
    EXPECT_TRUE(log.Contains("No builder for type \"MUSIC_FOREST\" yet; built as a plain entity.")) << log.Text();

    std::unique_ptr<ParticleEmitter> emitter =
        BuildAs<ParticleEmitter>(R"({"name": "PARTICLE_EMITTER", "emitter": "dust", "stream": true})");
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->definitionName, "dust");
    EXPECT_TRUE(emitter->stream);
    EXPECT_TRUE(emitter->emitting);
    emitter = BuildAs<ParticleEmitter>(R"({"name": "PARTICLE_EMITTER"})");
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->stream);
    EXPECT_FALSE(emitter->emitting);
}

// Unknown tags and kinds not built yet still load, each reported once.
TEST_F(EntityFactoryTest, StandInsAreReportedOncePerTag) {
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Entity> tree = Build(R"({"name": "WAVING_TREE"})");
        std::unique_ptr<Entity3D> odd = BuildAs<Entity3D>(R"({"name": "NOT_A_KIND_AT_ALL", "model": "cube"})");
        ASSERT_NE(odd, nullptr);
        ASSERT_NE(odd->model, nullptr);
        EXPECT_EQ(odd->model->name, "cube");
    }
    EXPECT_EQ(EnumDefinitions::ValueOf("NOT_A_KIND_AT_ALL"), 0);
    const std::string text = log.Text();
    for (const char* line : {"No builder for type \"WAVING_TREE\" yet; built as a plain entity.",
                             "\"name\" is \"NOT_A_KIND_AT_ALL\", which is no known type; it is built as a plain entity."}) {
        const size_t first = text.find(line);
        ASSERT_NE(first, std::string::npos) << line << "\n" << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << line;
    }
}

struct LightCase {
    const char* json;
    int lightType;
    float intensity;
    Color colour;
};

// Light tags build lights whatever the enum table says; the keys they lack
// read 0, so a bare light object is dark and black.
TEST_F(EntityFactoryTest, LightTagsBuildLights) {
    const LightCase cases[] = {
        {R"({"name": "POINT_LIGHT", "position": [1, 2, 3], "radius": 10})", 2, 0.0f, Color(0, 0, 0, 1)},
        {R"({"name": "POINT_LIGHT", "position": [1, 2, 3], "radius": 10, "intensity": 2, "color": [255, 255, 255]})",
         2, 2.0f, Color(1, 1, 1, 1)},
        {R"({"name": "AMBIENT_LIGHT", "intensity": 0.5, "color": [0, 255, 0, 0]})", 0, 0.5f, Color(0, 1, 0, 1)},
        {R"({"name": "DIRECTIONAL_LIGHT", "direction": [0, 1, 0], "intensity": 1})", 1, 1.0f, Color(0, 0, 0, 1)},
        {R"({"name": "SPOT_LIGHT", "direction": [0, 1, 0], "spinSpeed": 0.5, "intensity": 3})", 3, 3.0f,
         Color(0, 0, 0, 1)},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<Light> light = BuildAs<Light>(c.json);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->lightType, c.lightType);
        EXPECT_FLOAT_EQ(light->intensity, c.intensity);
        EXPECT_FLOAT_EQ(light->color.r, c.colour.r);
        EXPECT_FLOAT_EQ(light->color.g, c.colour.g);
        EXPECT_FLOAT_EQ(light->color.a, c.colour.a);
        EXPECT_GE(light->id, 0);
        EXPECT_EQ(light->parentId, -1);
    }
    std::unique_ptr<PointLight> point = BuildAs<PointLight>(R"({"name": "POINT_LIGHT", "position": [1, 2, 3], "radius": 10})");
    EXPECT_EQ(point->position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(point->radius, 10.0f);
    std::unique_ptr<SpotLight> spot =
        BuildAs<SpotLight>(R"({"name": "SPOT_LIGHT", "direction": [0, 1, 0], "spinSpeed": 0.5})");
    EXPECT_TRUE(spot->spinning);
    EXPECT_FLOAT_EQ(spot->spinSpeed, 0.5f);
    EXPECT_FLOAT_EQ(spot->spinStartAngle, static_cast<float>(M_PI / 2));
}

TEST_F(EntityFactoryTest, SharedKeysReachTheEntityAndItsMaterial) {
    std::unique_ptr<Entity3D> e = BuildAs<Entity3D>(R"({
        "name": "ENTITY3D", "model": "cube", "texture": "blank_texture", "color": [255, 0, 0],
        "specular": "scanline", "blend": 2, "unlit": true, "vertexLit": true, "ambientCubeMap": "nightCube",
        "specularValue": [255, 0, 0, 0], "specularIntensity": 4, "alphaDiscardLimit": 0.5,
        "fogEnabled": false, "pickable": true, "cubemapProbeID": 7, "controlProbeTransform": true,
        "lightExclusionRadius": 3, "useFrustumCulling": false, "deferDrawingToLast": true,
        "breathing": true, "breathingMultiplier": 2, "breathingSpeed": 0.25,
        "overrideShader": "WarpColor", "envStrength": 0.5, "gloss": "displace",
        "position": [1, 2, 3], "scale": [2, 2], "rotation": [0, 1.5, 0]})");
    ASSERT_NE(e, nullptr);
    const Material& m = e->material;
    ResourceManager* resources = ResourceManager::GetInstance();
    EXPECT_EQ(e->model, resources->GetModel("cube"));
    EXPECT_EQ(m.diffuseTexture, resources->GetTexture("blank_texture", false));
    EXPECT_EQ(m.specularTexture, resources->GetTexture("scanline", false));
    EXPECT_EQ(m.glossTexture, resources->GetTexture("displace", false));
    EXPECT_EQ(m.ambientCubemap, resources->GetCubemap("nightCube", false));
    EXPECT_TRUE(m.usesAmbientCubemap);
    EXPECT_FLOAT_EQ(m.color.a, 1.0f);
    EXPECT_FLOAT_EQ(m.color.r, 1.0f);
    EXPECT_EQ(m.blendMode, 2);
    EXPECT_TRUE(m.unlit && m.vertexLit && m.waveEnabled);
    EXPECT_FLOAT_EQ(m.specularValue.r, 1.0f);
    EXPECT_FLOAT_EQ(m.specularValue.a, 1.0f);
    EXPECT_FLOAT_EQ(m.specularIntensity, 4.0f);
    EXPECT_FLOAT_EQ(m.alphaDiscardLimit, 0.5f);
    EXPECT_FLOAT_EQ(m.envStrength, 0.5f);
    EXPECT_FALSE(e->fogEnabled);
    EXPECT_TRUE(e->pickable && e->controlProbeTransform && e->drawLast);
    EXPECT_FALSE(e->useFrustumCulling);
    EXPECT_EQ(e->cubemapProbeId, 7);
    EXPECT_FLOAT_EQ(e->lightExclusionRadius, 3.0f);
    EXPECT_FLOAT_EQ(e->breathingMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(e->breathingSpeed, 0.25f);
    EXPECT_EQ(e->overrideShader, ShaderLibrary::GetInstance()->GetShader("WarpColor"));
    EXPECT_EQ(e->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(e->scale, glm::vec3(2, 2, 0));
    EXPECT_EQ(e->rotation, glm::vec3(0, 1.5f, 0));
    EXPECT_TRUE(e->matrixDirty);
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

TEST_F(EntityFactoryTest, SharedKeysFollowTheirPresenceRules) {
    // A lone red component: the others, alpha included, read 0.
    std::unique_ptr<Entity3D> e = BuildAs<Entity3D>(R"({"name": "ENTITY3D", "colorR": 1, "gloss": "displace"})");
    EXPECT_FLOAT_EQ(e->material.color.r, 1.0f);
    EXPECT_FLOAT_EQ(e->material.color.a, 0.0f);
    EXPECT_EQ(e->material.glossTexture, nullptr);

    // Tangents are made for a model given a normal map.
    e = BuildAs<Entity3D>(R"({"name": "ENTITY3D", "model": "cube", "normal": "displace"})");
    ASSERT_NE(e->model, nullptr);
    EXPECT_TRUE(e->usesTangents);
    EXPECT_FALSE(e->model->mesh->tangents.empty());

    // Names the manifest or the library lack leave the entity without them,
    // and without the tangents a model would have needed.
    e = BuildAs<Entity3D>(R"({"name": "ENTITY3D", "model": "no_model", "normal": "no_texture",
                              "overrideShader": "NoShader", "envMap": "no_cube"})");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->model, nullptr);
    EXPECT_FALSE(e->usesTangents);
    EXPECT_EQ(e->material.normalTexture, nullptr);
    EXPECT_EQ(e->overrideShader, nullptr);
    EXPECT_EQ(e->material.envMap, nullptr);
    for (const char* line :
         {"In objects[0], \"model\" names the model \"no_model\", which was not found; it is not used.",
          "In objects[0], \"normal\" names the texture \"no_texture\", which was not found; it is not used.",
          "In objects[0], \"overrideShader\" names the shader \"NoShader\", which was not found; it is not used.",
          "In objects[0], \"envMap\" names the cube map \"no_cube\", which was not found; it is not used."})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
}

// A kind that brings its own look keeps it when the file names a texture,
// cube map or shader that is not there.
TEST_F(EntityFactoryTest, MissingResourcesKeepTheKindsOwn) {
    const int kind = EnumDefinitions::CUBEMAP_PROBE;
    const EntityBuilder previous = FindEntityBuilder(kind);
    RegisterEntityBuilder(kind, [](EntityProperties&) -> Entity* {
        ResourceManager* resources = ResourceManager::GetInstance();
        auto* entity = new Entity3D();
        entity->material.diffuseTexture = resources->GetTexture("blank_texture", true);
        entity->material.SetNormalTexture(resources->GetTexture("displace", true));
        entity->material.SetAmbientCubemap(resources->GetCubemap("nightCube", true));
        entity->overrideShader = ShaderLibrary::GetInstance()->GetShader("WarpColor");
        return entity;
    });
    std::unique_ptr<Entity3D> e = BuildAs<Entity3D>(R"({"name": "CUBEMAP_PROBE", "texture": "no_texture",
        "normal": "no_normal", "ambientCubeMap": "no_cube", "overrideShader": "NoShader"})");
    RegisterEntityBuilder(kind, previous);
    ASSERT_NE(e, nullptr);
    ResourceManager* resources = ResourceManager::GetInstance();
    EXPECT_EQ(e->material.diffuseTexture, resources->GetTexture("blank_texture", false));
    EXPECT_EQ(e->material.normalTexture, resources->GetTexture("displace", false));
    EXPECT_EQ(e->material.ambientCubemap, resources->GetCubemap("nightCube", false));
    EXPECT_EQ(e->overrideShader, ShaderLibrary::GetInstance()->GetShader("WarpColor"));
    EXPECT_TRUE(log.Contains("\"texture\" names the texture \"no_texture\", which was not found")) << log.Text();
}

}  // namespace
