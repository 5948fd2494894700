/*
 * Turns the bag of one scene object into an entity. CreateEntity first tries the tag as a light;
 * failing that, it turns the tag into a number, looks up the builder registered for it and falls
 * back to a plain Entity3D. The result then goes through ApplyCommonKeys, so a shared key in the
 * file has the last word over what the builder set. The builder map and the set of reported tags
 * outlive single calls, and the engine's builders enter the map on the first lookup. A texture,
 * model or shader that is not found is reported and does not stop the entity from being made.
 */
#include "world/EntityFactory.h"

#include <map>
#include <set>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SpotLight.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "world/CageRecords.h"
#include "world/CogRecords.h"
#include "world/DecorativeRecords.h"
#include "world/EngineRecords.h"
#include "world/EntityProperties.h"
#include "world/HomeRecords.h"
#include "world/ItemRecords.h"
#include "world/NatureRecords.h"
#include "world/PlantRecords.h"
#include "world/PowerRecords.h"
#include "world/PropRecords.h"
#include "world/PuzzleRecords.h"
#include "world/WaterRecords.h"
#include "world/WeatherRecords.h"

namespace {

// The highest number CreateEntity accepts as a kind. A kind numbered above SLIDECAGE is skipped
// until this constant moves with it.
constexpr int kLastEntityType = EnumDefinitions::SLIDECAGE;

// The map is built on the first call, so a static initialiser in another file can register a
// builder whatever the order in which files are initialised.
std::map<int, EntityBuilder>& Builders() {
    static std::map<int, EntityBuilder> builders;
    return builders;
}

// Misspelt tags and tags without a builder share this set, so a tag that is both is logged once,
// with the message that comes first.
std::set<std::string>& ReportedTags() {
    static std::set<std::string> tags;
    return tags;
}

void ReportOnce(const std::string& tag, const std::string& message) {
    // The second member of insert's result is true only when the tag was not in the set yet, so
    // later messages for the same tag are dropped.
    if (ReportedTags().insert(tag).second) Log::Write(message);
}

std::string Quoted(const std::string& text) { return "\"" + LogValue(text) + "\""; }

// A name the resources or the library lack leaves the entity as it was,
// the kind's own texture, cube map or shader included.
void ReportMissing(const char* key, const char* what, const std::string& name, const SceneElement& where) {
    where.Report(key, std::string("names the ") + what + " " + Quoted(name) + ", which was not found; it is not used");
}

// Joins three keys into one vector: "position" reads positionX, positionY and positionZ. A missing
// part reads 0.
glm::vec3 Vector(const EntityProperties& bag, const std::string& name) {
    return glm::vec3(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
}

// Null means the tag is no light, which sends CreateEntity on to the builders. Otherwise the
// caller owns the new light.
Light* BuildLight(const std::string& tag, const EntityProperties& bag) {
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    Light* light = nullptr;
    if (tag == "POINT_LIGHT") {
        auto* point = new PointLight(-1);
        // The 1.0f and the white passed to Set hold only until the end of the function, where
        // intensity and colour are overwritten for each of the four light types.
        point->Set(1.0f, bag.GetFloat("radius"), white, Vector(bag, "position"));
        light = point;
    } else if (tag == "SPOT_LIGHT") {
        auto* spot = new SpotLight(-1);
        spot->Set(1.0f, bag.GetFloat("radius"), white, Vector(bag, "position"), Vector(bag, "direction"),
                  bag.GetFloat("innerCutoff"), bag.GetFloat("outerCutoff"));
        // Without the key StartRotation is not called at all, rather than called with a speed of
        // 0.
        if (bag.Has("spinSpeed")) spot->StartRotation(bag.GetFloat("spinSpeed"));
        light = spot;
    } else if (tag == "DIRECTIONAL_LIGHT") {
        auto* directional = new DirectionalLight(-1);
        directional->Set(1.0f, white, Vector(bag, "direction"));
        light = directional;
    } else if (tag == "AMBIENT_LIGHT") {
        auto* ambient = new AmbientLight(-1);
        ambient->Set(1.0f, white);
        light = ambient;
    } else {
        return nullptr;
    }
    // Absent keys read 0: a light object without them is dark or black.
    light->intensity = bag.GetFloat("intensity");
    // Alpha is fixed at 1 for the light's own colour. ApplyCommonKeys later reads the same colorR,
    // colorG and colorB for the material, and there it takes colorA from the file.
    light->color = Color(bag.GetFloat("colorR"), bag.GetFloat("colorG"), bag.GetFloat("colorB"), 1.0f);
    return light;
}

// Null is reported here, so a caller only has to test the pointer and leave the old texture in
// place. The cube map and shader lookups below work the same way.
Texture2D* FindTexture(const EntityProperties& bag, const char* key, const SceneElement& where) {
    const std::string name = bag.GetString(key);
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(name, true);
    if (!texture) ReportMissing(key, "texture", name, where);
    return texture;
}

TextureCubemap* FindCubemap(const EntityProperties& bag, const char* key, const SceneElement& where) {
    const std::string name = bag.GetString(key);
    TextureCubemap* cubemap = ResourceManager::GetInstance()->GetCubemap(name, true);
    if (!cubemap) ReportMissing(key, "cube map", name, where);
    return cubemap;
}

Shader* FindShader(const EntityProperties& bag, const char* key, const SceneElement& where) {
    const std::string name = bag.GetString(key);
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(name);
    if (!shader) ReportMissing(key, "shader", name, where);
    return shader;
}

void ApplyModel(Entity3D* entity, const EntityProperties& bag, const SceneElement& where) {
    const std::string name = bag.GetString("model");
    ModelData* model = ResourceManager::GetInstance()->GetModel(name);
    // Without a model there is no mesh to give tangents to, and an entity
    // marked for tangents would point the shader at a mesh that has none.
    if (!model) {
        ReportMissing("model", "model", name, where);
        return;
    }
    // The keys decide, not the textures: a "normal" whose texture is later not found still has
    // tangents made. ApplyCommonKeys sets the textures themselves after this.
    const bool tangents = bag.Has("normal") || bag.Has("displaceTexture");
    if (tangents) entity->usesTangents = true;
    // The mesh belongs to the ModelData and not to the entity, so the tangents are made on the
    // model's mesh. A model without a mesh is still set on the entity.
    if (tangents && model->mesh) model->mesh->GenerateTangents();
    entity->SetModel(model);
}

// The keys of every scene object that address the entity and its material.
// A 3D entity takes the others too (model, breathing, picking, probes,
// culling and transform), which a 2D entity has no place for.
void ApplyCommonKeys(Entity* entity, const EntityProperties& bag, const SceneElement& where) {
    // Null for an entity that is not 3D; the tests of entity3D below then pass over the keys it
    // has no place for.
    auto* entity3D = dynamic_cast<Entity3D*>(entity);
    Material& material = entity->material;

    if (entity3D && bag.Has("model")) ApplyModel(entity3D, bag, where);
    if (bag.Has("breathing")) material.waveEnabled = bag.GetBool("breathing");
    if (entity3D && bag.Has("breathingMultiplier")) entity3D->breathingMultiplier = bag.GetFloat("breathingMultiplier");
    if (entity3D && bag.Has("breathingSpeed")) entity3D->breathingSpeed = bag.GetFloat("breathingSpeed");
    if (bag.Has("overrideShader"))
        if (Shader* shader = FindShader(bag, "overrideShader", where)) entity->overrideShader = shader;
    if (bag.Has("overrideDisplaceShader"))
        if (Shader* shader = FindShader(bag, "overrideDisplaceShader", where))
            entity->overrideDisplacementShader = shader;
    if (bag.Has("texture"))
        if (Texture2D* texture = FindTexture(bag, "texture", where)) material.diffuseTexture = texture;
    // colorR alone switches the colour on, and the parts that are missing read 0: colorR 0.5 by
    // itself gives (0.5, 0, 0, 0), with alpha 0 too. An object that sets a colour should give all
    // four parts.
    if (bag.Has("colorR"))
        material.SetColor(Color(bag.GetFloat("colorR"), bag.GetFloat("colorG"), bag.GetFloat("colorB"),
                                bag.GetFloat("colorA")));
    if (bag.Has("specular"))
        if (Texture2D* texture = FindTexture(bag, "specular", where)) material.SetSpecularTexture(texture);
    if (bag.Has("blend")) material.SetBlendMode(bag.GetInt("blend"));
    if (bag.Has("normal"))
        if (Texture2D* texture = FindTexture(bag, "normal", where)) material.SetNormalTexture(texture);
    if (bag.Has("displaceTexture"))
        if (Texture2D* texture = FindTexture(bag, "displaceTexture", where)) material.SetDisplaceTexture(texture);
    // A gloss map only means something on an environment-mapped surface.
    if (bag.Has("envMap") || bag.Has("envStrength")) {
        if (bag.Has("envMap"))
            if (TextureCubemap* cubemap = FindCubemap(bag, "envMap", where)) material.SetEnvMap(cubemap);
        if (bag.Has("envStrength")) material.SetEnvStrength(bag.GetFloat("envStrength"));
        if (bag.Has("gloss"))
            if (Texture2D* texture = FindTexture(bag, "gloss", where)) material.SetGlossTexture(texture);
    }
    if (bag.Has("unlit")) material.SetUnlit(bag.GetBool("unlit"));
    if (bag.Has("vertexLit")) material.SetVertexLit(bag.GetBool("vertexLit"));
    if (bag.Has("ambientCubeMap"))
        if (TextureCubemap* cubemap = FindCubemap(bag, "ambientCubeMap", where)) {
            material.SetAmbientCubemap(cubemap);
            // Called after the cube map is set and only when one was found, so the flag is left
            // alone when the name leads nowhere.
            material.UpdateAmbientFlag();
        }
    // The file's alpha is not used.
    if (bag.Has("specularValueR"))
        material.SetSpecularValue(
            Color(bag.GetFloat("specularValueR"), bag.GetFloat("specularValueG"), bag.GetFloat("specularValueB"), 1.0f));
    if (bag.Has("specularIntensity")) material.SetSpecularIntensity(bag.GetFloat("specularIntensity"));
    if (bag.Has("alphaDiscardLimit")) material.SetAlphaDiscardLimit(bag.GetFloat("alphaDiscardLimit"));
    if (bag.Has("fogEnabled")) entity->SetFogEnabled(bag.GetBool("fogEnabled"));
    if (entity3D) {
        if (bag.Has("pickable")) entity3D->SetPickable(bag.GetBool("pickable"));
        if (bag.Has("cubemapProbeID")) entity3D->cubemapProbeId = bag.GetInt("cubemapProbeID");
        if (bag.Has("controlProbeTransform")) entity3D->controlProbeTransform = bag.GetBool("controlProbeTransform");
        if (bag.Has("lightExclusionRadius")) entity3D->lightExclusionRadius = bag.GetFloat("lightExclusionRadius");
        if (bag.Has("useFrustumCulling")) entity3D->useFrustumCulling = bag.GetBool("useFrustumCulling");
    }
    if (bag.Has("deferDrawingToLast")) entity->drawLast = bag.GetBool("deferDrawingToLast");
    if (entity3D) {
        // The X key stands for its group in position, scale and rotation. positionY without
        // positionX is ignored, while scaleX 2 without the other two gives a scale of (2, 0, 0).
        if (bag.Has("positionX")) entity3D->SetPosition(bag.GetFloat("positionX"), bag.GetFloat("positionY"), bag.GetFloat("positionZ"));
        if (bag.Has("scaleX")) entity3D->SetScale(bag.GetFloat("scaleX"), bag.GetFloat("scaleY"), bag.GetFloat("scaleZ"));
        if (bag.Has("rotationX"))
            entity3D->SetRotation(bag.GetFloat("rotationX"), bag.GetFloat("rotationY"), bag.GetFloat("rotationZ"));
        // Marked even when no transform key was given, as the builder may have moved the entity
        // itself.
        entity3D->SetMatrixDirty(1);
    }
}

void EnsureEngineRecords() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a lookup made while the records register returns at once
    // instead of starting the registration again.
    registered = true;
    // When two of these register the same type, the later call wins, because registering replaces
    // what the map holds. The same goes for a builder registered before the first lookup.
    RegisterEngineRecords();
    RegisterDecorativeRecords();
    RegisterItemRecords();
    RegisterNatureRecords();
    RegisterPlantRecords();
    RegisterWaterRecords();
    RegisterWeatherRecords();
    RegisterHomeRecords();
    RegisterPuzzleRecords();
    RegisterCageRecords();
    RegisterPowerRecords();
    RegisterCogRecords();
    RegisterPropRecords();
}

}  // namespace

// Does not bring in the engine's records; only a lookup does that.
void RegisterEntityBuilder(int type, EntityBuilder builder) { Builders()[type] = builder; }

EntityBuilder FindEntityBuilder(int type) {
    EnsureEngineRecords();
    auto found = Builders().find(type);
    // Null for a type nobody registered, which CreateEntity answers with a plain Entity3D. The
    // lookup uses find because operator[] would insert an empty entry.
    return found == Builders().end() ? nullptr : found->second;
}

// Clears only the log's memory. The unknown tags kept in CreateEntity stay, so a misspelt tag is
// still told apart from a real one and gets the same message again.
void ForgetReportedEntityTags() { ReportedTags().clear(); }

Entity* CreateEntity(EntityProperties& bag, const SceneElement& where) {
    // Has accepts a "name" of any value type. One that is not a string passes here and then reads
    // as an empty tag.
    if (!bag.Has("name")) {
        Log::Write("In " + where.Describe() + ", the object has no \"name\"; it is skipped.");
        return nullptr;
    }
    const std::string tag = bag.GetString("name");

    // Lights come first, so their four tags never reach the enum table or the builder map.
    Entity* entity = BuildLight(tag, bag);
    if (!entity) {
        // Looked up before ValueOf, which adds what it does not know and so
        // hides it from every later look.
        static std::set<std::string> unknownTags;
        // The table is asked only until the tag is in it. After the first ValueOf it would answer
        // yes for a misspelt tag too, so the set is what remembers.
        if (!EnumDefinitions::NameTable().count(tag)) unknownTags.insert(tag);
        const bool known = !unknownTags.count(tag);
        const int type = EnumDefinitions::ValueOf(tag);
        // Checked before the builder is looked up, so a number outside 0 to kLastEntityType ends
        // here without an entity.
        if (type < 0 || type > kLastEntityType) {
            where.Report("name", "is " + Quoted(tag) + ", which names no kind of object; it is skipped");
            return nullptr;
        }
        // The first place a misspelt tag turns up is the one worth naming.
        if (!known)
            ReportOnce(tag, "In " + where.Describe() + ", \"name\" is " + Quoted(tag) +
                                ", which is no known type; it is built as a plain entity.");
        EntityBuilder builder = FindEntityBuilder(type);
        if (!builder) {
            // For a misspelt tag the message above has already used up the one report, so this one
            // appears only for tags the table knew.
            ReportOnce(tag, "No builder for type " + Quoted(tag) + " yet; built as a plain entity.");
            entity = new Entity3D();
        } else {
            // The builder gets the bag by non-const reference, so what it changes there is seen by
            // ApplyCommonKeys.
            entity = builder(bag);
        }
    }
    // A builder may return null. The shared keys are skipped then and the caller gets the null.
    if (entity) ApplyCommonKeys(entity, bag, where);
    return entity;
}
