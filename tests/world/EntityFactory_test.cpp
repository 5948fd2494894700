// The entity factory over the game's own manifest and shader table, on a
// recording GL backend: kinds, lights and the keys every object shares.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "nature/WavingTree.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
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

// Builds entities from small JSON records and checks what comes out: the kind chosen by the name,
// the shared keys that reach the entity and its material, and the messages left in the log. Build
// and BuildAs go from text to object and Written goes from object to text, so a test can build,
// write and build again and compare both ends. The builder table and the resource manager outlive
// a single record, so a test that swaps a builder puts the earlier one back. Resources are
// compared by pointer, with the log used to tell a real match from a missing name.
class EntityFactoryTest : public RecordedWorldTest {
protected:
    // A lone record counts as the first object of a scene, which is why the expected messages
    // speak of objects[0].
    std::unique_ptr<Entity> Build(const std::string& json) { return BuildRecord(json); }
    // The record the entity writes of itself.
    static std::string Written(Entity& entity) {
        rapidjson::StringBuffer text;
        JsonWriter writer(text);
        entity.WriteJSON(writer);
        // The return type copies the characters out; the buffer that holds them is gone once this
        // call ends.
        return text.GetString();
    }
    template <typename T>
    std::unique_ptr<T> BuildAs(const std::string& json) { return BuildRecordAs<T>(json); }
};

// Goes through the outcomes of a name in turn: absent, refused, plain, borrowed from another enum,
// and a kind with keys of its own.
TEST_F(EntityFactoryTest, TagsChooseTheKindOrNothing) {
    EXPECT_EQ(Build(R"({"position": [1, 2, 3]})"), nullptr);
    // These two names are known but refused, so the result is null. A wholly unknown name is
    // treated differently: it becomes a plain entity, as StandInsAreReportedOncePerTag shows.
    EXPECT_EQ(Build(R"({"name": "VERTEX_FROM_DISK"})"), nullptr);
    EXPECT_EQ(Build(R"({"name": "FRAGMENT_FROM_DISK"})"), nullptr);
    EXPECT_TRUE(log.Contains("In objects[0], \"name\" is \"VERTEX_FROM_DISK\", which names no kind of object; it is skipped."))
        << log.Text();

    std::unique_ptr<Entity> plain = Build(R"({"name": "ENTITY3D"})");
    ASSERT_NE(plain, nullptr);
    // typeid on the dereferenced pointer gives the exact dynamic type, so a class derived from
    // Entity3D would fail here where a dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*plain), typeid(Entity3D));
    EXPECT_FALSE(log.Contains("ENTITY3D"));

    // Another enum's name reads as the kind of its number (1, WAVING_TREE).
    std::unique_ptr<Entity> music = Build(R"({"name": "MUSIC_FOREST", "position": [0, 4, 0]})");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(typeid(*music), typeid(WavingTree));
    // The shared keys apply to a kind reached through a borrowed name too: [0, 4, 0] must arrive
    // as y = 4.
    EXPECT_EQ(static_cast<Entity3D*>(music.get())->position.y, 4.0f);
    EXPECT_FALSE(log.Contains("MUSIC_FOREST")) << log.Text();

    std::unique_ptr<ParticleEmitter> emitter =
        BuildAs<ParticleEmitter>(R"({"name": "PARTICLE_EMITTER", "emitter": "dust", "stream": true})");
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->definitionName, "dust");
    EXPECT_TRUE(emitter->stream);
    // No key in the record is called emitting; it follows stream, so it is true here and false
    // below, where stream is absent.
    EXPECT_TRUE(emitter->emitting);
    emitter = BuildAs<ParticleEmitter>(R"({"name": "PARTICLE_EMITTER"})");
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->stream);
    EXPECT_FALSE(emitter->emitting);
}

// Unknown tags and kinds not built yet still load, each reported once.
TEST_F(EntityFactoryTest, StandInsAreReportedOncePerTag) {
    // A kind without a builder, whichever kinds the game has built by now.
    const EntityBuilder snakeBuilder = FindEntityBuilder(EnumDefinitions::LIGHT_SNAKE);
    // A null builder makes the kind count as one without a builder. The old one has to be fetched
    // before this call, since the call replaces it.
    RegisterEntityBuilder(EnumDefinitions::LIGHT_SNAKE, nullptr);
    // The destructor puts the builder back however the body ends, also when a failed ASSERT
    // returns early from it.
    struct Restore {
        EntityBuilder builder;
        ~Restore() { RegisterEntityBuilder(EnumDefinitions::LIGHT_SNAKE, builder); }
    } restore{snakeBuilder};
    // Three rounds with two tags make six builds, yet each tag may leave only one line in the log.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Entity> snake = Build(R"({"name": "LIGHT_SNAKE"})");
        std::unique_ptr<Entity3D> odd = BuildAs<Entity3D>(R"({"name": "NOT_A_KIND_AT_ALL", "model": "cube"})");
        ASSERT_NE(odd, nullptr);
        // An entity standing in for an unknown tag still takes the shared keys, here its model.
        ASSERT_NE(odd->model, nullptr);
        EXPECT_EQ(odd->model->name, "cube");
    }
    EXPECT_EQ(EnumDefinitions::ValueOf("NOT_A_KIND_AT_ALL"), 0);
    const std::string text = log.Text();
    for (const char* line : {"No builder for type \"LIGHT_SNAKE\" yet; built as a plain entity.",
                             "\"name\" is \"NOT_A_KIND_AT_ALL\", which is no known type; it is built as a plain entity."}) {
        const size_t first = text.find(line);
        // This must stop the test when the line is missing: npos + 1 wraps round to 0, so the
        // search below would start again from the beginning and pass without proving anything.
        ASSERT_NE(first, std::string::npos) << line << "\n" << text;
        // Starting one character after the first match finds a second copy if there is one, so
        // npos here means the line appears exactly once.
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << line;
    }
}

// Every kind a scene file can name is built as itself: a kind left
// without its builder would load as a plain entity, silently missing from
// the game but for one line in the log.
TEST_F(EntityFactoryTest, EveryKindHasItsOwnBuilder) {
    // One number can have several names, as MUSIC_FOREST and WAVING_TREE share 1, so the names are
    // joined per number. They serve only the failure message.
    std::map<int, std::string> names;
    for (const auto& [name, value] : EnumDefinitions::NameTable()) names[value] += name + " ";
    // Both ends are included, and every number between them must have a builder, so a gap in the
    // numbering would fail as well. EXPECT lets the loop go on, so one run lists all the kinds
    // that lack one.
    for (int type = EnumDefinitions::ENTITY3D; type <= EnumDefinitions::SLIDECAGE; ++type)
        EXPECT_NE(FindEntityBuilder(type), nullptr)
            << "no builder for kind " << type << " (one of " << names[type] << ")";
}

// One record and what it must give. The lightType numbers in the table are 0 for ambient, 1 for
// directional, 2 for point and 3 for spot; colours are on the 0 to 1 scale, though the records
// write them from 0 to 255.
struct LightCase {
    const char* json;
    int lightType;
    float intensity;
    Color colour;
};

// Light tags build lights whatever the enum table says; the keys they lack
// read 0, so a bare light object is dark and black.
TEST_F(EntityFactoryTest, LightTagsBuildLights) {
    // Alpha is expected to be 1 in every row, with or without a colour. In the ambient row the
    // list [0, 255, 0, 0] gives green 255 / 255 = 1, and its fourth number, 0, does not become the
    // alpha.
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
        // Adds the record to any failure message in this round, since the checks below don't print
        // it themselves.
        SCOPED_TRACE(c.json);
        std::unique_ptr<Light> light = BuildAs<Light>(c.json);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->lightType, c.lightType);
        EXPECT_FLOAT_EQ(light->intensity, c.intensity);
        EXPECT_FLOAT_EQ(light->color.r, c.colour.r);
        EXPECT_FLOAT_EQ(light->color.g, c.colour.g);
        EXPECT_FLOAT_EQ(light->color.a, c.colour.a);
        // None of the records gives an id or a parent, so these are the values a light has without
        // them: some id from 0 up, and -1 for the parent.
        EXPECT_GE(light->id, 0);
        EXPECT_EQ(light->parentId, -1);
    }
    std::unique_ptr<PointLight> point = BuildAs<PointLight>(R"({"name": "POINT_LIGHT", "position": [1, 2, 3], "radius": 10})");
    EXPECT_EQ(point->position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(point->radius, 10.0f);
    std::unique_ptr<SpotLight> spot =
        BuildAs<SpotLight>(R"({"name": "SPOT_LIGHT", "direction": [0, 1, 0], "spinSpeed": 0.5})");
    // The record has no key for spinning as such; giving a spinSpeed is enough to turn it on.
    EXPECT_TRUE(spot->spinning);
    EXPECT_FLOAT_EQ(spot->spinSpeed, 0.5f);
    // A direction straight along y, [0, 1, 0], goes with a start angle of a quarter turn. The
    // constant is a double, so it is narrowed to the float that is compared.
    EXPECT_FLOAT_EQ(spot->spinStartAngle, static_cast<float>(M_PI / 2));
}

// One record sets many shared keys at once, and each is then looked up where it ends up, which can
// be the entity or its material and can have another name than the key.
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
    // Pointers are compared here and for the textures: the manager is expected to give the same
    // object for the same name, so equality means the entity holds that very resource.
    EXPECT_EQ(e->model, resources->GetModel("cube"));
    EXPECT_EQ(m.diffuseTexture, resources->GetTexture("blank_texture", false));
    EXPECT_EQ(m.specularTexture, resources->GetTexture("scanline", false));
    EXPECT_EQ(m.glossTexture, resources->GetTexture("displace", false));
    EXPECT_EQ(m.ambientCubemap, resources->GetCubemap("nightCube", false));
    EXPECT_TRUE(m.usesAmbientCubemap);
    // A color list of three numbers gets an alpha of 1. The separate component keys behave
    // otherwise, as the next test shows.
    EXPECT_FLOAT_EQ(m.color.a, 1.0f);
    EXPECT_FLOAT_EQ(m.color.r, 1.0f);
    EXPECT_EQ(m.blendMode, 2);
    // waveEnabled is where the breathing key ends up.
    EXPECT_TRUE(m.unlit && m.vertexLit && m.waveEnabled);
    EXPECT_FLOAT_EQ(m.specularValue.r, 1.0f);
    // The record's fourth number is 0, but the alpha still reads 1.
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
    // A list that is too short is filled up with 0: [2, 2] gives (2, 2, 0), not a z of 1.
    EXPECT_EQ(e->scale, glm::vec3(2, 2, 0));
    EXPECT_EQ(e->rotation, glm::vec3(0, 1.5f, 0));
    // The keys changed the transform, so any matrix worked out earlier has to be marked for
    // rebuilding.
    EXPECT_TRUE(e->matrixDirty);
    // If a name were missing, both sides of a pointer comparison above could be null and still
    // match. The absence of this message rules that out.
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// Covers keys whose effect depends on which other keys are there, and names that lead to no
// resource.
TEST_F(EntityFactoryTest, SharedKeysFollowTheirPresenceRules) {
    // A lone red component: the others, alpha included, read 0.
    std::unique_ptr<Entity3D> e = BuildAs<Entity3D>(R"({"name": "ENTITY3D", "colorR": 1, "gloss": "displace"})");
    // The component keys are on the 0 to 1 scale: colorR 1 is full red, while in a color list it
    // would be 1 / 255.
    EXPECT_FLOAT_EQ(e->material.color.r, 1.0f);
    EXPECT_FLOAT_EQ(e->material.color.a, 0.0f);
    // The same gloss key gives a texture in SharedKeysReachTheEntityAndItsMaterial, so the key
    // alone is not enough.
    EXPECT_EQ(e->material.glossTexture, nullptr);

    // Tangents are made for a model given a normal map.
    e = BuildAs<Entity3D>(R"({"name": "ENTITY3D", "model": "cube", "normal": "displace"})");
    ASSERT_NE(e->model, nullptr);
    EXPECT_TRUE(e->usesTangents);
    // Tangents show in two places: the flag is on the entity, the data in the mesh that its model
    // refers to.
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
    // Lends the number of an existing kind to a builder that fills in a look of its own, which the
    // record's missing names then try to replace.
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
    // The old builder goes back before the first ASSERT, so an early return can't leave the test's
    // builder in the table.
    RegisterEntityBuilder(kind, previous);
    ASSERT_NE(e, nullptr);
    ResourceManager* resources = ResourceManager::GetInstance();
    // Each field must still hold what the builder put there. A plain entity given missing names
    // ends up with null instead, as the test above shows.
    EXPECT_EQ(e->material.diffuseTexture, resources->GetTexture("blank_texture", false));
    EXPECT_EQ(e->material.normalTexture, resources->GetTexture("displace", false));
    EXPECT_EQ(e->material.ambientCubemap, resources->GetCubemap("nightCube", false));
    EXPECT_EQ(e->overrideShader, ShaderLibrary::GetInstance()->GetShader("WarpColor"));
    EXPECT_TRUE(log.Contains("\"texture\" names the texture \"no_texture\", which was not found")) << log.Text();
}

// Whichever kind writes it, a record read back gives the material it was
// written with. Every field is away from its default, so that each key is
// written and none falls back to what the kind's constructor gives.
TEST_F(EntityFactoryTest, WrittenRecordsReadBackWithTheirMaterial) {
    ResourceManager* resources = ResourceManager::GetInstance();
    Material look;
    // Each channel is a whole number of 255ths, here 255, 128, 0 and 51, so it can pass through a
    // 0 to 255 scale and still compare exactly equal; 0.5 would be 127.5 there.
    look.color = Color(1.0f, 128 / 255.0f, 0.0f, 51 / 255.0f);
    // The alpha is left at 1, because a specularValue list reads back with alpha 1 whatever its
    // fourth number is; the checks below compare only its red, green and blue.
    look.specularValue = Color(0.0f, 64 / 255.0f, 1.0f, 1.0f);
    look.specularIntensity = 4.0f;
    look.diffuseTexture = resources->GetTexture("blank_texture", true);
    look.normalTexture = resources->GetTexture("displace", true);
    look.specularTexture = resources->GetTexture("scanline", true);
    look.displaceTexture = resources->GetTexture("displace", true);
    look.glossTexture = resources->GetTexture("blank_texture", true);
    look.envMap = resources->GetCubemap("nightCube", true);
    look.envStrength = 0.5f;
    look.unlit = true;
    look.vertexLit = true;
    look.blendMode = 3;
    look.alphaDiscardLimit = 0.5f;
    // Null textures on both sides would compare equal and prove nothing. These four checks cover
    // the displace and gloss textures too, which use the same names as the normal and diffuse
    // ones.
    ASSERT_TRUE(look.diffuseTexture && look.normalTexture && look.specularTexture && look.envMap);

    const char* const records[] = {
        R"({"name": "ENTITY3D", "model": "cube"})",
        R"({"name": "COG"})",
        R"({"name": "INTERACTIVE_COG"})",
        R"({"name": "WIRE"})",
        R"({"name": "ROPE", "length": 4, "connectionLength": 1})",
        R"({"name": "STATIC_WIRE", "model": "staticWireCable", "id": 1})",
        R"({"name": "PROTOGEM"})",
        R"({"name": "POWER_INDICATOR"})",
        R"({"name": "POWER_SPLITTER"})",
        R"({"name": "HOMELIGHTCONE"})",
        R"({"name": "BLAST_DOOR"})",
        R"({"name": "FIRSTPERSONCOG", "id": 2})",
    };
    for (const char* json : records) {
        std::unique_ptr<Entity> built = Build(json);
        ASSERT_NE(built, nullptr) << json;
        const float alpha = built->material.alpha;  // no common key reads it back
        built->material.Copy(look);
        // Keeps the kind's own alpha, so that the copied look changes only what a record can
        // carry.
        built->material.alpha = alpha;
        const std::string record = Written(*built);
        // The second entity is made from the text alone, so any value that matches the look below
        // has gone through the record or is the kind's own default.
        std::unique_ptr<Entity> back = Build(record);
        ASSERT_NE(back, nullptr) << record;
        // Comparing exact types catches a kind that writes a name which builds something else,
        // such as a plain entity.
        EXPECT_EQ(typeid(*back), typeid(*built)) << record;
        const Material& m = back->material;
        EXPECT_EQ(m.color.r, look.color.r) << record;
        EXPECT_EQ(m.color.g, look.color.g) << record;
        EXPECT_EQ(m.color.b, look.color.b) << record;
        EXPECT_EQ(m.color.a, look.color.a) << record;
        EXPECT_EQ(m.specularValue.r, look.specularValue.r) << record;
        EXPECT_EQ(m.specularValue.g, look.specularValue.g) << record;
        EXPECT_EQ(m.specularValue.b, look.specularValue.b) << record;
        EXPECT_EQ(m.specularIntensity, look.specularIntensity) << record;
        EXPECT_EQ(m.diffuseTexture, look.diffuseTexture) << record;
        EXPECT_EQ(m.normalTexture, look.normalTexture) << record;
        EXPECT_EQ(m.specularTexture, look.specularTexture) << record;
        EXPECT_EQ(m.displaceTexture, look.displaceTexture) << record;
        EXPECT_EQ(m.glossTexture, look.glossTexture) << record;
        EXPECT_EQ(m.envMap, look.envMap) << record;
        EXPECT_EQ(m.envStrength, look.envStrength) << record;
        EXPECT_TRUE(m.unlit && m.vertexLit) << record;
        EXPECT_EQ(m.blendMode, look.blendMode) << record;
        EXPECT_EQ(m.alphaDiscardLimit, look.alphaDiscardLimit) << record;
    }
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// A plain entity's record carries what makes it differ from a new one, and
// nothing more.
TEST_F(EntityFactoryTest, APlainEntityWritesBackWhatSetsItApart) {
    std::unique_ptr<Entity3D> plain = BuildAs<Entity3D>(R"({"name": "ENTITY3D"})");
    ASSERT_NE(plain, nullptr);
    rapidjson::Document written;
    // Parse copies the strings into the document, so the temporary text may go away at the end of
    // this statement.
    written.Parse(Written(*plain).c_str());
    ASSERT_TRUE(written.IsObject()) << Written(*plain);
    // The two members are the name and the position. The position is written even though the
    // record gave none.
    EXPECT_EQ(written.MemberCount(), 2u) << Written(*plain);
    EXPECT_STREQ(written["name"].GetString(), "ENTITY3D");
    EXPECT_TRUE(written.HasMember("position"));

    const char* const record = R"({
        "name": "ENTITY3D", "model": "cube", "fogEnabled": false, "overrideShader": "WarpColor",
        "overrideDisplaceShader": "Noise", "pickable": true, "breathing": true, "breathingMultiplier": 2.0,
        "breathingSpeed": 0.25, "cubemapProbeID": 7, "controlProbeTransform": true,
        "lightExclusionRadius": 3.0, "useFrustumCulling": false, "deferDrawingToLast": true,
        "position": [1, 2, 3], "scale": [2, 2, 2], "rotation": [0, 1.5, 0]})";
    std::unique_ptr<Entity3D> e = BuildAs<Entity3D>(record);
    ASSERT_NE(e, nullptr);
    // The written name comes from typeName, so this makes sure the second build sees ENTITY3D.
    e->typeName = "ENTITY3D";
    const std::string again = Written(*e);
    std::unique_ptr<Entity3D> back = BuildAs<Entity3D>(again);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->model, e->model) << again;
    EXPECT_FALSE(back->fogEnabled) << again;
    EXPECT_EQ(back->overrideShader, e->overrideShader) << again;
    EXPECT_EQ(back->overrideDisplacementShader, e->overrideDisplacementShader) << again;
    // Without this check, two null shaders would satisfy the comparison above.
    EXPECT_NE(back->overrideDisplacementShader, nullptr) << again;
    EXPECT_TRUE(back->pickable && back->material.waveEnabled && back->controlProbeTransform && back->drawLast)
        << again;
    EXPECT_EQ(back->breathingMultiplier, 2.0f) << again;
    EXPECT_EQ(back->breathingSpeed, 0.25f) << again;
    EXPECT_EQ(back->cubemapProbeId, 7) << again;
    EXPECT_EQ(back->lightExclusionRadius, 3.0f) << again;
    EXPECT_FALSE(back->useFrustumCulling) << again;
    EXPECT_EQ(back->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(back->scale, glm::vec3(2, 2, 2));
    EXPECT_EQ(back->rotation, glm::vec3(0, 1.5f, 0));
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();

    // A kind without a writer of its own keeps its tag.
    back->typeName = "LEAF_GOBO";
    // Parsing again replaces the document's earlier content. The object is still a plain Entity3D;
    // only its tag was changed, and that tag must come out as the name.
    written.Parse(Written(*back).c_str());
    ASSERT_TRUE(written.IsObject());
    EXPECT_STREQ(written["name"].GetString(), "LEAF_GOBO");
}

}  // namespace
