// The plants' scene records: every key with its default, and damaged
// values that leave defaults and a line in the log.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <string>

#include "nature/WavingGrass.h"
#include "nature/WavingLeaves.h"
#include "nature/WavingObject.h"
#include "nature/WavingTree.h"
#include "nature/WheatSpiral.h"
#include "nature/WheatStalk.h"
#include "scene/EntityTestSupport.h"
#include "world/WorldTestSupport.h"

namespace {

using PlantRecordsTest = RecordedWorldTest;

// Each kind is built first from a record holding little but its name, so what the checks see are
// the defaults. The tree, the waving object and the wheat field are also built with keys set.
// ASSERT_NE follows the first build of each kind because the lines after it dereference the
// pointer; a null has to end the test there.
TEST_F(PlantRecordsTest, EachKindTakesItsKeysOrItsDefaults) {
    auto tree = BuildRecordAs<WavingTree>(R"({"name": "WAVING_TREE"})");
    ASSERT_NE(tree, nullptr);
    // Exact comparison works here because 0.5 and 1.25 have exact binary forms.
    EXPECT_EQ(tree->waveSpeed, 0.5f);
    EXPECT_EQ(tree->baseMagnitude, 1.25f);
    EXPECT_EQ(tree->waveMagnitude, 1.25f);
    EXPECT_EQ(tree->position, glm::vec3(0.0f));
    // Every number differs from the default checked above, so a key that was ignored would show up
    // as 0.5, 1.25 or a zero position. The whole numbers 2 and 4 must be accepted for float
    // fields, and the key "baseWaveMagnitude" ends up in the field baseMagnitude.
    tree = BuildRecordAs<WavingTree>(
        R"({"name": "WAVING_TREE", "waveSpeed": 2, "baseWaveMagnitude": 3.5, "waveMagnitude": 4,
            "position": [1, 2, 3]})");
    EXPECT_EQ(tree->waveSpeed, 2.0f);
    EXPECT_EQ(tree->baseMagnitude, 3.5f);
    EXPECT_EQ(tree->waveMagnitude, 4.0f);
    EXPECT_EQ(tree->position, glm::vec3(1, 2, 3));

    // No keys of their own: a "waveSpeed" on grass is not read.
    auto grass = BuildRecordAs<WavingGrass>(R"({"name": "WAVING_GRASS", "waveSpeed": 9})");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->waveSpeed, 0.5f);
    auto stalk = BuildRecordAs<WheatStalk>(R"({"name": "WHEAT_STALK"})");
    ASSERT_NE(stalk, nullptr);
    EXPECT_TRUE(stalk->waving);
    auto leaves = BuildRecordAs<WavingLeaves>(R"({"name": "WAVING_LEAVES", "color": [255, 0, 0]})");
    ASSERT_NE(leaves, nullptr);
    // Green is tested because a zero channel reads as zero whether colours are kept as 0 to 255 or
    // as 0 to 1.
    EXPECT_EQ(leaves->material.color.g, 0.0f);

    auto plain = BuildRecordAs<WavingObject>(R"({"name": "WAVING_OBJECT"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->randomStart);
    EXPECT_FALSE(plain->grabEnabled);
    EXPECT_EQ(plain->waveSpeed, 0.5f);
    EXPECT_EQ(plain->waveMagnitude, 1.25f);
    // 0.15 and 1.887 have no exact binary form, so these two checks pass only if the default is
    // the very same float as the literal.
    EXPECT_EQ(plain->waveFalloffBase, 0.15f);
    EXPECT_EQ(plain->waveFalloffTop, 1.887f);
    EXPECT_EQ(plain->waveDirection, glm::vec3(0.0f));
    EXPECT_EQ(plain->waveFalloffAxis, glm::vec3(0.0f));

    auto full = BuildRecordAs<WavingObject>(
        R"({"name": "WAVING_OBJECT", "randomStart": false, "waveSpeed": 0.25, "waveMagnitude": 3,
            "perpendicularOffsetBaseLevel": 0.1, "perpendicularOffsetTopLevel": 0.9,
            "perpendicularOffsetMagnitude": 0.4, "waveFalloffBase": -2, "waveFalloffTop": 6,
            "perpendicularOffsetDirection": [0, 0, 1], "waveDirection": [1, 0, 0], "waveFalloffAxis": [0, 1, 0]})");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->randomStart);
    // With randomStart false the phase has a known value, exactly 0. The object above starts at
    // random, so its phase is left unchecked.
    EXPECT_EQ(full->phase, 0.0f);
    EXPECT_EQ(full->waveSpeed, 0.25f);
    EXPECT_EQ(full->waveMagnitude, 3.0f);
    // The record gives waveMagnitude 3 and no base value, so the base keeps its default of 1.25:
    // setting one magnitude must not move the other.
    EXPECT_EQ(full->baseMagnitude, 1.25f);
    // Decimals such as 0.1 are rounded on their way to a float, so these three allow a few units
    // in the last place. Their neighbours, such as 0.25 and -2, are exact and use plain equality.
    EXPECT_FLOAT_EQ(full->perpendicularOffsetBaseLevel, 0.1f);
    EXPECT_FLOAT_EQ(full->perpendicularOffsetTopLevel, 0.9f);
    EXPECT_FLOAT_EQ(full->perpendicularOffsetMagnitude, 0.4f);
    EXPECT_EQ(full->waveFalloffBase, -2.0f);
    EXPECT_EQ(full->waveFalloffTop, 6.0f);
    EXPECT_EQ(full->perpendicularOffsetDirection, glm::vec3(0, 0, 1));
    EXPECT_EQ(full->waveDirection, glm::vec3(1, 0, 0));
    EXPECT_EQ(full->baseWaveDirection, glm::vec3(0.0f)) << "the record sets the bend only";
    EXPECT_EQ(full->waveFalloffAxis, glm::vec3(0, 1, 0));

    auto field = BuildRecordAs<WheatSpiral>(
        R"({"name": "WHEAT_SPIRAL", "density": 1.0, "angleCone": 0.5, "distance": 1.0, "directionAngle": 0.5,
            "centerX": 2, "centerY": 3})");
    ASSERT_NE(field, nullptr);
    // The children are the stalks, grown while the record is built. The count is pinned for this
    // density, cone and distance, so a change to how the field is laid out will show here.
    EXPECT_EQ(field->children.size(), 4u);
    EXPECT_EQ(field->centerX, 2.0f);
    EXPECT_EQ(field->centerY, 3.0f);
    EXPECT_EQ(field->directionAngle, 0.5f);
}

// What a record writes, read again, builds the same plant: the tree's wave
// keys and a waving object's material keys come back.
TEST_F(PlantRecordsTest, WrittenPlantsReadBackTheSame) {
    // The values are chosen away from the defaults: speed 0.75 against 0.5, magnitudes 2 and 3
    // against 1.25. A key missing from the written record would read back as its default and fail
    // below.
    auto tree = BuildRecordAs<WavingTree>(
        R"({"name": "WAVING_TREE", "waveSpeed": 0.75, "baseWaveMagnitude": 2, "waveMagnitude": 3,
            "color": [255, 0, 0], "unlit": true, "position": [4, 0, 5], "scale": [2, 2, 2]})");
    ASSERT_NE(tree, nullptr);
    // The written record goes through the same builder as the handwritten one, so writer and
    // reader must agree on key names and value forms.
    auto again = BuildRecordAs<WavingTree>(RecordOf(*tree));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->waveSpeed, 0.75f);
    EXPECT_EQ(again->baseMagnitude, 2.0f);
    EXPECT_EQ(again->waveMagnitude, 3.0f);
    EXPECT_EQ(again->material.color.g, 0.0f);
    EXPECT_TRUE(again->material.unlit);
    EXPECT_EQ(again->position, glm::vec3(4, 0, 5));
    EXPECT_EQ(again->scale, glm::vec3(2.0f));

    // Again nothing sits at its default: randomStart is normally true, waveFalloffTop 1.887 and
    // waveDirection zero.
    auto plant = BuildRecordAs<WavingObject>(
        R"({"name": "WAVING_OBJECT", "randomStart": false, "waveSpeed": 0.25, "waveFalloffTop": 6,
            "waveDirection": [0, 0, 1], "vertexLit": true, "alphaDiscardLimit": 0.5, "fogEnabled": false})");
    ASSERT_NE(plant, nullptr);
    auto copy = BuildRecordAs<WavingObject>(RecordOf(*plant));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->randomStart);
    EXPECT_EQ(copy->waveSpeed, 0.25f);
    EXPECT_EQ(copy->waveFalloffTop, 6.0f);
    EXPECT_EQ(copy->waveDirection, glm::vec3(0, 0, 1));
    EXPECT_TRUE(copy->material.vertexLit);
    EXPECT_EQ(copy->material.alphaDiscardLimit, 0.5f);
    EXPECT_FALSE(copy->fogEnabled);

    auto field = BuildRecordAs<WheatSpiral>(
        R"({"name": "WHEAT_SPIRAL", "density": 2, "angleCone": 1, "distance": 1.5, "position": [1, 0, 0]})");
    ASSERT_NE(field, nullptr);
    auto fieldAgain = BuildRecordAs<WheatSpiral>(RecordOf(*field));
    ASSERT_NE(fieldAgain, nullptr);
    // The count is compared with the first field's own, so density, angleCone and distance must
    // all survive the writing without a stalk number being fixed here.
    EXPECT_EQ(fieldAgain->children.size(), field->children.size());
    EXPECT_EQ(fieldAgain->position, glm::vec3(1, 0, 0));
}

// Words, numbers too large for a float and vectors that are not three
// numbers: the plant is built with the default and the log says so; a
// field with no usable shape grows nothing, and one too large is capped.
TEST_F(PlantRecordsTest, DamagedValuesAreLoggedAndThePlantStillBuilt) {
    // The number 1e39 is valid JSON and fits a double, but the largest float is about 3.4e38.
    // Vectors are given here as separate X and Y keys, and one bad component rejects the whole
    // vector, as with X 1 and Y "a".
    const struct {
        const char* json;
        // Text the log must contain. Some rows spell out the whole message with the default it
        // falls back to, others only the telling part.
        const char* logged;
    } cases[] = {
        {R"({"name": "WAVING_TREE", "waveSpeed": "fast"})",
         "A WAVING_TREE's \"waveSpeed\" is not a number; it stays 0.5."},
        {R"({"name": "WAVING_TREE", "waveMagnitude": 1e39})", "beyond the range of a float"},
        {R"({"name": "WAVING_TREE", "baseWaveMagnitude": true})", "\"baseWaveMagnitude\" is not a number"},
        {R"({"name": "WAVING_OBJECT", "waveFalloffTop": "high"})",
         "\"waveFalloffTop\" is not a number; it stays 1.887."},
        {R"({"name": "WAVING_OBJECT", "waveDirectionX": "east", "waveDirectionY": 1})",
         "A WAVING_OBJECT's \"waveDirection\" is not three numbers; it stays (0, 0, 0)."},
        {R"({"name": "WAVING_OBJECT", "waveFalloffAxisX": "up"})", "\"waveFalloffAxis\" is not three numbers"},
        {R"({"name": "WAVING_OBJECT", "perpendicularOffsetDirectionX": 1, "perpendicularOffsetDirectionY": "a"})",
         "\"perpendicularOffsetDirection\" is not three numbers"},
        {R"({"name": "WAVING_GRASS", "model": "no_such_grass"})", "\"no_such_grass\", which was not found"},
        {R"({"name": "WHEAT_SPIRAL"})", "it grows no wheat"},
        {R"({"name": "WHEAT_SPIRAL", "density": 1, "angleCone": 0.5})", "it grows no wheat"},
        {R"({"name": "WHEAT_SPIRAL", "density": -1, "angleCone": 0.5, "distance": 1})", "it grows no wheat"},
        {R"({"name": "WHEAT_SPIRAL", "density": "thick", "angleCone": 0.5, "distance": 1})",
         "\"density\" is not a number"},
        {R"({"name": "WHEAT_SPIRAL", "density": 1, "angleCone": 1e39, "distance": 1})", "it grows no wheat"},
        {R"({"name": "WHEAT_SPIRAL", "density": 1, "angleCone": 0.5, "distance": 1e12})", "it holds 5000."},
    };
    for (const auto& c : cases) {
        // The rows mix several kinds, so each is built as a plain Entity and the casts below pick
        // the checks that apply to it.
        std::unique_ptr<Entity> built = BuildRecord(c.json);
        ASSERT_NE(built, nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json << "\n" << log.Text();
        if (auto* plant = dynamic_cast<WavingObject*>(built.get())) {
            // A number too large for a float could turn into infinity when narrowed. Finite fields
            // show that the damaged value did not get through, which the log line alone would not
            // prove.
            EXPECT_TRUE(std::isfinite(plant->waveSpeed) && std::isfinite(plant->waveMagnitude)) << c.json;
            EXPECT_TRUE(std::isfinite(plant->waveFalloffTop) && std::isfinite(plant->waveDirection.x)) << c.json;
        }
        if (auto* field = dynamic_cast<WheatSpiral*>(built.get())) {
            // Fields that grew nothing pass with zero stalks; the row with distance 1e12 is the
            // one that presses against the limit.
            EXPECT_LE(field->children.size(), WheatSpiral::kMaxStalks) << c.json;
        }
    }
}

}  // namespace
