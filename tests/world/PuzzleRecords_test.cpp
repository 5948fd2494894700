/*
 * Builds puzzle, display and wire entities from JSON records and checks what each one holds
 * afterwards. Good records show which keys are taken and which defaults fill the gaps; tables of
 * damaged ones show that an entity is still built, with a default in place of the bad value and a
 * line in the log. Some kinds are also written out and read again, and the two texts must agree.
 * One test goes a step further and runs the room's wiring on a built lever, since script texts and
 * the room's name reach it there and not from its record.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nature/Rope.h"
#include "puzzles/Cog.h"
#include "effects/OutdoorDisplay.h"
#include "effects/StaticWire.h"
#include "puzzles/DoorLock.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroSwitch.h"
#include "puzzles/EndPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/PowerIndicator.h"
#include "puzzles/PowerSplitter.h"
#include "puzzles/ValvePuzzleController.h"
#include "puzzles/ValveWheel.h"
#include "puzzles/WallSwitch.h"
#include "support/LogCapture.h"
#include "world/FlattenJson.h"
#include "world/Room.h"
#include "world/RoomRows.h"
#include "world/WorldTestSupport.h"

namespace {

class PuzzleRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Entity> Build(const std::string& json) { return BuildRecord(json); }
};

// Each record is built alone, without a room, so what is checked here comes from the record or
// from the class's defaults.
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
    // The record's "state" goes to startState and building does not switch it on. The
    // ElectroSwitch further down differs: its isOn follows "state" as soon as it is built.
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
    // The record has no key for the tooth count, so 10 is settled while the cog is built.
    EXPECT_EQ(i->toothCount, 10);

    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer is
    // still valid while it is cast and compared.
    EXPECT_NE(dynamic_cast<PowerIndicator*>(Build(R"({"name": "POWER_INDICATOR"})").get()), nullptr);
    EXPECT_NE(dynamic_cast<PowerSplitter*>(Build(R"({"name": "POWER_SPLITTER"})").get()), nullptr);
}

// Bad values: no crash, the default, a log line.
TEST_F(PuzzleRecordsTest, BadKeysFallBackToDefaultsAndAreLogged) {
    struct Row { const char* json; const char* logged; };
    // RapidJSON reads 3.0 as a double, so it does not count as a whole number although its value
    // is one. 1e300 fits a double but not a float, whose largest value is about 3.4e38. 1e30 would
    // fit a float and is still refused for a COG's speed, so that key has a narrower range of its
    // own.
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
        // Both fields are checked whichever key was bad: the damaged one must fall back to its
        // default and the other, absent from the record, must have it anyway.
        if (auto* cog = dynamic_cast<Cog*>(built.get())) {
            EXPECT_FLOAT_EQ(cog->speed, 2.0f) << r.json;
            EXPECT_FLOAT_EQ(cog->notchSize, 0.6981317f) << r.json;
        }
        if (auto* lock = dynamic_cast<DoorLock*>(built.get())) {
            // A missing or unusable id is replaced by one that is not negative, so only the range
            // is checked and not a fixed number.
            EXPECT_GE(lock->id, 0);
            EXPECT_EQ(lock->GetDoorIndex(), 0);
        }
    }
}

// Returns the entity's JSON as a string of its own; the copy is made before the buffer that holds
// the text goes away.
std::string Written(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

// A room may start a magnet lowered, its head already at the lowered
// offset; a lever is thrown on once, at once, only when its "state" says
// on. Written back and read again, each writes the same text.
TEST_F(PuzzleRecordsTest, MagnetsAndLeversKeepTheirKeysAndWriteThemBack) {
    // No "ropeLength" is given, so the default of 30 applies. The particle counts in this test fit
    // one particle for every two units, rounded up: 30 / 2 gives 15, and 12.5 / 2 = 6.25 gives 7.
    std::unique_ptr<ElectroMagnet> down =
        BuildRecordAs<ElectroMagnet>(R"({"name": "ELECTROMAGNET", "startLowered": true, "position": [1, 2, 3]})");
    ASSERT_NE(down, nullptr);
    EXPECT_FLOAT_EQ(down->ropeLength, 30.0f);
    EXPECT_EQ(down->rope->particles.size(), 15u);
    EXPECT_TRUE(down->startLowered);
    EXPECT_TRUE(down->lowered);
    // Already arrived without a single Update, so a magnet that starts lowered does not travel
    // down when the room opens.
    EXPECT_TRUE(down->arrived);
    EXPECT_FLOAT_EQ(down->origin.y, down->loweredOffset);

    std::unique_ptr<ElectroMagnet> up = BuildRecordAs<ElectroMagnet>(R"({"name": "ELECTROMAGNET", "ropeLength": 12.5})");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->lowered);
    EXPECT_FALSE(up->startLowered);
    EXPECT_FLOAT_EQ(up->origin.y, up->raisedOffset);
    EXPECT_EQ(up->rope->particles.size(), 7u);

    std::unique_ptr<ElectroSwitch> off = BuildRecordAs<ElectroSwitch>(
        R"({"name": "ELECTROSWITCH", "id": 4, "state": false, "startUsable": false, "onScript": "lower", "offScript": "raise"})");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->id, 4);
    EXPECT_FALSE(off->isOn);
    // "startUsable" sets the present usable flag as well as the remembered starting value.
    EXPECT_FALSE(off->usable);
    EXPECT_FALSE(off->startUsable);
    EXPECT_EQ(off->onScript, "lower");
    EXPECT_EQ(off->offScript, "raise");
    // The record carries only the script's name; the source text stays empty until a room's wiring
    // fills it in.
    EXPECT_TRUE(off->onScriptSource.empty());

    std::unique_ptr<ElectroSwitch> on = BuildRecordAs<ElectroSwitch>(R"({"name": "ELECTROSWITCH", "id": 5, "state": true})");
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isOn);
    EXPECT_TRUE(on->usable);
    // The handle is already at its thrown angle although Update has not run.
    EXPECT_FLOAT_EQ(on->handlePart->rotation.z, 0.7853982f);
    // This has to stand before the damaged records below, which log the same tags on purpose.
    EXPECT_FALSE(log.Contains("ELECTRO")) << log.Text();

    // The list's type is spelled out because the pointers are of two different classes, from which
    // a braced list could not deduce one element type.
    for (Entity* built : std::initializer_list<Entity*>{down.get(), up.get(), off.get(), on.get()}) {
        // The first written text is the yardstick, not the source record: defaults such as the
        // rope length of 30 are written out even when the source left them off.
        const std::string first = Written(*built);
        std::unique_ptr<Entity> again = Build(first);
        ASSERT_NE(again, nullptr) << first;
        EXPECT_EQ(Written(*again), first);
    }
    rapidjson::Document written;
    written.Parse(Written(*off).c_str());
    EXPECT_STREQ(written["name"].GetString(), "ELECTROSWITCH");
    EXPECT_FALSE(written["startUsable"].GetBool());
    // The wall switch reads a "saveState" key; the lever does not write one.
    EXPECT_FALSE(written.HasMember("saveState"));
    written.Parse(Written(*down).c_str());
    EXPECT_EQ(written["ropeLength"].GetDouble(), 30.0);
    EXPECT_TRUE(written["startLowered"].GetBool());
    EXPECT_EQ(written["position"][2].GetDouble(), 3.0);

    struct Row { const char* json; const char* logged; };
    // Some of these values have the right type and are still refused: -4.0 and 1e7 as rope
    // lengths, and -3 as an id. The flags take only true or false, so neither 1 nor 0 is read as
    // one.
    const Row bad[] = {
        {R"({"name": "ELECTROMAGNET", "ropeLength": "long"})", "ELECTROMAGNET's \"ropeLength\""},
        {R"({"name": "ELECTROMAGNET", "ropeLength": -4.0})", "ELECTROMAGNET's \"ropeLength\""},
        {R"({"name": "ELECTROMAGNET", "ropeLength": 1e30})", "ELECTROMAGNET's \"ropeLength\""},
        {R"({"name": "ELECTROMAGNET", "ropeLength": 1e7})", "ELECTROMAGNET's \"ropeLength\""},
        {R"({"name": "ELECTROMAGNET", "startLowered": 1})", "ELECTROMAGNET's \"startLowered\""},
        {R"({"name": "ELECTROMAGNET", "startLowered": "yes"})", "ELECTROMAGNET's \"startLowered\""},
        {R"({"name": "ELECTROSWITCH"})", "ELECTROSWITCH has no \"id\""},
        {R"({"name": "ELECTROSWITCH", "id": 2.5})", "ELECTROSWITCH's \"id\""},
        {R"({"name": "ELECTROSWITCH", "id": -3})", "ELECTROSWITCH's \"id\""},
        {R"({"name": "ELECTROSWITCH", "id": 1, "state": "on"})", "ELECTROSWITCH's \"state\""},
        {R"({"name": "ELECTROSWITCH", "id": 1, "startUsable": 0})", "ELECTROSWITCH's \"startUsable\""},
    };
    for (const Row& r : bad) {
        std::unique_ptr<Entity> built = Build(r.json);
        ASSERT_NE(built, nullptr) << r.json;
        EXPECT_TRUE(log.Contains(r.logged)) << r.json << "\n" << log.Text();
        // Every magnet row must end with the default length and a raised head, whichever of its
        // two keys was damaged.
        if (auto* magnet = dynamic_cast<ElectroMagnet*>(built.get())) {
            EXPECT_FLOAT_EQ(magnet->ropeLength, 30.0f);
            EXPECT_FALSE(magnet->lowered);
        }
        if (auto* lever = dynamic_cast<ElectroSwitch*>(built.get())) {
            // Holds for the row with -3 too: a negative id is replaced, not kept.
            EXPECT_GE(lever->id, 0);
            EXPECT_FALSE(lever->isOn);
            // The row with "startUsable": 0 also ends usable, since 0 falls back to the default of
            // true instead of counting as false.
            EXPECT_TRUE(lever->usable);
        }
    }
}

// The room's pass makes a lever one of its usables, names its room and
// gives it the text of its scripts; a script the room lacks leaves that
// side's wiring off.
TEST_F(PuzzleRecordsTest, ALeverIsWiredToItsRoom) {
    Room room;
    // The name and the scripts must be in place before the wiring row runs, because the lever's
    // state key and script text are drawn from them.
    room.name = "room_factory4_b0";
    room.scripts["energise"] = "energise the magnet";
    std::unique_ptr<ElectroSwitch> built = BuildRecordAs<ElectroSwitch>(
        R"({"name": "ELECTROSWITCH", "id": 427634, "onScript": "energise", "offScript": "release"})");
    ASSERT_NE(built, nullptr);
    // The unique_ptr gives the lever up before the room takes it as a child, so that the two do
    // not both own it.
    ElectroSwitch* lever = built.release();
    room.AddChild(lever);
    // Wiring is looked up by entity type; a null row would mean that this type has none, and
    // calling it would crash, hence the ASSERT.
    RoomWiringRow row = FindRoomWiringRow(EnumDefinitions::ELECTROSWITCH);
    ASSERT_NE(row, nullptr);
    row(room, lever, {lever});
    ASSERT_EQ(room.usables.size(), 1u);
    EXPECT_EQ(room.usables[0], lever);
    EXPECT_EQ(lever->room, &room);
    // The key is the room's name, the tag, the id and "_STATE" run together, so a change to a
    // room's name or a lever's id also changes the key its state goes by.
    EXPECT_EQ(lever->GetStateKey(), "room_factory4_b0_ELECTROSWITCH427634_STATE");
    EXPECT_EQ(lever->onScriptSource, "energise the magnet");
    // "release" is named by the record but is not among the room's scripts.
    EXPECT_TRUE(lever->offScriptSource.empty());
}

// Valve, display and wire records with missing, wrong-typed, out-of-range
// and non-finite values: each builds its kind with the default in place of
// the bad value and says why. A NaN cannot be written in a file's text, so
// the rows that need one put it into the parsed record.
TEST_F(PuzzleRecordsTest, ValveDisplayAndWireRecordsSurviveBadValues) {
    struct Row {
        const char* json;
        const char* nanAt;  // a JSON pointer into the record, or null
        const char* logged;
        // Read for valve wheels only; the rows of other kinds leave both at 0.
        std::size_t keys, parents;  // what a wheel keeps
    };
    // Entries are numbered from 0 and judged one at a time, so a bad one does not cost the good
    // ones. Of the parents [2, "x", true, 1e12] only 2 stays, 1e12 being beyond a 32-bit integer.
    // Of the four keyed angles, 5 is no object, the next has no angle and the third has a text
    // key, which leaves one. An angle of 1e39 is a valid double but too large for a float.
    const Row rows[] = {
        {R"({"name": "VALVE_WHEEL"})", nullptr, "A VALVE_WHEEL has no \"uniqueID\"", 0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": "one"})", nullptr, "A VALVE_WHEEL's \"uniqueID\" is not", 0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 2.5})", nullptr, "A VALVE_WHEEL's \"uniqueID\" is not", 0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1, "parentIDs": 3})", nullptr, "\"parentIDs\" is not a list", 0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1, "parentIDs": [2, "x", true, 1e12]})", nullptr,
         "entry 1 is not an integer", 0, 1},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1, "keyedAngles": "filled"})", nullptr, "\"keyedAngles\" is not a list",
         0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1,
             "keyedAngles": [5, {"key": 0}, {"angle": 1.0, "key": "x"}, {"angle": 1.0, "key": 0}]})",
         nullptr, "entry 2 lacks a numeric \"angle\"", 1, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1, "keyedAngles": [{"angle": 0.0, "key": 0}]})", "/keyedAngles/0/angle",
         "entry 0 lacks a numeric \"angle\"", 0, 0},
        {R"({"name": "VALVE_WHEEL", "uniqueID": 1, "keyedAngles": [{"angle": 1e39, "key": 2}]})", nullptr,
         "entry 0 lacks a numeric \"angle\"", 0, 0},
        {R"({"name": "VALVE_PUZZLE_CONTROLLER", "ids": [1]})", nullptr, "with id -1 drives nothing", 0, 0},
        {R"({"name": "VALVE_PUZZLE_CONTROLLER", "id": "two", "ids": [1]})", nullptr, "with id -1 drives nothing", 0, 0},
        {R"({"name": "VALVE_PUZZLE_CONTROLLER", "id": 9, "ids": [1]})", nullptr, "with id 9 drives nothing", 0, 0},
        {R"({"name": "VALVE_PUZZLE_CONTROLLER", "id": 2, "ids": 31})", nullptr, "\"ids\" is not a list", 0, 0},
        {R"({"name": "VALVE_PUZZLE_CONTROLLER", "id": 2, "ids": [31, 0.5]})", nullptr, "entry 1 is not an integer", 0, 0},
        {R"({"name": "STATIC_WIRE", "id": 0})", nullptr, "A STATIC_WIRE has no \"model\"", 0, 0},
        {R"({"name": "STATIC_WIRE", "id": "first", "model": "staticWireCable"})", nullptr, "A STATIC_WIRE's \"id\"", 0, 0},
        {R"({"name": "OUTDOOR_DISPLAY", "position": [1.0, 5.0, 2.0]})", "/position/1", "element 1 is not a usable number",
         0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        // Remembers where the log stood, so that a message from an earlier row cannot satisfy this
        // one.
        const std::size_t before = log.Text().size();
        doc.Parse(r.json);
        ASSERT_FALSE(doc.HasParseError());
        // Overwrites the value at that path in the parsed document, which is why the row's text
        // holds an ordinary number there.
        if (r.nanAt) rapidjson::Pointer(r.nanAt).Set(doc, std::nan(""));
        // Flattened straight from the document, because Build takes text and could not carry the
        // NaN.
        std::unique_ptr<Entity> built(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        ASSERT_NE(built, nullptr);
        const std::string said = log.Text().substr(before);
        EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        // Each kind gets its own checks, and the last branch insists on a display, so a record
        // that built some unexpected kind fails there.
        if (auto* wheel = dynamic_cast<ValveWheel*>(built.get())) {
            EXPECT_GE(wheel->GetUniqueID(), 0);
            EXPECT_EQ(wheel->GetKeyedAngles().size(), r.keys);
            EXPECT_EQ(wheel->GetParentIDs().size(), r.parents);
            // A NaN or infinite angle must not get through, even in a list whose other entries are
            // kept.
            for (const KeyedAngle& k : wheel->GetKeyedAngles()) EXPECT_TRUE(std::isfinite(k.angle));
        } else if (auto* controller = dynamic_cast<ValvePuzzleController*>(built.get())) {
            // The longest list offered is [31, 0.5], of which at most the 31 can stay.
            EXPECT_LE(controller->GetWheelIDs().size(), 1u);
            controller->Update(0.1f);  // alone, outside a room: judges nothing
        } else if (auto* wire = dynamic_cast<StaticWire*>(built.get())) {
            // The wire rows give the id as 0 or as text, so neither may end with a positive one.
            EXPECT_LE(wire->id, 0);
            wire->Update(0.1f);
        } else {
            auto* display = dynamic_cast<OutdoorDisplay*>(built.get());
            ASSERT_NE(display, nullptr);
            // Only the damaged middle element becomes 0; its neighbours keep the values from the
            // record.
            EXPECT_EQ(display->position, glm::vec3(1.0f, 0.0f, 2.0f));
        }
    }
}

}  // namespace

namespace {

// The end puzzle keeps nothing of its own: whatever the record carries, it
// writes its tag alone, and that text reads back to the same.
TEST_F(PuzzleRecordsTest, TheEndPuzzleWritesOnlyItsTag) {
    std::unique_ptr<EndPuzzleController> controller = BuildRecordAs<EndPuzzleController>(
        R"({"name": "END_PUZZLE_CONTROLLER", "position": [1, 2, 3], "id": 4, "color": [10, 20, 30]})");
    ASSERT_NE(controller, nullptr);
    // Built alone, the controller has no state to point to yet, and the writing below has to work
    // without it.
    EXPECT_EQ(controller->state, nullptr);
    const std::string text = Written(*controller);
    rapidjson::Document written;
    written.Parse(text.c_str());
    ASSERT_TRUE(written.IsObject()) << text;
    // Four keys go in and one comes out, so the position, id and color are all dropped.
    EXPECT_EQ(written.MemberCount(), 1u) << text;
    EXPECT_STREQ(written["name"].GetString(), "END_PUZZLE_CONTROLLER");
    std::unique_ptr<EndPuzzleController> again = BuildRecordAs<EndPuzzleController>(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Written(*again), text);
}

}  // namespace
