#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "puzzles/Cog.h"
#include "puzzles/DoorLock.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/PowerIndicator.h"
#include "puzzles/PowerSplitter.h"
#include "puzzles/WallSwitch.h"
#include "support/LogCapture.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

class PuzzleRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Entity> Build(const std::string& json) { return BuildRecord(json); }
};

TEST_F(PuzzleRecordsTest, EachKindIsBuiltWithItsKeysOrDefaults) {
    std::unique_ptr<Entity> lock = Build(R"({"name": "LOCK", "id": 1, "door": 2})");
    auto* l = dynamic_cast<DoorLock*>(lock.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->id, 1);
    EXPECT_EQ(l->GetDoorIndex(), 2);

    std::unique_ptr<Entity> sw = Build(
        R"({"name": "WALLSWITCH", "id": 3, "state": true, "saveState": false, "startUsable": false, "onScript": "lights"})");
    auto* s = dynamic_cast<WallSwitch*>(sw.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id, 3);
    EXPECT_TRUE(s->startState);
    EXPECT_FALSE(s->on);
    EXPECT_FALSE(s->saveState);
    EXPECT_FALSE(s->usable);
    EXPECT_EQ(s->onScriptName, "lights");

    std::unique_ptr<Entity> cog = Build(R"({"name": "COG"})");
    auto* c = dynamic_cast<Cog*>(cog.get());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->notched);
    EXPECT_FLOAT_EQ(c->speed, 2.0f);
    EXPECT_EQ(c->wantedModelName, "gearLarge");

    std::unique_ptr<Entity> ic = Build(
        R"({"name": "INTERACTIVE_COG", "id": 11, "model": "gearSmall", "selfPowered": true, "speed": 0.5})");
    auto* i = dynamic_cast<InteractiveCog*>(ic.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->id, 11);
    EXPECT_TRUE(i->selfPowered);
    EXPECT_FLOAT_EQ(i->speed, 0.5f);
    EXPECT_EQ(i->toothCount, 10);

    EXPECT_NE(dynamic_cast<PowerIndicator*>(Build(R"({"name": "POWER_INDICATOR"})").get()), nullptr);
    EXPECT_NE(dynamic_cast<PowerSplitter*>(Build(R"({"name": "POWER_SPLITTER"})").get()), nullptr);
}

// Bad values: no crash, the default, a log line.
TEST_F(PuzzleRecordsTest, BadKeysFallBackToDefaultsAndAreLogged) {
    struct Row { const char* json; const char* logged; };
    const Row rows[] = {
        {R"({"name": "LOCK", "id": 3.0})", "A LOCK's \"id\" is not a whole number"},
        {R"({"name": "LOCK"})", "A LOCK has no \"id\""},
        {R"({"name": "LOCK", "id": 1, "door": "two"})", "A LOCK's \"door\""},
        {R"({"name": "WALLSWITCH"})", "A WALLSWITCH has no \"id\""},
        {R"({"name": "COG", "speed": 1e30})", "A COG's \"speed\""},
        {R"({"name": "COG", "speed": "fast"})", "A COG's \"speed\""},
        {R"({"name": "COG", "notchSize": -1e9})", "A COG's \"notchSize\""},
        {R"({"name": "INTERACTIVE_COG", "id": 1, "speed": 1e300})", "beyond the range of a float"},
        {R"({"name": "INTERACTIVE_COG", "id": 1, "model": "../x"})", "plain model name"},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Entity> built = Build(r.json);
        ASSERT_NE(built, nullptr) << r.json;
        EXPECT_TRUE(log.Contains(r.logged)) << r.json << "\n" << log.Text();
        if (auto* cog = dynamic_cast<Cog*>(built.get())) {
            EXPECT_FLOAT_EQ(cog->speed, 2.0f) << r.json;
            EXPECT_FLOAT_EQ(cog->notchSize, 0.6981317f) << r.json;
        }
        if (auto* lock = dynamic_cast<DoorLock*>(built.get())) {
            EXPECT_GE(lock->id, 0);
            EXPECT_EQ(lock->GetDoorIndex(), 0);
        }
    }
}

}  // namespace
