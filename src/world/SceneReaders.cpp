/*
 * Reads the content arrays of a parsed scene document into new engine objects. Each loader finds
 * its array, walks it by index and passes every element on with a SceneElement, so that log lines
 * can name the place. Emitters and lights are read here through ElementReader, which separates
 * optional from required members; objects are built by FlattenJsonObject and then tagged.
 * LinkCubemapProbes is a later step over the finished entity list, since an entity may come before
 * the probe it names.
 */
#include "world/SceneReaders.h"

#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "scene/LightIntensityFunc.h"
#include "effects/TwinkleBudget.h"
#include "effects/TwinkleVolume.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "render/ShaderLibrary.h"
#include "scene/SpotLight.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/PathParticleEmitter.h"
#include "world/FlattenJson.h"
#include "app/JsonNumbers.h"

namespace {

// The array, or null (logged when the member is there but is no array).
const rapidjson::Value* FindArray(const rapidjson::Value& document, const char* name) {
    // FindMember may only be called on an object, so any other document root counts as having no
    // array.
    if (!document.IsObject()) return nullptr;
    auto member = document.FindMember(name);
    if (member == document.MemberEnd()) return nullptr;
    if (!member->value.IsArray()) {
        Log::Write(std::string("The scene's \"") + name + "\" is not an array; none is read.");
        return nullptr;
    }
    return &member->value;
}

// Reads of one element's members: each says whether the member is there
// and usable, and logs what is present but damaged. An optional member that
// is damaged is left out; a required one costs the element.
class ElementReader {
public:
    // Both arguments are kept as references, so the reader must not outlive the element or the
    // SceneElement. The temporary SceneElement the loaders pass lasts until the read call returns,
    // which is long enough.
    ElementReader(const rapidjson::Value& element, const SceneElement& where) : element(element), where(where) {}

    // Tells an absent member from a damaged one, which the optional reads both answer with false.
    bool Has(const char* key) const { return element.HasMember(key); }

    bool String(const char* key, std::string& out) const { return Optional(&ElementReader::ReadString, key, out); }
    bool Bool(const char* key, bool& out) const { return Optional(&ElementReader::ReadBool, key, out); }
    bool Int(const char* key, int& out) const { return Optional(&ElementReader::ReadInt, key, out); }
    bool Float(const char* key, float& out) const { return Optional(&ElementReader::ReadFloat, key, out); }
    bool Vec3(const char* key, glm::vec3& out) const { return Optional(&ElementReader::ReadVec3, key, out); }

    bool NeedString(const char* key, std::string& out) const { return Required(&ElementReader::ReadString, key, out); }
    bool NeedFloat(const char* key, float& out) const { return Required(&ElementReader::ReadFloat, key, out); }
    bool NeedVec3(const char* key, glm::vec3& out) const { return Required(&ElementReader::ReadVec3, key, out); }

private:
    // Null when the value is usable, else what is wrong with it.
    template <typename T>
    using Read = const char* (*)(const rapidjson::Value&, T&);

    static const char* ReadString(const rapidjson::Value& value, std::string& out) {
        if (!value.IsString()) return "is not a string";
        // The explicit length keeps a string whole even when it holds a null character.
        out.assign(value.GetString(), value.GetStringLength());
        return nullptr;
    }
    static const char* ReadBool(const rapidjson::Value& value, bool& out) {
        if (!value.IsBool()) return "is not true or false";
        out = value.GetBool();
        return nullptr;
    }
    static const char* ReadInt(const rapidjson::Value& value, int& out) {
        // A number written with a fraction, such as 3.0, is stored by RapidJSON as a double and is
        // refused here.
        if (!value.IsInt()) return "is not a 32-bit integer";
        out = value.GetInt();
        return nullptr;
    }
    static const char* ReadFloat(const rapidjson::Value& value, float& out) {
        return JsonToFloat(value, out) ? nullptr : "is not a number a float can hold";
    }
    static const char* ReadVec3(const rapidjson::Value& value, glm::vec3& out) {
        return JsonToVec3(value, out) ? nullptr : "is not three usable numbers";
    }

    // False means absent or damaged, and only damage is logged. Callers either test the result or
    // give out its default beforehand.
    template <typename T>
    bool Optional(Read<T> read, const char* key, T& out) const {
        const rapidjson::Value* value = Find(key);
        if (!value) return false;
        const char* problem = read(*value, out);
        if (problem) where.Report(key, std::string(problem) + "; it is not used");
        return !problem;
    }
    // Absence is a problem here as well, so a false result has already been logged and the caller
    // can return null without a message of its own.
    template <typename T>
    bool Required(Read<T> read, const char* key, T& out) const {
        const rapidjson::Value* value = Find(key);
        const char* problem = value ? read(*value, out) : "is missing";
        if (problem) where.Report(key, std::string(problem) + "; the element is skipped");
        return !problem;
    }
    // The element must be a JSON object. ReadEmitter and ReadLight check that with IsObjectElement
    // before they make a reader.
    const rapidjson::Value* Find(const char* key) const {
        auto member = element.FindMember(key);
        return member == element.MemberEnd() ? nullptr : &member->value;
    }

    const rapidjson::Value& element;
    const SceneElement& where;
};

bool IsObjectElement(const rapidjson::Value& element, const SceneElement& where) {
    if (element.IsObject()) return true;
    Log::Write("In " + where.Describe() + ", the element is not an object; it is skipped.");
    return false;
}

// Null covers an absent key, a damaged one and an unknown shader name; the caller then leaves the
// emitter's own overrideShader as it was.
Shader* FindOverrideShader(const ElementReader& reader, const SceneElement& where) {
    std::string name;
    if (!reader.String("overrideShader", name)) return nullptr;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(name);
    if (!shader) where.Report("overrideShader", "names no shader of the library; it is not used");
    return shader;
}

ParticleEmitter* ReadEmitter(const rapidjson::Value& element, const SceneElement& where) {
    if (!IsObjectElement(element, where)) return nullptr;
    ElementReader reader(element, where);
    std::string name;
    glm::vec3 position;
    // Both required keys are read before anything is allocated, so this return has no emitter to
    // delete. The || stops at the first failure, so a missing name hides a bad position from the
    // log.
    if (!reader.NeedString("name", name) || !reader.NeedVec3("position", position))
        return nullptr;

    std::string path;
    // A damaged path is logged and then treated like an absent one: the element still becomes a
    // plain emitter.
    ParticleEmitter* emitter = reader.String("path", path) ? new PathParticleEmitter(name, path)
                                                            : new ParticleEmitter(name);
    emitter->SetPosition(position.x, position.y, position.z);
    glm::vec3 rotation;
    if (reader.Vec3("rotation", rotation)) emitter->SetRotation(rotation.x, rotation.y, rotation.z);
    bool flag;
    // flag is assigned to the emitter only when the read succeeds, so an absent or damaged key
    // keeps the value the constructor gave.
    if (reader.Bool("stream", flag)) emitter->stream = flag;
    if (reader.Bool("drawFirst", flag)) emitter->drawFirst = flag;
    if (Shader* shader = FindOverrideShader(reader, where)) emitter->overrideShader = shader;
    return emitter;
}

// The light of the element's kind with its kind's required keys, or null.
Light* BuildLight(int kind, const ElementReader& reader, int id, float intensity, const Color& colour) {
    glm::vec3 position, direction;
    float radius = 0.0f, inner = 0.0f, outer = 0.0f;
    // Kinds 2 and 3 need a position and a radius, kinds 1 and 3 a direction. The two checks are
    // separate statements so that a spot light lacking both position and direction has both logged
    // before it is given up.
    const bool placed = kind == 0 || kind == 1 ||
                        (reader.NeedVec3("position", position) && reader.NeedFloat("radius", radius));
    const bool aimed = kind == 0 || kind == 2 || reader.NeedVec3("direction", direction);
    if (!placed || !aimed) return nullptr;
    switch (kind) {
    case 0: {
        auto* light = new AmbientLight(id);
        light->Set(intensity, colour);
        return light;
    }
    case 1: {
        auto* light = new DirectionalLight(id);
        light->Set(intensity, colour, direction);
        return light;
    }
    case 2: {
        auto* light = new PointLight(id);
        light->Set(intensity, radius, colour, position);
        return light;
    }
    // Kind 3, the spot light. The cutoffs are read before the light is created, so a failed read
    // leaves nothing allocated.
    default: {
        if (!reader.NeedFloat("innerCutoff", inner) || !reader.NeedFloat("outerCutoff", outer))
            return nullptr;
        auto* light = new SpotLight(id);
        light->Set(intensity, radius, colour, position, direction, inner, outer);
        float spinSpeed;
        // Without a usable spinSpeed, StartRotation is not called at all.
        if (reader.Float("spinSpeed", spinSpeed)) light->StartRotation(spinSpeed);
        return light;
    }
    }
}

// Works on a light that already exists, so no problem here costs the element: each early return
// leaves the light without an intensity function.
void ReadIntensityFunction(Light* light, const ElementReader& reader, const SceneElement& where) {
    std::string name;
    if (!reader.String("intensityFunc", name)) return;
    float rate;
    if (!reader.Float("intensityFuncSpeed", rate)) {
        // A damaged speed was logged by Float already, so only an absent one needs a message here.
        if (!reader.Has("intensityFuncSpeed"))
            where.Report("intensityFunc", "has no \"intensityFuncSpeed\"; the light keeps a steady intensity");
        return;
    }
    LightIntensityFunc* function = nullptr;
    if (name == "PULSE_SLOW")
        function = new LightIntensityFunc_PulseSlow();
    else if (name == "FLICKER")
        function = new LightIntensityFunc_Flicker();
    if (!function) {
        where.Report("intensityFunc", "names no intensity function; the light keeps a steady intensity");
        return;
    }
    // Reached only with a known name and a usable speed, so the function and the stored name are
    // set together or not at all.
    function->speed = rate;
    light->SetIntensityFunc(function);
    light->intensityFuncName = name;
}

int LightKind(const std::string& type) {
    // The position in this list is the kind number BuildLight switches on, so the order here and
    // the cases there must change together. "POINT_LIGHT" gives 2.
    static const char* const kKinds[] = {"AMBIENT_LIGHT", "DIRECTIONAL_LIGHT", "POINT_LIGHT", "SPOT_LIGHT"};
    for (int kind = 0; kind < 4; ++kind)
        if (type == kKinds[kind]) return kind;
    return -1;
}

Light* ReadLight(const rapidjson::Value& element, const SceneElement& where) {
    if (!IsObjectElement(element, where)) return nullptr;
    ElementReader reader(element, where);
    std::string type;
    if (!reader.NeedString("type", type)) return nullptr;
    // Exact names only: a misspelt kind must not read as the ambient light
    // that an unknown name's value 0 would give.
    const int kind = LightKind(type);
    if (kind < 0) {
        where.Report("type", "is \"" + LogValue(type) + "\", which is no kind of light; the element is skipped");
        return nullptr;
    }
    // An absent or damaged id leaves -1, and the light is still built.
    int id = -1;
    reader.Int("id", id);
    float intensity;
    glm::vec3 rgb;
    if (!reader.NeedFloat("intensity", intensity) || !reader.NeedVec3("color", rgb)) return nullptr;
    // The file gives channels on a 0 to 255 scale: (255, 51, 0) becomes (1, 0.2, 0). Values
    // outside that range are not clamped here, and alpha is fixed at 1.
    const Color colour(rgb.x / 255.0f, rgb.y / 255.0f, rgb.z / 255.0f, 1.0f);

    // The members common to all kinds are read before this call, so once a light exists the
    // remaining reads are optional and none can make the function return without it.
    Light* light = BuildLight(kind, reader, id, intensity, colour);
    if (!light) return nullptr;
    int parentId;
    if (reader.Int("parentID", parentId)) light->parentId = parentId;
    ReadIntensityFunction(light, reader, where);
    return light;
}

// The tag the factory went by: the last "name" that is a string, as the
// property bag keeps it.
std::string TagOf(const rapidjson::Value& object) {
    // Later matches overwrite earlier ones, so with two string names the second wins; a later name
    // that is not a string changes nothing. Without a string name the tag stays empty.
    std::string tag;
    for (const auto& member : object.GetObject())
        if (member.name == "name" && member.value.IsString())
            tag.assign(member.value.GetString(), member.value.GetStringLength());
    return tag;
}

}  // namespace

std::vector<Entity*> LoadSceneObjects(const rapidjson::Value& document, TwinkleBudget* budget) {
    // The fallback budget lives for this call only and is shared by every twinkle volume in the
    // document, not renewed for each.
    TwinkleBudget ownBudget;
    if (!budget) budget = &ownBudget;
    std::vector<Entity*> entities;
    const rapidjson::Value* objects = FindArray(document, "objects");
    if (!objects) return entities;
    entities.reserve(objects->Size());
    for (rapidjson::SizeType i = 0; i < objects->Size(); ++i) {
        const rapidjson::Value& element = (*objects)[i];
        // The index passed on is the place in the file. It can differ from the place in the
        // returned list, because elements that yield no entity are left out.
        Entity* entity = FlattenJsonObject(element, SceneElement{"objects", static_cast<int>(i)});
        if (!entity) continue;
        // TagOf calls GetObject, which needs a JSON object, so it comes after the null check.
        entity->typeName = TagOf(element);
        entities.push_back(entity);
        // The tag selects the volumes and the cast confirms the class, so an entity with that name
        // but another class is passed over.
        if (EnumDefinitions::ValueOf(entity->typeName) == EnumDefinitions::TWINKLE_VOLUME)
            if (auto* volume = dynamic_cast<TwinkleVolume*>(entity)) budget->Generate(*volume);
    }
    return entities;
}

// Skipped elements leave no null entry, so the result can be shorter than the array.
std::vector<ParticleEmitter*> LoadSceneEmitters(const rapidjson::Value& document) {
    std::vector<ParticleEmitter*> emitters;
    const rapidjson::Value* array = FindArray(document, "emitters");
    if (!array) return emitters;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if (ParticleEmitter* emitter = ReadEmitter((*array)[i], SceneElement{"emitters", static_cast<int>(i)}))
            emitters.push_back(emitter);
    return emitters;
}

std::vector<Light*> LoadSceneLights(const rapidjson::Value& document) {
    std::vector<Light*> lights;
    const rapidjson::Value* array = FindArray(document, "lights");
    if (!array) return lights;
    // As with the emitters, a rejected element is dropped from the result while i goes on counting
    // places in the file.
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if (Light* light = ReadLight((*array)[i], SceneElement{"lights", static_cast<int>(i)})) lights.push_back(light);
    return lights;
}

// Needs the complete list, because the inner loop searches it from the start for each entity that
// names a probe.
void LinkCubemapProbes(const std::vector<Entity*>& entities) {
    for (Entity* entity : entities) {
        auto* object = dynamic_cast<Entity3D*>(entity);
        if (!object || object->cubemapProbeId == 0) continue;
        for (Entity* candidate : entities) {
            auto* probe = dynamic_cast<CubemapProbe*>(candidate);
            // The type name must match as well as the class and the id.
            if (probe && probe->GetTypeName() == "CUBEMAP_PROBE" && probe->id == object->cubemapProbeId) {
                object->SetCubemapProbe(probe);
                // Stopping at the first match settles duplicate ids in favour of the earlier
                // probe. When nothing matches, the entity is left as it was and nothing is logged.
                break;
            }
        }
    }
}
