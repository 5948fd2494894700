// How one scene object's JSON becomes its property bag, and what a damaged
// object leaves behind.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "scene/Entity3D.h"
#include "support/LogCapture.h"
#include "world/EntityProperties.h"
#include "world/FlattenJson.h"

namespace {

// Parses the text of one JSON object, lets FillEntityProperties sort its members into a typed
// property bag, and reads the bag back through its getters. Most cases are table rows that pair a
// text with a check of the resulting bag. Rows with damaged members also pass a SceneElement, so
// that the log can name the array and index. The last test goes one step further, to the entity
// that FlattenJsonObject makes. The bag outlives the parsed document here, so it must not point
// into it.
EntityProperties Flatten(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    EntityProperties bag;
    FillEntityProperties(doc, bag);
    return bag;
}

// The check is a std::function so that lambdas with and without captures fit into one table.
struct FlattenCase {
    const char* json;
    std::function<void(const EntityProperties&)> check;
};

TEST(FlattenJson, MembersLandByTheFirstRuleThatFits) {
    // About 0.502. The colour row captures this by reference, so it has to outlive the table.
    const float third = 128.0f / 255.0f;
    const std::vector<FlattenCase> cases = {
        {R"({"on": true, "off": false})",
         [](const EntityProperties& b) {
             EXPECT_TRUE(b.GetBool("on"));
             // A false value is stored too, and Has tells it apart from a member that was never
             // given.
             EXPECT_TRUE(b.Has("off"));
             EXPECT_FALSE(b.GetBool("off"));
         }},
        {R"({"color": [255, 128, 0]})",
         [&](const EntityProperties& b) {
             EXPECT_FLOAT_EQ(b.GetFloat("colorR"), 1.0f);
             EXPECT_FLOAT_EQ(b.GetFloat("colorG"), third);
             EXPECT_FLOAT_EQ(b.GetFloat("colorB"), 0.0f);
             // With only three channels the colour is opaque.
             EXPECT_FLOAT_EQ(b.GetFloat("colorA"), 1.0f);
             EXPECT_FALSE(b.Has("color"));
         }},
        {R"({"color": [255, 0, 0, 51], "beamColor": [0, 0, 255, 255, 9]})",
         [](const EntityProperties& b) {
             // 51 / 255 is 0.2.
             EXPECT_FLOAT_EQ(b.GetFloat("colorA"), 0.2f);
             EXPECT_FLOAT_EQ(b.GetFloat("beamColorB"), 1.0f);
             // The fourth channel, 255, is the alpha; the fifth element is ignored.
             EXPECT_FLOAT_EQ(b.GetFloat("beamColorA"), 1.0f);
         }},
        // An integer and a decimal of one name live side by side.
        {R"({"speed": 2, "speed": 2.5})",
         [](const EntityProperties& b) {
             // RapidJSON keeps both members of a repeated name. GetFloat prefers the integer even
             // though the decimal came later, while GetFloatOnly looks at decimals alone.
             EXPECT_FLOAT_EQ(b.GetFloat("speed"), 2.0f);
             EXPECT_FLOAT_EQ(b.GetFloatOnly("speed"), 2.5f);
             EXPECT_EQ(b.GetInt("speed"), 2);
         }},
        {R"({"id": 3.0, "big": 1e2, "count": 7})",
         [](const EntityProperties& b) {
             // The way a number is written decides its kind: 3.0 and 1e2 are decimals although
             // their values are whole. GetInt therefore finds no id and answers -1, and
             // GetFloatOnly finds no count and answers 0.
             EXPECT_EQ(b.GetInt("id"), -1);
             EXPECT_FLOAT_EQ(b.GetFloatOnly("id"), 3.0f);
             EXPECT_FLOAT_EQ(b.GetFloatOnly("big"), 100.0f);
             EXPECT_FLOAT_EQ(b.GetFloatOnly("count"), 0.0f);
             EXPECT_EQ(b.GetInt("count"), 7);
         }},
        {R"({"name": "GEAR_PUZZLE_CONTROLLER", "rules": [{"id": 4, "type": "MOVINGCCW"}, {"id": 5, "type": "NOTMOVING"}]})",
         [](const EntityProperties& b) {
             // Rules are taken only when the controller's name has already been read. The next two
             // rows give the name after the rules, or a different name, and get none.
             const std::vector<GearRule> rules = b.GetRules("rules");
             ASSERT_EQ(rules.size(), 2u);
             EXPECT_EQ(rules[0].id, 4);
             EXPECT_EQ(rules[0].type, MOVINGCCW);
             EXPECT_EQ(rules[1].type, NOTMOVING);
         }},
        {R"({"rules": [{"id": 4, "type": "MOVINGCW"}], "name": "GEAR_PUZZLE_CONTROLLER"})",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("rules")); }},
        {R"({"name": "COG", "rules": [{"id": 4, "type": "MOVINGCW"}]})",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("rules")); }},
        {R"({"offsetSelected": [1, 2, 3], "nested": {"a": 1}, "nothing": null, "huge": 3000000000})",
         [](const EntityProperties& b) {
             // An array whose name is not on the vector list is not split either, and 3000000000
             // does not fit a 32-bit integer.
             for (const char* name : {"offsetSelected", "offsetSelectedX", "nested", "nothing", "huge"})
                 EXPECT_FALSE(b.Has(name)) << name;
         }},
        {R"({"positionX": true})",
         [](const EntityProperties& b) {
             // The member lands as a bool under its own name, so Has finds it, but there is no
             // number for GetFloat, which answers 0.
             EXPECT_TRUE(b.Has("positionX"));
             EXPECT_FLOAT_EQ(b.GetFloat("positionX"), 0.0f);
         }},
        {R"({"nodes": []})",
         [](const EntityProperties& b) {
             // An empty list is still an entry, which keeps it distinct from a list that is
             // absent.
             EXPECT_TRUE(b.Has("nodes"));
             EXPECT_TRUE(b.GetNodes("nodes").empty());
         }},
        {R"({"nodes": [[1, 2, 3], [4.5, 5, 6, 7]]})",
         [](const EntityProperties& b) {
             const std::vector<glm::vec3> nodes = b.GetNodes("nodes");
             ASSERT_EQ(nodes.size(), 2u);
             // The fourth number of a node is dropped.
             EXPECT_EQ(nodes[1], glm::vec3(4.5f, 5.0f, 6.0f));
         }},
        {R"({"position": [1, 2], "scale": [1.5, 2, 3, 4]})",
         [](const EntityProperties& b) {
             // A vector may be short or long: two numbers fill X and Y and leave Z absent, and a
             // fourth number gets no component.
             EXPECT_FLOAT_EQ(b.GetFloat("positionY"), 2.0f);
             EXPECT_FALSE(b.Has("positionZ"));
             EXPECT_FLOAT_EQ(b.GetFloat("scaleX"), 1.5f);
             EXPECT_FLOAT_EQ(b.GetFloat("scaleZ"), 3.0f);
             EXPECT_FALSE(b.Has("scaleW"));
         }},
        {R"({"keyedAngles": [{"angle": 1, "key": 2}, {"key": 3, "angle": 0.5}], "ids": [4, 5], "parentIDs": []})",
         [](const EntityProperties& b) {
             const std::vector<KeyedAngle> angles = b.GetKeyedAngles("keyedAngles");
             // The order of angle and key within an entry does not matter, and a whole number will
             // do for an angle.
             ASSERT_EQ(angles.size(), 2u);
             EXPECT_EQ(angles[0].key, 2);
             EXPECT_FLOAT_EQ(angles[0].angle, 1.0f);
             EXPECT_FLOAT_EQ(angles[1].angle, 0.5f);
             EXPECT_EQ(b.GetIntList("ids"), (std::vector<int>{4, 5}));
             EXPECT_TRUE(b.Has("parentIDs"));
         }},
    };
    for (const FlattenCase& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(Flatten(c.json));
    }
}

// Each vector name splits into three components and each colour name into
// four; the file may also give the components directly.
TEST(FlattenJson, EveryVectorAndColourNameSplits) {
    // The name must be on the reader's list to be split at all, so a name added there belongs here
    // as well.
    for (const char* name :
         {"position", "scale", "rotation", "origin", "direction", "start", "end", "wavelength", "waveamplitude",
          "dimension", "middleAnchorPosition", "sineOrigin", "rotateRate", "attractOffset", "attractRotation",
          "maxBounds", "minBounds", "avoidCenter", "perpendicularOffsetDirection", "waveDirection",
          "waveFalloffAxis"}) {
        // The values mix whole and decimal numbers, so both kinds have to be accepted as
        // components.
        const EntityProperties bag = Flatten(std::string(R"({")") + name + R"(": [1, 2.5, -3]})");
        EXPECT_FLOAT_EQ(bag.GetFloat(std::string(name) + "Z"), -3.0f) << name;
        EXPECT_FLOAT_EQ(bag.GetFloat(std::string(name) + "Y"), 2.5f) << name;
    }
    for (const char* name : {"color", "specularValue", "scanColor", "beamColor"}) {
        const EntityProperties bag = Flatten(std::string(R"({")") + name + R"(": [0, 51, 255]})");
        EXPECT_FLOAT_EQ(bag.GetFloat(std::string(name) + "G"), 0.2f) << name;
        EXPECT_FLOAT_EQ(bag.GetFloat(std::string(name) + "A"), 1.0f) << name;
    }
}

// The text is a std::string because one row is assembled at run time. A null logged means that the
// row must leave the log empty.
struct DamagedCase {
    std::string json;
    const char* logged;  // part of the line that must name the problem
    std::function<void(const EntityProperties&)> check;
};

// Damaged members are dropped (or cut down to what is sound) with a line
// naming the array, the index and the key; the rest of the object stays.
TEST(FlattenJson, DamagedMembersAreSkippedWithALogLineAndTheRestKept) {
    // A float ends near 3.4e38 and a 32-bit integer at 2147483647, so 1e300 and 3000000000 are
    // dropped, not clamped. Vectors lose just the bad component, but a colour is taken whole or
    // not at all: one bad channel and even colorR is absent.
    const std::vector<DamagedCase> cases = {
        {R"({"position": [1, "two", 3], "keep": 1})", R"("position" element 1)",
         [](const EntityProperties& b) {
             // The third number stays in Z and does not move up into the gap left by Y.
             EXPECT_FLOAT_EQ(b.GetFloat("positionZ"), 3.0f);
             EXPECT_FALSE(b.Has("positionY"));
         }},
        {R"({"scale": [1e300, 1, 1], "keep": 1})", R"("scale" element 0)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("scaleX")); }},
        {R"({"position": [4], "keep": 1})", R"("position" has fewer than three)",
         [](const EntityProperties& b) { EXPECT_FLOAT_EQ(b.GetFloat("positionX"), 4.0f); }},
        {R"({"speed": -1e300, "keep": 1})", R"("speed" is beyond the range of a float)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("speed")); }},
        {R"({"id": 3000000000, "keep": 1})", R"("id" is beyond the range of a 32-bit integer)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("id")); }},
        {R"({"color": [255, 0], "keep": 1})", R"("color" is not three or four numbers)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("colorR")); }},
        {R"({"color": [255, "0", 0], "keep": 1})", R"("color" is not three or four numbers)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("colorR")); }},
        {R"({"nodes": [[1, 2], [1, 2, 3], 7], "keep": 1})", R"("nodes" entry 2)",
         [](const EntityProperties& b) { EXPECT_EQ(b.GetNodes("nodes").size(), 1u); }},
        {R"({"keyedAngles": [5, {"angle": "x", "key": 1}, {"angle": 1, "key": 2.5}, {"angle": 1, "key": 2}], "keep": 1})",
         R"("keyedAngles" entry 2)",
         [](const EntityProperties& b) { EXPECT_EQ(b.GetKeyedAngles("keyedAngles").size(), 1u); }},
        {R"({"ids": [1, "two", 3.5, 4], "keep": 1})", R"("ids" entry 1)",
         [](const EntityProperties& b) { EXPECT_EQ(b.GetIntList("ids"), (std::vector<int>{1, 4})); }},
        // A rule of no known type is left out instead of borrowing the type
        // of the rule before it.
        {R"({"name": "GEAR_PUZZLE_CONTROLLER", "rules": [{"id": 1, "type": "MOVINGCW"}, {"id": 2, "type": "SIDEWAYS"}, {"id": "3", "type": "MOVINGANY"}], "keep": 1})",
         R"("rules" entry 1)",
         [](const EntityProperties& b) {
             // The second rule has an unknown type and the third has a string for its id, so only
             // the first of the three remains.
             ASSERT_EQ(b.GetRules("rules").size(), 1u);
             EXPECT_EQ(b.GetRules("rules")[0].id, 1);
         }},
        {R"({"name": 5, "keep": 1})", R"("name" is not a string)",
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("name")); }},
        {R"({"deep": )" + std::string(500, '[') + "1" + std::string(500, ']') + R"(, "keep": 1})", nullptr,
         [](const EntityProperties& b) { EXPECT_FALSE(b.Has("deep")); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const DamagedCase& c = cases[i];
        SCOPED_TRACE(c.json);
        // A new capture for each row keeps an earlier row's lines from satisfying this one, and
        // lets the row without a message insist on an empty log.
        LogCapture log;
        rapidjson::Document doc;
        doc.Parse(c.json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        EntityProperties bag;
        // The row number is passed as the index, so row 2 has to be reported as objects[2].
        FillEntityProperties(doc, bag, SceneElement{"objects", static_cast<int>(i)});
        // This member comes last in each text, so finding it proves that reading went on past the
        // damage.
        EXPECT_EQ(bag.GetInt("keep"), 1);
        c.check(bag);
        if (c.logged) {
            EXPECT_TRUE(log.Contains("In objects[" + std::to_string(i) + "], " + c.logged)) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST(FlattenJson, OnlyObjectsWithANameBecomeEntities) {
    // Done before the first object is turned into an entity, since this test has no fixture to do
    // it.
    EnumDefinitions::Register();
    LogCapture log;
    rapidjson::Document doc;
    doc.Parse(R"([{"position": [1, 2, 3]}, 7, {"name": "ENTITY3D", "position": [1, 2, 3]}])");
    // An object without a name and an element that is no object both give null, so a caller must
    // check before using the result.
    EXPECT_EQ(FlattenJsonObject(doc[0], SceneElement{"objects", 0}), nullptr);
    EXPECT_EQ(FlattenJsonObject(doc[1], SceneElement{"objects", 1}), nullptr);
    // The caller owns the new entity. Leaving out the SceneElement is allowed for a sound object.
    std::unique_ptr<Entity> entity(FlattenJsonObject(doc[2]));
    auto* entity3D = dynamic_cast<Entity3D*>(entity.get());
    ASSERT_NE(entity3D, nullptr);
    EXPECT_EQ(entity3D->position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(log.Contains("In objects[0], the object has no \"name\"; it is skipped.")) << log.Text();
    EXPECT_TRUE(log.Contains("In objects[1], the element is not an object; it is skipped.")) << log.Text();
}

}  // namespace
