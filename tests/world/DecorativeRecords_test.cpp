// The scene records of the generated decoration: each kind from its keys
// and defaults, damaged keys taken in its stride, and written back to what
// reads the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/BannerDisplay.h"
#include "effects/ElevatorBackground.h"
#include "effects/EmitterFrame.h"
#include "effects/FactoryPlume.h"
#include "effects/FogVolume.h"
#include "effects/HorizonRing.h"
#include "effects/TwinkleVolume.h"
#include "effects/PerturbDisplaceEntity.h"
#include "effects/PerturbEntity.h"
#include "effects/WallFan.h"
#include "effects/LightCube.h"
#include "effects/LightSnake.h"
#include "render/MeshData.h"
#include "scene/PointLight.h"
#include "effects/BetaWeb.h"
#include "effects/BlueColony.h"
#include "effects/BlueDistributor.h"
#include "effects/MetaballPlane.h"
#include "effects/MorphColony.h"
#include "effects/MorphCube.h"
#include "effects/NoiseScreen.h"
#include "effects/NoiseSky.h"
#include "effects/NoiseTube.h"
#include "effects/PathTube.h"
#include "effects/RainbowRibbon.h"
#include "effects/Road.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/RotatingDebris.h"
#include "effects/RotatingSpiralSection.h"
#include "effects/ScanDisplaceObject.h"
#include "effects/ScanObject.h"
#include "effects/SpiralPulsar.h"
#include "effects/SpiralTopSection.h"
#include "effects/AlphaSwirl.h"
#include "effects/ProtoGem.h"
#include "effects/RockSwirl.h"
#include "effects/SlideshowPlane.h"
#include "effects/SpinCliff.h"
#include "render/Texture2D.h"
#include "render/Shader.h"
#include "world/EntityProperties.h"
#include "world/WorldTestSupport.h"

namespace {

// Builds decorative entities from JSON records through the factory, compares their fields with the
// keys or the defaults, then feeds the text they write back to the factory to see what survives.
// The fixture's log grows for the length of a test. Table tests that check messages therefore note
// its size before a row, or open a LogCapture of their own, so that an earlier row cannot answer
// for a later one. Expected values and message wording sit in the tables, so a changed default,
// cap or log line has to be changed here too.
class DecorativeRecordsTest : public RecordedWorldTest {
protected:
    // Kind may be a base of what the record names: the scan tests ask for a ScanObject and get one
    // from SCANDISPLACEOBJECT and NOISETUBE records as well. Test the result for null with
    // ASSERT_NE before using it, since that ends the test there and not in a crash on the pointer.
    template <class Kind>
    std::unique_ptr<Kind> BuildAs(const std::string& json) { return BuildRecordAs<Kind>(json); }
};

// The record a kind writes of itself.
std::string WrittenRecord(Entity& entity) {
    // The buffer is local, so its text is copied into the returned string before it goes. Tests
    // compare these strings whole and search them for fragments such as "dimension": 3, space
    // included, so they depend on JsonWriter's spacing and on the order of the keys as well as on
    // the values.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

// Every key of the web and the colonies from the file or its default, in
// the order the constructors take them (the distributor's own: area first,
// model and texture last, which also reach the distributor itself).
TEST_F(DecorativeRecordsTest, WebsAndColoniesTakeTheirKeysOrTheirDefaults) {
    // A record with nothing but its name shows the defaults. With a dimension and a density of 0
    // there is no room to fill, so the web must come out with no nodes and still be a usable
    // object.
    auto empty = BuildAs<BetaWeb>(R"({"name": "BETAWEB"})");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->dimension, glm::vec3(0.0f));
    EXPECT_EQ(empty->density, 0.0f);
    EXPECT_EQ(empty->baseRadius, 1.0f);
    EXPECT_EQ(empty->baseScale, 1.0f);
    EXPECT_EQ(empty->connectionScale, 1.0f);
    EXPECT_EQ(empty->minConnections, 2);
    EXPECT_EQ(empty->maxConnections, 3);
    EXPECT_EQ(empty->repelRadius, -1.0f);
    EXPECT_EQ(empty->rotateRate, glm::vec3(0.0f));
    EXPECT_TRUE(empty->nodes.empty());
    EXPECT_TRUE(empty->pickable);

    // The counts are given as decimals on purpose: 1.9 must become 1 and 4.7 must become 4, cut
    // toward zero and not rounded.
    auto web = BuildAs<BetaWeb>(R"({"name": "BETAWEB", "dimension": [20, 20, 20], "density": 0.5,
        "baseRadius": 0.5, "radiusRange": 0.25, "baseScale": 2, "connectionScale": 0.5, "minConnections": 1.9,
        "maxConnections": 4.7, "scaleRate": 0.5, "scaleMag": 0.1, "repelRadius": 3, "rotateRate": [0, 0.1, 0],
        "position": [0, 8, 0]})");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->dimension, glm::vec3(20.0f));
    EXPECT_EQ(web->minConnections, 1);
    EXPECT_EQ(web->maxConnections, 4);
    EXPECT_EQ(web->repelRadius, 3.0f);
    EXPECT_EQ(web->rotateRate, glm::vec3(0.0f, 0.1f, 0.0f));
    EXPECT_EQ(web->position, glm::vec3(0.0f, 8.0f, 0.0f));
    // The layout draws on std::rand, which is not seeded here, so the test asks for a floor well
    // under what a 20 by 20 by 20 box should give, not for an exact count. The read-back test
    // below seeds the generator and compares exact counts.
    EXPECT_GT(web->nodes.size(), 50u);

    auto colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY"})");
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->dimension, glm::vec3(0.0f));
    EXPECT_EQ(colony->baseRadius, 1.0f);
    EXPECT_EQ(colony->speed, 1.0f);
    EXPECT_EQ(colony->speedB, 1.0f);
    EXPECT_EQ(colony->wavelength, 1.0f);
    EXPECT_EQ(colony->pointModelName, "cube");
    // The record gives "wavelength" but no second wavelength, and wavelengthB is then expected to
    // be 0.5 as well: the one key feeds both fields.
    colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY", "dimension": [10, 4, 10], "density": 0.5,
        "speed": 2, "wavelength": 0.5, "pointModelName": "lightCube"})");
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->wavelengthB, 0.5f);
    EXPECT_EQ(colony->pointModelName, "lightCube");
    // Even with a box and a density that give it points, the colony holds no child entities, so
    // code that walks children will not meet its points.
    EXPECT_TRUE(colony->children.empty());

    auto distributor = BuildAs<BlueDistributor>(R"({"name": "BLUE_DISTRIBUTOR"})");
    ASSERT_NE(distributor, nullptr);
    EXPECT_EQ(distributor->dimension, glm::vec2(0.0f));
    EXPECT_EQ(distributor->baseScale, 1.0f);
    EXPECT_TRUE(distributor->spawns.empty());
    // The distributor covers an area: of the three numbers in "dimension" the first two are kept,
    // as the vec2 of 30 and 20, and the third is dropped.
    distributor = BuildAs<BlueDistributor>(R"({"name": "BLUE_DISTRIBUTOR", "dimension": [30, 20, 0],
        "density": 0.5, "baseRadius": 1.5, "model": "lightCube", "texture": "blank_texture"})");
    ASSERT_NE(distributor, nullptr);
    EXPECT_EQ(distributor->dimension, glm::vec2(30.0f, 20.0f));
    EXPECT_EQ(distributor->model, "lightCube");
    EXPECT_EQ(distributor->texture, "blank_texture");
    // The "model" key must arrive twice, in the distributor's own model field, which names what it
    // spawns, and in wantedModelName, which it has as an entity. The plain object read back in the
    // next test relies on the second.
    EXPECT_EQ(distributor->wantedModelName, "lightCube");
    ASSERT_FALSE(distributor->spawns.empty());
    // The texture is compared by pointer: a spawn must use the very texture object the distributor
    // holds, not one that merely has the same name. The ASSERT_FALSE above guards the index.
    EXPECT_EQ(distributor->spawns[0]->material.diffuseTexture, distributor->material.diffuseTexture);
    // One check at the end covers the builds above. None of these records is damaged, so cutting
    // 1.9 to 1 or leaving a key out must pass without a word in the log.
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Each kind written back reads back the same; the distributor, a tool,
// comes back as the plain object it was written as.
TEST_F(DecorativeRecordsTest, WebsAndColoniesReadBackWhatTheyWrite) {
    // Nodes and links come from std::rand, so the generator is set to the same seed right before
    // each of the two builds. With equal keys the two webs then draw the same numbers, and the
    // node count and the links can be compared exactly. Anything that draws a random number
    // between a seeding and its build would break this.
    std::srand(9);
    auto web = BuildAs<BetaWeb>(R"({"name": "BETAWEB", "dimension": [12, 10, 8], "density": 0.5,
        "baseRadius": 0.5, "radiusRange": 0.25, "baseScale": 2, "connectionScale": 0.5, "minConnections": 1,
        "maxConnections": 4, "scaleRate": 0.5, "scaleMag": 0.1, "repelRadius": 2.5, "rotateRate": [0, 0.1, 0.2],
        "color": [40, 80, 200], "position": [0, 8, 0]})");
    ASSERT_NE(web, nullptr);
    const std::string written = WrittenRecord(*web);
    std::srand(9);
    auto again = BuildAs<BetaWeb>(written);
    ASSERT_NE(again, nullptr) << written;
    EXPECT_EQ(again->dimension, web->dimension);
    EXPECT_EQ(again->density, web->density);
    EXPECT_EQ(again->baseRadius, web->baseRadius);
    EXPECT_EQ(again->radiusRange, web->radiusRange);
    EXPECT_EQ(again->baseScale, web->baseScale);
    EXPECT_EQ(again->connectionScale, web->connectionScale);
    EXPECT_EQ(again->minConnections, 1);
    EXPECT_EQ(again->maxConnections, 4);
    EXPECT_EQ(again->rotateRate, web->rotateRate);
    EXPECT_EQ(again->scaleRate, web->scaleRate);
    EXPECT_EQ(again->scaleMag, web->scaleMag);
    EXPECT_EQ(again->repelRadius, web->repelRadius);
    EXPECT_EQ(again->position, web->position);
    EXPECT_EQ(again->material.color.b, web->material.color.b);
    EXPECT_EQ(again->nodes.size(), web->nodes.size());
    // The links are the strictest check here: they agree only if the keys that shape the layout
    // came back with the same values and were used in the same order of random draws.
    EXPECT_EQ(again->links, web->links);
    // The text is parsed as well, because the comparisons above cannot tell 1 from 1.0: the reader
    // would cut either to 1. The count must be written as an integer, and no "scale" may be added
    // that the first record did not have.
    doc.Parse(written.c_str());
    EXPECT_TRUE(doc["minConnections"].IsInt());
    EXPECT_FALSE(doc.HasMember("scale"));

    auto colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY", "dimension": [10, 4, 10], "density": 0.5,
        "baseRadius": 2, "radiusRange": 0.5, "baseScale": 1.5, "speed": 2, "wavelength": 0.5,
        "pointModelName": "lightCube", "position": [0, 2, 12]})");
    ASSERT_NE(colony, nullptr);
    const std::string colonyRecord = WrittenRecord(*colony);
    // No reseeding is needed here, as the colony is compared by its keys and not by the random
    // layout that follows from them.
    auto colonyAgain = BuildAs<BlueColony>(colonyRecord);
    ASSERT_NE(colonyAgain, nullptr) << colonyRecord;
    EXPECT_EQ(colonyAgain->dimension, colony->dimension);
    EXPECT_EQ(colonyAgain->density, colony->density);
    EXPECT_EQ(colonyAgain->baseRadius, colony->baseRadius);
    EXPECT_EQ(colonyAgain->radiusRange, colony->radiusRange);
    EXPECT_EQ(colonyAgain->baseScale, colony->baseScale);
    EXPECT_EQ(colonyAgain->speed, colony->speed);
    EXPECT_EQ(colonyAgain->wavelength, colony->wavelength);
    EXPECT_EQ(colonyAgain->pointModelName, "lightCube");
    EXPECT_EQ(colonyAgain->position, colony->position);

    auto distributor = BuildAs<BlueDistributor>(R"({"name": "BLUE_DISTRIBUTOR", "dimension": [30, 30, 0],
        "density": 0.5, "model": "lightCube", "texture": "blank_texture", "position": [0, 0.5, 0]})");
    ASSERT_NE(distributor, nullptr);
    const std::string toolRecord = WrittenRecord(*distributor);
    // Writing must leave the tool itself unchanged: its type name is still BLUE_DISTRIBUTOR,
    // although the record it has just written names another kind.
    EXPECT_EQ(distributor->GetTypeName(), "BLUE_DISTRIBUTOR");
    // BuildRecord is used here and not BuildAs, since the kind that comes back is not the one that
    // wrote the record. The casts below then show both halves: it is no BlueDistributor, but it is
    // an Entity3D with the model, place and texture of the tool.
    std::unique_ptr<Entity> plain = BuildRecord(toolRecord);
    ASSERT_NE(plain, nullptr) << toolRecord;
    EXPECT_EQ(dynamic_cast<BlueDistributor*>(plain.get()), nullptr);
    auto* entity = dynamic_cast<Entity3D*>(plain.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->wantedModelName, "lightCube");
    EXPECT_EQ(entity->position, distributor->position);
    EXPECT_EQ(entity->material.diffuseTexture, distributor->material.diffuseTexture);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Damaged records never crash or hang: wrong kinds and out-of-range
// values keep defaults or caps, each logged, and a layout no box can hold
// is refused, logged, with nothing laid out.
TEST_F(DecorativeRecordsTest, DamagedWebAndColonyRecordsAreLoggedAndBuilt) {
    // The "logged" text is a fragment to be found in what the row adds to the log, so a row can
    // pin down as much of the message as matters: the key, the value it was given, or the value it
    // was left with. 1e39 is a valid JSON number but lies beyond the largest float, about 3.4e38,
    // hence its own message.
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "BETAWEB", "density": "thick"})", "A BETAWEB's \"density\" is not a number; it stays 0."},
        {R"({"name": "BETAWEB", "baseRadius": 1e39})", "is beyond the range of a float"},
        {R"({"name": "BETAWEB", "minConnections": -5})", "\"minConnections\" -5 is outside 0 to 16; it is made 0."},
        {R"({"name": "BETAWEB", "maxConnections": 1e30})", "is outside 0 to 16; it is made 16."},
        {R"({"name": "BETAWEB", "maxConnections": true})", "A BETAWEB's \"maxConnections\" is not a number"},
        {R"({"name": "BETAWEB", "dimension": [20, -20, 20], "density": 0.5})", "has a side below 0"},
        {R"({"name": "BETAWEB", "dimension": [20, 20, 20], "density": 1e9})", "would pass 2097152 cells."},
        {R"({"name": "BETAWEB", "dimension": [10000, 10000, 10000], "density": 0.5})", "would pass 2097152 cells."},
        {R"({"name": "BETAWEB", "dimension": [10, 10, 10], "density": 0.5, "repelRadius": 1e6})",
         "keeps the hollow of radius 1000000"},
        {R"({"name": "BETAWEB", "dimension": ["wide", 10, 10], "density": 0.5})", "is not a usable number"},
        {R"({"name": "BLUE_COLONY", "dimension": [10, 10, 10], "density": 1e9})", "would pass 2097152 cells."},
        {R"({"name": "BLUE_COLONY", "speed": "fast"})", "A BLUE_COLONY's \"speed\" is not a number; it stays 1."},
        {R"({"name": "BLUE_COLONY", "pointModelName": 5})", "\"pointModelName\" is no name"},
        {R"({"name": "BLUE_COLONY", "dimension": [6, 6, 6], "density": 0.5, "pointModelName": "nothing"})",
         "point model \"nothing\" was not found"},
        {R"({"name": "BLUE_DISTRIBUTOR", "dimension": [30, -1], "density": 0.5})", "has a side below 0"},
        {R"({"name": "BLUE_DISTRIBUTOR", "dimension": [30, 30], "density": 1e9})", "would pass 2097152 cells."},
        {R"({"name": "BLUE_DISTRIBUTOR", "dimension": [8, 8], "density": 0.5, "model": "nothing"})",
         "model \"nothing\" was not found"},
        {R"({"name": "BLUE_DISTRIBUTOR", "baseScale": [1, 2]})", ""},
    };
    for (const auto& c : cases) {
        // The search below starts at this offset, so a line logged for an earlier row cannot
        // satisfy this one.
        const size_t from = log.Text().size();
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr) << c.json;
        // Two updates run before anything is checked, so a bad value that only does harm once the
        // entity is moving shows up too.
        for (int frame = 0; frame < 2; ++frame) entity->Update(0.016f);
        // The web's link count sizes work per node, so whatever the file said it must end between
        // 0 and kMaxLinksPerNode. A count of 1e30 must be held before it is turned into an int, a
        // conversion that is undefined for values an int cannot hold.
        if (auto* web = dynamic_cast<BetaWeb*>(entity.get())) {
            EXPECT_GE(web->maxConnections, 0) << c.json;
            EXPECT_LE(web->maxConnections, BetaWeb::kMaxLinksPerNode) << c.json;
            EXPECT_TRUE(std::isfinite(web->baseRadius)) << c.json;
        }
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
    }
    // No number at all (a file cannot write one; code can): the defaults.
    for (const char* tag : {"BETAWEB", "BLUE_COLONY", "BLUE_DISTRIBUTOR"}) {
        // The property bag is filled by hand and given to CreateEntity directly, which skips the
        // JSON reader. The size is set as dimensionX and dimensionY, the component keys that the
        // reader makes of a "dimension" list. The factory's raw pointer goes straight into a
        // unique_ptr.
        EntityProperties bag;
        bag.SetString("name", tag);
        for (const char* key : {"density", "baseRadius", "radiusRange", "baseScale", "dimensionX", "dimensionY"})
            bag.SetFloat(key, std::nanf(""));
        std::unique_ptr<Entity> entity(CreateEntity(bag, SceneElement{"objects", 0}));
        ASSERT_NE(entity, nullptr) << tag;
        entity->Update(0.016f);
        // A NaN must be reported in the same words as a text value would be. The whole log may be
        // searched here: the table's one bad "baseRadius" is logged as out of range, with other
        // words, so it cannot be mistaken for this line.
        EXPECT_TRUE(log.Contains(std::string("A ") + tag + "'s \"baseRadius\" is not a number; it stays 1."))
            << log.Text();
    }
}

// The colony's keys or their defaults; a vector "dimension" arrives as its
// component keys and leaves 8; the curve comes from the exact upper-case
// name, whose text is kept as read. The metaball plane reads nothing.
TEST_F(DecorativeRecordsTest, MorphColonyAndMetaballPlaneTakeTheirKeysOrTheirDefaults) {
    // The cubes form a hollow shell, so a side of n gives n cubed less the inner (n - 2) cubed.
    // For 8 that is 512 - 216 = 296, for 3 it is 27 - 1 = 26, and for 2 there is no inside, so all
    // 8 remain. A side of 1 gives the single cube. A change to the layout rule changes this
    // column.
    const struct {
        const char* json;
        int dimension;
        size_t cubes;
        float spacing, transitionTime, cubeDuration;
        int curve;
        const char* tween;
    } rows[] = {
        {R"({"name": "MORPH_COLONY"})", 8, 296, 0.0f, 2.0f, 1.0f, 0, ""},
        {R"({"name": "MORPH_COLONY", "dimension": [8, 8, 8], "cubeTween": "BOUNCE"})", 8, 296, 0.0f, 2.0f, 1.0f, 9,
         "BOUNCE"},
        {R"({"name": "MORPH_COLONY", "dimension": 2.9, "cubeTween": "bounce"})", 2, 8, 0.0f, 2.0f, 1.0f, 0, "bounce"},
        {R"({"name": "MORPH_COLONY", "dimension": 3, "spacing": 1, "transitionTime": 0.5, "cubeTransitionDuration": 0.25,
            "cubeTween": "ELASTIC"})",
         3, 26, 1.0f, 0.5f, 0.25f, 6, "ELASTIC"},
        {R"({"name": "MORPH_COLONY", "dimension": 1, "cubeTween": "BACK"})", 1, 1, 0.0f, 2.0f, 1.0f, 10, "BACK"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.json);
        auto colony = BuildAs<MorphColony>(r.json);
        ASSERT_NE(colony, nullptr);
        // The second row gives "dimension" as a list and still expects 8. The list is split into
        // component keys, so the colony finds no plain "dimension" number and keeps its default.
        // The third row's 2.9 is cut to 2.
        EXPECT_EQ(colony->GetDimension(), r.dimension);
        EXPECT_EQ(colony->children.size(), r.cubes);
        EXPECT_EQ(colony->GetSpacing(), r.spacing);
        EXPECT_EQ(colony->transitionTime, r.transitionTime);
        EXPECT_EQ(colony->cubeTransitionDuration, r.cubeDuration);
        // Names are matched by exact case: "BOUNCE" picks curve 9, while "bounce" picks none and
        // leaves curve 0. The text is kept either way, so a misspelt name is written back as it
        // was read and not lost.
        EXPECT_EQ(colony->GetCubeCurve(), r.curve);
        EXPECT_EQ(colony->GetCubeTweenName(), r.tween);
        // The curve and the duration have to reach the cubes, which do the moving, and not just
        // stay in the colony. The first cube stands for the rest.
        auto* cube = dynamic_cast<MorphCube*>(colony->children.front());
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetCurve(), r.curve);
        EXPECT_EQ(cube->transitionDuration, r.cubeDuration);
    }
    // Width and height are given and must have no effect: the plane stays 128 by 128.
    auto plane = BuildAs<MetaballPlane>(R"({"name": "METABALL_PLANE", "width": 64, "height": 32})");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetWidth(), 128);
    EXPECT_EQ(plane->GetHeight(), 128);
}

// Written and read back, each writes the same again: the colony its keys,
// the kept tween text, its material and transform; the plane its tag and
// the transform its update imposes.
TEST_F(DecorativeRecordsTest, MorphColonyAndMetaballPlaneReadBackWhatTheyWrite) {
    // The numbers differ from the defaults of 8, 0, 2 and 1, so a key that was dropped in writing
    // or reading could not come back right by chance.
    auto colony = BuildAs<MorphColony>(
        R"({"name": "MORPH_COLONY", "dimension": 3, "spacing": 1.5, "transitionTime": 0.75,
            "cubeTransitionDuration": 0.5, "cubeTween": "SINE", "color": [255, 128, 0], "position": [0, 4, 20]})");
    ASSERT_NE(colony, nullptr);
    const std::string written = WrittenRecord(*colony);
    // The keys are sought together with their values. Comparing the two records alone would not
    // notice a key that is lost the same way in both.
    for (const char* key : {"\"MORPH_COLONY\"", "\"dimension\": 3", "\"spacing\": 1.5", "\"transitionTime\": 0.75",
                            "\"cubeTransitionDuration\": 0.5", "\"cubeTween\": \"SINE\"", "\"color\"", "\"position\""})
        EXPECT_NE(written.find(key), std::string::npos) << key << "\n" << written;
    auto again = BuildAs<MorphColony>(written);
    ASSERT_NE(again, nullptr);
    // 26 is the shell of a side of 3: 27 cubes less the one in the middle.
    EXPECT_EQ(again->children.size(), 26u);
    EXPECT_EQ(again->GetCubeCurve(), 1);
    EXPECT_EQ(WrittenRecord(*again), written);
    auto bare = BuildAs<MorphColony>(R"({"name": "MORPH_COLONY", "dimension": 1})");
    EXPECT_NE(WrittenRecord(*bare).find("\"cubeTween\": \"\""), std::string::npos) << "an absent name is written empty";

    auto plane = BuildAs<MetaballPlane>(R"({"name": "METABALL_PLANE", "position": [0, 0.2, -8]})");
    ASSERT_NE(plane, nullptr);
    // The plane's update sets its transform, so one update must run before the record is taken.
    // The plane that is read back gets the same update before it is compared; otherwise the
    // comparison would depend on which of the two had already run.
    plane->Update(0.016f);
    const std::string planeRecord = WrittenRecord(*plane);
    EXPECT_EQ(planeRecord.find("\"color\""), std::string::npos) << "no material keys";
    auto planeAgain = BuildAs<MetaballPlane>(planeRecord);
    ASSERT_NE(planeAgain, nullptr);
    planeAgain->Update(0.016f);
    EXPECT_EQ(WrittenRecord(*planeAgain), planeRecord);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Damaged colony records never crash or hang: wrong kinds keep defaults,
// out-of-range values are capped, a period that is no period asks once per
// update, and each is logged.
TEST_F(DecorativeRecordsTest, DamagedMorphColonyRecordsAreLoggedAndBuilt) {
    // A side held at 16 gives 16 cubed less 14 cubed, 4096 - 2744 = 1352 cubes, which both
    // oversized rows expect. A negative side gives none, and text in place of the number leaves
    // the default side of 8 with its 296.
    const struct {
        const char* json;
        size_t cubes;
        const char* logged;
    } rows[] = {
        {R"({"name": "MORPH_COLONY", "dimension": 10000})", 1352, "dimension 10000 is capped at 16."},
        {R"({"name": "MORPH_COLONY", "dimension": 1e9})", 1352, "is capped at 16."},
        {R"({"name": "MORPH_COLONY", "dimension": -5})", 0, "dimension -5 is negative; it has no cubes."},
        {R"({"name": "MORPH_COLONY", "dimension": "eight"})", 296, "\"dimension\" is not a number; it stays 8."},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "spacing": 1e30})", 8, "is out of reach; it is 0."},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "transitionTime": 0})", 8, "transitionTime 0 is not above 0"},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "transitionTime": -3})", 8, "transitionTime -3 is not above 0"},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "transitionTime": "soon"})", 8,
         "\"transitionTime\" is not a number; it stays 2."},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "cubeTransitionDuration": -1})", 8,
         "cube transition duration -1 is not a length of time; it is 1."},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "cubeTween": 5})", 8, "\"cubeTween\" is no name"},
        {R"({"name": "MORPH_COLONY", "dimension": 2, "cubeTween": "wobbly"})", 8, "\"wobbly\" names no curve"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.json);
        const size_t from = log.Text().size();
        auto colony = BuildAs<MorphColony>(r.json);
        ASSERT_NE(colony, nullptr);
        EXPECT_EQ(colony->children.size(), r.cubes);
        // A transition time of 0 or less could make a loop that subtracts the period from the
        // timer run for ever. Three updates of half a second show that update returns with such a
        // period and leaves the timer at 0 or above.
        for (int frame = 0; frame < 3; ++frame) colony->Update(0.5f);
        EXPECT_GE(colony->GetTimer(), 0.0f);
        // The half extent depends on the spacing, so the row with a spacing of 1e30 is the one
        // this is meant for: the spacing must have been set to 0 before it was used.
        EXPECT_TRUE(std::isfinite(colony->GetHalfExtent()));
        // The log is read after the updates and not straight after the build, so a message may
        // come from either.
        EXPECT_NE(log.Text().find(r.logged, from), std::string::npos) << log.Text().substr(from);
    }
}

// What a scan or noise kind writes of itself, parsed.
rapidjson::Document ScanNoiseRecord(Entity& entity) {
    // Parsing gives a document that owns its strings, so it may outlive the local buffer it was
    // read from. A rapidjson document cannot be copied; returning the local moves it out.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    return written;
}

// Whether every member of given is in written with the same value (numbers
// alike to a millionth, whether written as integers or not).
bool SameJsonValue(const rapidjson::Value& a, const rapidjson::Value& b) {
    // Numbers are compared as doubles first, because the values pass through floats and may be
    // written in another form. 0.2 comes back as about 0.200000003, and 2 may come back as 2.0;
    // both count as unchanged. The tolerance is absolute, so it is meant for values of the modest
    // size these records use.
    if (a.IsNumber() && b.IsNumber()) return std::fabs(a.GetDouble() - b.GetDouble()) < 1e-6;
    // Arrays are compared element by element so that the tolerance holds inside them too. Arrays
    // of different length differ, which is why the records checked this way give colours with all
    // four numbers: three would come back as four and count as changed.
    if (a.IsArray() && b.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!SameJsonValue(a[i], b[i])) return false;
        return true;
    }
    // Text, booleans and the rest are compared exactly. A number against a non-number also ends
    // here and is unequal.
    return a == b;
}
// The check runs one way: each key of given must be in written, while extra keys in written, such
// as defaults the record left out, are accepted. The result lists the keys that failed, each after
// a space, so an empty result means success and a failure names its keys in the test output.
std::string MissingOrChanged(const rapidjson::Value& given, const rapidjson::Value& written) {
    std::string wrong;
    for (const auto& member : given.GetObject()) {
        const auto found = written.FindMember(member.name);
        if (found == written.MemberEnd() || !SameJsonValue(member.value, found->value))
            wrong += std::string(" ") + member.name.GetString();
    }
    return wrong;
}

// The defaults of each kind and the edge cases of its keys.
TEST_F(DecorativeRecordsTest, ScanAndNoiseKindsTakeTheirKeysOrTheirDefaults) {
    // Colour bytes are divided by 255, so an alpha of 51 is expected as 0.2, and a list of three
    // bytes gets an alpha of 1. In the third row "direction" has just two numbers, and z is then
    // 0. The row with a speed of 0 shows that a zero in the file counts as a value and does not
    // bring back the default of 1.
    const struct {
        const char* json;
        float speed, spread, repeat, falloff, sineSpeed, sineMagnitude;
        Color colour;
        glm::vec3 direction;
    } scans[] = {
        {R"({"name": "SCANOBJECT"})", 1, 1, 1, 1, 0.05f, 10, {1, 1, 1, 1}, {0, 1, 0}},
        {R"({"name": "SCANOBJECT", "direction": [1, 0, 0]})", 1, 1, 1, 1, 0.05f, 10, {1, 1, 1, 1}, {1, 0, 0}},
        {R"({"name": "SCANOBJECT", "direction": [1, 0]})", 1, 1, 1, 1, 0.05f, 10, {1, 1, 1, 1}, {1, 0, 0}},
        {R"({"name": "SCANOBJECT", "scanColor": [255, 0, 0]})", 1, 1, 1, 1, 0.05f, 10, {1, 0, 0, 1}, {0, 1, 0}},
        {R"({"name": "SCANOBJECT", "scanColor": [255, 0, 0, 51]})", 1, 1, 1, 1, 0.05f, 10, {1, 0, 0, 0.2f}, {0, 1, 0}},
        {R"({"name": "SCANOBJECT", "scanColor": [128, 64, 255]})", 1, 1, 1, 1, 0.05f, 10,
         {128 / 255.0f, 64 / 255.0f, 1, 1}, {0, 1, 0}},
        {R"({"name": "SCANOBJECT", "speed": 2, "spread": 3.5, "repeat": 4, "falloff": 0.5, "sineSpeed": 0.1,
             "sineMagnitude": 2})", 2, 3.5f, 4, 0.5f, 0.1f, 2, {1, 1, 1, 1}, {0, 1, 0}},
        {R"({"name": "SCANDISPLACEOBJECT", "speed": 0})", 0, 1, 1, 1, 0.05f, 10, {1, 1, 1, 1}, {0, 1, 0}},
        {R"({"name": "NOISETUBE", "scanColor": [0, 255, 0], "spread": 2})", 1, 2, 1, 1, 0.05f, 10, {0, 1, 0, 1},
         {0, 1, 0}},
    };
    for (const auto& c : scans) {
        // The three kinds are built as their common base, so one loop can check the scan keys that
        // they share. Fields of the derived kinds are checked further down.
        std::unique_ptr<ScanObject> scan = BuildAs<ScanObject>(c.json);
        ASSERT_NE(scan, nullptr) << c.json;
        EXPECT_FLOAT_EQ(scan->speed, c.speed) << c.json;
        EXPECT_FLOAT_EQ(scan->spread, c.spread) << c.json;
        EXPECT_FLOAT_EQ(scan->repeat, c.repeat) << c.json;
        EXPECT_FLOAT_EQ(scan->falloff, c.falloff) << c.json;
        EXPECT_FLOAT_EQ(scan->sineSpeed, c.sineSpeed) << c.json;
        EXPECT_FLOAT_EQ(scan->sineMagnitude, c.sineMagnitude) << c.json;
        EXPECT_NEAR(scan->scanColor.r, c.colour.r, 1e-6f) << c.json;
        EXPECT_NEAR(scan->scanColor.g, c.colour.g, 1e-6f) << c.json;
        EXPECT_NEAR(scan->scanColor.b, c.colour.b, 1e-6f) << c.json;
        EXPECT_NEAR(scan->scanColor.a, c.colour.a, 1e-6f) << c.json;
        EXPECT_EQ(scan->direction, c.direction) << c.json;
        // The scan starts from 0 whatever its speed, since no update has run yet.
        EXPECT_EQ(scan->scanPosition, 0.0f);
    }

    // With no keys at all the object must still end up with a loaded displacement texture and its
    // own shader, since it needs both to be drawn.
    auto displace = BuildAs<ScanDisplaceObject>(R"({"name": "SCANDISPLACEOBJECT"})");
    ASSERT_NE(displace, nullptr);
    EXPECT_EQ(displace->displaceTextureName, "waterfall_displace");
    EXPECT_NE(displace->material.displaceTexture, nullptr);
    EXPECT_FLOAT_EQ(displace->displacementMagnitude, 18.0f);
    EXPECT_FLOAT_EQ(displace->uvScale, 60.0f);
    EXPECT_FLOAT_EQ(displace->scrollSpeedX, 1.0f);
    EXPECT_FLOAT_EQ(displace->scrollSpeedY, 1.0f);
    EXPECT_EQ(displace->wavelength, glm::vec3(1.0f));
    EXPECT_EQ(displace->waveamplitude, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(displace->waveSpeed, 1.0f);
    EXPECT_FLOAT_EQ(displace->material.alpha, 1.0f);
    EXPECT_TRUE(displace->usesScreenDisplacement);
    EXPECT_EQ(displace->overrideDisplacementShader->GetName(), "Waterfall");
    auto scrolled = BuildAs<ScanDisplaceObject>(
        R"({"name": "SCANDISPLACEOBJECT", "scrollSpeedX": 2, "alpha": 0.5, "wavelength": [1, 2, 3]})");
    ASSERT_NE(scrolled, nullptr);
    EXPECT_FLOAT_EQ(scrolled->scrollSpeedX, 2.0f);
    // The two scroll speeds are decided together. With neither key both are 1, as checked above,
    // but once "scrollSpeedX" is given the missing "scrollSpeedY" means 0, so a record can ask for
    // movement along one axis without naming the other.
    EXPECT_FLOAT_EQ(scrolled->scrollSpeedY, 0.0f);
    EXPECT_FLOAT_EQ(scrolled->material.alpha, 0.5f);
    EXPECT_EQ(scrolled->wavelength, glm::vec3(1.0f, 2.0f, 3.0f));

    auto screen = BuildAs<NoiseScreen>(R"({"name": "NOISE_SCREEN"})");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->noiseScale, 1.0f);
    EXPECT_FLOAT_EQ(screen->seedTime, 1.0f);
    // The timer starts with a full period on it, so the first new seed comes one second in and not
    // on the first frame.
    EXPECT_FLOAT_EQ(screen->seedTimer, 1.0f);
    auto sky = BuildAs<NoiseSky>(R"({"name": "NOISE_SKY", "noiseSpeed": 0.25})");
    ASSERT_NE(sky, nullptr);
    EXPECT_FLOAT_EQ(sky->noiseScale, 3.0f);
    EXPECT_FLOAT_EQ(sky->noiseSpeed, 0.25f);
    EXPECT_FLOAT_EQ(sky->seedTimer, 1.0f) << "the first seed comes after 1 s whatever the speed";
    // 4.9 sides are cut to 4. The other values show what a tube gets from an absent key.
    auto tube = BuildAs<NoiseTube>(R"({"name": "NOISETUBE", "sidecount": 4.9})");
    ASSERT_NE(tube, nullptr);
    EXPECT_FLOAT_EQ(tube->radius, 1.0f);
    EXPECT_EQ(tube->segments, 10);
    EXPECT_EQ(tube->sidecount, 4);
    EXPECT_FLOAT_EQ(tube->noiseSpeed, 1.0f);
    EXPECT_FLOAT_EQ(tube->scrollSpeed, 1.0f);
}

// Each kind written and read back through the factory is the same object:
// every key given comes back unchanged, and a second write matches the
// first.
TEST_F(DecorativeRecordsTest, ScanAndNoiseKindsWriteWhatReadsBackTheSame) {
    // The values are chosen to come back through a float unchanged or within the millionth that
    // SameJsonValue allows, and the colours have four numbers, as that comparison needs. The lists
    // repeat some defaults, such as the sine speed of 0.05 and a position of zeros, because a key
    // that was given must be written even when its value is the usual one.
    const char* const records[] = {
        R"({"name": "SCANOBJECT", "model": "centeredCube", "speed": 0.2, "repeat": 2, "spread": 40, "falloff": 3,
            "sineSpeed": 0.5, "sineMagnitude": 4, "scanColor": [128, 64, 255, 160], "direction": [0, -1, 0],
            "color": [70, 64, 96, 255], "position": [1, 2, 3], "scale": [2, 2, 2]})",
        R"({"name": "SCANDISPLACEOBJECT", "model": "centeredCube", "speed": 1, "repeat": 1, "spread": 1,
            "falloff": 1, "sineSpeed": 0.05, "sineMagnitude": 10, "scanColor": [200, 235, 255, 255],
            "direction": [0, 1, 0], "displaceMagnitude": 12, "uvScale": 30, "displaceTexture": "warp_displace",
            "scrollSpeedX": 0.5, "scrollSpeedY": -0.25, "waveSpeed": 2, "wavelength": [1, 2, 3],
            "waveamplitude": [0.5, 0.25, 0.125], "breathing": true, "breathingMultiplier": 0.5, "alpha": 0.75,
            "position": [-5, 1.5, 4]})",
        R"({"name": "NOISE_SCREEN", "model": "plane", "seedTime": 0.5, "noiseScale": 10, "position": [0, 5, 12],
            "rotation": [0, 3.1415927, 0]})",
        R"({"name": "NOISE_SKY", "noiseScale": 2.5, "noiseSpeed": 0.75, "color": [200, 255, 220, 255],
            "position": [0, 0, 0]})",
        R"({"name": "NOISETUBE", "speed": 1, "repeat": 2, "spread": 0.5, "falloff": 1, "sineSpeed": 0.05,
            "sineMagnitude": 10, "scanColor": [10, 20, 30, 40], "direction": [0, 0, 1], "radius": 2,
            "noiseSpeed": 1.5, "scrollSpeed": 0.5, "sidecount": 8, "segments": 12, "position": [-8, 1, 6]})",
    };
    for (const char* record : records) {
        rapidjson::Document given;
        given.Parse(record);
        // A typing error in a record would otherwise show up as missing keys further on, so the
        // table's own text is checked first.
        ASSERT_FALSE(given.HasParseError()) << record;
        std::unique_ptr<Entity> first = BuildRecord(record);
        ASSERT_NE(first, nullptr) << record;
        first->Update(0.25f);  // running changes nothing a record keeps
        const rapidjson::Document written = ScanNoiseRecord(*first);
        ASSERT_TRUE(written.IsObject()) << record;
        // The first comparison is against the record as it stands in the table. Comparing only the
        // first writing with the second would miss a key that is ignored in reading and left out
        // of both.
        EXPECT_EQ(MissingOrChanged(given, written), "") << record;

        // The parsed record is written out again by a plain rapidjson writer, without the layout
        // that JsonWriter gives it, so the second build also shows that reading does not depend on
        // spacing.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> out(text);
        written.Accept(out);
        std::unique_ptr<Entity> second = BuildRecord(text.GetString());
        ASSERT_NE(second, nullptr) << text.GetString();
        // Here the first writing plays the part of the given record, so the extra keys it added,
        // such as defaults, must come back unchanged as well.
        EXPECT_EQ(MissingOrChanged(written, ScanNoiseRecord(*second)), "") << text.GetString();
    }
    // Three colour bytes come back as four.
    auto scan = BuildAs<ScanObject>(R"({"name": "SCANOBJECT", "scanColor": [128, 64, 255]})");
    // The missing alpha is written as 255, the same as the opaque 1.0 it was given in reading.
    // From then on the list has four numbers and no longer changes.
    const rapidjson::Document written = ScanNoiseRecord(*scan);
    rapidjson::Document four;
    four.Parse("[128, 64, 255, 255]");
    EXPECT_TRUE(SameJsonValue(written["scanColor"], four));
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

// Damaged records: no crash or hang, the default kept or the value held in
// bounds, a line in the log, and nothing undefined when the object runs and
// writes itself.
TEST_F(DecorativeRecordsTest, DamagedScanAndNoiseRecordsAreLoggedAndStillWork) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "SCANOBJECT", "speed": "fast", "direction": "up"})", "\"speed\""},
        {R"({"name": "SCANOBJECT", "scanColor": [255, 0]})", "scanColor"},
        {R"({"name": "SCANOBJECT", "scanColor": [300, -20, 1e10, 255], "model": "no_such_model"})", "no_such_model"},
        {R"({"name": "SCANDISPLACEOBJECT", "uvScale": 0, "model": "centeredCube"})", "\"uvScale\" is 0"},
        {R"({"name": "SCANDISPLACEOBJECT", "uvScale": -1e39, "waveSpeed": "slow"})", "\"uvScale\""},
        {R"({"name": "SCANDISPLACEOBJECT", "displaceTexture": "no_such_texture", "model": "centeredCube"})",
         "no_such_texture"},
        {R"({"name": "SCANDISPLACEOBJECT", "displaceTexture": 5, "wavelength": 3})", "\"displaceTexture\""},
        {R"({"name": "NOISE_SCREEN", "seedTime": 0})", "seed period"},
        {R"({"name": "NOISE_SCREEN", "seedTime": -1, "noiseScale": "big"})", "\"noiseScale\""},
        {R"({"name": "NOISE_SKY", "noiseSpeed": -0.5})", "seed period"},
        {R"({"name": "NOISE_SKY", "noiseScale": true, "model": "plane"})", "\"noiseScale\""},
        {R"({"name": "NOISETUBE", "segments": -5, "sidecount": 1000000000})", "clamped"},
        {R"({"name": "NOISETUBE", "segments": 1e300, "radius": "wide"})", "\"segments\""},
        {R"({"name": "NOISETUBE", "sidecount": 0.5, "scrollSpeed": 1e38})", "clamped"},
    };
    for (const auto& c : cases) {
        // Each case has a capture of its own, so its check cannot be met by a line that an earlier
        // case logged.
        LogCapture own;
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr) << c.json;
        // Steps of half a second are long next to a normal frame. Scrolling or a seed period that
        // goes wrong with a bad speed then has a chance to show before the object is written.
        for (int frame = 0; frame < 3; ++frame) entity->Update(0.5f);
        const rapidjson::Document written = ScanNoiseRecord(*entity);
        EXPECT_TRUE(written.IsObject()) << c.json;
        EXPECT_TRUE(own.Contains(c.logged)) << c.json << "\n" << own.Text();
        // The tube and the displaced object are scan objects too, so this block runs for them as
        // well as for the plain kind.
        if (auto* scan = dynamic_cast<ScanObject*>(entity.get())) {
            EXPECT_TRUE(std::isfinite(scan->speed) && std::isfinite(scan->scanPosition)) << c.json;
            // The one damaged direction is text, and the other cases give none, so the default
            // pointing up is right for every scan object in the table.
            EXPECT_EQ(scan->direction, glm::vec3(0, 1, 0)) << c.json;
            // Whatever the record gave, 300, -20 or 1e10, the written colour must be made of whole
            // numbers from 0 to 255. A float far outside that range must be held before it becomes
            // a byte, or the conversion is undefined.
            for (const auto& byte : written["scanColor"].GetArray()) {
                EXPECT_GE(byte.GetInt(), 0) << c.json;
                EXPECT_LE(byte.GetInt(), 255) << c.json;
            }
        }
        if (auto* displace = dynamic_cast<ScanDisplaceObject*>(entity.get())) {
            // The table gives "uvScale" as 0 and as -1e39 and leaves it out elsewhere, so the
            // default of 60 is expected throughout. The coordinates are tested after the updates,
            // when the scale and the scroll speeds have been at work on them.
            EXPECT_FLOAT_EQ(displace->uvScale, 60.0f) << c.json;
            EXPECT_FLOAT_EQ(displace->waveSpeed, 1.0f) << c.json;
            EXPECT_EQ(displace->wavelength, glm::vec3(1.0f)) << c.json;
            for (float coordinate : displace->GetScrolledCoordinates()) ASSERT_TRUE(std::isfinite(coordinate));
        }
        if (auto* tube = dynamic_cast<NoiseTube*>(entity.get())) {
            // The built counts are read, not the keys: they are what sizes the mesh. They must lie
            // from 2 to 1024 even when the file asks for -5 segments or a thousand million sides.
            EXPECT_GE(tube->GetBuiltSidecount(), 2) << c.json;
            EXPECT_LE(tube->GetBuiltSidecount(), 1024) << c.json;
            EXPECT_GE(tube->GetBuiltSegments(), 2) << c.json;
            EXPECT_LE(tube->GetBuiltSegments(), 1024) << c.json;
            EXPECT_FLOAT_EQ(tube->radius, 1.0f) << c.json;
            // A scroll speed of 1e38 still fits in a float, but adding it up over a few frames
            // could pass the limit, so the running total is tested and not just the key.
            EXPECT_TRUE(std::isfinite(tube->scroll)) << c.json;
        }
    }
}

// The tower's kinds read no key of their own but the debris' "speed"; a
// lone pulsar carries a point light. Each writes a record that reads back
// to the same object and the same text.
TEST_F(DecorativeRecordsTest, SpiralTowerRecordsBuildTheirKindsAndReadBackWhatTheyWrite) {
    // The checks after the loop pick rows by index, so their order matters: rows[1] must stay the
    // section with a scale and rows[4] the debris with a speed and a colour.
    const struct {
        const char* json;
        const char* tag;
    } rows[] = {
        {R"({"name": "ROTATING_SPIRAL_SECTION", "position": [0, -140, 0], "rotation": [0, 0.5, 0]})",
         "ROTATING_SPIRAL_SECTION"},
        {R"({"name": "PULSAR_SPIRAL_SECTION", "position": [0, -900, 0], "scale": [2, 2, 2]})",
         "PULSAR_SPIRAL_SECTION"},
        {R"({"name": "SPIRAL_PULSAR", "position": [130, -1200, 0]})", "SPIRAL_PULSAR"},
        {R"({"name": "SPIRAL_TOP_SECTION", "position": [0, -2260, 0]})", "SPIRAL_TOP_SECTION"},
        {R"({"name": "ROTATINGDEBRIS", "speed": 0.3, "color": [90, 84, 110], "position": [0, -600, 0]})",
         "ROTATINGDEBRIS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        std::unique_ptr<Entity> built = BuildRecord(row.json);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetTypeName(), row.tag);
        const std::string written = WrittenRecord(*built);
        EXPECT_NE(written.find(std::string("\"name\": \"") + row.tag + "\""), std::string::npos) << written;
        // The second build starts from the text the first one wrote, with the extra keys that
        // writing adds, and must then write exactly that text again. No update runs in between, so
        // any difference comes from reading or writing.
        std::unique_ptr<Entity> again = BuildRecord(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetTypeName(), row.tag);
        EXPECT_EQ(WrittenRecord(*again), written);
    }
    // The loop above only compares names and text. These casts show that the factory made the
    // class that belongs to each name.
    EXPECT_NE(BuildAs<RotatingSpiralSection>(rows[0].json), nullptr);
    EXPECT_EQ(BuildAs<PulsarSpiralSection>(rows[1].json)->scale, glm::vec3(2.0f));
    // A pulsar made on its own brings a point light and no spot light, so code that uses either
    // pointer has to allow for the missing one.
    auto pulsar = BuildAs<SpiralPulsar>(R"({"name": "SPIRAL_PULSAR"})");
    ASSERT_NE(pulsar, nullptr);
    EXPECT_NE(pulsar->pointLight, nullptr);
    EXPECT_EQ(pulsar->spotLight, nullptr);
    EXPECT_NE(BuildAs<SpiralTopSection>(rows[3].json), nullptr);
    auto debris = BuildAs<RotatingDebris>(rows[4].json);
    ASSERT_NE(debris, nullptr);
    EXPECT_FLOAT_EQ(debris->speed, 0.3f);
    // Green was given as the byte 84, so about 0.329 is expected. The tolerance covers the
    // rounding of the division.
    EXPECT_NEAR(debris->material.color.g, 84.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(debris->position.y, -600.0f);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// The debris' "speed": 1.0 without it (null is no value, and a list reads
// as a vector group of other names) or when it is no number, held within a
// thousand radians a second; a damaged value is logged.
TEST_F(DecorativeRecordsTest, DamagedDebrisSpeedsAreLoggedAndBuilt) {
    // The speed is held as a piece of JSON and not as a number, so that text, lists, true and null
    // can stand in the same table. Text therefore needs its quotes inside the string, and nullptr
    // means that the key is left out, which is not the same row as the JSON word null.
    const struct {
        const char* speed;
        float expected;
        bool logged;
    } rows[] = {
        {nullptr, 1.0f, false},  {"0.3", 0.3f, false},      {"2", 2.0f, false},       {"-5", -5.0f, false},
        {"0", 0.0f, false},      {"\"fast\"", 1.0f, true},  {"[1, 2]", 1.0f, false},   {"true", 1.0f, true},
        {"null", 1.0f, false},   {"1e9", 1000.0f, true},    {"-1e30", -1000.0f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed ? row.speed : "absent");
        // This counts messages and not characters, since the log is read here as a list of lines.
        const size_t before = log.Messages().size();
        const std::string json = row.speed ? std::string(R"({"name": "ROTATINGDEBRIS", "speed": )") + row.speed + "}"
                                           : std::string(R"({"name": "ROTATINGDEBRIS"})");
        auto debris = BuildAs<RotatingDebris>(json);
        ASSERT_NE(debris, nullptr);
        EXPECT_FLOAT_EQ(debris->speed, row.expected);
        // The list is kept in a local so that the begin and end used below belong to the same
        // vector.
        const std::vector<std::string> messages = log.Messages();
        const bool logged =
            std::any_of(messages.begin() + static_cast<long>(before), messages.end(),
                        [](const std::string& m) { return m.find("ROTATINGDEBRIS") != std::string::npos; });
        // The comparison works both ways: a damaged value must be mentioned, and a good or absent
        // one must not be.
        EXPECT_EQ(logged, row.logged) << log.Text();
        // The speed turns the debris, so a value that is not finite would reach the rotation on
        // the first update.
        debris->Update(0.5f);
        EXPECT_TRUE(std::isfinite(debris->rotation.y));
    }
}

// A plume's one key is where its clock starts, kept for writing back; the
// banner reads none. A start that is no number stays 0, said so; one too
// large to run keeps only its phase.
TEST_F(DecorativeRecordsTest, PlumeAndBannerRecords) {
    // The offset column is expected in two places, the start that is kept for writing and the
    // clock that runs from it. A null "logged" means that the row must add nothing to the log, not
    // that the log goes unchecked.
    struct Row {
        const char* json;  // null: the bag below, with a NaN
        float offset;
        const char* logged;
    };
    // The two large values are treated differently. 1e300 does not fit in a float at all, so the
    // default of 0 stays. 1e30 does fit, but adding a frame time to it would change nothing and
    // the clock would stand still, so it is reduced to its remainder by the step period.
    const Row rows[] = {
        {R"({"name": "PLUME"})", 0.0f, nullptr},
        {R"({"name": "PLUME", "startOffset": 0.165})", 0.165f, nullptr},
        {R"({"name": "PLUME", "startOffset": 2})", 2.0f, nullptr},
        {R"({"name": "PLUME", "startOffset": -0.5})", -0.5f, nullptr},
        {R"({"name": "PLUME", "startOffset": "late"})", 0.0f, "A PLUME's \"startOffset\" is not a number; it stays 0"},
        // A list the reader does not know is no key at all.
        {R"({"name": "PLUME", "startOffset": [1, 2]})", 0.0f, nullptr},
        {R"({"name": "PLUME", "startOffset": 1e300})", 0.0f, "\"startOffset\" is beyond the range of a float"},
        {R"({"name": "PLUME", "startOffset": 1e30})", std::fmod(1e30f, FactoryPlume::kStepPeriod),
         "is too large to run; only its phase is kept"},
        {nullptr, 0.0f, "A PLUME's \"startOffset\" is not a number; it stays 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json ? r.json : "NaN");
        const std::size_t before = log.Text().size();
        std::unique_ptr<FactoryPlume> plume;
        // The NaN row cannot come from a file, since JSON has no way to write one, so it takes the
        // direct way through a property bag.
        if (r.json) {
            plume = BuildAs<FactoryPlume>(r.json);
        } else {
            EntityProperties bag;
            bag.SetString("name", "PLUME");
            bag.SetFloat("startOffset", std::nanf(""));
            plume.reset(dynamic_cast<FactoryPlume*>(CreateEntity(bag, SceneElement{"objects", 0})));
        }
        ASSERT_NE(plume, nullptr);
        EXPECT_FLOAT_EQ(plume->startOffset, r.offset);
        // The clock starts at the offset, so plumes with different offsets are out of step with
        // each other from the first frame.
        EXPECT_FLOAT_EQ(plume->time, r.offset);
        // What was said is taken before the update, so only messages from reading the record count
        // towards the row.
        const std::string said = log.Text().substr(before);
        if (r.logged) EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        plume->Update(0.5f);
        // A bad clock value would show in the points that are worked out from it, so these are
        // tested after a long step of half a second.
        for (int p = 0; p < 12; ++p) ASSERT_TRUE(std::isfinite(plume->Points()[p].x));
    }

    // The banner is given a key that belongs to the plume and must take no notice of it: it comes
    // up switched on, fully faded in and with its two children.
    std::unique_ptr<BannerDisplay> banner = BuildAs<BannerDisplay>(R"({"name": "BANNER_DISPLAY", "startOffset": 3})");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->on);
    EXPECT_FLOAT_EQ(banner->fade, 1.0f);
    EXPECT_EQ(banner->GetChildren().size(), 2u);
}

// Written and read back, each comes back the same: the plume its start and
// place (no material keys), the banner its look and place.
TEST_F(DecorativeRecordsTest, PlumeAndBannerWriteWhatTheyRead) {
    const auto written = [](Entity& entity) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        entity.WriteJSON(writer);
        return std::string(buffer.GetString());
    };
    std::unique_ptr<FactoryPlume> plume =
        BuildAs<FactoryPlume>(R"({"name": "PLUME", "startOffset": 0.165, "position": [-40, -260, 0]})");
    ASSERT_NE(plume, nullptr);
    plume->Update(1.0f);  // the clock runs; the start written back does not
    // The written record must hold the start of 0.165 and not the clock, which stands about a
    // second later by now. Otherwise each saving of a running scene would shift the plume's phase.
    const std::string plumeText = written(*plume);
    EXPECT_EQ(plumeText.find("\"color\""), std::string::npos) << plumeText;
    EXPECT_EQ(plumeText.find("\"unlit\""), std::string::npos) << plumeText;
    std::unique_ptr<FactoryPlume> plumeBack = BuildAs<FactoryPlume>(plumeText);
    ASSERT_NE(plumeBack, nullptr);
    EXPECT_FLOAT_EQ(plumeBack->startOffset, 0.165f);
    // The new clock begins at the start again, which shows that the time run so far was not
    // carried over.
    EXPECT_FLOAT_EQ(plumeBack->time, 0.165f);
    EXPECT_EQ(plumeBack->position, glm::vec3(-40, -260, 0));

    std::unique_ptr<BannerDisplay> banner = BuildAs<BannerDisplay>(
        R"({"name": "BANNER_DISPLAY", "color": [80, 84, 92], "position": [-20, -4, -1],
            "scale": [0.45, 0.45, 0.45], "rotation": [0, 3.1415927, 0]})");
    ASSERT_NE(banner, nullptr);
    const std::string bannerText = written(*banner);
    std::unique_ptr<BannerDisplay> bannerBack = BuildAs<BannerDisplay>(bannerText);
    ASSERT_NE(bannerBack, nullptr);
    // The colour was given as three numbers, so the first written text is compared with the second
    // and not with the record above, whose form may differ.
    EXPECT_EQ(written(*bannerBack), bannerText);
    EXPECT_NEAR(bannerBack->material.color.g, 84.0f / 255.0f, 1e-6f);
    EXPECT_EQ(bannerBack->position, glm::vec3(-20, -4, -1));
    EXPECT_EQ(bannerBack->scale, glm::vec3(0.45f));
    EXPECT_NEAR(bannerBack->rotation.y, 3.1415927f, 1e-6f);
}

// @lights

// The light kinds' keys: "mode" any number cut toward zero, the snake's
// counts whole numbers only (a decimal reads -1 and is clamped), and every
// other key of the cube and the snake a decimal only: a whole number there
// reads 0, which is logged. A key that is no number keeps its default.
TEST_F(DecorativeRecordsTest, LightKindsTakeTheirKeysOrTheirDefaults) {
    auto plainCube = BuildAs<LightCube>(R"({"name": "LIGHT_CUBE"})");
    ASSERT_NE(plainCube, nullptr);
    EXPECT_EQ(plainCube->mode, 0);
    EXPECT_EQ(plainCube->rotateY, 0.0f);
    // The lights are read after an update, when the cube has had the chance to pass its own radius
    // and brightness on to them.
    plainCube->Update(0.016f);
    // Of the nine lights the last has the full radius of 5 and the other eight have half of it,
    // 2.5.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(plainCube->lights[i]->radius, i == 8 ? 5.0f : 2.5f) << i;
        EXPECT_FLOAT_EQ(plainCube->lights[i]->intensity, 1.0f) << i;
    }
    auto plainSnake = BuildAs<LightSnake>(R"({"name": "LIGHT_SNAKE"})");
    ASSERT_NE(plainSnake, nullptr);
    EXPECT_EQ(plainSnake->mode, 0);
    EXPECT_EQ(plainSnake->controlPoints.size(), 10u);
    EXPECT_EQ(plainSnake->ringProfile.size(), 8u);
    // The keys that share the default of 1 are checked together. Those with another default follow
    // one by one.
    for (float value : {plainSnake->waveLength, plainSnake->waveMagnitude, plainSnake->spacing, plainSnake->speed,
                        plainSnake->brightness, plainSnake->Swirl, plainSnake->SpiralSpread,
                        plainSnake->SpiralDistance, plainSnake->SpiralSpeed, plainSnake->SpiralDownSpeed,
                        plainSnake->RingRadiusSpeed, plainSnake->randTime})
        EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(plainSnake->radius, 5.0f);
    EXPECT_EQ(plainSnake->RingRadius, 16.0f);
    EXPECT_EQ(plainSnake->randBottom, 0.0f);
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    struct Row {
        const char* json;
        // A pointer to a member lets one loop check a different field in each row. The loop uses
        // it without a test, so each row of the table has to name a field.
        float LightObject::*field;  // or null, checked by the lambda below
        float value;
        const char* logged;  // or null for nothing
    };
    // What matters is how a number is written, not its size: "radius": 8 is parsed as an integer
    // and reads as 0, 8.0 is a decimal and is taken, and 1e2 counts as a decimal too, because its
    // exponent makes the parser store a double. Text is a third case and keeps the default.
    const Row rows[] = {
        {R"({"name": "LIGHT_CUBE", "brightness": 2.5, "radius": 8.0})", &LightObject::brightness, 2.5f, nullptr},
        {R"({"name": "LIGHT_CUBE", "radius": 8})", &LightObject::radius, 0.0f,
         "A LIGHT_CUBE's \"radius\" is written without a decimal point; it reads as 0."},
        {R"({"name": "LIGHT_CUBE", "brightness": "high"})", &LightObject::brightness, 1.0f,
         "A LIGHT_CUBE's \"brightness\" is not a number; it stays 1."},
        {R"({"name": "LIGHT_SNAKE", "brightness": 2})", &LightObject::brightness, 0.0f,
         "A LIGHT_SNAKE's \"brightness\" is written without a decimal point; it reads as 0."},
        {R"({"name": "LIGHT_SNAKE", "radius": 1e2})", &LightObject::radius, 100.0f, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        const size_t before = log.Text().size();
        std::unique_ptr<Entity> built = BuildRecord(row.json);
        // Both light kinds derive from LightObject, so the loop needs only the base to reach the
        // fields that the rows name.
        auto* object = dynamic_cast<LightObject*>(built.get());
        ASSERT_NE(object, nullptr);
        EXPECT_FLOAT_EQ(object->*row.field, row.value);
        const std::string said = log.Text().substr(before);
        if (row.logged) {
            EXPECT_NE(said.find(row.logged), std::string::npos) << said;
        }
        else EXPECT_EQ(said, "");
    }

    auto cube = BuildAs<LightCube>(R"({"name": "LIGHT_CUBE", "mode": 1.9, "rotateY": 2})");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mode, 1);
    // The rate was written as 2, a whole number, and is therefore 0, while the mode of 1.9 beside
    // it is cut to 1. The two keys follow different rules in the same record.
    EXPECT_EQ(cube->rotateY, 0.0f);
    // The record mixes the three rules. "mode" takes any number and 3.7 is cut to 3.
    // "controlPointCount" wants a whole number, so 6.0 is turned down. "waveLength" takes 2 as it
    // is, unlike "spacing", which has to be written 2.0.
    auto snake = BuildAs<LightSnake>(R"({"name": "LIGHT_SNAKE", "mode": 3.7, "controlPointCount": 6.0,
        "sideCount": 5, "waveLength": 2, "waveMagnitude": 0.5, "spacing": 2.0, "SpiralDownSpeed": 0.25})");
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(snake->mode, 3);
    // The count of -1 is then raised to the smallest a snake can have, which is 2 points.
    EXPECT_EQ(snake->controlPoints.size(), 2u) << "a decimal count reads -1";
    EXPECT_NE(log.Text().find("\"controlPointCount\" is not a whole number"), std::string::npos) << log.Text();
    EXPECT_EQ(snake->ringProfile.size(), 5u);
    EXPECT_EQ(snake->waveLength, 2.0f) << "a number, whole or not";
    EXPECT_EQ(snake->waveMagnitude, 0.5f);
    EXPECT_EQ(snake->spacing, 2.0f);
    EXPECT_EQ(snake->SpiralDownSpeed, 0.25f);
    // The second point still lies 1 along x, the default spacing, although the field holds 2: the
    // points are placed while the snake is constructed, and the key is set on it afterwards.
    EXPECT_EQ(snake->controlPoints[1].x, 1.0f) << "laid out before the spacing arrived";
}

// Each light kind written back reads back as it was, its whole record.
TEST_F(DecorativeRecordsTest, LightKindsReadBackWhatTheyWrite) {
    auto cube = BuildAs<LightCube>(R"({"name": "LIGHT_CUBE", "mode": 1, "brightness": 1.5, "radius": 7.5,
        "rotateX": 0.25, "rotateY": 0.5, "rotateZ": -0.125, "color": [255, 120, 60], "position": [0, 4, -12],
        "scale": [2, 2, 2]})");
    ASSERT_NE(cube, nullptr);
    cube->Update(1.0f);  // the spin turns the cube; its rates are what is written
    // The update has turned the cube, and a turn is part of the transform that gets written.
    // Setting it back to zero leaves the pose of the record that was read, so that what is
    // compared is the rates and not a moment of the spin.
    cube->rotation = glm::vec3(0.0f);
    const std::string cubeText = WrittenRecord(*cube);
    auto cubeBack = BuildAs<LightCube>(cubeText);
    ASSERT_NE(cubeBack, nullptr) << cubeText;
    EXPECT_EQ(cubeBack->mode, 1);
    EXPECT_EQ(cubeBack->brightness, 1.5f);
    EXPECT_EQ(cubeBack->radius, 7.5f);
    EXPECT_EQ(cubeBack->rotateZ, -0.125f);
    EXPECT_EQ(cubeBack->scale, glm::vec3(2.0f));
    EXPECT_NEAR(cubeBack->material.color.g, 120.0f / 255.0f, 1e-6f);
    EXPECT_EQ(WrittenRecord(*cubeBack), cubeText);

    // The decimal-only keys are written with a decimal point, 2.0 and 9.0, since a plain 2 would
    // be read as 0. The mode and the two counts are whole numbers, as the counts require.
    auto snake = BuildAs<LightSnake>(R"({"name": "LIGHT_SNAKE", "mode": 6, "controlPointCount": 12,
        "sideCount": 6, "waveLength": 0.5, "waveMagnitude": 2.0, "spacing": 1.5, "speed": 0.75,
        "brightness": 2.0, "radius": 9.0, "randBottom": 0.25, "randTime": 2.0, "RingRadius": 6.0,
        "SpiralSpread": 0.5, "Swirl": 1.5, "SpiralDistance": 3.0, "SpiralSpeed": 0.2, "SpiralDownSpeed": 0.1,
        "RingRadiusSpeed": 0.3, "color": [255, 150, 60], "position": [8, 1, 6]})");
    ASSERT_NE(snake, nullptr);
    snake->Update(0.5f);
    // The snake has moved for half a second by now. That the copy, which has not moved at all,
    // writes the same text shows that the running state stays out of the record, and that the
    // writer keeps the decimal points the reader needs.
    const std::string snakeText = WrittenRecord(*snake);
    auto snakeBack = BuildAs<LightSnake>(snakeText);
    ASSERT_NE(snakeBack, nullptr) << snakeText;
    EXPECT_EQ(snakeBack->controlPoints.size(), 12u);
    EXPECT_EQ(snakeBack->ringProfile.size(), 6u);
    EXPECT_EQ(snakeBack->RingRadiusSpeed, 0.3f);
    EXPECT_EQ(snakeBack->randBottom, 0.25f);
    EXPECT_EQ(snakeBack->position, glm::vec3(8, 1, 6));
    EXPECT_EQ(WrittenRecord(*snakeBack), snakeText);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Damaged light records: no crash, no number that is none, the default or
// the clamp, and a line that says so.
TEST_F(DecorativeRecordsTest, DamagedLightRecordsAreLoggedAndBuilt) {
    // A null "logged" has a weaker meaning here than in the table above: the row's messages are
    // simply not checked, and the row is there to see that a mode of 1e20, far beyond an int, can
    // be built and run.
    const struct {
        const char* json;
        const char* logged;
    } rows[] = {
        {R"({"name": "LIGHT_SNAKE", "controlPointCount": 0, "sideCount": 1})", "is clamped to"},
        {R"({"name": "LIGHT_SNAKE", "controlPointCount": 1000000000, "sideCount": -3})", "is clamped to"},
        {R"({"name": "LIGHT_SNAKE", "sideCount": "eight"})", "\"sideCount\" is not a number; it stays 8."},
        {R"({"name": "LIGHT_SNAKE", "mode": 1, "SpiralDistance": 0.0})", "its spiral falls without wrapping"},
        {R"({"name": "LIGHT_SNAKE", "model": "cube"})", "draws the tube it builds"},
        {R"({"name": "LIGHT_SNAKE", "spacing": 1e300})", "beyond the range of a float"},
        {R"({"name": "LIGHT_CUBE", "mode": "spin"})", "\"mode\" is not a number; it stays 0."},
        {R"({"name": "LIGHT_CUBE", "mode": 1e20, "rotateY": 0.5})", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const size_t before = log.Text().size();
        std::unique_ptr<Entity> built = BuildRecord(row.json);
        auto* object = dynamic_cast<LightObject*>(built.get());
        ASSERT_NE(object, nullptr);
        const std::string said = log.Text().substr(before);
        if (row.logged) {
            EXPECT_NE(said.find(row.logged), std::string::npos) << said;
        }
        // A spiral distance of 0 or a clamped point count does its harm in the running animation,
        // so three long steps come before the lights and the mesh are looked at.
        for (int frame = 0; frame < 3; ++frame) object->Update(0.5f);
        for (PointLight* light : object->lights) {
            // One test serves for three numbers: a NaN or an infinity in any coordinate makes the
            // sum not finite.
            ASSERT_TRUE(std::isfinite(light->position.x + light->position.y + light->position.z));
            ASSERT_TRUE(std::isfinite(light->radius));
        }
        if (auto* snake = dynamic_cast<LightSnake*>(object)) {
            // The point count is held from 2 to 256, whether the file asked for 0 or for a
            // thousand million.
            EXPECT_GE(snake->controlPoints.size(), 2u);
            EXPECT_LE(snake->controlPoints.size(), 256u);
            // The tube is rebuilt around the control points, so a bad point would spread into its
            // vertices. They are what finally gets drawn.
            for (float v : snake->model->mesh->positions) ASSERT_TRUE(std::isfinite(v));
        }
    }
}

// @tubes-and-ribbons

// Each kind from its keys or its defaults, the tube's in its own order of
// arguments; counts are cut toward zero.
TEST_F(DecorativeRecordsTest, TubesRibbonsAndRoadsTakeTheirKeysOrTheirDefaults) {
    // Without a path there is nothing to follow, so the tube has no nodes, but it is still built
    // and can be given to the scene.
    auto tube = BuildAs<PathTube>(R"({"name": "PATHTUBE"})");
    ASSERT_NE(tube, nullptr);
    EXPECT_FLOAT_EQ(tube->speed, 1.0f);
    EXPECT_FLOAT_EQ(tube->radius, 1.0f);
    EXPECT_FLOAT_EQ(tube->spacing, 1.0f);
    EXPECT_EQ(tube->sidecount, 6);
    EXPECT_EQ(tube->controlPoints, 10);
    EXPECT_EQ(tube->path, "");
    EXPECT_TRUE(tube->nodes.empty());
    // Both counts are given as decimals and cut: 4.9 sides to 4 and 12.7 control points to 12.
    tube = BuildAs<PathTube>(R"({"name": "PATHTUBE", "path": "gamma_tube", "speed": 0.25, "radius": 2,
        "spacing": 0.05, "sidecount": 4.9, "controlPoints": 12.7})");
    ASSERT_NE(tube, nullptr);
    EXPECT_FLOAT_EQ(tube->speed, 0.25f);
    EXPECT_FLOAT_EQ(tube->radius, 2.0f);
    EXPECT_FLOAT_EQ(tube->spacing, 0.05f);
    EXPECT_EQ(tube->sidecount, 4);
    EXPECT_EQ(tube->controlPoints, 12);
    // At least two nodes are needed for a path to have a length, which the next line expects to be
    // above 0.
    EXPECT_GE(tube->nodes.size(), 2u) << "the shipped path is read";
    EXPECT_GT(tube->pathLength, 0.0f);

    const struct {
        const char* json;
        int segments;
        float length;
    } ribbons[] = {{R"({"name": "RAINBOWRIBBON"})", 20, 3.85f}, {R"({"name": "RAINBOWRIBBON", "segments": 3.9})", 3, 1.3f}};
    // The two rows fit a length of 0.85 plus 0.15 for each segment: 20 segments give 3.85, and
    // 3.9, cut to 3, gives 1.3. With only one row a wrong step could hide behind a wrong offset.
    for (const auto& r : ribbons) {
        auto ribbon = BuildAs<RainbowRibbon>(r.json);
        ASSERT_NE(ribbon, nullptr);
        EXPECT_EQ(ribbon->segments, r.segments);
        const std::vector<float>& p = ribbon->model->mesh->positions;
        float longest = 0.0f;
        // Positions are stored as x, y, z in turn, so steps of three visit the x values alone, and
        // the largest of them is the end of the strip.
        for (size_t k = 0; k < p.size(); k += 3) longest = std::max(longest, p[k]);
        EXPECT_NEAR(longest, r.length, 1e-5f) << r.json;
    }

    auto road = BuildAs<Road>(R"({"name": "ROAD"})");
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->speed, 1.0f);
    EXPECT_EQ(road->modelName, "road");
    road = BuildAs<Road>(R"({"name": "ROAD", "model": "road", "texture": "roadTexture", "speed": 0.5})");
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->speed, 0.5f);
    // Its own copy: the resource manager's mesh keeps its coordinates.
    ModelData* shared = ResourceManager::GetInstance()->GetModel("road");
    ASSERT_NE(shared, nullptr);
    // The road scrolls by changing texture coordinates, so it must not work on the mesh that the
    // resource manager hands to everyone else: any other object drawn with that model would scroll
    // along with it.
    EXPECT_NE(road->model, shared);
    // This is a copy of the values, taken before the update, so that it can show afterwards that
    // the shared mesh was not touched.
    const std::vector<float> loaded = shared->mesh->texCoords;
    road->Update(0.25f);
    EXPECT_EQ(shared->mesh->texCoords, loaded);
    // A quarter of a second at a speed of 0.5 moves the coordinates by 0.125. The shared mesh
    // gives the starting value.
    EXPECT_NEAR(road->GetScrolledCoordinates()[0], loaded[0] + 0.125f, 1e-5f);
}

// Written and read back through the factory, each comes back the same; the
// road keeps its speed, which running does not change.
TEST_F(DecorativeRecordsTest, TubesRibbonsAndRoadsReadBackWhatTheyWrite) {
    // The colour of the tube has four numbers because MissingOrChanged compares lists by length as
    // well.
    const char* const records[] = {
        R"({"name": "PATHTUBE", "speed": 0.25, "radius": 0.2, "spacing": 0.04, "sidecount": 8, "controlPoints": 24,
            "path": "gamma_tube", "color": [120, 255, 170, 255], "position": [0, 13, 1], "scale": [2, 2, 2]})",
        R"({"name": "RAINBOWRIBBON", "segments": 12, "position": [0, 10, 0], "rotation": [0, 1.5, 0]})",
        R"({"name": "ROAD", "speed": 0.75, "position": [0, 0.03, 0]})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        rapidjson::Document given;
        given.Parse(record);
        std::unique_ptr<Entity> first = BuildRecord(record);
        ASSERT_NE(first, nullptr);
        // The update comes before the writing, so a road that stored its scrolled state, or a tube
        // that stored how far it had run, would fail here.
        first->Update(0.5f);
        const std::string text = WrittenRecord(*first);
        rapidjson::Document written;
        written.Parse(text.c_str());
        ASSERT_TRUE(written.IsObject()) << text;
        // Two comparisons are needed. This one finds keys that were given and not written, and the
        // one below finds values that change between one reading and the next.
        EXPECT_EQ(MissingOrChanged(given, written), "") << text;
        std::unique_ptr<Entity> second = BuildRecord(text);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(WrittenRecord(*second), text);
    }
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

// Damaged records: no crash, no NaN vertex after a few frames, the default
// kept or the value held, and a log line.
TEST_F(DecorativeRecordsTest, DamagedTubeRibbonAndRoadRecordsAreLoggedAndStillWork) {
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "PATHTUBE", "path": "gamma_tube", "model": "centeredCube"})", "draws the tube it sweeps"},
        {R"({"name": "PATHTUBE", "path": "../paths/gamma_tube"})", "not a plain name"},
        {R"({"name": "PATHTUBE", "path": 5})", "\"path\" is no name"},
        {R"({"name": "PATHTUBE", "path": "no_such_path"})", "no_such_path"},
        {R"({"name": "PATHTUBE", "path": "gamma_tube", "sidecount": 1e300, "controlPoints": -5})", "\"sidecount\""},
        {R"({"name": "PATHTUBE", "path": "gamma_tube", "controlPoints": 1e12})", "held at 1024"},
        {R"({"name": "PATHTUBE", "path": "gamma_tube", "sidecount": 2.5})", "held at 3"},
        {R"({"name": "PATHTUBE", "path": "gamma_tube", "spacing": -0.5, "speed": "fast"})", "\"spacing\""},
        {R"({"name": "RAINBOWRIBBON", "segments": -3})", "held at 0"},
        {R"({"name": "RAINBOWRIBBON", "segments": 1e12, "model": "plane"})", "held at 4096"},
        {R"({"name": "RAINBOWRIBBON", "model": "plane"})", "draws the strip it builds"},
        {R"({"name": "ROAD", "speed": "fast"})", "\"speed\""},
        {R"({"name": "ROAD", "model": "no_such_model", "speed": 1e39})", "no_such_model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The capture is opened before the build and read after the updates, so it holds what this
        // row logged in either phase.
        LogCapture own;
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr);
        for (int frame = 0; frame < 3; ++frame) entity->Update(0.5f);
        EXPECT_TRUE(own.Contains(c.logged)) << own.Text();
        auto* drawn = dynamic_cast<Entity3D*>(entity.get());
        ASSERT_NE(drawn, nullptr);
        // A mesh is expected even where the record names a path or a model that does not exist, so
        // code that draws these kinds can count on having one.
        ASSERT_NE(drawn->model, nullptr);
        EXPECT_TRUE(drawn->ownsModelCopy) << "drawn from a mesh of its own";
        for (float v : drawn->model->mesh->positions) ASSERT_TRUE(std::isfinite(v));
        if (auto* road = dynamic_cast<Road*>(entity.get())) {
            // The bad speeds, text and 1e39, both leave 1. A model that is not found leaves the
            // road with its own default, and its name is put back to "road" as well, so that a
            // saved scene does not keep the wrong one.
            EXPECT_FLOAT_EQ(road->speed, 1.0f);
            EXPECT_EQ(road->modelName, "road");
        }
        if (auto* tube = dynamic_cast<PathTube*>(entity.get())) {
            // 2.5 sides are cut to 2 and then raised to 3, the fewest that enclose a tube. The
            // built count is what has to keep this limit.
            EXPECT_GE(tube->GetBuiltSidecount(), 3);
            EXPECT_LE(tube->GetBuiltControlPoints(), 1024);
            // The negative spacing of one row must not remain, as the tube would then be laid out
            // backwards along its path.
            EXPECT_GE(tube->spacing, 0.0f);
            EXPECT_FLOAT_EQ(tube->speed, 1.0f);
        }
    }
}

// @perturb-fog-fan

// The perturbed models, the fog box and the wall fan from their keys or
// their defaults, in the classes' own order of arguments; keys of the wrong
// form or out of reach keep a default or are held, said so.
TEST_F(DecorativeRecordsTest, PerturbedFogAndFanRecordsTakeTheirKeysOrTheirDefaults) {
    // Each row carries its own check as a function, because the kinds in this table have no fields
    // in common that one set of columns could hold.
    struct Row {
        const char* json;
        const char* logged;  // null: nothing
        std::function<void(Entity&)> check;
    };
    // The bending is in a base shared by both perturbed kinds, so this cast finds it in either and
    // gives null for the fog and the fan. The loop below uses that null to skip them.
    auto perturb = [](Entity& e) { return dynamic_cast<PerturbedModel*>(&e); };
    auto forcesAre = [&](float speed, float offset, float radius, float strength, int count) {
        // The returned function keeps copies of the arguments, which are gone once forcesAre has
        // returned; holding them by reference would leave it reading dead variables. An ASSERT
        // inside it ends only this function, and the loop then goes on with the same row.
        return [=](Entity& e) {
            PerturbedModel* p = perturb(e);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->speed, speed);
            EXPECT_EQ(p->globalOffset, offset);
            EXPECT_EQ(p->globalRadius, radius);
            EXPECT_EQ(p->globalStrength, strength);
            EXPECT_EQ(p->forceCount, count);
            // A refused count is kept as -1 in forceCount, but the list of forces is simply empty,
            // so the two sizes are compared with the count raised to 0.
            EXPECT_EQ(p->forces.size(), static_cast<size_t>(std::max(count, 0)));
        };
    };
    auto displaceIs = [](const char* texture, float magnitude, float uvScale, float scrollX, float scrollY,
                         glm::vec3 wavelength, float waveSpeed, float alpha) {
        // The texture name is held as a bare pointer. That is enough here because the rows pass
        // string literals, which last as long as the program.
        return [=](Entity& e) {
            auto* d = dynamic_cast<PerturbDisplaceEntity*>(&e);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->displaceTextureName, texture);
            ASSERT_NE(d->material.displaceTexture, nullptr);
            // The name in the key and the name of the loaded texture are both compared, so a
            // fallback texture standing in for a missing one would be noticed.
            EXPECT_EQ(d->material.displaceTexture->name, texture);
            EXPECT_EQ(d->displacementMagnitude, magnitude);
            EXPECT_EQ(d->uvScale, uvScale);
            EXPECT_EQ(d->scrollSpeedX, scrollX);
            EXPECT_EQ(d->scrollSpeedY, scrollY);
            EXPECT_EQ(d->wavelength, wavelength);
            EXPECT_EQ(d->waveamplitude, glm::vec3(1.0f));
            EXPECT_EQ(d->waveSpeed, waveSpeed);
            EXPECT_FLOAT_EQ(d->material.alpha, alpha);
            EXPECT_TRUE(d->usesScreenDisplacement);
        };
    };
    auto fogIs = [](glm::vec3 box, float density, float red) {
        return [=](Entity& e) {
            auto* fog = dynamic_cast<FogVolume*>(&e);
            ASSERT_NE(fog, nullptr);
            // For fog the "dimension" key is the entity's scale: both fields must hold the same
            // box, even when one of its sides is 0.
            EXPECT_EQ(fog->scale, box);
            EXPECT_EQ(fog->dimension, box);
            EXPECT_EQ(fog->density, density);
            EXPECT_FLOAT_EQ(fog->material.color.r, red);
            EXPECT_FLOAT_EQ(fog->material.color.a, 1.0f);
            // The alpha of the material stays at 0.35 whatever colour the record gives, while the
            // alpha of the colour itself is 1.
            EXPECT_FLOAT_EQ(fog->material.alpha, 0.35f);
            ASSERT_NE(fog->model, nullptr);
            EXPECT_EQ(fog->model->mesh->indices.size(), 30u);
        };
    };
    auto fanHas = [](size_t parts) {
        return [=](Entity& e) {
            auto* fan = dynamic_cast<WallFan*>(&e);
            ASSERT_NE(fan, nullptr);
            EXPECT_EQ(fan->children.size(), parts);
            // One part means blades alone and three means the whole fan, so the switch can be
            // worked out from the number of parts.
            EXPECT_EQ(fan->bladesOnly, parts == 1);
        };
    };
    // The long number in the "globalStrength" row is 1e30 as a float holds it, printed out in
    // full; the nearest float is slightly above the round value. In the PERTURBDISPLACEENTITY row
    // with keys, "scrollSpeedX" stands alone, so the other scroll speed is expected to be 0 and
    // not the default of 1.
    const Row rows[] = {
        {R"({"name": "PERTURBENTITY", "model": "sphere"})", nullptr, forcesAre(1, 1, 1, 1, 1)},
        {R"({"name": "PERTURBENTITY", "model": "sphere", "speed": 0.5, "globalOffset": 2, "globalRadius": 3,
            "globalStrength": 0.25, "forceCount": 4})", nullptr, forcesAre(0.5f, 2, 3, 0.25f, 4)},
        // A count written with a decimal point is no whole number: no forces.
        {R"({"name": "PERTURBENTITY", "model": "sphere", "forceCount": 2.0})",
         "A PERTURBENTITY's \"forceCount\" is not a whole number from 0; it makes no forces.",
         forcesAre(1, 1, 1, 1, -1)},
        {R"({"name": "PERTURBENTITY", "model": "sphere", "forceCount": 5000})", "is outside 0 to 256; it makes 256",
         [](Entity& e) { EXPECT_EQ(dynamic_cast<PerturbedModel*>(&e)->forces.size(), 256u); }},
        {R"({"name": "PERTURBENTITY", "model": "sphere", "globalStrength": 1e30, "speed": "fast"})",
         "\"globalStrength\" 1000000015047466219876688855040 is held at 1000000.", forcesAre(1, 1, 1, 1.0e6f, 1)},
        {R"({"name": "PERTURBENTITY"})", "A PERTURBENTITY has no \"model\"; it has nothing to bend.",
         forcesAre(1, 1, 1, 1, 1)},
        {R"({"name": "PERTURBDISPLACEENTITY", "model": "sphere"})", nullptr,
         displaceIs("waterColumn_displace", 18.0f, 60.0f, 1.0f, 1.0f, glm::vec3(1.0f), 1.0f, 1.0f)},
        {R"({"name": "PERTURBDISPLACEENTITY", "model": "sphere", "scrollSpeedX": 0.01, "uvScale": 0,
            "displaceMagnitude": 9, "displaceTexture": "warp_displace", "wavelength": [1, 2, 3], "waveSpeed": 2,
            "alpha": 0.5, "forceCount": 2})",
         "A PERTURBDISPLACEENTITY's \"uvScale\" is 0; it stays 60.",
         displaceIs("warp_displace", 9.0f, 60.0f, 0.01f, 0.0f, glm::vec3(1, 2, 3), 2.0f, 0.5f)},
        {R"({"name": "FOGVOLUME"})", nullptr, fogIs(glm::vec3(10.0f), 1.0f, 1.0f)},
        {R"({"name": "FOGVOLUME", "dimension": [4, 2, 6], "density": 0.5, "color": [0, 0, 0]})", nullptr,
         fogIs(glm::vec3(4, 2, 6), 0.5f, 0.0f)},
        {R"({"name": "FOGVOLUME", "dimension": [4, 0, 6]})", "\"dimension\" has a side of 0 or less",
         fogIs(glm::vec3(4, 0, 6), 1.0f, 1.0f)},
        // It owns its box: a model named for it is refused.
        {R"({"name": "FOGVOLUME", "model": "sphere"})", "A FOGVOLUME draws its own box; the model \"sphere\"",
         fogIs(glm::vec3(10.0f), 1.0f, 1.0f)},
        {R"({"name": "WALL_FAN"})", nullptr, fanHas(3)},
        {R"({"name": "WALL_FAN", "bladesOnly": true})", nullptr, fanHas(1)},
        {R"({"name": "WALL_FAN", "bladesOnly": false})", nullptr, fanHas(3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        const std::size_t before = log.Text().size();
        std::unique_ptr<Entity> entity = BuildRecord(r.json);
        ASSERT_NE(entity, nullptr);
        r.check(*entity);
        // Only what the build logged is compared. The updates below, one of them with a bad frame
        // time, may log without failing the row.
        const std::string said = log.Text().substr(before);
        if (r.logged) EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        // Built from any of them, it runs: with no model, a flat box or a
        // frame time that is no number, nothing becomes other than a number.
        for (float dt : {0.1f, std::nanf(""), 0.1f}) entity->Update(dt);
        // The three steps before this put a NaN between two good frame times, so a bad value that
        // got into the running state would still be there after the last of them. The row without
        // a model has no mesh, hence the test before the normals.
        if (PerturbedModel* p = perturb(*entity)) {
            for (float v : p->deformedPositions) ASSERT_TRUE(std::isfinite(v));
            if (p->model && p->model->mesh) {
                for (float v : p->model->mesh->normals) ASSERT_TRUE(std::isfinite(v));
            }
        }
        if (auto* fog = dynamic_cast<FogVolume*>(entity.get())) {
            // The texture offset of the fog builds up from frame to frame, so a single NaN taken
            // into it would stay for good.
            EXPECT_TRUE(std::isfinite(fog->textureOffset.x));
        }
    }
}

// A flattened scale (the shared "scale" key with a 0) builds, runs and
// writes back without a crash or a value that is no number.
TEST_F(DecorativeRecordsTest, PerturbedFogAndFanTakeAFlatScale) {
    // One record text serves for four kinds, so each of them is also given a model. The fog
    // refuses it with a message, which is why the log is not checked in this test.
    for (const char* tag : {"PERTURBENTITY", "PERTURBDISPLACEENTITY", "FOGVOLUME", "WALL_FAN"}) {
        SCOPED_TRACE(tag);
        std::unique_ptr<Entity> entity =
            BuildRecord(std::string(R"({"name": ")") + tag + R"(", "model": "sphere", "scale": [0, 1, 1]})");
        ASSERT_NE(entity, nullptr);
        // A scale of 0 on x has no inverse, so any step from world space back to the model's own
        // space, such as turning normals, has a division by 0 to avoid.
        entity->Update(0.1f);
        const std::string text = WrittenRecord(*entity);
        // Searching the text finds a bad number wherever it was written, without a list of the
        // fields.
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_NE(BuildRecord(text), nullptr);
    }
}

// Written and read back, each comes back as it was: the same record again
// and the same values.
TEST_F(DecorativeRecordsTest, PerturbedFogAndFanWriteWhatTheyRead) {
    // The checks after the loop take their records from this list by index, so a new record
    // belongs at the end.
    const char* records[] = {
        R"({"name": "PERTURBENTITY", "model": "sphere", "texture": "blank_texture", "color": [210, 240, 255],
            "forceCount": 3, "speed": 0.5, "globalRadius": 2.0, "globalStrength": 0.75, "globalOffset": 1.5,
            "fogEnabled": false, "position": [0, 2, 8], "scale": [2, 2, 2]})",
        R"({"name": "PERTURBDISPLACEENTITY", "model": "sphere", "displaceTexture": "warp_displace", "alpha": 0.5,
            "displaceMagnitude": 12, "uvScale": 30, "scrollSpeedX": 0.01, "scrollSpeedY": 0.02, "waveSpeed": 2,
            "wavelength": [1, 2, 3], "waveamplitude": [0.5, 0.5, 0.25], "breathing": true,
            "breathingMultiplier": 0.5, "forceCount": 2, "globalRadius": 3, "position": [5, 1.2, 5]})",
        R"({"name": "FOGVOLUME", "density": 0.5, "dimension": [14, 3, 8], "color": [200, 210, 220],
            "position": [-8, -29, -6]})",
        R"({"name": "WALL_FAN", "bladesOnly": true, "color": [170, 175, 180], "position": [-8, -6, -1]})",
    };
    for (const char* json : records) {
        SCOPED_TRACE(json);
        std::unique_ptr<Entity> entity = BuildRecord(json);
        ASSERT_NE(entity, nullptr);
        entity->Update(0.25f);  // running changes nothing that is written
        const std::string text = WrittenRecord(*entity);
        std::unique_ptr<Entity> back = BuildRecord(text);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTypeName(), entity->GetTypeName());
        EXPECT_EQ(WrittenRecord(*back), text);
        rapidjson::Document written;
        written.Parse(text.c_str());
        ASSERT_FALSE(written.HasParseError()) << text;
        // Every key once.
        std::vector<std::string> keys;
        for (auto& member : written.GetObject()) keys.push_back(member.name.GetString());
        std::sort(keys.begin(), keys.end());
        // Sorting brings equal keys next to each other, so adjacent_find sees any that is written
        // twice. The parser keeps both members of such a pair, and a kind that writes a key its
        // base has already written would be caught here.
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << text;
    }

    auto perturb = BuildAs<PerturbEntity>(records[0]);
    ASSERT_NE(perturb, nullptr);
    auto perturbBack = BuildAs<PerturbEntity>(WrittenRecord(*perturb));
    ASSERT_NE(perturbBack, nullptr);
    EXPECT_EQ(perturbBack->forceCount, 3);
    EXPECT_EQ(perturbBack->globalOffset, 1.5f);
    EXPECT_EQ(perturbBack->wantedModelName, "sphere");
    // Equal pointers mean that the second object found the same loaded texture by the name in the
    // record and did not load another.
    EXPECT_EQ(perturbBack->material.diffuseTexture, perturb->material.diffuseTexture);
    EXPECT_FALSE(perturbBack->fogEnabled);

    auto displace = BuildAs<PerturbDisplaceEntity>(records[1]);
    ASSERT_NE(displace, nullptr);
    auto displaceBack = BuildAs<PerturbDisplaceEntity>(WrittenRecord(*displace));
    ASSERT_NE(displaceBack, nullptr);
    EXPECT_EQ(displaceBack->displaceTextureName, "warp_displace");
    EXPECT_FLOAT_EQ(displaceBack->material.alpha, 0.5f);
    EXPECT_EQ(displaceBack->waveamplitude, glm::vec3(0.5f, 0.5f, 0.25f));
    // The "breathing" key of the record ends up as the material's waveEnabled, so the two names
    // belong together when either is changed.
    EXPECT_TRUE(displaceBack->material.waveEnabled);
    EXPECT_EQ(displaceBack->scrollSpeedY, 0.02f);

    // The fog's edited scale comes back as its size.
    auto fog = BuildAs<FogVolume>(records[2]);
    ASSERT_NE(fog, nullptr);
    // The scale is changed as an editor might do it, to half the 14 by 3 by 8 of the record. If
    // the writer used the size that was first read, the edit would be lost on saving.
    fog->scale = glm::vec3(7.0f, 1.5f, 4.0f);
    auto fogBack = BuildAs<FogVolume>(WrittenRecord(*fog));
    ASSERT_NE(fogBack, nullptr);
    EXPECT_EQ(fogBack->scale, glm::vec3(7.0f, 1.5f, 4.0f));
    EXPECT_NEAR(fogBack->material.color.g, 210.0f / 255.0f, 1e-6f);

    auto fan = BuildAs<WallFan>(records[3]);
    ASSERT_NE(fan, nullptr);
    auto fanBack = BuildAs<WallFan>(WrittenRecord(*fan));
    ASSERT_NE(fanBack, nullptr);
    EXPECT_TRUE(fanBack->bladesOnly);
    EXPECT_NEAR(fanBack->material.color.r, 170.0f / 255.0f, 1e-6f);
}

// @twinkles-and-rings

// The ring's base scale and screen switch, the volume's nine keys: each
// from the file or its default, a value that is no number left at the
// default and said so; a negative base scale reaches the ring, which
// refuses to draw and says so.
TEST_F(DecorativeRecordsTest, TwinkleVolumesAndHorizonRingsTakeTheirKeysOrDefaults) {
    // A base scale of -1.5 is kept and reported, where text and 1e300 fall back to 1: the first is
    // a usable number that only gives rings that cannot be drawn, while the others give no number
    // at all. A whole 2 is accepted here, unlike in the light kinds.
    const struct {
        const char* json;
        float baseScale;
        bool ortho;
        const char* logged;
    } rings[] = {
        {R"({"name": "HORIZON_RING"})", 1.0f, false, nullptr},
        {R"({"name": "HORIZON_RING", "ortho": true, "baseScale": 0.5})", 0.5f, true, nullptr},
        {R"({"name": "HORIZON_RING", "baseScale": 2})", 2.0f, false, nullptr},
        {R"({"name": "HORIZON_RING", "baseScale": "big"})", 1.0f, false, "\"baseScale\" is not a number"},
        {R"({"name": "HORIZON_RING", "baseScale": 1e300})", 1.0f, false, "beyond the range of a float"},
        {R"({"name": "HORIZON_RING", "baseScale": -1.5})", -1.5f, false, "base scale is -1.5, which gives rings"},
    };
    for (const auto& r : rings) {
        SCOPED_TRACE(r.json);
        const size_t before = log.Text().size();
        auto ring = BuildAs<HorizonRing>(r.json);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->GetBaseScale(), r.baseScale);
        EXPECT_EQ(ring->IsOrthographic(), r.ortho);
        const std::string said = log.Text().substr(before);
        if (r.logged) EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
    }

    // The mark is set once for the two sound volumes that follow. Their silence is checked
    // together, before the damaged one is built.
    const size_t before = log.Text().size();
    auto plain = BuildAs<TwinkleVolume>(R"({"name": "TWINKLE_VOLUME"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->width, 1.0f);
    EXPECT_EQ(plain->height, 1.0f);
    EXPECT_EQ(plain->depth, 1.0f);
    EXPECT_EQ(plain->density, 1.0f);
    EXPECT_EQ(plain->alpha, 1.0f);
    EXPECT_EQ(plain->twinkleScale, 1.0f);
    EXPECT_FALSE(plain->falloff);
    EXPECT_EQ(plain->moveMagnitude, 0.5f);
    EXPECT_EQ(plain->moveSpeed, 1.0f);
    EXPECT_EQ(plain->TwinkleCount(), 0u) << "the objects reader makes the twinkles";
    // Sizes are accepted both whole and with a fraction when read, 40 as well as 20.5. The values
    // differ from the defaults, so a key that was passed over would show.
    auto full = BuildAs<TwinkleVolume>(R"({"name": "TWINKLE_VOLUME", "width": 40, "height": 20.5, "depth": 3,
        "density": 0.02, "alpha": 0.5, "twinkleScale": 0.25, "falloff": true, "moveMagnitude": 2,
        "moveSpeed": 0.125, "position": [0, 8, 0]})");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->height, 20.5f);
    EXPECT_EQ(full->density, 0.02f);
    EXPECT_EQ(full->twinkleScale, 0.25f);
    EXPECT_TRUE(full->falloff);
    EXPECT_EQ(full->moveMagnitude, 2.0f);
    EXPECT_EQ(full->moveSpeed, 0.125f);
    EXPECT_EQ(full->position, glm::vec3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ(log.Text().substr(before), "");
    // Two kinds of damage in one record: text for the width and a density beyond a float. Each
    // must fall back to 1 without disturbing the other.
    auto damaged = BuildAs<TwinkleVolume>(R"({"name": "TWINKLE_VOLUME", "width": "wide", "density": 1e300})");
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->width, 1.0f);
    EXPECT_EQ(damaged->density, 1.0f);
    EXPECT_TRUE(log.Contains("A TWINKLE_VOLUME's \"width\" is not a number; it stays 1.")) << log.Text();
}

// Written and read back, each comes back the same: the ring its switch,
// base scale and place; the volume its sizes as whole numbers, the rest as
// they were. Neither writes material keys.
TEST_F(DecorativeRecordsTest, TwinkleVolumesAndHorizonRingsWriteWhatTheyRead) {
    auto ring = BuildAs<HorizonRing>(
        R"({"name": "HORIZON_RING", "ortho": true, "baseScale": 0.75, "position": [1, 2, 3], "rotation": [0, 1, 0]})");
    ASSERT_NE(ring, nullptr);
    const std::string ringText = WrittenRecord(*ring);
    EXPECT_EQ(ringText.find("\"color\""), std::string::npos) << ringText;
    // The order of the keys is fixed and checked. If "ortho" were missing, find would return the
    // largest possible position and the comparison would fail, so this also shows that the key is
    // there.
    EXPECT_LT(ringText.find("\"ortho\""), ringText.find("\"baseScale\"")) << ringText;
    auto ringBack = BuildAs<HorizonRing>(ringText);
    ASSERT_NE(ringBack, nullptr);
    EXPECT_TRUE(ringBack->IsOrthographic());
    EXPECT_EQ(ringBack->GetBaseScale(), 0.75f);
    EXPECT_EQ(ringBack->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(ringBack->rotation, glm::vec3(0, 1, 0));
    EXPECT_EQ(WrittenRecord(*ringBack), ringText);

    auto volume = BuildAs<TwinkleVolume>(R"({"name": "TWINKLE_VOLUME", "width": 4.7, "height": 2, "depth": 3,
        "density": 0.5, "alpha": 0.35, "twinkleScale": 0.05, "falloff": true, "moveMagnitude": 1,
        "moveSpeed": 0.25, "position": [0, 1, 2], "scale": [2, 2, 2], "color": [10, 20, 30]})");
    ASSERT_NE(volume, nullptr);
    // The twinkles are made before the record is taken, while the copy further down gets none. As
    // both must write the same text, the twinkles themselves cannot be part of the record.
    volume->Generate();
    const std::string text = WrittenRecord(*volume);
    // The comma is part of the search, so that 4.7 written in full would not pass for a 4.
    EXPECT_NE(text.find("\"width\": 4,"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"color\""), std::string::npos) << text;
    // Each key must come before the next one in this list. Loading does not need the order, but
    // the whole-text comparisons and anyone comparing saved scenes do.
    const char* order[] = {"\"name\"", "\"width\"", "\"height\"", "\"depth\"", "\"density\"", "\"alpha\"",
                           "\"twinkleScale\"", "\"falloff\"", "\"moveMagnitude\"", "\"moveSpeed\"", "\"position\""};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        EXPECT_LT(text.find(order[i - 1]), text.find(order[i])) << order[i] << "\n" << text;
    auto back = BuildAs<TwinkleVolume>(text);
    ASSERT_NE(back, nullptr);
    // The width loses its fraction in the first writing, 4.7 to 4, and is stable from then on. The
    // comparison is therefore between the two written texts and not with the record above.
    EXPECT_EQ(back->width, 4.0f);
    EXPECT_EQ(back->height, 2.0f);
    EXPECT_EQ(back->depth, 3.0f);
    EXPECT_EQ(back->density, 0.5f);
    EXPECT_EQ(back->alpha, 0.35f);
    EXPECT_EQ(back->twinkleScale, 0.05f);
    EXPECT_TRUE(back->falloff);
    EXPECT_EQ(back->moveMagnitude, 1.0f);
    EXPECT_EQ(back->moveSpeed, 0.25f);
    EXPECT_EQ(back->position, glm::vec3(0, 1, 2));
    EXPECT_EQ(back->scale, glm::vec3(2.0f));
    EXPECT_EQ(WrittenRecord(*back), text);
}

// @swirls-and-props

// The swirl scale comes from a "scale" number, else 1 / the x of a "scale"
// array (which also scales the entity), else 1; a size that cannot be used
// stays 1, said so. The cliff's speed and the slideshow's picture are kept
// or set by the file; a model given to the slideshow is refused.
TEST_F(DecorativeRecordsTest, SwirlsCliffsAndSlidesTakeTheirKeys) {
    // One key sets two different things. A plain 3 makes the chunks three times as large and
    // leaves the entity's scale at 1. A list of 2, 2, 2 scales the entity and gives a swirl scale
    // of 1 / 2 = 0.5, and the 4, 4, 4 of the next kind gives 0.25. An x of 0 has no inverse, so
    // the swirl scale stays 1 while the entity keeps its flat side.
    struct Row {
        const char* json;
        float swirlScale;
        glm::vec3 scale;
        const char* logged;
    };
    const Row rows[] = {
        {R"({"name": "ROCKSWIRL", "scale": 3})", 3.0f, glm::vec3(1.0f), nullptr},
        {R"({"name": "ROCKSWIRL", "scale": [2, 2, 2]})", 0.5f, glm::vec3(2.0f), nullptr},
        {R"({"name": "ROCKSWIRL"})", 1.0f, glm::vec3(1.0f), nullptr},
        {R"({"name": "ALPHASWIRL", "scale": [4, 4, 4]})", 0.25f, glm::vec3(4.0f), nullptr},
        {R"({"name": "ALPHASWIRL", "scale": 1.5})", 1.5f, glm::vec3(1.0f), nullptr},
        {R"({"name": "ROCKSWIRL", "scale": [0, 1, 1]})", 1.0f, glm::vec3(0.0f, 1.0f, 1.0f),
         "A ROCKSWIRL's \"scale\" x 0 gives its chunks no size; they stay 1."},
        {R"({"name": "ALPHASWIRL", "scale": "big"})", 1.0f, glm::vec3(1.0f),
         "A ALPHASWIRL's \"scale\" is not a number; it stays 1."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        const size_t before = log.Text().size();
        std::unique_ptr<Entity> entity = BuildRecord(r.json);
        ASSERT_NE(entity, nullptr);
        auto* swirl3D = static_cast<Entity3D*>(entity.get());
        float swirlScale = 0.0f;
        if (auto* rock = dynamic_cast<RockSwirl*>(entity.get())) swirlScale = rock->swirlScale;
        else if (auto* alpha = dynamic_cast<AlphaSwirl*>(entity.get())) swirlScale = alpha->swirlScale;
        else FAIL() << "not a swirl";
        EXPECT_FLOAT_EQ(swirlScale, r.swirlScale);
        EXPECT_EQ(swirl3D->scale, r.scale);
        ASSERT_EQ(swirl3D->children.size(), 6u);
        const float chunkX = static_cast<Entity3D*>(swirl3D->children[0])->scale.x;
        // The size of a chunk is random, so the test gives a range: from half to one and a half
        // times the swirl scale, the upper end left out. For a swirl scale of 0.5 that is from
        // 0.25 up to 0.75.
        EXPECT_GE(chunkX, 0.5f * r.swirlScale);
        EXPECT_LT(chunkX, 1.5f * r.swirlScale);
        // The bad frame time comes first, so the good one after it would carry forward any damage
        // it had done to the positions.
        swirl3D->Update(std::nanf(""));
        swirl3D->Update(0.5f);
        for (Entity* chunk : swirl3D->children)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_TRUE(std::isfinite(static_cast<Entity3D*>(chunk)->position[axis]));
        const std::string said = log.Text().substr(before);
        if (r.logged) EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
    }

    auto cliff = BuildAs<SpinCliff>(R"({"name": "SPINCLIFF"})");
    ASSERT_NE(cliff, nullptr);
    EXPECT_EQ(cliff->speed, 1.0f);
    // The cliff's default scale is not 1 in each direction, so a record without "scale" has a
    // visible effect on its size.
    EXPECT_EQ(cliff->scale, glm::vec3(0.25f, 0.125f, 0.25f));
    cliff = BuildAs<SpinCliff>(R"({"name": "SPINCLIFF", "speed": 0, "scale": [2.5, 3, 2.5]})");
    ASSERT_NE(cliff, nullptr);
    EXPECT_EQ(cliff->speed, 0.0f);
    cliff->Update(1.0f);
    // A speed of 0 has to hold the cliff still. If 0 were taken for a missing key, the default of
    // 1 would have turned it during this second.
    EXPECT_EQ(cliff->rotation.y, 0.0f);
    EXPECT_EQ(cliff->scale, glm::vec3(2.5f, 3.0f, 2.5f));
    cliff = BuildAs<SpinCliff>(R"({"name": "SPINCLIFF", "speed": "fast"})");
    ASSERT_NE(cliff, nullptr);
    EXPECT_EQ(cliff->speed, 1.0f);
    EXPECT_NE(log.Text().find("A SPINCLIFF's \"speed\" is not a number; it stays 1."), std::string::npos);

    // ReleaseQuad is called on the class and not on one slide. It runs before the first slide is
    // built, so that the test does not start with a quad left from elsewhere.
    SlideshowPlane::ReleaseQuad();
    auto slide = BuildAs<SlideshowPlane>(
        R"({"name": "SLIDESHOWPLANE", "model": "plane", "texture": "orientation_countdown1",
            "position": [0, 14, -70]})");
    ASSERT_NE(slide, nullptr);
    ASSERT_NE(slide->material.diffuseTexture, nullptr);
    EXPECT_NE(slide->model->name, "plane");
    EXPECT_NE(log.Text().find("A SLIDESHOWPLANE draws its own quad"), std::string::npos) << log.Text();
    // The scale is checked after an update, not straight after the build, since the slide takes
    // its size from its picture while running.
    slide->Update(0.016f);
    EXPECT_EQ(slide->scale, glm::vec3(4.0f, 4.0f, 1.0f));  // a 64 x 64 card
    // The slide is destroyed before the quad is released, so that none is left holding a model
    // that is gone.
    slide.reset();
    SlideshowPlane::ReleaseQuad();
}

// Each written record reads back as the object it was written from, and
// writing changes nothing: a swirl's one "scale" is its swirl scale or the
// entity's (never both), the cliff keeps a speed of 0, the slide its
// picture.
TEST_F(DecorativeRecordsTest, SwirlsCliffsAndSlidesWriteWhatTheyRead) {
    const std::vector<const char*> swirls = {
        R"({"name": "ROCKSWIRL", "scale": 3, "color": [120, 110, 100], "position": [0, 2, 0]})",
        R"({"name": "ROCKSWIRL", "scale": [2, 2, 2], "position": [0, 2, 0], "rotation": [0, 1, 0]})",
        R"({"name": "ALPHASWIRL", "scale": [1.5, 1.5, 1.5], "position": [0, 3, -5]})",
        R"({"name": "ALPHASWIRL", "scale": 0.75})",
    };
    // The second cast is used without a test, so the records above may name only the two swirl
    // kinds.
    const auto swirlScaleOf = [](Entity* entity) {
        if (auto* rock = dynamic_cast<RockSwirl*>(entity)) return rock->swirlScale;
        return dynamic_cast<AlphaSwirl*>(entity)->swirlScale;
    };
    for (const char* json : swirls) {
        SCOPED_TRACE(json);
        std::unique_ptr<Entity> swirl = BuildRecord(json);
        ASSERT_NE(swirl, nullptr);
        auto* swirl3D = static_cast<Entity3D*>(swirl.get());
        // The scale is noted before writing and compared after it. WrittenRecord takes an entity
        // that may be changed, so a writer that put another value in "scale" for the moment and
        // did not restore it would be noticed here.
        const glm::vec3 scale = swirl3D->scale;
        const std::string text = WrittenRecord(*swirl);
        EXPECT_EQ(swirl3D->scale, scale);
        // The first and the last place where the key is found must be the same, so it stands in
        // the record at most once. Twice would leave it to the reader which of the two meanings
        // wins.
        EXPECT_EQ(text.find("\"scale\""), text.rfind("\"scale\"")) << text;
        std::unique_ptr<Entity> back = BuildRecord(text);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTypeName(), swirl->GetTypeName());
        EXPECT_FLOAT_EQ(swirlScaleOf(back.get()), swirlScaleOf(swirl.get()));
        auto* back3D = static_cast<Entity3D*>(back.get());
        EXPECT_EQ(back3D->scale, scale);
        EXPECT_EQ(back3D->position, swirl3D->position);
        EXPECT_EQ(back3D->rotation, swirl3D->rotation);
        EXPECT_EQ(back->material.color.r, swirl->material.color.r);
        EXPECT_EQ(back->material.color.g, swirl->material.color.g);
        EXPECT_EQ(WrittenRecord(*back), text);
    }
    EXPECT_EQ(log.Text(), "");

    // The speed of 0 has to be written out. If it were left out as nothing worth saying, the cliff
    // would be read back with the default speed of 1 and start to turn.
    auto cliff = BuildAs<SpinCliff>(R"({"name": "SPINCLIFF", "speed": 0, "position": [3, 0, 4], "scale": [2, 2, 2]})");
    ASSERT_NE(cliff, nullptr);
    const std::string cliffText = WrittenRecord(*cliff);
    auto cliffBack = BuildAs<SpinCliff>(cliffText);
    ASSERT_NE(cliffBack, nullptr);
    EXPECT_EQ(cliffBack->speed, 0.0f);
    EXPECT_EQ(cliffBack->position, glm::vec3(3, 0, 4));
    EXPECT_EQ(cliffBack->scale, glm::vec3(2.0f));
    EXPECT_EQ(WrittenRecord(*cliffBack), cliffText);

    SlideshowPlane::ReleaseQuad();
    auto slide = BuildAs<SlideshowPlane>(
        R"({"name": "SLIDESHOWPLANE", "texture": "orientation_countdown2", "position": [-8, 14, -70]})");
    ASSERT_NE(slide, nullptr);
    const std::string slideText = WrittenRecord(*slide);
    auto slideBack = BuildAs<SlideshowPlane>(slideText);
    ASSERT_NE(slideBack, nullptr);
    ASSERT_NE(slideBack->material.diffuseTexture, nullptr);
    // The picture is compared by name, as this is what the record can hold of it.
    EXPECT_EQ(slideBack->material.diffuseTexture->name, "orientation_countdown2");
    EXPECT_EQ(slideBack->position, glm::vec3(-8, 14, -70));
    EXPECT_EQ(WrittenRecord(*slideBack), slideText);
    // Both slides have to go before the quad is released, the one that was read back as well as
    // the first.
    slide.reset();
    slideBack.reset();
    SlideshowPlane::ReleaseQuad();
}

// The proto gem's record (read with the home room's kinds) comes back with
// its turning rates, look and place.
TEST_F(DecorativeRecordsTest, TheProtoGemWritesWhatItRead) {
    auto gem = BuildAs<ProtoGem>(R"({"name": "PROTOGEM", "rotateRate": [0.2, 0.5, 0.1], "position": [0, 40.95, 0],
        "scale": [1.6, 1.6, 1.6], "color": [200, 205, 215]})");
    ASSERT_NE(gem, nullptr);
    // The gem turns for a second before it is written, and the copy must have the same rotation:
    // here the pose reached is saved along with the rates. Place and rotation are therefore
    // compared with the living gem and not with the numbers in the record.
    gem->Update(1.0f);
    const std::string text = WrittenRecord(*gem);
    auto back = BuildAs<ProtoGem>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rotateRate, glm::vec3(0.2f, 0.5f, 0.1f));
    EXPECT_EQ(back->position, gem->position);
    EXPECT_EQ(back->scale, glm::vec3(1.6f));
    EXPECT_EQ(back->rotation, gem->rotation);
    EXPECT_NEAR(back->material.color.b, 215.0f / 255.0f, 1e-6f);
    EXPECT_EQ(WrittenRecord(*back), text);
}

// @elevator-and-frame

// The elevator's keys, each when present, with their defaults; the frame's
// "spread" whether there or not (0 without). A value that is no number
// keeps the default, said with the key; a speed past a million units a
// second is held there. The ride starts standing and eases toward "speed".
TEST_F(DecorativeRecordsTest, ElevatorAndFrameRecords) {
    // The speed column is checked against two fields, the speed aimed at and the ride's own, while
    // the current speed must be 0 in each row. The message column also requires the name of the
    // kind in the same text, so a general complaint would not do.
    struct Ride {
        const char* json;  // null: "speed" NaN through the bag
        float speed, upper, lower, pipeSpread, pipeFreq, timeout;
        const char* logged;
    };
    // A speed of -1e9 is held at -1e6, so the limit keeps the direction of travel. In the row with
    // the damaged speed the time-out of 3 must still be taken: one bad key does not spoil the
    // rest.
    const Ride rides[] = {
        {R"({"name": "ELEVATORBACKGROUND"})", 1.0f, 1.0f, -1.0f, 1.0f, 0.01f, 0.01f, nullptr},
        {R"({"name": "ELEVATORBACKGROUND", "speed": -12.0, "upper": 10.8, "lower": 0.6, "pipeSpread": 0.4,
             "pipeFreq": 0.15, "timeout": 10})",
         -12.0f, 10.8f, 0.6f, 0.4f, 0.15f, 10.0f, nullptr},
        {R"({"name": "ELEVATORBACKGROUND", "speed": "fast", "timeout": 3})", 1.0f, 1.0f, -1.0f, 1.0f, 0.01f, 3.0f,
         "\"speed\""},
        {R"({"name": "ELEVATORBACKGROUND", "speed": -1e9})", -1.0e6f, 1.0f, -1.0f, 1.0f, 0.01f, 0.01f, "is held at"},
        // A list the reader does not know is no key at all.
        {R"({"name": "ELEVATORBACKGROUND", "pipeFreq": [1, 2]})", 1.0f, 1.0f, -1.0f, 1.0f, 0.01f, 0.01f, nullptr},
        {nullptr, 1.0f, 1.0f, -1.0f, 1.0f, 0.01f, 0.01f, "\"speed\""},
    };
    for (const Ride& r : rides) {
        SCOPED_TRACE(r.json ? r.json : "NaN");
        const std::size_t before = log.Text().size();
        std::unique_ptr<ElevatorBackground> ride;
        if (r.json) {
            ride = BuildAs<ElevatorBackground>(r.json);
        } else {
            EntityProperties bag;
            bag.SetString("name", "ELEVATORBACKGROUND");
            bag.SetFloat("speed", std::nanf(""));
            ride.reset(dynamic_cast<ElevatorBackground*>(CreateEntity(bag, SceneElement{"objects", 0})));
        }
        ASSERT_NE(ride, nullptr);
        EXPECT_FLOAT_EQ(ride->targetSpeed, r.speed);
        EXPECT_FLOAT_EQ(ride->rideSpeed, r.speed);
        EXPECT_FLOAT_EQ(ride->speed, 0.0f);
        EXPECT_FLOAT_EQ(ride->upper, r.upper);
        EXPECT_FLOAT_EQ(ride->lower, r.lower);
        EXPECT_FLOAT_EQ(ride->pipeSpread, r.pipeSpread);
        EXPECT_FLOAT_EQ(ride->pipeFreq, r.pipeFreq);
        EXPECT_FLOAT_EQ(ride->timeout, r.timeout);
        // A new ride is already spawning and has a door ready before the first update.
        EXPECT_TRUE(ride->spawning);
        EXPECT_NE(ride->freeFirstDoor, nullptr);
        const std::string said = log.Text().substr(before);
        if (r.logged) {
            EXPECT_NE(said.find(r.logged), std::string::npos) << said;
            EXPECT_NE(said.find("ELEVATORBACKGROUND"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }

    // A spread given as a whole 3 is taken as it is, with no need for a decimal point.
    const struct {
        const char* json;
        float spread;
        bool logged;
    } frames[] = {{R"({"name": "EMITTER_FRAME"})", 0.0f, false},
                  {R"({"name": "EMITTER_FRAME", "spread": 40.0})", 40.0f, false},
                  {R"({"name": "EMITTER_FRAME", "spread": 3})", 3.0f, false},
                  {R"({"name": "EMITTER_FRAME", "spread": "wide"})", 0.0f, true}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.json);
        const std::size_t before = log.Text().size();
        std::unique_ptr<EmitterFrame> frame = BuildAs<EmitterFrame>(f.json);
        ASSERT_NE(frame, nullptr);
        EXPECT_FLOAT_EQ(frame->spread, f.spread);
        // The frame is not linked to anything by its record, so code that follows linkedState has
        // to expect null.
        EXPECT_EQ(frame->linkedState, nullptr);
        // The comparison works both ways, as for the debris: the damaged spread must be named in
        // the log and the sound ones must not be.
        EXPECT_EQ(log.Text().substr(before).find("EMITTER_FRAME") != std::string::npos, f.logged) << log.Text();
    }
}

// Written and read back, each comes back the same: the elevator the ride's
// speed it was given, not the one it has eased to (nor 0 after the
// time-out), its limits and place, and no material; the frame its spread
// and place.
TEST_F(DecorativeRecordsTest, ElevatorAndFrameWriteWhatTheyRead) {
    std::unique_ptr<ElevatorBackground> ride = BuildAs<ElevatorBackground>(
        R"({"name": "ELEVATORBACKGROUND", "speed": -12.0, "upper": 10.8, "lower": 0.6, "pipeSpread": 0.4,
            "pipeFreq": 0.15, "timeout": 2.5, "color": [200, 10, 10], "position": [-8, -30, -1.5],
            "rotation": [0, 3.1415927, 0]})");
    ASSERT_NE(ride, nullptr);
    // Forty steps of a quarter second make ten seconds, well past the time-out of 2.5, so the ride
    // has stopped spawning when the record is taken.
    for (int frame = 0; frame < 40; ++frame) ride->Update(0.25f);
    ASSERT_FALSE(ride->spawning);
    // This makes the next check worth something: if the current speed still happened to be -12, a
    // writer that saved it in place of the given one would pass unnoticed.
    ASSERT_NE(ride->speed, -12.0f);
    const std::string text = WrittenRecord(*ride);
    EXPECT_NE(text.find("\"speed\": -12.0,"), std::string::npos) << text;
    // The record gave a colour and the elevator drops it on writing, so it is expected in neither
    // of the two texts.
    EXPECT_EQ(text.find("\"color\""), std::string::npos) << text;
    std::unique_ptr<ElevatorBackground> back = BuildAs<ElevatorBackground>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(WrittenRecord(*back), text);
    EXPECT_FLOAT_EQ(back->targetSpeed, -12.0f);
    EXPECT_FLOAT_EQ(back->upper, 10.8f);
    EXPECT_FLOAT_EQ(back->lower, 0.6f);
    EXPECT_FLOAT_EQ(back->pipeSpread, 0.4f);
    EXPECT_FLOAT_EQ(back->pipeFreq, 0.15f);
    EXPECT_FLOAT_EQ(back->timeout, 2.5f);
    EXPECT_EQ(back->position, glm::vec3(-8.0f, -30.0f, -1.5f));
    EXPECT_NEAR(back->rotation.y, 3.1415927f, 1e-6f);

    std::unique_ptr<EmitterFrame> frame =
        BuildAs<EmitterFrame>(R"({"name": "EMITTER_FRAME", "spread": 40.0, "position": [0, -600, 0]})");
    ASSERT_NE(frame, nullptr);
    frame->Update(0.25f);
    const std::string frameText = WrittenRecord(*frame);
    std::unique_ptr<EmitterFrame> frameBack = BuildAs<EmitterFrame>(frameText);
    ASSERT_NE(frameBack, nullptr);
    // The frame has run for a quarter of a second and its copy has not, so equal texts show that
    // running leaves nothing behind in the record.
    EXPECT_EQ(WrittenRecord(*frameBack), frameText);
    EXPECT_FLOAT_EQ(frameBack->spread, 40.0f);
    EXPECT_EQ(frameBack->position, glm::vec3(0.0f, -600.0f, 0.0f));
}

}  // namespace
