// The scene records of the sky and weather kinds: every key with its
// default, the leaf gobo among the decorative ones, and damaged values that
// build the object with a default, a cap and a line in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/LeafGobo.h"
#include "nature/Cloud.h"
#include "nature/FallingLeaf.h"
#include "nature/Goose.h"
#include "nature/GooseFlock.h"
#include "nature/LeafPlane.h"
#include "nature/LeafVolume.h"
#include "nature/SnowVolume.h"
#include "world/WorldTestSupport.h"

namespace {

using WeatherRecordsTest = RecordedWorldTest;

// Builds the sky and weather entities from JSON records and checks their fields, their child
// counts and the captured log. Well-formed records come first, pinning defaults and the way
// numbers are cut or multiplied into counts. Damaged records then go through one table, where each
// built object is also updated if it is a flock, a cloud or a leaf volume, since a bad value may
// do its harm only once time moves. The log fills up over a whole test, so a check at the end
// covers the builds before it.
TEST_F(WeatherRecordsTest, EachKindTakesItsKeysOrItsDefaults) {
    auto cloud = BuildRecordAs<Cloud>(R"({"name": "CLOUD"})");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->baseScale, 9.0f);
    // The default scale is mirrored along z: the size is 9, but z carries it with a minus sign.
    EXPECT_EQ(cloud->scale.z, -9.0f);
    cloud = BuildRecordAs<Cloud>(R"({"name": "CLOUD", "baseScale": 2, "model": "polyCloud", "position": [1, 2, 3]})");
    EXPECT_EQ(cloud->baseScale, 2.0f);
    // The field keeps the name the record asked for; this says nothing about whether such a model
    // was found.
    EXPECT_EQ(cloud->wantedModelName, "polyCloud");
    EXPECT_EQ(cloud->position, glm::vec3(1.0f, 2.0f, 3.0f));

    EXPECT_NE(BuildRecordAs<Goose>(R"({"name": "GOOSE"})"), nullptr);
    auto plane = BuildRecordAs<LeafPlane>(R"({"name": "LEAF_PLANE", "rotation": [0, 1, 0]})");
    ASSERT_NE(plane, nullptr);
    // The record's rotation is kept as the base rotation, apart from the scale, which falls back
    // to 20 on all axes when not given.
    EXPECT_EQ(plane->baseRotation, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(plane->scale, glm::vec3(20.0f));
    plane = BuildRecordAs<LeafPlane>(R"({"name": "LEAF_PLANE", "scale": [10, 1, 10]})");
    EXPECT_EQ(plane->scale, glm::vec3(10.0f, 1.0f, 10.0f));

    auto flock = BuildRecordAs<GooseFlock>(R"({"name": "GOOSE_FLOCK"})");
    ASSERT_NE(flock, nullptr);
    EXPECT_TRUE(flock->children.empty());
    EXPECT_FALSE(flock->isStatic);
    EXPECT_EQ(flock->duration, 0.0f);
    EXPECT_EQ(flock->flightTimer, 0.0f);
    // A count of 2.9 is cut to 2, not rounded to 3. The start comes as one array and the end as
    // three separate keys, and both must fill a whole vector.
    flock = BuildRecordAs<GooseFlock>(
        R"({"name": "GOOSE_FLOCK", "count": 2.9, "static": true, "start": [-20, 8, 20], "endX": 20, "endY": 8,
            "endZ": 21, "duration": 20.0, "wait": 5.0})");
    EXPECT_EQ(flock->children.size(), 2u);
    EXPECT_TRUE(flock->isStatic);
    EXPECT_EQ(flock->start, glm::vec3(-20.0f, 8.0f, 20.0f));
    EXPECT_EQ(flock->end, glm::vec3(20.0f, 8.0f, 21.0f));
    EXPECT_EQ(flock->wait, 5.0f);
    // A newly built flock has its flight timer at the full duration, 20, and stands at its start.
    // With no duration given, both are 0, as above.
    EXPECT_EQ(flock->flightTimer, 20.0f);
    EXPECT_EQ(flock->position, flock->start);
    // The common "position" comes after Restart and wins.
    flock = BuildRecordAs<GooseFlock>(R"({"name": "GOOSE_FLOCK", "start": [1, 1, 1], "position": [0, 8, 20]})");
    EXPECT_EQ(flock->position, glm::vec3(0.0f, 8.0f, 20.0f));

    auto leaves = BuildRecordAs<LeafVolume>(R"({"name": "LEAF_VOLUME"})");
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->LeafTotal(), 0u);
    EXPECT_EQ(leaves->gravity, 1.0f);
    EXPECT_TRUE(leaves->followCamera);
    // Width is cut to a whole number before the leaves are counted: 10 * 5 * 10 * 0.5 = 250, where
    // 10.9 would have given 272. Colour parts run from 0 to 255 in the record and from 0 to 1 in
    // the material.
    leaves = BuildRecordAs<LeafVolume>(
        R"({"name": "LEAF_VOLUME", "width": 10.9, "height": 5, "depth": 10, "density": 0.5, "gravity": 0,
            "followCamera": false, "color": [255, 0, 0, 255]})");
    // This has to stop the test on failure, because the lines below read the first leaf and an
    // empty volume has none.
    ASSERT_EQ(leaves->LeafTotal(), 250u);
    EXPECT_EQ(leaves->width, 10.0f);
    EXPECT_FALSE(leaves->Leaves()[0]->followsCamera);
    EXPECT_EQ(leaves->Leaves()[0]->acceleration.y, 0.0f);
    EXPECT_EQ(leaves->Leaves()[0]->material.color.r, 1.0f);
    EXPECT_EQ(leaves->Leaves()[0]->material.color.g, 0.0f);

    auto snow = BuildRecordAs<SnowVolume>(
        R"({"name": "SNOW_VOLUME", "width": 40, "height": 40, "depth": 40, "density": 0.02})");
    ASSERT_NE(snow, nullptr);
    // 40 * 40 * 40 * 0.02 = 1280. The match is exact, so a product that fell just short and was
    // then cut to 1279 would fail.
    EXPECT_EQ(snow->LeafTotal(), 1280u);
    EXPECT_EQ(BuildRecordAs<SnowVolume>(R"({"name": "SNOW_VOLUME"})")->LeafTotal(), 0u);

    auto gobo = BuildRecordAs<LeafGobo>(R"({"name": "LEAF_GOBO", "position": [0, 12, 0]})");
    ASSERT_NE(gobo, nullptr);
    EXPECT_EQ(gobo->position, glm::vec3(0.0f, 12.0f, 0.0f));

    // The factory logs this line for a tag it does not know. SetUp clears its memory of reported
    // tags, so an earlier test cannot have silenced it. The quotes around the tag keep GOOSE from
    // matching GOOSE_FLOCK.
    for (const char* tag : {"CLOUD", "GOOSE", "GOOSE_FLOCK", "LEAF_VOLUME", "LEAF_PLANE", "SNOW_VOLUME", "LEAF_GOBO"})
        EXPECT_FALSE(log.Contains(std::string("\"") + tag + "\"; built as a plain entity")) << log.Text();
}

// Missing, negative, not-a-number, huge and word values: the object is
// still built, counts are capped, and the log names what was wrong.
TEST_F(WeatherRecordsTest, DamagedValuesAreLoggedAndTheObjectStillBuilt) {
    // Some rows show how a number changes on the way. 1e30 is logged as
    // 1000000015047466219876688855040, the nearest float. The gravity row still gets its leaves,
    // 10 * 5 * 10 * 0.1 = 50, because only its gravity is bad. The large snow row asks for 100 *
    // 100 * 100 = 1000000 flakes and is cut to 20000. A density of true counts as no number.
    const struct {
        const char* json;
        const char* logged;
        // An upper limit and not an exact count, so fewer children also pass; 0 means there may be
        // none.
        size_t mostChildren;
    } cases[] = {
        {R"({"name": "LEAF_VOLUME", "width": 10, "height": 5, "depth": 10})", "has no room for a single leaf", 0},
        {R"({"name": "LEAF_VOLUME", "width": -10, "height": 5, "depth": 10, "density": 1})",
         "A LEAF_VOLUME's \"width\" -10 is below 0", 0},
        {R"({"name": "LEAF_VOLUME", "width": "wide", "height": 5, "depth": 10, "density": 1})",
         "A LEAF_VOLUME's \"width\" is not a number; it is made 0.", 0},
        {R"({"name": "LEAF_VOLUME", "width": 1e30, "height": 1e30, "depth": 1e30, "density": 1})",
         "\"width\" 1000000015047466219876688855040 is above 10000", LeafVolume::kMaxLeaves},
        {R"({"name": "LEAF_VOLUME", "width": 10, "height": 5, "depth": 10, "density": -1})",
         "\"density\" -1 is below 0", 0},
        {R"({"name": "LEAF_VOLUME", "width": 10, "height": 5, "depth": 10, "density": 0.1, "gravity": "down"})",
         "A LEAF_VOLUME's \"gravity\" is not a number; it stays 1.", 50},
        {R"({"name": "SNOW_VOLUME", "width": 100, "height": 100, "depth": 100, "density": 1})",
         "A SNOW_VOLUME asked for more than 20000 flakes; it gets 20000.", LeafVolume::kMaxLeaves},
        {R"({"name": "SNOW_VOLUME", "width": 40, "height": 40, "depth": 40, "density": true})",
         "A SNOW_VOLUME's \"density\" is not a number", 0},
        {R"({"name": "GOOSE_FLOCK", "count": -4})", "A GOOSE_FLOCK's \"count\" -4 is below 0", 0},
        {R"({"name": "GOOSE_FLOCK", "count": 1e9})", "is above 200; it is made 200.", 200},
        {R"({"name": "GOOSE_FLOCK", "count": "five"})", "A GOOSE_FLOCK's \"count\" is not a number", 0},
        {R"({"name": "GOOSE_FLOCK", "count": 1, "duration": -3, "wait": "long"})",
         "A GOOSE_FLOCK's \"duration\" -3 is below 0; it is made 0.", 1},
        {R"({"name": "GOOSE_FLOCK", "count": 1, "startX": "left", "startY": 2})",
         "A GOOSE_FLOCK's \"startX\" is not a number", 1},
        {R"({"name": "GOOSE", "model": "noSuchGoose"})", "names the model \"noSuchGoose\", which was not found", 5},
        {R"({"name": "CLOUD", "baseScale": "big", "model": "noSuchCloud"})",
         "A CLOUD's \"baseScale\" is not a number; it stays 9.", 0},
        {R"({"name": "CLOUD", "baseScale": 1e39})", "A CLOUD has no \"model\"; it shows nothing.", 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Entity> built = BuildRecord(c.json);
        ASSERT_NE(built, nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json << "\n" << log.Text();
        EXPECT_LE(built->children.size(), c.mostChildren) << c.json;
        if (auto* flock = dynamic_cast<GooseFlock*>(built.get())) {
            EXPECT_GE(flock->duration, 0.0f) << c.json;
            // Words given for "wait" and "startX" must leave usable numbers behind, not infinity
            // or NaN.
            EXPECT_TRUE(std::isfinite(flock->wait) && std::isfinite(flock->start.x)) << c.json;
            // One huge step runs far past any wait or duration in the table. Several rows have a
            // duration of 0, where dividing by it would put infinity or NaN into the position.
            flock->Update(1.0e9f);
            EXPECT_TRUE(std::isfinite(flock->position.x)) << c.json;
        }
        if (auto* cloud = dynamic_cast<Cloud*>(built.get())) {
            // Both cloud rows must keep the default: "big" is no number, and 1e39 does not fit in
            // a float.
            EXPECT_EQ(cloud->baseScale, 9.0f) << c.json;
            // Neither cloud has a model to show, so this also runs a frame without one.
            cloud->Update(0.016f);
            EXPECT_TRUE(std::isfinite(cloud->scale.x)) << c.json;
        }
        if (auto* volume = dynamic_cast<LeafVolume*>(built.get())) {
            EXPECT_TRUE(std::isfinite(volume->density)) << c.json;
            // No check follows, so the frame only has to run through, both for volumes left empty
            // and for those filled to the cap.
            volume->Update(0.016f);
        }
    }
}

}  // namespace
