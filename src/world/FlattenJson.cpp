/*
 * Turns one JSON scene object into a flat bag of typed properties and hands that bag to the entity
 * factory. FillEntityProperties walks the members in file order and stores plain values under
 * their own key, while an array goes to ReadArray, which picks a reader by the member's name.
 * Vectors and colours become several float keys with a letter suffix; the other kinds are stored
 * as one list under the name. Damaged input is reported through the SceneElement and skipped, so
 * one bad member does not cost the others.
 */
#include "world/FlattenJson.h"

#include <unordered_map>

#include "app/Log.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "app/JsonNumbers.h"

namespace {

// The shape an array is read as. A new kind needs a name in KnownArrays and a case in ReadArray's
// switch.
enum class ArrayKind { Vector, Colour, Nodes, KeyedAngles, IntList, Rules };

// Built on the first call and shared from then on. The lookup is exact and case-sensitive, and an
// array whose name is not in the table is dropped by ReadArray without a log line.
const std::unordered_map<std::string, ArrayKind>& KnownArrays() {
    static const std::unordered_map<std::string, ArrayKind> table = [] {
        std::unordered_map<std::string, ArrayKind> t;
        for (const char* name :
             {"position", "scale", "rotation", "origin", "direction", "start", "end", "wavelength", "waveamplitude",
              "dimension", "middleAnchorPosition", "sineOrigin", "rotateRate", "attractOffset", "attractRotation",
              "maxBounds", "minBounds", "avoidCenter", "perpendicularOffsetDirection", "waveDirection",
              "waveFalloffAxis"})
            t[name] = ArrayKind::Vector;
        for (const char* name : {"color", "specularValue", "scanColor", "beamColor"}) t[name] = ArrayKind::Colour;
        t["nodes"] = ArrayKind::Nodes;
        t["keyedAngles"] = ArrayKind::KeyedAngles;
        t["ids"] = ArrayKind::IntList;
        t["parentIDs"] = ArrayKind::IntList;
        t["rules"] = ArrayKind::Rules;
        return t;
    }();
    return table;
}

// Writes up to three floats, so "position": [1, 2, 3] sets positionX = 1, positionY = 2 and
// positionZ = 3. A bad element leaves its own key unset without shifting the later ones: [1, "a",
// 3] sets X and Z only. Elements past the third are ignored.
void ReadVector(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
                const SceneElement& where) {
    static const char* const kSuffix[3] = {"X", "Y", "Z"};
    const rapidjson::SizeType count = array.Size() < 3 ? array.Size() : 3;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        float component;
        if (JsonToFloat(array[i], component))
            bag.SetFloat(name + kSuffix[i], component);
        else
            where.Report(name, "element " + std::to_string(i) + " is not a usable number; it is skipped");
    }
    // Kept as far as it goes: the missing components read 0. A sea's
    // "sineOrigin" is a point of its plane: two numbers are all of it.
    const bool plane = name == "sineOrigin";
    // This limit only decides whether to report. If a "sineOrigin" does have a third number, the
    // loop above has already stored it as Z.
    if (array.Size() < (plane ? 2u : 3u))
        where.Report(name, std::string("has fewer than ") + (plane ? "two" : "three") +
                               " numbers; the missing ones read 0");
}

// All or nothing: the four keys are written together or not at all, so whoever reads the bag does
// not meet half a colour from here.
void ReadColour(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
                const SceneElement& where) {
    const rapidjson::SizeType used = array.Size() > 3 ? 4 : array.Size();
    // The alpha starts at 255 so that an array of three numbers gives an opaque colour, 255 / 255
    // = 1.
    float channel[4] = {0.0f, 0.0f, 0.0f, 255.0f};
    bool sound = array.Size() >= 3;
    // An array that is too short never enters the loop, and the first bad element ends it.
    for (rapidjson::SizeType i = 0; sound && i < used; ++i) sound = JsonToFloat(array[i], channel[i]);
    if (!sound) {
        where.Report(name, "is not three or four numbers from 0 to 255; it is ignored");
        return;
    }
    static const char* const kSuffix[4] = {"R", "G", "B", "A"};
    // [255, 51, 0] is stored as R = 1, G = 0.2, B = 0 and A = 1.
    for (int i = 0; i < 4; ++i) bag.SetFloat(name + kSuffix[i], static_cast<float>(channel[i] / 255.0));
}

// A skipped entry leaves no gap, so later nodes move down one index. The list is stored even when
// nothing was usable.
void ReadNodes(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
               const SceneElement& where) {
    std::vector<glm::vec3> nodes;
    nodes.reserve(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const rapidjson::Value& node = array[i];
        glm::vec3 point;
        if (JsonToVec3(node, point))
            nodes.push_back(point);
        else
            where.Report(name, "entry " + std::to_string(i) + " is not three numbers; it is skipped");
    }
    bag.SetNodes(name, nodes);
}

void ReadKeyedAngles(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
                     const SceneElement& where) {
    std::vector<KeyedAngle> angles;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const rapidjson::Value& entry = array[i];
        KeyedAngle angle;
        // The order of the tests matters: rapidjson requires an object for HasMember and an
        // existing member for the [] lookup, so each check protects the one after it.
        if (entry.IsObject() && entry.HasMember("angle") && JsonToFloat(entry["angle"], angle.angle) &&
            entry.HasMember("key") && entry["key"].IsInt()) {
            angle.key = entry["key"].GetInt();
            angles.push_back(angle);
        } else {
            where.Report(name, "entry " + std::to_string(i) + " lacks a numeric \"angle\" or an integer \"key\"; it is skipped");
        }
    }
    bag.SetKeyedAngles(name, angles);
}

void ReadIntList(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
                 const SceneElement& where) {
    std::vector<int> values;
    values.reserve(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        // IsInt holds only for whole numbers that fit a signed 32-bit int, so both 3.0 and
        // 3000000000 are skipped.
        if (array[i].IsInt())
            values.push_back(array[i].GetInt());
        else
            where.Report(name, "entry " + std::to_string(i) + " is not an integer; it is skipped");
    }
    bag.SetIntList(name, values);
}

// Compares the string's content, case-sensitively, with the four spellings. The output is left
// untouched when the result is false.
bool RuleType(const rapidjson::Value& value, GearRuleType& type) {
    if (!value.IsString()) return false;
    static const std::pair<const char*, GearRuleType> kTypes[] = {
        {"MOVINGANY", MOVINGANY}, {"MOVINGCW", MOVINGCW}, {"MOVINGCCW", MOVINGCCW}, {"NOTMOVING", NOTMOVING}};
    for (const auto& known : kTypes)
        if (value == known.first) {
            type = known.second;
            return true;
        }
    return false;
}

void ReadRules(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
               const SceneElement& where) {
    // Only a gear puzzle has rules, and only once its tag has been read.
    if (bag.GetString("name") != "GEAR_PUZZLE_CONTROLLER") return;
    std::vector<GearRule> rules;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const rapidjson::Value& entry = array[i];
        GearRule rule;
        // RuleType comes last and fills rule.type in place; an entry that fails any of the tests
        // is dropped whole.
        if (entry.IsObject() && entry.HasMember("id") && entry["id"].IsInt() && entry.HasMember("type") &&
            RuleType(entry["type"], rule.type)) {
            rule.id = entry["id"].GetInt();
            rules.push_back(rule);
        } else {
            where.Report(name, "entry " + std::to_string(i) + " lacks an integer \"id\" or a known \"type\"; it is skipped");
        }
    }
    bag.SetRules(name, rules);
}

// The name alone chooses the reader, not the content: a "position" full of strings still goes to
// ReadVector, which reports its elements one by one.
void ReadArray(const std::string& name, const rapidjson::Value& array, EntityProperties& bag,
               const SceneElement& where) {
    const auto& known = KnownArrays();
    auto kind = known.find(name);
    if (kind == known.end()) return;
    switch (kind->second) {
    case ArrayKind::Vector: ReadVector(name, array, bag, where); break;
    case ArrayKind::Colour: ReadColour(name, array, bag, where); break;
    case ArrayKind::Nodes: ReadNodes(name, array, bag, where); break;
    case ArrayKind::KeyedAngles: ReadKeyedAngles(name, array, bag, where); break;
    case ArrayKind::IntList: ReadIntList(name, array, bag, where); break;
    case ArrayKind::Rules: ReadRules(name, array, bag, where); break;
    }
}

}  // namespace

// The bag is not cleared first, and a value that is not an object leaves it untouched.
void FillEntityProperties(const rapidjson::Value& object, EntityProperties& bag, const SceneElement& where) {
    if (!object.IsObject()) return;
    for (const auto& member : object.GetObject()) {
        // The explicit length keeps a key whole even if it contains an escaped null character.
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        // Tested ahead of the type branches, which would otherwise store a "name" of 5 as an
        // integer under that key.
        if (name == "name" && !value.IsString()) {
            where.Report(name, "is not a string; it is ignored");
            continue;
        }
        // The written form decides the type: 2 is stored as an int, 2.0 as a float. The order
        // matters, since IsNumber is also true for doubles and ints; placed last of the three, it
        // catches just the integers that do not fit, such as 3000000000.
        if (value.IsBool()) {
            bag.SetBool(name, value.GetBool());
        } else if (value.IsDouble()) {
            float number;
            if (JsonToFloat(value, number))
                bag.SetFloat(name, number);
            else
                where.Report(name, "is beyond the range of a float; it is ignored");
        } else if (value.IsInt()) {
            bag.SetInt(name, value.GetInt());
        } else if (value.IsNumber()) {
            where.Report(name, "is beyond the range of a 32-bit integer; it is ignored");
        } else if (value.IsString()) {
            bag.SetString(name, std::string(value.GetString(), value.GetStringLength()));
        } else if (value.IsArray()) {
            ReadArray(name, value, bag, where);
        }
    }
}

Entity* FlattenJsonObject(const rapidjson::Value& object, const SceneElement& where) {
    // Checked here because FillEntityProperties returns quietly for such a value, and the factory
    // would then be asked to build from an empty bag.
    if (!object.IsObject()) {
        Log::Write("In " + where.Describe() + ", the element is not an object; it is skipped.");
        return nullptr;
    }
    // Local to this call, so nothing carries over from one object to the next, and the bag is gone
    // once the factory has returned.
    EntityProperties bag;
    FillEntityProperties(object, bag, where);
    return CreateEntity(bag, where);
}
