// The records of the gear kinds and their room rows. The cog peg: its keys
// and defaults, a gear seated from the file, the damaged keys it takes in
// its stride, the text it writes back; joined to its room's usables, its
// cog meshing through the room; restored from the save store (emptied,
// swapped, or kept when the saved value is no gear), leaving no cog of its
// own in any list the room hands out. The cog arm, the cog slide and the
// gear puzzle's judge: their keys and defaults, bad values, the text they
// write back, and the room's passes over them (the judge's gears, a judged
// gear the save says was taken, the slide's key from its room).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameIO.h"
#include "items/GearPickup.h"
#include "puzzles/CogArm.h"
#include "puzzles/CogPeg.h"
#include "puzzles/CogSlide.h"
#include "puzzles/GearPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "world/Room.h"
#include "world/RoomFileTest.h"
#include "world/WorldTestSupport.h"

namespace {

namespace ED = EnumDefinitions;

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

std::string Written(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

using CogPegRecordTest = RecordedWorldTest;

TEST_F(CogPegRecordTest, APegTakesItsKeysSeatsItsFilesGearAndWritesThemBack) {
    auto plain = BuildRecordAs<CogPeg>(R"({"name": "COG_PEG"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_GE(plain->id, 0);
    EXPECT_LE(plain->id, 16384);
    EXPECT_TRUE(plain->acceptsSmall && plain->acceptsMedium && plain->acceptsLarge && plain->canUnsolve);
    EXPECT_EQ(plain->lockState, ED::LOCKED);
    EXPECT_EQ(plain->insertedCog, nullptr);

    auto solved = BuildRecordAs<CogPeg>(R"({"name": "COG_PEG", "id": 2, "solvedWith": "gearSmall",
        "acceptsLarge": false, "canUnsolve": false, "position": [-32, -12, -1], "rotation": [0, 3.1415927, 0]})");
    ASSERT_NE(solved, nullptr);
    EXPECT_EQ(solved->id, 2);
    EXPECT_TRUE(solved->acceptsSmall);
    EXPECT_TRUE(solved->acceptsMedium);
    EXPECT_FALSE(solved->acceptsLarge);
    EXPECT_FALSE(solved->canUnsolve);
    EXPECT_EQ(solved->lockState, ED::UNLOCKED);
    ASSERT_NE(solved->activeCog, nullptr);
    EXPECT_EQ(solved->activeCog->wantedModelName, "gearSmall");
    EXPECT_TRUE(SameColour(solved->activeCog->material.color, Color(0.36f, 0.36f, 0.36f, 1.0f)));
    EXPECT_EQ(solved->activeCog->material.specularIntensity, 8.0f);
    EXPECT_FALSE(log.Contains("COG_PEG")) << log.Text();

    rapidjson::Document written;
    written.Parse(Written(*solved).c_str());
    EXPECT_STREQ(written["name"].GetString(), "COG_PEG");
    EXPECT_EQ(written["id"].GetInt(), 2);
    EXPECT_STREQ(written["solvedWith"].GetString(), "gearSmall");
    EXPECT_FALSE(written["acceptsLarge"].GetBool());
    EXPECT_FALSE(written["canUnsolve"].GetBool());
    EXPECT_EQ(written["position"][0].GetDouble(), -32.0);
    written.Parse(Written(*plain).c_str());
    EXPECT_FALSE(written.HasMember("solvedWith"));
    for (CogPeg* built : {plain.get(), solved.get()}) {
        const std::string first = Written(*built);
        std::unique_ptr<Entity> again = BuildRecord(first);
        ASSERT_NE(again, nullptr) << first;
        EXPECT_EQ(Written(*again), first);
    }
}

TEST_F(CogPegRecordTest, DamagedPegKeysKeepDefaultsAndAreLogged) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "COG_PEG", "id": -4})", "A COG_PEG's \"id\" is not a whole number from 0"},
        {R"({"name": "COG_PEG", "id": "seven"})", "A COG_PEG's \"id\" is not a whole number from 0"},
        {R"({"name": "COG_PEG", "solvedWith": "gearHuge"})", "\"solvedWith\" \"gearHuge\" is not gearSmall"},
        {R"({"name": "COG_PEG", "solvedWith": "../models/gearSmall"})", "the peg starts empty"},
        {R"({"name": "COG_PEG", "solvedWith": 3})", "the peg starts empty"},
        {R"({"name": "COG_PEG", "acceptsSmall": 0})", "A COG_PEG's \"acceptsSmall\" is not true or false; it stays true."},
        {R"({"name": "COG_PEG", "canUnsolve": "no"})", "A COG_PEG's \"canUnsolve\" is not true or false"},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto peg = BuildRecordAs<CogPeg>(c.json);
        ASSERT_NE(peg, nullptr) << c.json;
        EXPECT_GE(peg->id, 0) << c.json;
        EXPECT_EQ(peg->insertedCog, nullptr) << c.json;
        EXPECT_TRUE(peg->acceptsSmall && peg->canUnsolve) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        peg->Update(0.016f);
    }
}

// Rooms of its own, in a folder whose save store is the test's.
class CogPegRowsTest : public RoomFileTest {
protected:
    Room* Load(const std::string& name, const std::string& objects) {
        return LoadRoomFile(name, R"({"nodes": [], "objects": )" + objects + "}");
    }
    static void Save(const std::string& key, const std::string& value) {
        GameIO::GetInstance()->SetString(key, value, false);
    }
    // Every interactive cog the room's child lists reach, at any depth.
    static void CollectCogs(Entity* entity, std::vector<Entity*>& found) {
        for (Entity* child : entity->children) {
            if (child->GetTypeName() == "INTERACTIVE_COG") found.push_back(child);
            CollectCogs(child, found);
        }
    }
};

// Four pegs of one room: saved empty, saved another size, saved a value
// that is no gear, and nothing saved. Each joins the room's usables; each
// seated cog is the peg's child, never the room's, and meshes through the
// room; the room keeps only its own cog as a child.
TEST_F(CogPegRowsTest, PegsAreRestoredFromTheSaveAndTheirCogsStayTheirOwn) {
    Save("room_test_COGPEG1_SOLVEDWITH", "NULL");
    Save("room_test_COGPEG2_SOLVEDWITH", "gearLarge");
    Save("room_test_COGPEG3_SOLVEDWITH", "spanner");
    Load("room_test", R"([
        {"name": "COG_PEG", "id": 1, "solvedWith": "gearSmall"},
        {"name": "COG_PEG", "id": 2, "solvedWith": "gearSmall", "position": [7, 0, 0]},
        {"name": "COG_PEG", "id": 3, "solvedWith": "gearMedium", "position": [-40, 0, 0]},
        {"name": "COG_PEG", "id": 4},
        {"name": "INTERACTIVE_COG", "id": 9, "model": "gearLarge", "selfPowered": true, "speed": -2.0,
         "position": [0, 0, -1], "scale": [0.05, 0.05, 0.05]}])");
    std::vector<CogPeg*> pegs;
    for (int i = 0; i < 4; ++i) pegs.push_back(dynamic_cast<CogPeg*>(room->children[i]));
    ASSERT_TRUE(pegs[0] && pegs[1] && pegs[2] && pegs[3]);
    EXPECT_EQ(room->usables, (std::vector<UsableEntity*>(pegs.begin(), pegs.end())));

    EXPECT_EQ(pegs[0]->lockState, ED::LOCKED);
    EXPECT_EQ(pegs[0]->insertedCog, nullptr);
    EXPECT_EQ(pegs[0]->activeCog, nullptr);
    EXPECT_EQ(pegs[1]->SolvedWith(), "gearLarge");
    ASSERT_NE(pegs[1]->activeCog, nullptr);
    EXPECT_TRUE(SameColour(pegs[1]->activeCog->material.color, Color(0.36f, 0.36f, 0.36f, 1.0f)));
    EXPECT_EQ(pegs[2]->SolvedWith(), "gearMedium");
    EXPECT_NE(log.Text().find("The saved \"room_test_COGPEG3_SOLVEDWITH\" \"spanner\" is no gear size"),
              std::string::npos);
    EXPECT_EQ(pegs[3]->lockState, ED::LOCKED);
    EXPECT_EQ(GameIO::GetInstance()->GetString("room_test_COGPEG1_SOLVEDWITH"), "NULL") << "loading writes nothing";

    std::vector<Entity*> cogs;
    CollectCogs(room.get(), cogs);
    ASSERT_EQ(cogs.size(), 3u);
    for (CogPeg* peg : pegs) {
        if (!peg->activeCog) continue;
        EXPECT_EQ(peg->activeCog->parent, peg);
        EXPECT_EQ(peg->activeCog->room, room.get());
        EXPECT_EQ(std::count(cogs.begin(), cogs.end(), peg->activeCog), 1);
        EXPECT_EQ(std::count(room->children.begin(), room->children.end(), peg->activeCog), 0);
    }

    // The room runs on: the self-powered cog drives peg 2's large gear,
    // which powers the peg; the restored pegs' discarded cogs are reached
    // by nobody.
    for (int i = 0; i < 4; ++i) room->Update(0.016f);
    auto* driver = dynamic_cast<InteractiveCog*>(room->children[4]);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(pegs[1]->activeCog->driver, driver);
    EXPECT_TRUE(pegs[1]->IsPowered());
    EXPECT_FALSE(pegs[2]->IsPowered());
}

class CogArmRecordsTest : public RoomFileTest {
protected:
    Room* Load(const std::string& json) { return LoadRoomFile("room_gears", json); }
};

TEST_F(CogArmRecordsTest, KeysReachTheirPartsAndAbsentOnesGiveTheDefaults) {
    std::unique_ptr<CogArm> plain = BuildRecordAs<CogArm>(R"({"name": "COG_ARM", "cogScale": 0.5})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetLength(), 10.0f);
    EXPECT_EQ(plain->GetCog()->speed, 0.0f);
    EXPECT_FALSE(plain->GetCog()->selfPowered);
    EXPECT_EQ(plain->GetCog()->scale, glm::vec3(0.5f));
    EXPECT_FALSE(plain->constraint.limitAngle);
    EXPECT_EQ(plain->constraint.maxAngle, 0.0f);

    std::unique_ptr<CogArm> arm = BuildRecordAs<CogArm>(
        R"({"name": "COG_ARM", "length": 6, "speed": -1.5, "powered": true, "cogModel": "gearMedium",
            "constantSignal": true, "initAngle": 1.5707964, "limitAngle": true, "maxAngle": 1.0, "minAngle": -1.0,
            "startAngle": 0.25, "position": [-30, -8, -1]})");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetLength(), 6.0f);
    EXPECT_EQ(arm->GetCog()->speed, -1.5f);
    EXPECT_TRUE(arm->GetCog()->selfPowered);
    EXPECT_EQ(arm->GetCog()->wantedModelName, "gearMedium");
    EXPECT_TRUE(arm->IsConstantSignal() && arm->GetCog()->constantSignal);
    EXPECT_TRUE(arm->constraint.limitAngle);
    EXPECT_EQ(arm->constraint.minAngle, -1.0f);
    EXPECT_EQ(arm->constraint.startAngle, 0.25f);
    // Built at the origin: the end starts a quarter turn round, along -z.
    EXPECT_NEAR(arm->constraint.pointB.position.z, -6.0f, 1e-5f);
    EXPECT_EQ(arm->position, glm::vec3(-30.0f, -8.0f, -1.0f));

    std::unique_ptr<CogSlide> slide = BuildRecordAs<CogSlide>(
        R"({"name": "COG_SLIDE", "id": 1, "length": 12, "cogModel": "gearSmall", "linearPosition": -3, "speed": 2})");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->id, 1);
    EXPECT_EQ(slide->GetLength(), 12.0f);
    EXPECT_EQ(slide->constraint.maxLength, 6.0f);
    EXPECT_EQ(slide->constraint.pointB.position, glm::vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(slide->GetCog()->speed, 2.0f);
    EXPECT_EQ(BuildRecordAs<CogSlide>(R"({"name": "COG_SLIDE"})")->id, -1);

    std::unique_ptr<GearPuzzleController> judge = BuildRecordAs<GearPuzzleController>(
        R"({"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "ids": [11, 12],
            "rules": [{"id": 11, "type": "MOVINGCW"}, {"id": 12, "type": "NOTMOVING"}]})");
    ASSERT_NE(judge, nullptr);
    EXPECT_EQ(judge->GetID(), 1);
    EXPECT_EQ(judge->GetCogIDs(), (std::vector<int>{11, 12}));
    ASSERT_EQ(judge->GetRules().size(), 2u);
    EXPECT_EQ(judge->GetRules()[1].type, NOTMOVING);
    EXPECT_FALSE(log.Contains("COG_")) << log.Text();

    // Written back and read again, each writes the same text.
    for (Entity* built : std::initializer_list<Entity*>{plain.get(), arm.get(), slide.get(), judge.get()}) {
        const std::string first = Written(*built);
        std::unique_ptr<Entity> again = BuildRecord(first);
        ASSERT_NE(again, nullptr) << first;
        EXPECT_EQ(Written(*again), first);
    }
    rapidjson::Document written;
    written.Parse(Written(*slide).c_str());
    EXPECT_EQ(written["linearPosition"].GetDouble(), -3.0);
    written.Parse(Written(*judge).c_str());
    EXPECT_FALSE(written.HasMember("position"));
    EXPECT_STREQ(written["rules"][0]["type"].GetString(), "MOVINGCW");
}

// No crash, the default, a log line.
TEST_F(CogArmRecordsTest, BadValuesFallBackAndAreLogged) {
    struct Row { const char* json; const char* logged; };
    const Row rows[] = {
        {R"({"name": "COG_ARM", "length": 0})", "COG_ARM's \"length\""},
        {R"({"name": "COG_ARM", "length": -5})", "COG_ARM's \"length\""},
        {R"({"name": "COG_ARM", "length": 1e300})", "beyond the range of a float"},
        {R"({"name": "COG_ARM", "length": 5e6})", "COG_ARM's \"length\""},
        {R"({"name": "COG_ARM", "length": "long"})", "COG_ARM's \"length\""},
        {R"({"name": "COG_ARM", "initAngle": 1e20})", "COG_ARM's \"initAngle\""},
        {R"({"name": "COG_ARM", "cogScale": -2})", "COG_ARM's \"cogScale\""},
        {R"({"name": "COG_ARM", "cogModel": "../x"})", "COG_ARM's \"cogModel\""},
        {R"({"name": "COG_SLIDE", "length": 0})", "COG_SLIDE's \"length\""},
        {R"({"name": "COG_SLIDE", "length": -1})", "COG_SLIDE's \"length\""},
        {R"({"name": "COG_SLIDE", "length": 2e9})", "COG_SLIDE's \"length\""},
        {R"({"name": "COG_SLIDE", "id": 1.5})", "COG_SLIDE's \"id\""},
        {R"({"name": "COG_SLIDE", "linearPosition": 1e9})", "COG_SLIDE's \"linearPosition\""},
        {R"({"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "ids": [11, 12, 11]})", "names gear 11 twice"},
        {R"({"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "ids": 11})", "\"ids\" is not a list"},
        {R"({"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "rules": [{"id": 11, "type": "SPINNING"}]})", "\"rules\""},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Entity> built = BuildRecord(r.json);
        ASSERT_NE(built, nullptr) << r.json;
        EXPECT_TRUE(log.Contains(r.logged)) << r.json << "\n" << log.Text();
        if (auto* arm = dynamic_cast<CogArm*>(built.get())) {
            EXPECT_EQ(arm->GetLength(), 10.0f) << r.json;
            EXPECT_EQ(arm->GetInitAngle(), 0.0f) << r.json;
            EXPECT_GT(arm->GetCog()->scale.x, 0.0f);
            arm->Update(0.016f);
            EXPECT_TRUE(std::isfinite(arm->constraint.pointB.position.x)) << r.json;
        }
        if (auto* slide = dynamic_cast<CogSlide*>(built.get())) {
            EXPECT_EQ(slide->GetLength(), 10.0f) << r.json;
            slide->Update(0.016f);
            EXPECT_LE(std::fabs(slide->constraint.pointB.position.x), 5.0f) << r.json;
        }
        if (auto* judge = dynamic_cast<GearPuzzleController*>(built.get())) {
            EXPECT_TRUE(judge->GetRules().empty());
        }
    }
}

// The judge watches the room's gears of its ids, once each, in room order
// (not the arm's and slide's own). A judged gear the save says was taken
// leaves the room deleted: the judge lets go of it first, and judges on.
// The slide's key carries the room's name.
TEST_F(CogArmRecordsTest, TheRoomGivesTheJudgeItsGearsAndDropsTakenOnes) {
    GameIO::GetInstance()->SetBool("room_gears_INTERACTIVECOG12_PRESENT", false, false);
    Load(R"({"nodes": [], "doors": [], "objects": [
        {"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "ids": [13, 11, 12, 40],
         "rules": [{"id": 11, "type": "MOVINGCW"}, {"id": 12, "type": "MOVINGCCW"}]},
        {"name": "INTERACTIVE_COG", "id": 11, "selfPowered": true, "speed": 1.0},
        {"name": "INTERACTIVE_COG", "id": 12},
        {"name": "INTERACTIVE_COG", "id": 13},
        {"name": "COG_ARM"},
        {"name": "COG_SLIDE", "id": 1, "linearPosition": 2}]})");
    auto* judge = dynamic_cast<GearPuzzleController*>(room->children[0]);
    ASSERT_NE(judge, nullptr);
    auto* eleven = dynamic_cast<InteractiveCog*>(room->children[1]);
    auto* thirteen = dynamic_cast<InteractiveCog*>(room->children[2]);
    ASSERT_TRUE(eleven && thirteen);
    EXPECT_EQ(thirteen->GetID(), 13);
    EXPECT_EQ(judge->GetCogs(), (std::vector<InteractiveCog*>{eleven, thirteen}));
    EXPECT_TRUE(log.Contains("watches gear 40, which the room lacks"));
    EXPECT_TRUE(judge->CheckRule(12, NOTMOVING));
    judge->Update(0.016f);

    auto* slide = dynamic_cast<CogSlide*>(room->children[4]);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->SaveKey(), "room_gears_COGSLIDE_1");
    room->SaveState();
    EXPECT_NEAR(GameIO::GetInstance()->GetFloat("room_gears_COGSLIDE_1"), 0.4f, 1e-5f);
    slide->SetLinearPosition(-1.0f);
    room->LoadState();
    EXPECT_NEAR(slide->constraint.pointB.position.x, 2.0f, 1e-5f);
}

}  // namespace
