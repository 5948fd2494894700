// The records of the cog arm, the cog slide and the gear puzzle's judge:
// their keys and defaults, bad values, the text they write back, and the
// room's passes over them (the judge's gears, a judged gear the save says
// was taken, the slide's key from its room).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameIO.h"
#include "puzzles/CogArm.h"
#include "puzzles/CogSlide.h"
#include "puzzles/GearPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "world/Room.h"
#include "world/WorldTestSupport.h"

namespace {

// Checks how arm, slide and judge records turn into live objects, using real JSON text rather than
// hand-built entities. Single records go through BuildRecord and are inspected directly, and this
// helper turns them back into text so that a second build can be compared with the first. Whole
// rooms are written to a temporary file by the fixture's Load and read by Room, which brings in
// the save store and the links between objects. The tests share process-wide state (the working
// directory, the room directory and the GameIO store), so the fixture sets it before each test and
// puts it back afterwards.
std::string Written(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    // The return type makes a std::string copy here, which matters because GetString points into a
    // buffer that dies with this call.
    return buffer.GetString();
}

class CogArmRecordsTest : public RecordedWorldTest {
protected:
    // The working directory moves before the base SetUp runs, so relative paths used from there on
    // resolve inside the temporary folder. The store is erased last, so a test starts with no
    // saved values.
    void SetUp() override {
        GameProcess::LinkContent(work.Path());
        inside = std::make_unique<ScopedWorkingDirectory>(work.Path());
        RecordedWorldTest::SetUp();
        Room::SetDirectory(dir.Path() + "/");
        GameIO::GetInstance()->Erase();
    }
    // Undoes SetUp roughly in reverse. The room goes first, while the store and the base fixture
    // are still up, and the working directory is restored last. The room directory is static and
    // would otherwise carry over into later tests.
    void TearDown() override {
        room.reset();
        GameIO::GetInstance()->Erase();
        Room::SetDirectory("res/json/rooms/");
        RecordedWorldTest::TearDown();
        inside.reset();
    }
    // The stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before Room reads it. The fixture keeps ownership: a second Load destroys the earlier room
    // and leaves pointers into it dangling.
    Room* Load(const std::string& json) {
        std::ofstream(dir.File("room_gears.json"), std::ios::binary) << json;
        room = std::make_unique<Room>();
        room->Load("room_gears", false);
        return room.get();
    }

    // Declared before the scoped directory so that it is destroyed after it, as members die in
    // reverse order.
    TempDir work;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    TempDir dir;
    std::unique_ptr<Room> room;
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
    // Exact comparison works for values such as 0.25 and -1.5, which a float holds exactly. The
    // end point below comes from an angle, so it gets a tolerance.
    EXPECT_EQ(arm->constraint.startAngle, 0.25f);
    // Built at the origin: the end starts a quarter turn round, along -z.
    EXPECT_NEAR(arm->constraint.pointB.position.z, -6.0f, 1e-5f);
    // The record's position does not move the constraint's points: with z at -1 the end is still
    // at -6, not -7.
    EXPECT_EQ(arm->position, glm::vec3(-30.0f, -8.0f, -1.0f));

    std::unique_ptr<CogSlide> slide = BuildRecordAs<CogSlide>(
        R"({"name": "COG_SLIDE", "id": 1, "length": 12, "cogModel": "gearSmall", "linearPosition": -3, "speed": 2})");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->id, 1);
    EXPECT_EQ(slide->GetLength(), 12.0f);
    // The slide runs half its length to either side of its centre, so 12 gives a limit of 6 and -3
    // lies within it.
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
        // The comparison is with the entity's own first text, not the source record, so key order
        // and written-out defaults make no difference.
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
    // 1e300 is a valid double but lies beyond a float's limit of about 3.4e38, hence its own
    // message. 5e6 and 1e20 fit a float and are refused all the same.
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
            // These two checks run for each arm row, whichever key is bad. A new row with a valid
            // length other than 10, or a valid nonzero initAngle, would fail here.
            EXPECT_EQ(arm->GetLength(), 10.0f) << r.json;
            EXPECT_EQ(arm->GetInitAngle(), 0.0f) << r.json;
            EXPECT_GT(arm->GetCog()->scale.x, 0.0f);
            // One step is run so that a bad number that slipped through would show up in the end
            // point.
            arm->Update(0.016f);
            EXPECT_TRUE(std::isfinite(arm->constraint.pointB.position.x)) << r.json;
        }
        if (auto* slide = dynamic_cast<CogSlide*>(built.get())) {
            EXPECT_EQ(slide->GetLength(), 10.0f) << r.json;
            slide->Update(0.016f);
            // The default length of 10 allows 5 either way, which must hold even for the row
            // asking for 1e9.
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
    // Must be stored before Load, since the gear is dropped while the room loads.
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
    // Gear 12 has already left the list, so gear 13 moves up to index 2 and the slide to index 4.
    auto* thirteen = dynamic_cast<InteractiveCog*>(room->children[2]);
    ASSERT_TRUE(eleven && thirteen);
    EXPECT_EQ(thirteen->GetID(), 13);
    // The record lists 13 before 11, but the room's order wins.
    EXPECT_EQ(judge->GetCogs(), (std::vector<InteractiveCog*>{eleven, thirteen}));
    EXPECT_TRUE(log.Contains("watches gear 40, which the room lacks"));
    // A gear that is gone counts as not moving.
    EXPECT_TRUE(judge->CheckRule(12, NOTMOVING));
    judge->Update(0.016f);

    auto* slide = dynamic_cast<CogSlide*>(room->children[4]);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->SaveKey(), "room_gears_COGSLIDE_1");
    room->SaveState();
    // The store holds a fraction of the half length, not the position: 2 / 5 = 0.4.
    EXPECT_NEAR(GameIO::GetInstance()->GetFloat("room_gears_COGSLIDE_1"), 0.4f, 1e-5f);
    // Moved away first, so that only LoadState can bring it back to 0.4 * 5 = 2.
    slide->SetLinearPosition(-1.0f);
    room->LoadState();
    EXPECT_NEAR(slide->constraint.pointB.position.x, 2.0f, 1e-5f);
}

}  // namespace
