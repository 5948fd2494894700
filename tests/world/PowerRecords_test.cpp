// The blast door's record: its keys and defaults, and the damaged keys it
// takes in its stride.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "puzzles/BlastDoor.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

class PowerRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<BlastDoor> Build(const std::string& json) {
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        auto* door = dynamic_cast<BlastDoor*>(entity.get());
        EXPECT_NE(door, nullptr) << json;
        if (door) entity.release();
        return std::unique_ptr<BlastDoor>(door);
    }
    rapidjson::Document doc;
};

TEST_F(PowerRecordsTest, ABlastDoorTakesItsKeysOrItsDefaults) {
    auto plain = Build(R"({"name": "BLAST_DOOR"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->dimension, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(plain->direction, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(plain->speed, 0.5f);
    EXPECT_EQ(plain->panels.size(), 5u);
    EXPECT_EQ(plain->state, BlastDoor::CLOSED);
    EXPECT_EQ(plain->impededLimit, 1.0f);
    EXPECT_GE(plain->id, 0);
    auto set = Build(R"({"name": "BLAST_DOOR", "state": true, "dimensionY": 6, "speed": 2, "lockOpen": true,
        "id": 4, "impededLimit": 0.5})");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->state, BlastDoor::OPEN);
    EXPECT_EQ(set->startState, BlastDoor::OPEN);
    EXPECT_EQ(set->panels.size(), 3u);
    EXPECT_TRUE(set->lockOpen);
    EXPECT_EQ(set->id, 4);
    EXPECT_EQ(set->impededLimit, 0.5f);
}

TEST_F(PowerRecordsTest, DamagedBlastDoorKeysKeepDefaultsAndAreLogged) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "BLAST_DOOR", "dimensionY": 1e30})", "would stack too many panels"},
        {R"({"name": "BLAST_DOOR", "speed": "fast"})", "\"speed\" is no usable number"},
        {R"({"name": "BLAST_DOOR", "impededLimit": "low"})", "\"impededLimit\" is no usable number"},
        {R"({"name": "BLAST_DOOR", "id": 3.0})", "\"id\" is not a whole number; it is taken as -1."},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto door = Build(c.json);
        ASSERT_NE(door, nullptr) << c.json;
        EXPECT_LE(door->panels.size(), size_t(BlastDoor::kMostPanels));
        EXPECT_EQ(door->speed, 0.5f) << c.json;
        EXPECT_EQ(door->impededLimit, 1.0f) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        door->Update(0.016f);
    }
}

}  // namespace
