/*
 * Cages and magnet boxes are built here from JSON text, written back, linked to the magnets of a
 * room and, for the slide cage, run against the room's doors. The fixture registers the kinds
 * before anything is built and points the static sound hooks at a recorder. Single entities are
 * compared field by field or by their written text, while the wiring tests fill a room in a chosen
 * order and call the row found for each child, or let Room::Load do it. Bad data and missing
 * partners do not stop a build or a link; they leave defaults or null and a log line, so the tests
 * read the log beside the result.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "puzzles/HingeCage.h"
#include "puzzles/LargeHingeCage.h"
#include "puzzles/MagnetBox.h"
#include "puzzles/SlideCage.h"
#include "world/CageRecords.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/FlattenJson.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

namespace ED = EnumDefinitions;

class CageRecordsTest : public ItemsTest {
protected:
    // This runs before each test, so registering the same kinds repeatedly in one process has to
    // work. The sound hooks are static members, which is why they are set here and not on single
    // entities.
    void SetUp() override {
        ItemsTest::SetUp();
        ForgetReportedEntityTags();
        RegisterCageRecords();
        Door::playSound = &RecordSound;
        SlideCage::playSound = &RecordSound;
        HingeCage::playSound = &RecordSound;
    }
    // The static hooks outlive the fixture. Without putting them back, later tests in the same
    // process would go on calling the recorder.
    void TearDown() override {
        Door::playSound = &AudioManager::PlaySound;
        SlideCage::playSound = &AudioManager::PlaySound;
        HingeCage::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }

    // The caller owns the result. The parsed document dies on return, so an entity must not keep
    // pointers into it. A parse error is a non-fatal failure: the text is reported and the build
    // is still tried.
    std::unique_ptr<Entity> Build(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        return std::unique_ptr<Entity>(FlattenJsonObject(doc, SceneElement{"objects", 0}));
    }
    // Ownership passes from the unique_ptr to the room's child list before the type is checked, so
    // an entity of the wrong class stays in the room and null is returned. The order of these
    // calls is the order of the children, on which the wiring depends.
    template <class Kind>
    Kind* BuildInto(Room& room, const std::string& json) {
        Entity* built = Build(json).release();
        room.AddChild(built);
        auto* kind = dynamic_cast<Kind*>(built);
        EXPECT_NE(kind, nullptr) << json;
        return kind;
    }
};

std::string Written(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

// Each tag builds its class; the box takes its two vectors, or none. The
// cages write their material keys, the box its vectors and no material;
// each written object reads back to the same text.
TEST_F(CageRecordsTest, EachKindIsBuiltAndWritesItselfBack) {
    struct Row {
        const char* json;
        const char* tag;
    };
    // The box is given a color on purpose: it must be missing from what the box writes, while the
    // cages keep theirs. The box has to stay at index 3, since it is looked up by that number
    // further down.
    const Row rows[] = {
        {R"({"name": "SLIDECAGE", "position": [-19.5, -35, -3.5], "color": [255, 0, 0]})", "SLIDECAGE"},
        {R"({"name": "HINGECAGE", "rotation": [0, 3.1415927, 0], "color": [0, 255, 0]})", "HINGECAGE"},
        {R"({"name": "LARGEHINGECAGE", "position": [-30, -12.5, -2], "color": [0, 0, 255]})", "LARGEHINGECAGE"},
        {R"({"name": "MAGNETBOX", "attractOffset": [0, -5, 0], "attractRotation": [0.5, 0, 1.5], "color": [9, 9, 9], "position": [1, 2, 3]})",
         "MAGNETBOX"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        std::unique_ptr<Entity> built = Build(r.json);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetTypeName(), r.tag);
        const std::string first = Written(*built);
        std::unique_ptr<Entity> again = Build(first);
        // The first written text is compared with the second and not with the row's JSON, which
        // may leave out keys or format numbers in another way. After one pass the text must no
        // longer change.
        ASSERT_NE(again, nullptr) << first;
        EXPECT_EQ(Written(*again), first);
        rapidjson::Document written;
        written.Parse(first.c_str());
        EXPECT_STREQ(written["name"].GetString(), r.tag);
        EXPECT_EQ(written.HasMember("color"), std::string(r.tag) != "MAGNETBOX") << first;
    }
    // The name alone is enough to build a cage. The entity dies at the end of the statement, so
    // the cast pointer is only compared with null and never kept.
    EXPECT_NE(dynamic_cast<SlideCage*>(Build(R"({"name": "SLIDECAGE"})").get()), nullptr);
    EXPECT_NE(dynamic_cast<LargeHingeCage*>(Build(R"({"name": "LARGEHINGECAGE"})").get()), nullptr);

    std::unique_ptr<Entity> box = Build(rows[3].json);
    auto* b = dynamic_cast<MagnetBox*>(box.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->attractOffset, glm::vec3(0.0f, -5.0f, 0.0f));
    EXPECT_EQ(b->attractRotation, glm::vec3(0.5f, 0.0f, 1.5f));
    EXPECT_EQ(b->position, glm::vec3(1.0f, 2.0f, 3.0f));
    std::unique_ptr<Entity> plain = Build(R"({"name": "MAGNETBOX"})");
    auto* p = dynamic_cast<MagnetBox*>(plain.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->attractOffset, glm::vec3(0.0f));
    EXPECT_EQ(p->attractRotation, glm::vec3(0.0f));
    // A box without vectors is a normal record: it gets zeros and, unlike a box with bad ones,
    // logs nothing.
    EXPECT_EQ(log.Text(), "");
}

// Missing, mistyped, short, non-finite and huge vectors: the box is built
// with (0, 0, 0) in place of the bad one, or the numbers it has, and the
// log says why.
TEST_F(CageRecordsTest, ABoxWithBadVectorsTakesDefaultsAndSaysSo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* json;  // null: the bag below
        glm::vec3 offset;
        const char* logged;
    };
    // A short array keeps the numbers it has, so [1, 2] becomes (1, 2, 0). The other rows end at
    // zero: a string, a single number, a boolean, strings inside the array, 1e300, which is too
    // large for a float, and 5e6, which fits a float but lies outside -1000 to 1000.
    const Row rows[] = {
        {R"({"name": "MAGNETBOX", "attractOffset": "down"})", glm::vec3(0.0f), "\"attractOffset\" is not three numbers"},
        {R"({"name": "MAGNETBOX", "attractOffset": 5})", glm::vec3(0.0f), "\"attractOffset\" is not three numbers"},
        {R"({"name": "MAGNETBOX", "attractOffset": [1e300, 2, 3]})", glm::vec3(0.0f), "\"attractOffset\" is not three numbers"},
        {R"({"name": "MAGNETBOX", "attractOffset": ["a", "b", "c"]})", glm::vec3(0.0f), "element 0 is not a usable number"},
        {R"({"name": "MAGNETBOX", "attractOffset": [1, 2]})", glm::vec3(1.0f, 2.0f, 0.0f), "fewer than three"},
        {R"({"name": "MAGNETBOX", "attractOffset": [0, 5e6, 0]})", glm::vec3(0.0f), "not a number from -1000 to 1000"},
        {R"({"name": "MAGNETBOX", "attractRotation": true})", glm::vec3(0.0f), "\"attractRotation\" is not three numbers"},
        {nullptr, glm::vec3(0.0f), "\"attractOffset\" holds nan"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json ? r.json : "NaN");
        std::unique_ptr<Entity> built;
        if (r.json) {
            built = Build(r.json);
        } else {
            // Standard JSON has no way to write NaN, so this row skips the parser and fills the
            // property bag by hand, one float per axis. X is a good 1.0 and is still expected to
            // be dropped, which shows that one NaN discards the whole vector.
            EntityProperties bag;
            bag.SetString("name", "MAGNETBOX");
            bag.SetFloat("attractOffsetX", 1.0f);
            bag.SetFloat("attractOffsetY", nan);
            built.reset(CreateEntity(bag, SceneElement{"objects", 0}));
        }
        auto* box = dynamic_cast<MagnetBox*>(built.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->attractOffset, r.offset);
        // No row holds a usable rotation, so zero is expected throughout; a bad offset must not
        // spill over into it.
        EXPECT_EQ(box->attractRotation, glm::vec3(0.0f));
        EXPECT_TRUE(log.Contains(r.logged)) << log.Text();
    }
}

// In file order, the box and the slide cage take the first other plain
// magnet (not the slide's), the hinged cage the slide's magnet, and the
// large cage both. A room short of them keeps the links empty, logged.
TEST_F(CageRecordsTest, TheRowsLinkEachKindToItsMagnets) {
    Room room;
    room.name = "room_cages";
    // The order is the point of this setup. The slide cage stands before plainA and must still
    // find it, so links can reach forward in the list. plainB comes after the first plain magnet
    // and must be passed over, even by the box standing between the two.
    auto* slide = BuildInto<ElectroMagnetSlide>(room, R"({"name": "ELECTROMAGNETSLIDE", "startLowered": true})");
    auto* cage = BuildInto<SlideCage>(room, R"({"name": "SLIDECAGE"})");
    auto* plainA = BuildInto<ElectroMagnet>(room, R"({"name": "ELECTROMAGNET"})");
    auto* box = BuildInto<MagnetBox>(room, R"({"name": "MAGNETBOX"})");
    auto* plainB = BuildInto<ElectroMagnet>(room, R"({"name": "ELECTROMAGNET"})");
    auto* hinge = BuildInto<HingeCage>(room, R"({"name": "HINGECAGE"})");
    auto* large = BuildInto<LargeHingeCage>(room, R"({"name": "LARGEHINGECAGE"})");
    ASSERT_TRUE(slide && cage && plainA && box && plainB && hinge && large);
    // The list is copied before the first row runs, so the loop and the rows all work on the same
    // fixed set of objects. Kinds without a row, for which the lookup gives null, are skipped.
    const std::vector<Entity*> objects(room.children.begin(), room.children.end());
    for (Entity* e : objects)
        if (RoomWiringRow row = FindRoomWiringRow(ED::ValueOf(e->GetTypeName()))) row(room, e, objects);
    EXPECT_EQ(cage->magnet, plainA);
    EXPECT_EQ(box->magnet, plainA);
    // The link goes to the magnet the slide carries, as returned by GetMagnet, and not to the
    // slide entity itself.
    EXPECT_EQ(hinge->magnet, slide->GetMagnet());
    EXPECT_EQ(large->magnet, slide->GetMagnet());
    EXPECT_EQ(large->secondMagnet, plainA);
    EXPECT_FALSE(log.Contains("finds no")) << log.Text();

    Room bare;
    bare.name = "room_bare";
    auto* lone = BuildInto<SlideCage>(bare, R"({"name": "SLIDECAGE"})");
    auto* loneBox = BuildInto<MagnetBox>(bare, R"({"name": "MAGNETBOX"})");
    auto* loneLarge = BuildInto<LargeHingeCage>(bare, R"({"name": "LARGEHINGECAGE"})");
    const std::vector<Entity*> few(bare.children.begin(), bare.children.end());
    // The row is called without a null check, so each of the three kinds in this room must have
    // one registered.
    for (Entity* e : few) FindRoomWiringRow(ED::ValueOf(e->GetTypeName()))(bare, e, few);
    EXPECT_EQ(lone->magnet, nullptr);
    EXPECT_EQ(loneBox->magnet, nullptr);
    EXPECT_EQ(loneLarge->magnet, nullptr);
    EXPECT_EQ(loneLarge->secondMagnet, nullptr);
    // The large cage reports each missing partner on its own. The trailing "in" keeps the text for
    // the plain magnet from matching the ELECTROMAGNETSLIDE message, which begins with the same
    // letters.
    for (const char* said : {"a SLIDECAGE finds no ELECTROMAGNET", "a MAGNETBOX finds no ELECTROMAGNET",
                             "a LARGEHINGECAGE finds no ELECTROMAGNET in", "a LARGEHINGECAGE finds no ELECTROMAGNETSLIDE"})
        EXPECT_TRUE(log.Contains(said)) << said << "\n" << log.Text();
    // Cages and boxes must also update with their links empty, as a room short of magnets still
    // runs.
    for (int i = 0; i < 10; ++i) bare.Update(0.01f);
}

// The shipped magnet rooms as the loader wires them.
TEST_F(CageRecordsTest, TheShippedMagnetRoomsWireTheirCages) {
    Room a1;
    ASSERT_TRUE(a1.Load("room_factory4_a1", false));
    // The fixed indexes 1, 3 and 4 follow the object order in the shipped room, so inserting or
    // moving an object there breaks this test. The size check comes first because index 4 is read
    // below.
    ASSERT_GE(a1.children.size(), 5u);
    auto* magnet = dynamic_cast<ElectroMagnet*>(a1.children[1]);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(dynamic_cast<SlideCage*>(a1.children[3])->magnet, magnet);
    EXPECT_EQ(dynamic_cast<MagnetBox*>(a1.children[4])->magnet, magnet);
    EXPECT_EQ(dynamic_cast<MagnetBox*>(a1.children[4])->attractOffset, glm::vec3(0.0f, -5.0f, 0.0f));

    Room b0;
    ASSERT_TRUE(b0.Load("room_factory4_b0", false));
    ElectroMagnetSlide* slide = nullptr;
    ElectroMagnet* plain = nullptr;
    HingeCage* hinge = nullptr;
    LargeHingeCage* large = nullptr;
    // The first match of each kind is kept. The plain magnet and the hinged cage are also compared
    // by type name, because a dynamic_cast alone would accept a derived class too.
    for (Entity* e : b0.children) {
        if (!slide) slide = dynamic_cast<ElectroMagnetSlide*>(e);
        if (!plain && e->GetTypeName() == "ELECTROMAGNET") plain = dynamic_cast<ElectroMagnet*>(e);
        if (!large) large = dynamic_cast<LargeHingeCage*>(e);
        if (!hinge && e->GetTypeName() == "HINGECAGE") hinge = dynamic_cast<HingeCage*>(e);
    }
    ASSERT_TRUE(slide && plain && hinge && large);
    EXPECT_EQ(hinge->magnet, slide->GetMagnet());
    EXPECT_EQ(large->magnet, slide->GetMagnet());
    EXPECT_EQ(large->secondMagnet, plain);
}

// The cage's second door: shut and held on a lift, released on a fall
// while the magnet stays arrived; a room of one door is said once, and
// its door is never touched.
TEST_F(CageRecordsTest, TheSlideCageMovesItsRoomsSecondDoorOnly) {
    // The log is not cleared between the passes, so the room with two doors goes first: it expects
    // no message, and the one-door room then expects exactly one. In the other order the count for
    // two doors would include the earlier message.
    for (int doors : {2, 1}) {
        SCOPED_TRACE(doors);
        Room room;
        room.name = "room_doors";
        for (int i = 0; i < doors; ++i) {
            auto* door = new Door("");
            door->Setup(ED::SWING_LEFT_IN, i, &room, -1, 0, 0, 0, "");
            // Both doors start open, so a door that the cage shuts shows up as a change of state.
            door->state = ED::DOOR_OPEN;
            room.AddChild(door);
            room.doors.push_back(door);
        }
        auto* cage = new SlideCage();
        room.AddChild(cage);
        ElectroMagnet magnet;
        magnet.SetLowered();
        magnet.headPart->position = glm::vec3(0.0f, 10.0f, 0.0f);
        cage->SetMagnet(&magnet);
        // Only the height of the magnet's head changes: at 10 a single update raises the cage, at
        // 100 a single update drops it. Three rounds show that the door is held and released each
        // time, and that the missing second door is reported once and not on each lift.
        for (int i = 0; i < 3; ++i) {
            magnet.headPart->position.y = 10.0f;
            cage->Update(0.01f);
            ASSERT_TRUE(cage->raised);
            if (doors == 2) {
                EXPECT_TRUE(room.doors[1]->stuck);
                // After one update the door need not be fully shut yet, so the check only asks
                // that it is no longer open.
                EXPECT_NE(room.doors[1]->state, ED::DOOR_OPEN);
            }
            magnet.headPart->position.y = 100.0f;
            cage->Update(0.01f);
            ASSERT_FALSE(cage->raised);
            if (doors == 2) {
                EXPECT_FALSE(room.doors[1]->stuck);
            }
        }
        // The first door is checked in both passes. With one door in the room the cage must not
        // fall back on it.
        EXPECT_EQ(room.doors[0]->state, ED::DOOR_OPEN);
        EXPECT_FALSE(room.doors[0]->stuck);
        const std::vector<std::string> messages = log.Messages();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [](const std::string& m) { return m.find("second door") != std::string::npos; }),
                  doors == 2 ? 0 : 1)
            << log.Text();
        // The cage points at the magnet, which is declared after the room and so is destroyed
        // before it. Taking the cage out of the child list and deleting it here means it never
        // outlives its magnet, and the room is left without a dangling pointer.
        room.children.erase(std::find(room.children.begin(), room.children.end(), cage));
        delete cage;
    }
}

}  // namespace
