// The scene records of the transport kinds: the cable car's three, the
// raft's decimals, and keys of the wrong kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "world/CableCar.h"
#include "world/CableCarTower.h"
#include "world/FlattenJson.h"
#include "world/PartHelpers.h"
#include "world/PopupCableCar.h"
#include "world/Raft.h"
#include "support/TempDir.h"
#include "world/WorldTestSupport.h"

namespace {

class EngineRecordsTest : public RecordedWorldTest {
protected:
    template <class Kind>
    std::unique_ptr<Kind> Build(const std::string& json) { return BuildRecordAs<Kind>(json); }
};

// A line of no factory at angle 0, not mirrored, placed by the shared keys;
// a bare tower without parts or light; a cabin with its two parts.
TEST_F(EngineRecordsTest, TheCableCarsKindsTakeOnlyTheSharedKeys) {
    auto line = Build<PopupCableCar>(R"({"name": "POPUPCABLECAR", "position": [1, 2, 3]})");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetAngle(), 0.0f);
    EXPECT_EQ(line->GetOwnerState(), nullptr);
    EXPECT_FALSE(line->IsMirrored());
    EXPECT_EQ(line->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(line->GetTowers().size(), 5u);

    auto tower = Build<CableCarTower>(R"({"name": "CABLECAR_TOWER", "scale": [2, 2, 2]})");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetLeg(), nullptr);
    EXPECT_EQ(tower->GetLight(), nullptr);
    EXPECT_TRUE(tower->children.empty());
    EXPECT_EQ(tower->scale, glm::vec3(2.0f));
    tower->Update(0.016f);

    auto car = Build<CableCar>(R"({"name": "CABLECAR"})");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetBody(), nullptr);
    EXPECT_EQ(car->GetBody()->modelName, "cablecar");
    EXPECT_EQ(car->GetBracket()->scale, glm::vec3(1.25f));
    EXPECT_FALSE(log.Contains("built as a plain entity")) << log.Text();
}

// Decimals only: a whole number reads 0 (logged), an absent key 0.5, a key
// of another kind keeps 0.5 (logged).
TEST_F(EngineRecordsTest, ARaftReadsItsValuesAsDecimals) {
    const struct {
        const char* json;
        float amount, speed;
        const char* logged;
    } cases[] = {
        {R"({"name": "RAFT"})", 0.5f, 0.5f, ""},
        {R"({"name": "RAFT", "bobAmount": 1.0, "bobSpeed": 0.25})", 1.0f, 0.25f, ""},
        {R"({"name": "RAFT", "bobAmount": 1})", 0.0f, 0.5f,
         "A RAFT's \"bobAmount\" is written without a decimal point; it reads as 0."},
        {R"({"name": "RAFT", "bobSpeed": "fast"})", 0.5f, 0.5f, "A RAFT's \"bobSpeed\" is not a number; it stays 0.5."},
        {R"({"name": "RAFT", "bobAmount": true})", 0.5f, 0.5f, "A RAFT's \"bobAmount\" is not a number; it stays 0.5."},
        {R"({"name": "RAFT", "bobSpeed": 1e300})", 0.5f, 0.5f, "\"bobSpeed\" is beyond the range of a float"},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto raft = Build<Raft>(c.json);
        ASSERT_NE(raft, nullptr) << c.json;
        EXPECT_EQ(raft->bobAmount, c.amount) << c.json;
        EXPECT_EQ(raft->bobSpeed, c.speed) << c.json;
        if (*c.logged)
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        else
            EXPECT_EQ(log.Text().find("RAFT", from), std::string::npos) << c.json << "\n" << log.Text();
    }
}

// A part whose model or texture is missing shows none, reported once for
// every part and object that asks.
TEST_F(EngineRecordsTest, AMissingPartResourceIsReportedOnce) {
    ForgetReportedParts();
    EXPECT_EQ(PartModel("no_such_part"), nullptr);
    EXPECT_EQ(PartModel("no_such_part"), nullptr);
    EXPECT_EQ(PartTexture("no_such_skin"), nullptr);
    EXPECT_EQ(PartTexture("no_such_skin"), nullptr);
    EXPECT_EQ(Occurrences(log.Text(), "Model \"no_such_part\" was not found; the parts that use it show none."), 1) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "Texture \"no_such_skin\" was not found; the parts that use it show none."), 1) << log.Text();
}

}  // namespace
