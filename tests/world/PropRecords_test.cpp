// The props' records: each tag builds its class, which writes back its
// name and transform only, and that text reads back to itself.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <memory>
#include <string>

#include "items/ItemsTestSupport.h"
#include "puzzles/Airlock.h"
#include "puzzles/Clock.h"
#include "puzzles/Headset.h"
#include "world/EntityFactory.h"
#include "world/FlattenJson.h"
#include "world/PropRecords.h"
#include "world/SceneElement.h"

namespace {

// The record is built from text with the room-file reader, so a test sees what a room's "objects"
// entry would give. The log it checks comes from the base fixture.
class PropRecordsTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ForgetReportedEntityTags();
        // Registered after the base set-up and before the first Build, because the reader needs a
        // builder for each tag and logs "No builder for type" otherwise.
        RegisterPropRecords();
    }
    std::unique_ptr<Entity> Build(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        // An EXPECT rather than an ASSERT, since a fatal assertion returns nothing and cannot be
        // used in a function that returns a value.
        EXPECT_FALSE(doc.HasParseError()) << json;
        return std::unique_ptr<Entity>(FlattenJsonObject(doc, SceneElement{"objects", 0}));
    }
};

std::string Written(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

// Gives each class a plain function of one shared signature, so the table below can hold them side
// by side. A null entity is of no kind.
template <class Kind>
bool IsKind(Entity* entity) {
    return dynamic_cast<Kind*>(entity) != nullptr;
}

TEST_F(PropRecordsTest, EachPropIsBuiltAndWritesBackItsNameAndTransformOnly) {
    const struct {
        const char* tag;
        bool (*isKind)(Entity*);
    } rows[] = {{"AIRLOCK", IsKind<Airlock>}, {"CLOCK", IsKind<Clock>}, {"HEADSET", IsKind<Headset>}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tag);
        // Five keys go in and four come out: "color" is here to show that it is dropped.
        const std::string json = std::string("{\"name\": \"") + r.tag +
                                 "\", \"color\": [10, 20, 30], \"position\": [1, 2, 3], \"scale\": [2, 2, 2], "
                                 "\"rotation\": [0, 1.5, 0]}";
        std::unique_ptr<Entity> built = Build(json);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(r.isKind(built.get()));
        const std::string text = Written(*built);
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError()) << text;
        EXPECT_STREQ(doc["name"].GetString(), r.tag);
        int keys = 0;
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) ++keys;
        EXPECT_EQ(keys, 4) << text;  // name, position, scale, rotation
        EXPECT_DOUBLE_EQ(doc["position"][2].GetDouble(), 3.0);
        EXPECT_DOUBLE_EQ(doc["rotation"][1].GetDouble(), 1.5);
        std::unique_ptr<Entity> again = Build(text);
        ASSERT_NE(again, nullptr);
        // Compared with the first written text, not with the source, whose "color" is already
        // gone.
        EXPECT_EQ(Written(*again), text);
    }
    EXPECT_FALSE(log.Contains("No builder for type")) << log.Text();
}

}  // namespace
