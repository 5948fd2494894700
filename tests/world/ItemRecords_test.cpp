// The scene records of the items: what each tag builds from its keys, and
// damaged keys logged with the pickup still built.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "items/Deck.h"
#include "items/FirstPersonCog.h"
#include "items/FirstPersonGem.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "items/LightbulbPickup.h"
#include "items/MagneticField.h"
#include "items/Tape.h"
#include "items/TapePipeCollar.h"
#include "items/TapeReelUnit.h"
#include "items/TimeMachine.h"
#include "effects/NoiseScreen.h"
#include "items/WrenchPickup.h"
#include "nature/DeckWire.h"
#include "scene/EntityTestSupport.h"
#include "world/EntityFactory.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

// Builds items from small JSON scene records and checks three things: the object that comes out,
// the lines its keys log, and the record it writes when asked. Records go through BuildAs or
// straight into FlattenJsonObject, and the finished entity is then compared with what the JSON
// said. The write-back tests feed an item's own record through the same path again and compare the
// two generations. The inherited doc holds the record parsed last, and the inherited log keeps
// growing through a test. A step that looks for its own message therefore notes the log's size
// first and searches from there.
class ItemRecordsTest : public RecordedWorldTest {
protected:
    // The caller owns what comes back. T may be a shared base such as Pickup or FirstPersonItem,
    // which lets one loop build records of several tags and sort out the kinds afterwards.
    template <typename T>
    std::unique_ptr<T> BuildAs(const std::string& json) { return BuildRecordAs<T>(json); }
};

// Every record in this test is sound, so the one check of the log at the end covers them all: an
// optional key that is left out has to fall back to its default without a message.
TEST_F(ItemRecordsTest, EachTagBuildsItsItemFromItsKeys) {
    auto gem = BuildAs<GemPickup>(R"({"name": "GEM", "modScale": 2.5, "invertColor": true, "position": [1, 2, 3]})");
    ASSERT_NE(gem, nullptr);
    EXPECT_FLOAT_EQ(gem->modScale, 2.5f);
    EXPECT_TRUE(gem->invertColor);
    EXPECT_EQ(gem->position, glm::vec3(1, 2, 3));
    // Assigning to gem destroys the gem before it, so nothing read from here on can be left over
    // from the first record.
    gem = BuildAs<GemPickup>(R"({"name": "GEM"})");
    EXPECT_FLOAT_EQ(gem->modScale, 1.0f);
    EXPECT_FALSE(gem->invertColor);
    EXPECT_EQ(gem->selectedOffset, glm::vec3(0.0f));
    // The Y value counts only together with its switch. With "offsetSelected" true, 2 becomes (0,
    // 2, 0); the next record gives the same 2 without the switch and the offset stays zero.
    gem = BuildAs<GemPickup>(R"({"name": "GEM", "offsetSelected": true, "offsetSelectedY": 2})");
    EXPECT_EQ(gem->selectedOffset, glm::vec3(0, 2, 0));
    gem = BuildAs<GemPickup>(R"({"name": "GEM", "offsetSelectedY": 2})");
    EXPECT_EQ(gem->selectedOffset, glm::vec3(0.0f));

    // The model decides which count a gear belongs to: "gearLarge" goes to the large cogs, and a
    // gear that names no model goes to the small ones.
    auto gear = BuildAs<GearPickup>(R"({"name": "GEAR_PICKUP", "id": 4, "model": "gearLarge"})");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->id, 4);
    EXPECT_EQ(gear->modelName, "gearLarge");
    EXPECT_EQ(Inventory::CountKeyOf(gear.get()), "INVENTORY_LARGE_COGS");
    // 0 is a valid id and has to come through as it is, without being taken for an absent key.
    gear = BuildAs<GearPickup>(R"({"name": "GEAR_PICKUP", "id": 0})");
    EXPECT_EQ(gear->id, 0);
    EXPECT_EQ(Inventory::CountKeyOf(gear.get()), "INVENTORY_SMALL_COGS");

    auto lens = BuildAs<LensPickup>(R"({"name": "LENS", "id": 7})");
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->id, 7);
    EXPECT_NE(BuildAs<LightbulbPickup>(R"({"name": "LIGHTBULBPICKUP"})"), nullptr);
    auto wrench = BuildAs<WrenchPickup>(R"({"name": "WRENCHPICKUP"})");
    ASSERT_NE(wrench, nullptr);
    // The type name differs from the tag here: the record says WRENCHPICKUP, the object answers
    // WRENCH. A writer that used the type name as "name" would produce a record with another tag,
    // which the write-back test compares against the source.
    EXPECT_EQ(wrench->GetTypeName(), "WRENCH");
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Written back, each item is the object its record gave, and written again
// from what was read back, the same text: its own keys, a gear's size, the
// gem's selected offset and the place. The inventory is never written.
// A tape is named by its "id"; a deck of a scene file has no room state and
// no cable in sight.
// A tape name that is no plain name, or none, is logged and read nowhere.
TEST_F(ItemRecordsTest, TapesAndDecksAreBuiltAndBadTapeNamesLogged) {
    auto tape = BuildAs<Tape>(R"({"name": "TAPE", "id": "forest", "position": [1, 2, 3]})");
    ASSERT_NE(tape, nullptr);
    EXPECT_EQ(tape->GetName(), "forest");
    // A tape made from a scene record starts without an owner, as does the deck below.
    EXPECT_EQ(tape->owner, nullptr);
    EXPECT_EQ(tape->position, glm::vec3(1, 2, 3));
    auto deck = BuildAs<Deck>(R"({"name": "DECK", "position": [4, 5, 6]})");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->GetOwner(), nullptr);
    EXPECT_EQ(deck->children.size(), 18u);
    // The deck makes its wire even here and hides it, so the pointer is asserted before the flag
    // is read through it.
    ASSERT_NE(deck->wire, nullptr);
    EXPECT_FALSE(deck->wire->visible);
    EXPECT_EQ(deck->position, glm::vec3(4, 5, 6));

    // The fields are std::string because the last row is put together at run time, around a name
    // of 10000 letters. That row shows that length alone can disqualify a name made of plain
    // letters.
    struct Case {
        std::string json;
        std::string logged;
    } cases[] = {
        {R"({"name": "TAPE"})", "A TAPE has no \"id\""},
        {R"({"name": "TAPE", "id": 7})", "A TAPE's \"id\" is not a tape name"},
        {R"({"name": "TAPE", "id": "../user/save"})", "The tape name \"../user/save\" is not a plain name"},
        {R"({"name": "TAPE", "id": ")" + std::string(10000, 'x') + R"("})", "is not a plain name"},
    };
    // A bad name costs the tape its texture but not its existence: the object must still come
    // back.
    for (const Case& c : cases) {
        const size_t from = log.Text().size();
        auto bad = BuildAs<Tape>(c.json);
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->material.diffuseTexture, nullptr);
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text();
        // Looks for the path that "../user/save" would give if it were joined to the tape folder.
        // Its absence from the log shows that no message named a file there.
        EXPECT_EQ(log.Text().find("res/json/tapes/../", from), std::string::npos);
    }
    // Searched from the start of the log, so it covers the sound tape and the deck as well as the
    // damaged rows: both tags must be known to the factory.
    EXPECT_EQ(log.Text().find("No builder for type"), std::string::npos);
}

// Works over two generations: the record builds first, first writes the text, and that text builds
// second. The texts compared are those of the two generations, not the source record, because a
// source may leave out keys or order them differently from the writer.
TEST_F(ItemRecordsTest, EachItemWritesARecordThatReadsBackAsItself) {
    const auto write = [](Entity* entity) { return RecordOf(*entity); };
    // The rows mix full records with bare ones, so both set values and defaults make the trip.
    // Positions and scales include negative and fractional numbers, and the carried gem's colour
    // has a different value in each of its red, green and blue channels, so swapped channels would
    // show.
    const char* const records[] = {
        R"({"name": "GEM", "modScale": 2.5, "invertColor": true, "offsetSelected": true, "offsetSelectedY": 2,
            "position": [1, 2, 3]})",
        R"({"name": "GEM", "position": [0, 0, 0], "scale": [1, 1, 1], "rotation": [0, 0, 0]})",
        R"({"name": "GEAR_PICKUP", "id": 4, "model": "gearLarge", "position": [-17, -23.5, -4], "scale": [0.2, 0.2, 0.2]})",
        R"({"name": "GEAR_PICKUP", "id": 0})",
        R"({"name": "LENS", "id": 7, "position": [-15, -23.5, -2], "rotation": [0, 1, 0]})",
        R"({"name": "LIGHTBULBPICKUP", "position": [4, 5, 6]})",
        R"({"name": "WRENCHPICKUP", "position": [4, 5, 6]})",
        R"({"name": "FIRSTPERSONGEM", "id": 2, "color": [255, 0, 128, 255], "position": [1, 12, 3]})",
        R"({"name": "FIRSTPERSONCOG", "id": 4, "position": [-1, 6, 0], "scale": [2, 2, 2]})",
    };
    for (const char* record : records) {
        // Built through the common base, since the loop holds seven different tags. The kinds are
        // told apart further down by dynamic_cast.
        auto first = BuildAs<Pickup>(record);
        ASSERT_NE(first, nullptr) << record;
        const std::string written = write(first.get());
        rapidjson::Document back;
        back.Parse(written.c_str());
        ASSERT_TRUE(back.IsObject()) << written;
        // doc still holds the source record at this point. The second BuildAs below parses the
        // written text over it, so this comparison has to come before that call.
        EXPECT_STREQ(back["name"].GetString(), doc["name"].GetString()) << written;
        // The tag must be the first member of the written object, not merely present in it.
        EXPECT_EQ(back.MemberBegin()->name.GetString(), std::string("name")) << written;

        auto second = BuildAs<Pickup>(written);
        ASSERT_NE(second, nullptr) << written;
        // Equal texts show that reading and writing agree, but a key that the writer left out both
        // times would pass here too. The field comparisons below catch that case, because they go
        // back to the object built from the source record.
        EXPECT_EQ(write(second.get()), written) << record;
        EXPECT_EQ(second->position, first->position) << written;
        EXPECT_EQ(second->scale, first->scale) << written;
        EXPECT_EQ(second->rotation, first->rotation) << written;
        EXPECT_EQ(second->GetTypeName(), first->GetTypeName()) << written;
        EXPECT_EQ(Inventory::CountKeyOf(second.get()), Inventory::CountKeyOf(first.get())) << written;
        // The cast on second picks the kind. The static_cast on first relies on both objects
        // coming from the same tag, which the comparisons of "name" and type name above check.
        if (auto* gem = dynamic_cast<GemPickup*>(second.get())) {
            auto* was = static_cast<GemPickup*>(first.get());
            EXPECT_EQ(gem->modScale, was->modScale);
            EXPECT_EQ(gem->invertColor, was->invertColor);
            EXPECT_EQ(gem->selectedOffset, was->selectedOffset);
        } else if (auto* gear = dynamic_cast<GearPickup*>(second.get())) {
            EXPECT_EQ(gear->id, static_cast<GearPickup*>(first.get())->id);
            // modelName is read through the Pickup pointer, so first needs no cast here, while id
            // belongs to the gear and does.
            EXPECT_EQ(gear->modelName, first->modelName);
        } else if (auto* lens = dynamic_cast<LensPickup*>(second.get())) {
            EXPECT_EQ(lens->id, static_cast<LensPickup*>(first.get())->id);
        } else if (auto* carried = dynamic_cast<FirstPersonItem*>(second.get())) {
            // Carried items draw an id when the record has none, so a writer that dropped "id"
            // would give second a number of its own. The source rows name 2 and 4 for this reason.
            EXPECT_EQ(carried->id, static_cast<FirstPersonItem*>(first.get())->id);
            EXPECT_TRUE(carried->material.color.Matches(first->material.color)) << written;
        }
    }
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    // An inventory has no record, and RecordOf shows that as an empty text rather than an empty
    // object.
    Inventory row(nullptr, true);
    EXPECT_EQ(write(&row), "");
}

// A carried item is built of its kind with its "id"; without one, or with
// one that is no whole number (logged), or a negative one, it draws its own
// in [0, 1048576).
TEST_F(ItemRecordsTest, CarriedItemsTakeTheirIdOrDrawOne) {
    auto cog = BuildAs<FirstPersonCog>(R"({"name": "FIRSTPERSONCOG", "id": 9})");
    ASSERT_NE(cog, nullptr);
    EXPECT_EQ(cog->id, 9);
    EXPECT_EQ(cog->GetTypeName(), "FIRSTPERSONCOG");
    EXPECT_EQ(cog->GetOwner(), nullptr);
    // Id 0 must be kept and not replaced by a drawn one. The colour has three channels from 0 to
    // 255, so 255 becomes 1.0, and the missing alpha becomes 1.0.
    auto gem = BuildAs<FirstPersonGem>(R"({"name": "FIRSTPERSONGEM", "id": 0, "color": [0, 255, 0]})");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->id, 0);
    EXPECT_EQ(gem->GetTypeName(), "FIRSTPERSONGEM");
    EXPECT_TRUE(gem->material.color.Matches(Color(0.0f, 1.0f, 0.0f, 1.0f)));
    // Checked before the loop, since the damaged ids below do write to the log.
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    // The rows are an absent id, a negative one, a fraction and a text. The resulting id is
    // random, so the test can check its range but no exact value: -4 must not survive, and 1.5
    // must not leave the item without an id.
    for (const char* json : {R"({"name": "FIRSTPERSONGEM"})", R"({"name": "FIRSTPERSONGEM", "id": -4})",
                             R"({"name": "FIRSTPERSONCOG", "id": 1.5})",
                             R"({"name": "FIRSTPERSONCOG", "id": "two"})"}) {
        auto item = BuildAs<FirstPersonItem>(json);
        ASSERT_NE(item, nullptr) << json;
        EXPECT_GE(item->id, 0) << json;
        EXPECT_LT(item->id, 1048576) << json;
    }
    // One search serves both cog rows, as they give the same message. The two gem rows are not
    // checked for a message.
    EXPECT_TRUE(log.Contains("A FIRSTPERSONCOG's \"id\" is not a whole number; it takes a random one.")) << log.Text();
}

// An id or modScale of the wrong kind, zero (modScale), negative or beyond a
// number's range, an absent id, a gear model that is no model or a path:
// each logged, the item built all the same.
TEST_F(ItemRecordsTest, DamagedKeysAreLoggedAndTheItemStillBuilt) {
    // Each row pairs a record with a piece of the message it must cause. The piece is kept short
    // where the rest of the wording does not matter to the case.
    struct Case {
        std::string json;
        std::string logged;
    } cases[] = {
        {R"({"name": "GEM", "modScale": 0})", "\"modScale\" is not a number above 0"},
        {R"({"name": "GEM", "modScale": -2.0})", "\"modScale\" is not a number above 0"},
        {R"({"name": "GEM", "modScale": "big"})", "\"modScale\" is not a number above 0"},
        {R"({"name": "GEM", "modScale": 1e300})", "beyond the range of a float"},
        {R"({"name": "LENS"})", "has no \"id\""},
        {R"({"name": "LENS", "id": "one"})", "\"id\" is not a whole number"},
        {R"({"name": "GEAR_PICKUP", "id": -3})", "\"id\" -3 is negative"},
        {R"({"name": "GEAR_PICKUP", "id": 1.5})", "\"id\" is not a whole number"},
        {R"({"name": "GEAR_PICKUP", "id": 99999999999})", "beyond the range of a 32-bit integer"},
        {R"({"name": "GEAR_PICKUP", "id": 1, "model": "../x"})", "\"model\" \"../x\" is no model of the game"},
        {R"({"name": "GEAR_PICKUP", "id": 1, "model": "gearHuge"})", "\"model\" \"gearHuge\" is no model"},
    };
    for (const Case& c : cases) {
        const size_t from = log.Text().size();
        // Parsed and flattened by hand because the rows mix tags, and the result is wanted as a
        // plain Entity. The unique_ptr takes the raw pointer at once, so a failed assertion cannot
        // leak it.
        doc.Parse(c.json.c_str());
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        ASSERT_NE(entity, nullptr) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        // Every GEM row damages modScale, so one expectation fits them all: 0, -2, a text and
        // 1e300 each end at the default of 1.
        if (auto* gem = dynamic_cast<GemPickup*>(entity.get())) {
            EXPECT_FLOAT_EQ(gem->modScale, 1.0f) << c.json;
        } else if (auto* gear = dynamic_cast<GearPickup*>(entity.get())) {
            EXPECT_GE(gear->id, 0) << c.json;
            // The text "model" appears in just the last two rows. A model that is refused differs
            // from one that is absent: the gear has no model and its count key is empty, whereas a
            // gear without the key counts as a small cog.
            if (c.json.find("model") != std::string::npos) {
                EXPECT_EQ(gear->model, nullptr);
                EXPECT_EQ(Inventory::CountKeyOf(gear), "") << c.json;
            }
        } else if (auto* lens = dynamic_cast<LensPickup*>(entity.get())) {
            // Both LENS rows lack a usable id, so the number is not known in advance. It must lie
            // from 0 to 16384, both ends included.
            EXPECT_GE(lens->id, 0);
            EXPECT_LE(lens->id, 16384);
        }
    }
}

// The tape machinery's records: the reel unit's five keys, each 1.0 when
// absent or not a number (logged); the collar has none of its own.
TEST_F(ItemRecordsTest, TheTapeMachineryTakesItsKeysAndOneForTheRest) {
    // The five numbers are the expected values of the reel unit's keys in the order the fields are
    // named. A null in the last field means that the row expects no particular message.
    const struct {
        const char* json;
        float angleRange, minTime, chance, noiseScale, noiseTime;
        const char* logged;
    } cases[] = {
        {R"({"name": "TAPE_REEL_UNIT"})", 1, 1, 1, 1, 1, nullptr},
        {R"({"name": "TAPE_REEL_UNIT", "angleRange": 2.5, "minTime": 0, "chance": 0.5, "noiseScale": 3,
             "noiseTime": 0.25})", 2.5f, 0, 0.5f, 3, 0.25f, nullptr},
        {R"({"name": "TAPE_REEL_UNIT", "chance": "often", "minTime": true})", 1, 1, 1, 1, 1, "\"chance\" is not a number"},
        {R"({"name": "TAPE_REEL_UNIT", "angleRange": [1, 2], "noiseTime": 1e300})", 1, 1, 1, 1, 1, "\"noiseTime\" is beyond the range of a float"},
    };
    // The second row gives minTime as 0 and expects 0, so a zero counts as a value and not as a
    // missing key. The last two rows damage two keys each but look for the message of one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t from = log.Text().size();
        auto unit = BuildAs<TapeReelUnit>(c.json);
        ASSERT_NE(unit, nullptr);
        EXPECT_FLOAT_EQ(unit->angleRange, c.angleRange);
        EXPECT_FLOAT_EQ(unit->minTime, c.minTime);
        EXPECT_FLOAT_EQ(unit->chance, c.chance);
        // These two keys are not kept on the unit itself: "noiseScale" and "noiseTime" are passed
        // on to its screens, the second under the name seedTime.
        EXPECT_FLOAT_EQ(unit->screens->noiseScale, c.noiseScale);
        EXPECT_FLOAT_EQ(unit->screens->seedTime, c.noiseTime);
        if (c.logged) { EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text(); }
    }
    auto collar = BuildAs<TapePipeCollar>(R"({"name": "TAPEPIPECOLLAR", "position": [1, 2, 3]})");
    ASSERT_NE(collar, nullptr);
    EXPECT_EQ(collar->position, glm::vec3(1, 2, 3));
}

// The field's number and its two script names, each logged and left at its
// default when it is not what it should be; what it writes reads back as
// the same field.
TEST_F(ItemRecordsTest, AMagneticFieldTakesItsIndexAndScriptNames) {
    // The defaults are -1 for the index and empty texts for the names. An index of 2147483647 or
    // -7 is whole, yet it is refused with the same message as 1.5. For 1e300 just the key's name
    // is looked for.
    const struct {
        const char* json;
        int index;
        const char* activate;
        const char* finish;
        const char* logged;
    } cases[] = {
        {R"({"name": "MAGNETIC_FIELD"})", -1, "", "", nullptr},
        {R"({"name": "MAGNETIC_FIELD", "index": 1, "activateScriptName": "fieldStart",
             "finishScriptName": "fieldEnd", "position": [-29, -12, -1], "rotation": [0, 3.1415927, 0]})",
         1, "fieldStart", "fieldEnd", nullptr},
        {R"({"name": "MAGNETIC_FIELD", "index": "two"})", -1, "", "", "\"index\" is not a whole number"},
        {R"({"name": "MAGNETIC_FIELD", "index": 1.5})", -1, "", "", "\"index\" is not a whole number"},
        {R"({"name": "MAGNETIC_FIELD", "index": 2147483647})", -1, "", "", "\"index\" is not a whole number"},
        {R"({"name": "MAGNETIC_FIELD", "index": 1e300})", -1, "", "", "\"index\""},
        {R"({"name": "MAGNETIC_FIELD", "index": -7})", -1, "", "", "\"index\" is not a whole number"},
        {R"({"name": "MAGNETIC_FIELD", "index": 0, "activateScriptName": 5, "finishScriptName": [1]})", 0, "", "",
         "\"activateScriptName\" is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t from = log.Text().size();
        auto field = BuildAs<MagneticField>(c.json);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->index, c.index);
        EXPECT_EQ(field->GetActivateScriptName(), c.activate);
        EXPECT_EQ(field->GetFinishScriptName(), c.finish);
        EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
        // Without an expected message the row must not mention MAGNETIC_FIELD at all. Lines about
        // other things are let through, so this is narrower than asking for an empty log.
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text().substr(from);
        } else {
            EXPECT_EQ(log.Text().find("MAGNETIC_FIELD", from), std::string::npos) << log.Text().substr(from);
        }
        // The write-back runs for the damaged rows too. There the object holds its defaults, and
        // these must make a record that reads back to the same text.
        const std::string written = RecordOf(*field);
        rapidjson::Document back;
        back.Parse(written.c_str());
        ASSERT_TRUE(back.IsObject()) << written;
        EXPECT_EQ(back.MemberBegin()->name.GetString(), std::string("name"));
        EXPECT_FALSE(back.HasMember("color")) << "the field writes no material keys";
        auto again = BuildAs<MagneticField>(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_EQ(RecordOf(*again), written);
        EXPECT_EQ(again->index, field->index);
        EXPECT_EQ(again->position, field->position);
        EXPECT_EQ(again->rotation, field->rotation);
    }
}

// The machine has no keys of its own: the common ones place it and dress
// it, its material dressing the two outer halves from its first update on,
// and what it writes reads back as the same machine.
TEST_F(ItemRecordsTest, ATimeMachineTakesTheCommonKeysAndWritesThemBack) {
    auto machine = BuildAs<TimeMachine>(
        R"({"name": "TIMEMACHINE", "color": [40, 80, 120, 255], "specularIntensity": 12, "cubemapProbeID": 3,
            "controlProbeTransform": true, "position": [0, 4, -170]})");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetTypeName(), "TIMEMACHINE");
    EXPECT_EQ(machine->position, glm::vec3(0, 4, -170));
    EXPECT_EQ(machine->cubemapProbeId, 3);
    EXPECT_FALSE(machine->IsRunning());
    // The outer halves take the machine's material during an update, so they are looked at only
    // after one frame has run.
    machine->Update(0.01f);
    for (Entity3D* half : {machine->halfA, machine->halfB}) {
        // The record's channels are divided by 255: 40, 80 and 120 become about 0.157, 0.314 and
        // 0.471, and the alpha of 255 becomes 1.
        EXPECT_TRUE(half->material.color.Matches(Color(40 / 255.0f, 80 / 255.0f, 120 / 255.0f, 1.0f)));
        EXPECT_FLOAT_EQ(half->material.specularIntensity, 12.0f);
    }

    // Written after the update, so the text comes from a machine that has already run a frame.
    // That frame must not leak a "model" key into the record.
    const std::string written = RecordOf(*machine);
    rapidjson::Document back;
    back.Parse(written.c_str());
    ASSERT_TRUE(back.IsObject()) << written;
    EXPECT_EQ(back.MemberBegin()->name.GetString(), std::string("name"));
    EXPECT_STREQ(back["name"].GetString(), "TIMEMACHINE");
    EXPECT_FALSE(back.HasMember("model")) << written;
    auto again = BuildAs<TimeMachine>(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RecordOf(*again), written);
    // The flag is read from the second machine, so it shows that the value survived being read,
    // written and read again.
    EXPECT_TRUE(again->controlProbeTransform);
}

}  // namespace
