// The scene records of the generated decoration: each kind from its keys
// and defaults, damaged keys taken in its stride, and written back to what
// reads the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/BannerDisplay.h"
#include "effects/FactoryPlume.h"
#include "effects/BetaWeb.h"
#include "effects/BlueColony.h"
#include "effects/BlueDistributor.h"
#include "effects/MetaballPlane.h"
#include "effects/MorphColony.h"
#include "effects/MorphCube.h"
#include "effects/NoiseScreen.h"
#include "effects/NoiseSky.h"
#include "effects/NoiseTube.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/RotatingDebris.h"
#include "effects/RotatingSpiralSection.h"
#include "effects/ScanDisplaceObject.h"
#include "effects/ScanObject.h"
#include "effects/SpiralPulsar.h"
#include "effects/SpiralTopSection.h"
#include "render/Shader.h"
#include "world/EntityProperties.h"
#include "world/WorldTestSupport.h"

namespace {

class DecorativeRecordsTest : public RecordedWorldTest {
protected:
    template <class Kind>
    std::unique_ptr<Kind> BuildAs(const std::string& json) { return BuildRecordAs<Kind>(json); }
};

// The record a kind writes of itself.
std::string WrittenRecord(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

// Every key of the web and the colonies from the file or its default, in
// the order the constructors take them (the distributor's own: area first,
// model and texture last, which also reach the distributor itself).
TEST_F(DecorativeRecordsTest, WebsAndColoniesTakeTheirKeysOrTheirDefaults) {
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
    EXPECT_GT(web->nodes.size(), 50u);

    auto colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY"})");
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->dimension, glm::vec3(0.0f));
    EXPECT_EQ(colony->baseRadius, 1.0f);
    EXPECT_EQ(colony->speed, 1.0f);
    EXPECT_EQ(colony->speedB, 1.0f);
    EXPECT_EQ(colony->wavelength, 1.0f);
    EXPECT_EQ(colony->pointModelName, "cube");
    colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY", "dimension": [10, 4, 10], "density": 0.5,
        "speed": 2, "wavelength": 0.5, "pointModelName": "lightCube"})");
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->wavelengthB, 0.5f);
    EXPECT_EQ(colony->pointModelName, "lightCube");
    EXPECT_TRUE(colony->children.empty());

    auto distributor = BuildAs<BlueDistributor>(R"({"name": "BLUE_DISTRIBUTOR"})");
    ASSERT_NE(distributor, nullptr);
    EXPECT_EQ(distributor->dimension, glm::vec2(0.0f));
    EXPECT_EQ(distributor->baseScale, 1.0f);
    EXPECT_TRUE(distributor->spawns.empty());
    distributor = BuildAs<BlueDistributor>(R"({"name": "BLUE_DISTRIBUTOR", "dimension": [30, 20, 0],
        "density": 0.5, "baseRadius": 1.5, "model": "lightCube", "texture": "blank_texture"})");
    ASSERT_NE(distributor, nullptr);
    EXPECT_EQ(distributor->dimension, glm::vec2(30.0f, 20.0f));
    EXPECT_EQ(distributor->model, "lightCube");
    EXPECT_EQ(distributor->texture, "blank_texture");
    EXPECT_EQ(distributor->wantedModelName, "lightCube");
    ASSERT_FALSE(distributor->spawns.empty());
    EXPECT_EQ(distributor->spawns[0]->material.diffuseTexture, distributor->material.diffuseTexture);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Each kind written back reads back the same; the distributor, a tool,
// comes back as the plain object it was written as.
TEST_F(DecorativeRecordsTest, WebsAndColoniesReadBackWhatTheyWrite) {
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
    EXPECT_EQ(again->links, web->links);
    doc.Parse(written.c_str());
    EXPECT_TRUE(doc["minConnections"].IsInt());
    EXPECT_FALSE(doc.HasMember("scale"));

    auto colony = BuildAs<BlueColony>(R"({"name": "BLUE_COLONY", "dimension": [10, 4, 10], "density": 0.5,
        "baseRadius": 2, "radiusRange": 0.5, "baseScale": 1.5, "speed": 2, "wavelength": 0.5,
        "pointModelName": "lightCube", "position": [0, 2, 12]})");
    ASSERT_NE(colony, nullptr);
    const std::string colonyRecord = WrittenRecord(*colony);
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
    EXPECT_EQ(distributor->GetTypeName(), "BLUE_DISTRIBUTOR");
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
        const size_t from = log.Text().size();
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr) << c.json;
        for (int frame = 0; frame < 2; ++frame) entity->Update(0.016f);
        if (auto* web = dynamic_cast<BetaWeb*>(entity.get())) {
            EXPECT_GE(web->maxConnections, 0) << c.json;
            EXPECT_LE(web->maxConnections, BetaWeb::kMaxLinksPerNode) << c.json;
            EXPECT_TRUE(std::isfinite(web->baseRadius)) << c.json;
        }
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
    }
    // No number at all (a file cannot write one; code can): the defaults.
    for (const char* tag : {"BETAWEB", "BLUE_COLONY", "BLUE_DISTRIBUTOR"}) {
        EntityProperties bag;
        bag.SetString("name", tag);
        for (const char* key : {"density", "baseRadius", "radiusRange", "baseScale", "dimensionX", "dimensionY"})
            bag.SetFloat(key, std::nanf(""));
        std::unique_ptr<Entity> entity(CreateEntity(bag, SceneElement{"objects", 0}));
        ASSERT_NE(entity, nullptr) << tag;
        entity->Update(0.016f);
        EXPECT_TRUE(log.Contains(std::string("A ") + tag + "'s \"baseRadius\" is not a number; it stays 1."))
            << log.Text();
    }
}

// The colony's keys or their defaults; a vector "dimension" arrives as its
// component keys and leaves 8; the curve comes from the exact upper-case
// name, whose text is kept as read. The metaball plane reads nothing.
TEST_F(DecorativeRecordsTest, MorphColonyAndMetaballPlaneTakeTheirKeysOrTheirDefaults) {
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
        EXPECT_EQ(colony->GetDimension(), r.dimension);
        EXPECT_EQ(colony->children.size(), r.cubes);
        EXPECT_EQ(colony->GetSpacing(), r.spacing);
        EXPECT_EQ(colony->transitionTime, r.transitionTime);
        EXPECT_EQ(colony->cubeTransitionDuration, r.cubeDuration);
        EXPECT_EQ(colony->GetCubeCurve(), r.curve);
        EXPECT_EQ(colony->GetCubeTweenName(), r.tween);
        auto* cube = dynamic_cast<MorphCube*>(colony->children.front());
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetCurve(), r.curve);
        EXPECT_EQ(cube->transitionDuration, r.cubeDuration);
    }
    auto plane = BuildAs<MetaballPlane>(R"({"name": "METABALL_PLANE", "width": 64, "height": 32})");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetWidth(), 128);
    EXPECT_EQ(plane->GetHeight(), 128);
}

// Written and read back, each writes the same again: the colony its keys,
// the kept tween text, its material and transform; the plane its tag and
// the transform its update imposes.
TEST_F(DecorativeRecordsTest, MorphColonyAndMetaballPlaneReadBackWhatTheyWrite) {
    auto colony = BuildAs<MorphColony>(
        R"({"name": "MORPH_COLONY", "dimension": 3, "spacing": 1.5, "transitionTime": 0.75,
            "cubeTransitionDuration": 0.5, "cubeTween": "SINE", "color": [255, 128, 0], "position": [0, 4, 20]})");
    ASSERT_NE(colony, nullptr);
    const std::string written = WrittenRecord(*colony);
    for (const char* key : {"\"MORPH_COLONY\"", "\"dimension\": 3", "\"spacing\": 1.5", "\"transitionTime\": 0.75",
                            "\"cubeTransitionDuration\": 0.5", "\"cubeTween\": \"SINE\"", "\"color\"", "\"position\""})
        EXPECT_NE(written.find(key), std::string::npos) << key << "\n" << written;
    auto again = BuildAs<MorphColony>(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->children.size(), 26u);
    EXPECT_EQ(again->GetCubeCurve(), 1);
    EXPECT_EQ(WrittenRecord(*again), written);
    auto bare = BuildAs<MorphColony>(R"({"name": "MORPH_COLONY", "dimension": 1})");
    EXPECT_NE(WrittenRecord(*bare).find("\"cubeTween\": \"\""), std::string::npos) << "an absent name is written empty";

    auto plane = BuildAs<MetaballPlane>(R"({"name": "METABALL_PLANE", "position": [0, 0.2, -8]})");
    ASSERT_NE(plane, nullptr);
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
        for (int frame = 0; frame < 3; ++frame) colony->Update(0.5f);
        EXPECT_GE(colony->GetTimer(), 0.0f);
        EXPECT_TRUE(std::isfinite(colony->GetHalfExtent()));
        EXPECT_NE(log.Text().find(r.logged, from), std::string::npos) << log.Text().substr(from);
    }
}

// What a scan or noise kind writes of itself, parsed.
rapidjson::Document ScanNoiseRecord(Entity& entity) {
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
    if (a.IsNumber() && b.IsNumber()) return std::fabs(a.GetDouble() - b.GetDouble()) < 1e-6;
    if (a.IsArray() && b.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!SameJsonValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}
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
        EXPECT_EQ(scan->scanPosition, 0.0f);
    }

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
    EXPECT_FLOAT_EQ(scrolled->scrollSpeedY, 0.0f);
    EXPECT_FLOAT_EQ(scrolled->material.alpha, 0.5f);
    EXPECT_EQ(scrolled->wavelength, glm::vec3(1.0f, 2.0f, 3.0f));

    auto screen = BuildAs<NoiseScreen>(R"({"name": "NOISE_SCREEN"})");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->noiseScale, 1.0f);
    EXPECT_FLOAT_EQ(screen->seedTime, 1.0f);
    EXPECT_FLOAT_EQ(screen->seedTimer, 1.0f);
    auto sky = BuildAs<NoiseSky>(R"({"name": "NOISE_SKY", "noiseSpeed": 0.25})");
    ASSERT_NE(sky, nullptr);
    EXPECT_FLOAT_EQ(sky->noiseScale, 3.0f);
    EXPECT_FLOAT_EQ(sky->noiseSpeed, 0.25f);
    EXPECT_FLOAT_EQ(sky->seedTimer, 1.0f) << "the first seed comes after 1 s whatever the speed";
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
        ASSERT_FALSE(given.HasParseError()) << record;
        std::unique_ptr<Entity> first = BuildRecord(record);
        ASSERT_NE(first, nullptr) << record;
        first->Update(0.25f);  // running changes nothing a record keeps
        const rapidjson::Document written = ScanNoiseRecord(*first);
        ASSERT_TRUE(written.IsObject()) << record;
        EXPECT_EQ(MissingOrChanged(given, written), "") << record;

        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> out(text);
        written.Accept(out);
        std::unique_ptr<Entity> second = BuildRecord(text.GetString());
        ASSERT_NE(second, nullptr) << text.GetString();
        EXPECT_EQ(MissingOrChanged(written, ScanNoiseRecord(*second)), "") << text.GetString();
    }
    // Three colour bytes come back as four.
    auto scan = BuildAs<ScanObject>(R"({"name": "SCANOBJECT", "scanColor": [128, 64, 255]})");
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
        LogCapture own;
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr) << c.json;
        for (int frame = 0; frame < 3; ++frame) entity->Update(0.5f);
        const rapidjson::Document written = ScanNoiseRecord(*entity);
        EXPECT_TRUE(written.IsObject()) << c.json;
        EXPECT_TRUE(own.Contains(c.logged)) << c.json << "\n" << own.Text();
        if (auto* scan = dynamic_cast<ScanObject*>(entity.get())) {
            EXPECT_TRUE(std::isfinite(scan->speed) && std::isfinite(scan->scanPosition)) << c.json;
            EXPECT_EQ(scan->direction, glm::vec3(0, 1, 0)) << c.json;
            for (const auto& byte : written["scanColor"].GetArray()) {
                EXPECT_GE(byte.GetInt(), 0) << c.json;
                EXPECT_LE(byte.GetInt(), 255) << c.json;
            }
        }
        if (auto* displace = dynamic_cast<ScanDisplaceObject*>(entity.get())) {
            EXPECT_FLOAT_EQ(displace->uvScale, 60.0f) << c.json;
            EXPECT_FLOAT_EQ(displace->waveSpeed, 1.0f) << c.json;
            EXPECT_EQ(displace->wavelength, glm::vec3(1.0f)) << c.json;
            for (float coordinate : displace->GetScrolledCoordinates()) ASSERT_TRUE(std::isfinite(coordinate));
        }
        if (auto* tube = dynamic_cast<NoiseTube*>(entity.get())) {
            EXPECT_GE(tube->GetBuiltSidecount(), 2) << c.json;
            EXPECT_LE(tube->GetBuiltSidecount(), 1024) << c.json;
            EXPECT_GE(tube->GetBuiltSegments(), 2) << c.json;
            EXPECT_LE(tube->GetBuiltSegments(), 1024) << c.json;
            EXPECT_FLOAT_EQ(tube->radius, 1.0f) << c.json;
            EXPECT_TRUE(std::isfinite(tube->scroll)) << c.json;
        }
    }
}

// The tower's kinds read no key of their own but the debris' "speed"; a
// lone pulsar carries a point light. Each writes a record that reads back
// to the same object and the same text.
TEST_F(DecorativeRecordsTest, SpiralTowerRecordsBuildTheirKindsAndReadBackWhatTheyWrite) {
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
        std::unique_ptr<Entity> again = BuildRecord(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetTypeName(), row.tag);
        EXPECT_EQ(WrittenRecord(*again), written);
    }
    EXPECT_NE(BuildAs<RotatingSpiralSection>(rows[0].json), nullptr);
    EXPECT_EQ(BuildAs<PulsarSpiralSection>(rows[1].json)->scale, glm::vec3(2.0f));
    auto pulsar = BuildAs<SpiralPulsar>(R"({"name": "SPIRAL_PULSAR"})");
    ASSERT_NE(pulsar, nullptr);
    EXPECT_NE(pulsar->pointLight, nullptr);
    EXPECT_EQ(pulsar->spotLight, nullptr);
    EXPECT_NE(BuildAs<SpiralTopSection>(rows[3].json), nullptr);
    auto debris = BuildAs<RotatingDebris>(rows[4].json);
    ASSERT_NE(debris, nullptr);
    EXPECT_FLOAT_EQ(debris->speed, 0.3f);
    EXPECT_NEAR(debris->material.color.g, 84.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(debris->position.y, -600.0f);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// The debris' "speed": 1.0 without it (null is no value, and a list reads
// as a vector group of other names) or when it is no number, held within a
// thousand radians a second; a damaged value is logged.
TEST_F(DecorativeRecordsTest, DamagedDebrisSpeedsAreLoggedAndBuilt) {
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
        const size_t before = log.Messages().size();
        const std::string json = row.speed ? std::string(R"({"name": "ROTATINGDEBRIS", "speed": )") + row.speed + "}"
                                           : std::string(R"({"name": "ROTATINGDEBRIS"})");
        auto debris = BuildAs<RotatingDebris>(json);
        ASSERT_NE(debris, nullptr);
        EXPECT_FLOAT_EQ(debris->speed, row.expected);
        const std::vector<std::string> messages = log.Messages();
        const bool logged =
            std::any_of(messages.begin() + static_cast<long>(before), messages.end(),
                        [](const std::string& m) { return m.find("ROTATINGDEBRIS") != std::string::npos; });
        EXPECT_EQ(logged, row.logged) << log.Text();
        debris->Update(0.5f);
        EXPECT_TRUE(std::isfinite(debris->rotation.y));
    }
}

// A plume's one key is where its clock starts, kept for writing back; the
// banner reads none. A start that is no number stays 0, said so; one too
// large to run keeps only its phase.
TEST_F(DecorativeRecordsTest, PlumeAndBannerRecords) {
    struct Row {
        const char* json;  // null: the bag below, with a NaN
        float offset;
        const char* logged;
    };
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
        EXPECT_FLOAT_EQ(plume->time, r.offset);
        const std::string said = log.Text().substr(before);
        if (r.logged) EXPECT_NE(said.find(r.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        plume->Update(0.5f);
        for (int p = 0; p < 12; ++p) ASSERT_TRUE(std::isfinite(plume->Points()[p].x));
    }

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
    const std::string plumeText = written(*plume);
    EXPECT_EQ(plumeText.find("\"color\""), std::string::npos) << plumeText;
    EXPECT_EQ(plumeText.find("\"unlit\""), std::string::npos) << plumeText;
    std::unique_ptr<FactoryPlume> plumeBack = BuildAs<FactoryPlume>(plumeText);
    ASSERT_NE(plumeBack, nullptr);
    EXPECT_FLOAT_EQ(plumeBack->startOffset, 0.165f);
    EXPECT_FLOAT_EQ(plumeBack->time, 0.165f);
    EXPECT_EQ(plumeBack->position, glm::vec3(-40, -260, 0));

    std::unique_ptr<BannerDisplay> banner = BuildAs<BannerDisplay>(
        R"({"name": "BANNER_DISPLAY", "color": [80, 84, 92], "position": [-20, -4, -1],
            "scale": [0.45, 0.45, 0.45], "rotation": [0, 3.1415927, 0]})");
    ASSERT_NE(banner, nullptr);
    const std::string bannerText = written(*banner);
    std::unique_ptr<BannerDisplay> bannerBack = BuildAs<BannerDisplay>(bannerText);
    ASSERT_NE(bannerBack, nullptr);
    EXPECT_EQ(written(*bannerBack), bannerText);
    EXPECT_NEAR(bannerBack->material.color.g, 84.0f / 255.0f, 1e-6f);
    EXPECT_EQ(bannerBack->position, glm::vec3(-20, -4, -1));
    EXPECT_EQ(bannerBack->scale, glm::vec3(0.45f));
    EXPECT_NEAR(bannerBack->rotation.y, 3.1415927f, 1e-6f);
}

}  // namespace
