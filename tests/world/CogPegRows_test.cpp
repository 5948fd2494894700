// The cog peg's record and room rows: its keys and defaults, a gear seated
// from the file, the damaged keys it takes in its stride, the text it
// writes back; joined to its room's usables, its cog meshing through the
// room; restored from the save store (emptied, swapped, or kept when the
// saved value is no gear), leaving no cog of its own in any list the room
// hands out.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameIO.h"
#include "items/GearPickup.h"
#include "puzzles/CogPeg.h"
#include "puzzles/InteractiveCog.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "world/Room.h"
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
class CogPegRowsTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        GameProcess::LinkContent(work.Path());
        inside = std::make_unique<ScopedWorkingDirectory>(work.Path());
        RecordedWorldTest::SetUp();
        Room::SetDirectory(dir.Path() + "/");
        GameIO::GetInstance()->Erase();
    }
    void TearDown() override {
        room.reset();
        GameIO::GetInstance()->Erase();
        Room::SetDirectory("res/json/rooms/");
        RecordedWorldTest::TearDown();
        inside.reset();
    }
    Room* Load(const std::string& name, const std::string& objects) {
        std::ofstream(dir.File(name + ".json"), std::ios::binary) << R"({"nodes": [], "objects": )" << objects << "}";
        room = std::make_unique<Room>();
        room->Load(name, false);
        return room.get();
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

    TempDir work;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    TempDir dir;
    std::unique_ptr<Room> room;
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

}  // namespace
