// The scene records of the nature kinds: a cloth from its keys and
// defaults, and the damaged keys it takes in its stride.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <string>

#include "nature/Bird.h"
#include "nature/BirdFlock.h"
#include "nature/Cloth.h"
#include "nature/Flag.h"
#include "nature/LowPolyWater.h"
#include "nature/RiverSurface.h"
#include "nature/WaterColumn.h"
#include "nature/WaterSurface.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "nature/Rope.h"
#include "nature/Spiderweb.h"
#include "nature/Vine.h"
#include "nature/Wire.h"
#include "nature/RopeTestSupport.h"
#include "nature/Windsock.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

// Builds cloths, ropes, wires, flags, water, birds and vines from JSON records and checks their
// defaults, the keys they take, and what becomes of damaged values. The usual path is a record
// into Build or BuildAs, then the object's fields, then the log, and for several kinds a frame or
// more of Update to show that the repaired values can be run. Other tests write the object with
// WriteJSON and build it again from that text. The inherited log is never emptied between rows, so
// the tables note its size before a build and search from there. The inherited gl recorder is
// emptied by Take, which is how a frame's own calls are told from those made while building.
class NatureRecordsTest : public RecordedWorldTest {
protected:
    // Shorthand for the plain cloth tests; the other kinds go through BuildAs. In both cases the
    // caller owns the result.
    std::unique_ptr<Cloth> Build(const std::string& json) { return BuildRecordAs<Cloth>(json); }
    template <class Kind>
    std::unique_ptr<Kind> BuildAs(const std::string& json) { return BuildRecordAs<Kind>(json); }
};

// Each key read when present, a side cut to a whole number, then the grid
// is made; the shared keys follow.
TEST_F(NatureRecordsTest, AClothTakesItsKeysOrItsDefaults) {
    // The bare tag shows the defaults. The grid has one particle per point, 9 * 5 = 45, and 8 * 4
    // = 32 cells between them with two triangles each: 32 * 6 = 192 indices.
    auto cloth = Build(R"({"name": "CLOTH"})");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->width, 9u);
    EXPECT_EQ(cloth->height, 5u);
    EXPECT_FLOAT_EQ(cloth->swayMagnitude, 0.005f);
    EXPECT_FLOAT_EQ(cloth->swayTurnSpeed, 0.001f);
    EXPECT_FLOAT_EQ(cloth->gravityMagnitude, 0.1f);
    EXPECT_EQ(cloth->particles.size(), 45u);
    ASSERT_NE(cloth->model, nullptr);
    EXPECT_EQ(cloth->model->mesh->indices.size(), 192u);

    // The fraction is dropped, not rounded: 12.7 gives 12. The height keeps its default, so the
    // grid has 12 * 5 = 60 particles.
    cloth = Build(R"({"name": "CLOTH", "width": 12.7})");
    EXPECT_EQ(cloth->width, 12u);
    EXPECT_EQ(cloth->height, 5u);
    EXPECT_EQ(cloth->particles.size(), 60u);

    cloth = Build(R"({"name": "CLOTH", "width": 4, "height": 3, "swayMagnitude": 0.5, "swayTurnSpeed": 2,
                      "gravityMagnitude": 0.25, "color": [255, 0, 0], "position": [1, 2, 3]})");
    EXPECT_EQ(cloth->width, 4u);
    EXPECT_EQ(cloth->height, 3u);
    EXPECT_FLOAT_EQ(cloth->swayMagnitude, 0.5f);
    EXPECT_FLOAT_EQ(cloth->swayTurnSpeed, 2.0f);
    EXPECT_FLOAT_EQ(cloth->gravityMagnitude, 0.25f);
    // The colour names three channels, so the alpha that the record leaves out must come to 1.
    EXPECT_EQ(cloth->material.color.g, 0.0f);
    EXPECT_EQ(cloth->material.color.a, 1.0f);
    EXPECT_EQ(cloth->position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Sides outside 2 .. 256 are brought within, keys of the wrong kind keep
// their defaults, each logged; a missing texture is the shared keys' to
// report. The cloth is always built.
TEST_F(NatureRecordsTest, DamagedClothKeysAreLoggedAndTheClothStillBuilt) {
    // Each row damages a single key, so the side that is not named must show its default of 9 or
    // 5. That also shows that one bad key does not upset the others.
    const struct {
        const char* json;
        unsigned width, height;
        const char* logged;
    } cases[] = {
        {R"({"name": "CLOTH", "width": 0})", 2, 5, "A CLOTH's \"width\" 0 is outside 2 to 256; it is made 2."},
        {R"({"name": "CLOTH", "height": 1})", 9, 2, "A CLOTH's \"height\" 1 is outside 2 to 256; it is made 2."},
        {R"({"name": "CLOTH", "width": -3})", 2, 5, "A CLOTH's \"width\" -3 is outside 2 to 256; it is made 2."},
        {R"({"name": "CLOTH", "width": 1.9})", 2, 5, "A CLOTH's \"width\" 1.9 is outside 2 to 256; it is made 2."},
        {R"({"name": "CLOTH", "height": 1e9})", 9, 256,
         "A CLOTH's \"height\" 1000000000 is outside 2 to 256; it is made 256."},
        {R"({"name": "CLOTH", "width": 1e30})", 256, 5, "is outside 2 to 256; it is made 256."},
        {R"({"name": "CLOTH", "width": "wide"})", 9, 5, "A CLOTH's \"width\" is not a number; it stays 9."},
        {R"({"name": "CLOTH", "height": true})", 9, 5, "A CLOTH's \"height\" is not a number; it stays 5."},
        {R"({"name": "CLOTH", "swayMagnitude": "strong"})", 9, 5,
         "A CLOTH's \"swayMagnitude\" is not a number; it stays 0.005."},
        {R"({"name": "CLOTH", "swayTurnSpeed": false})", 9, 5,
         "A CLOTH's \"swayTurnSpeed\" is not a number; it stays 0.001."},
        {R"({"name": "CLOTH", "gravityMagnitude": "heavy"})", 9, 5,
         "A CLOTH's \"gravityMagnitude\" is not a number; it stays 0.1."},
        {R"({"name": "CLOTH", "texture": "no_such_texture"})", 9, 5, "\"no_such_texture\", which was not found"},
    };
    // Every row is built, measured and run for a frame, so the repaired grids are also stepped at
    // the extremes, with a side of 2 and a side of 256.
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto cloth = Build(c.json);
        ASSERT_NE(cloth, nullptr) << c.json;
        EXPECT_EQ(cloth->width, c.width) << c.json;
        EXPECT_EQ(cloth->height, c.height) << c.json;
        // The product is made in size_t and compared with the particles, so the grid must have
        // been made from the corrected sides and not from those in the record.
        EXPECT_EQ(cloth->particles.size(), size_t(c.width) * c.height) << c.json;
        // The messages quote the value as the file gave it, before it is cut or capped: 1.9 is
        // reported as 1.9 although the side becomes 2. For 1e30 the row leaves the number out and
        // looks for the end of the sentence.
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        cloth->Update(0.016f);
    }
    // The temporary cloth lives until the end of the whole expression, so reading its field here
    // is valid. The value is checked as well as the message, because the table above compares only
    // sides.
    EXPECT_FLOAT_EQ(Build(R"({"name": "CLOTH", "swayMagnitude": "strong"})")->swayMagnitude, 0.005f);
}

// A file that names a model for its cloth shows that model, and the net's
// frames never write into it: the resource is shared.
TEST_F(NatureRecordsTest, AModelNamedForAClothIsNotWrittenInto) {
    auto cloth = Build(R"({"name": "CLOTH", "model": "cube"})");
    ASSERT_NE(cloth, nullptr);
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    ASSERT_NE(cube, nullptr);
    // Compares pointers: the cloth must show the very model that the resource manager hands out,
    // which is why writing into it would change it for its other users.
    EXPECT_EQ(cloth->model, cube);
    // A copy, not a reference. A reference would change along with the mesh and the comparison
    // after the frame would prove nothing.
    const std::vector<float> kept = cube->mesh->positions;
    // Throws away the calls recorded while the cloth was built, so that the next Take returns
    // those of the frame alone.
    gl.Take();
    cloth->Update(0.016f);
    // rfind with position 0 tests whether the call begins with the text. No buffer upload may
    // happen in the frame, since an upload would be the sign of the net's points going into the
    // shared mesh.
    for (const std::string& call : gl.Take()) EXPECT_EQ(call.rfind("BufferData(", 0), std::string::npos) << call;
    EXPECT_EQ(cube->mesh->positions, kept);
    // Destroying the cloth must leave the named model alone. It belongs to the resource manager,
    // which has to hand it out with its mesh still in place.
    cloth.reset();
    EXPECT_NE(ResourceManager::GetInstance()->GetModel("cube")->mesh, nullptr);
}

// A rope reads every key as it stands (no anchors: both ends free); the
// z limit only when present; the position stays at the start.
TEST_F(NatureRecordsTest, ARopeTakesItsKeysAsTheyStand) {
    auto rope = BuildAs<Rope>(R"({"name": "ROPE", "length": 10, "connectionLength": 0.25, "start": [1, 2, 3],
        "end": [1, -8, 3], "thickness": 0.1, "gravityMagnitude": 0.5, "color": [255, 0, 0]})");
    ASSERT_NE(rope, nullptr);
    // The number of particles is the length divided by the spacing: 10 / 0.25 = 40.
    EXPECT_EQ(rope->particles.size(), 40u);
    EXPECT_FALSE(rope->startAnchor);
    EXPECT_FALSE(rope->particles[0]->pinnedX);
    EXPECT_FALSE(rope->useZLimit);
    EXPECT_EQ(rope->paramColor.r, 1.0f);
    EXPECT_EQ(rope->position, glm::vec3(1, 2, 3));
    // A rope without "start", "end" or anchors is still built, and the z limit takes effect
    // together with its switch.
    auto limited = BuildAs<Rope>(R"({"name": "ROPE", "length": 2, "connectionLength": 1, "useZLimit": true,
        "zMin": -1, "zMax": 1})");
    ASSERT_NE(limited, nullptr);
    EXPECT_TRUE(limited->useZLimit);
    EXPECT_EQ(limited->zMin, -1.0f);
}

// A wire's keys are read when present, over its own defaults.
TEST_F(NatureRecordsTest, AWireTakesItsKeysOrItsDefaults) {
    auto wire = BuildAs<Wire>(R"({"name": "WIRE"})");
    ASSERT_NE(wire, nullptr);
    // The defaults make 30 particles, and both ends are pinned. This is where a wire differs from
    // a rope, whose ends stay free unless the record anchors them.
    EXPECT_EQ(wire->particles.size(), 30u);
    EXPECT_EQ(wire->thickness, 0.5f);
    EXPECT_TRUE(wire->particles[0]->pinnedX && wire->particles.back()->pinnedX);
    EXPECT_EQ(wire->swayMagnitude, 0.001f);
    EXPECT_EQ(wire->sourceIndex, -1);
    EXPECT_EQ(wire->speed, 1.0f);
    EXPECT_TRUE(wire->useLights);
    // 4 / 0.5 = 8 particles. The middle one is number 8 / 2 = 4, counted from 0, and the anchor
    // must have moved it to its own place by the time the wire is built.
    auto set = BuildAs<Wire>(R"({"name": "WIRE", "length": 4, "connectionLength": 0.5, "end": [4, 0, 0],
        "sourceIndex": 2, "destinationIndex": 5, "speed": 2.0, "useLights": false, "normalizeLights": true,
        "middleAnchorPosition": [2, -1, 0]})");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->particles.size(), 8u);
    EXPECT_EQ(set->sourceIndex, 2);
    EXPECT_EQ(set->destinationIndex, 5);
    EXPECT_EQ(set->speed, 2.0f);
    EXPECT_FALSE(set->useLights);
    EXPECT_TRUE(set->normalizeLights);
    EXPECT_TRUE(set->hasMiddleAnchor);
    EXPECT_EQ(set->particles[4]->position, glm::vec3(2, -1, 0));
}

// Lengths that make no chain leave the object in the scene (so the room's
// child numbers hold) without particles, logged; frames stay harmless.
TEST_F(NatureRecordsTest, RopesAndWiresWithBadLengthsAreKeptEmpty) {
    // The lengths fail in several ways: an absent or zero spacing, a negative length, and one so
    // large that the count is cut to 10000. A text keeps the default of 30 and so still makes a
    // full wire. A bad "sourceIndex" does not touch the particles.
    const struct {
        const char* json;
        size_t particles;
        const char* logged;
    } cases[] = {
        {R"({"name": "ROPE", "length": 10})", 0, "makes under two particles"},
        {R"({"name": "ROPE", "length": 10, "connectionLength": 0})", 0, "makes under two particles"},
        {R"({"name": "ROPE", "length": -10, "connectionLength": 1})", 0, "makes under two particles"},
        {R"({"name": "ROPE", "length": 1e30, "connectionLength": 1})", 10000, "is cut to 10000 particles"},
        {R"({"name": "WIRE", "connectionLength": 0})", 0, "makes under two particles"},
        {R"({"name": "WIRE", "length": -3})", 0, "makes under two particles"},
        {R"({"name": "WIRE", "length": "long"})", 30, "A WIRE's \"length\" is not a number; it stays 30."},
        {R"({"name": "WIRE", "length": 0, "middleAnchorPosition": [1, 1, 1]})", 0, "no middle to anchor"},
        {R"({"name": "WIRE", "sourceIndex": 2.5})", 30, "is not a whole number"},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        // The rows mix ROPE and WIRE, so they are parsed and flattened by hand and taken over as
        // plain entities.
        doc.Parse(c.json);
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        // The cast has to succeed for the WIRE rows as well, which rests on a wire being a kind of
        // rope.
        auto* rope = dynamic_cast<Rope*>(entity.get());
        ASSERT_NE(rope, nullptr) << c.json;
        EXPECT_EQ(rope->particles.size(), c.particles) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        // With no particles there is no first or last one to reach for, so the frame must cope
        // with an empty list as well as with 10000 particles.
        rope->Update(0.016f);
    }
}

}  // namespace

namespace {

// A flag reads the cloth's keys and its own switch; damaged sizes are
// capped or raised to 2, logged, and it is always built.
TEST_F(NatureRecordsTest, AFlagTakesTheClothsKeysAndItsCornerSwitch) {
    // In this table an empty message is an expectation of its own: the row must log nothing. That
    // includes the last one, where "yes" is not a switch value and the flag quietly keeps its
    // default of false.
    const struct {
        const char* json;
        unsigned width, height;
        bool all;
        const char* logged;
    } cases[] = {
        {R"({"name": "FLAG"})", 9, 5, false, ""},
        {R"({"name": "FLAG", "anchorAllCorners": true, "width": 4, "height": 3})", 4, 3, true, ""},
        {R"({"name": "FLAG", "width": -4})", 2, 5, false, "A FLAG's \"width\" -4 is outside 2 to 256; it is made 2."},
        {R"({"name": "FLAG", "height": 100000})", 9, 256, false,
         "A FLAG's \"height\" 100000 is outside 2 to 256; it is made 256."},
        {R"({"name": "FLAG", "width": "wide"})", 9, 5, false, "A FLAG's \"width\" is not a number; it stays 9."},
        {R"({"name": "FLAG", "anchorAllCorners": "yes"})", 9, 5, false, ""},
    };
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto flag = BuildAs<Flag>(c.json);
        ASSERT_NE(flag, nullptr) << c.json;
        EXPECT_EQ(flag->width, c.width) << c.json;
        EXPECT_EQ(flag->height, c.height) << c.json;
        EXPECT_EQ(flag->anchorAllCorners, c.all) << c.json;
        // Twelve indices for each cell, twice the plain cloth's six. At the default size that is 8
        // * 4 * 12 = 384, and for the 4 by 3 flag 3 * 2 * 12 = 72. The unsigned sides are at least
        // 2 here, so subtracting 1 cannot wrap round.
        EXPECT_EQ(flag->model->mesh->indices.size(), size_t(c.width - 1) * (c.height - 1) * 12) << c.json;
        // The log's size is compared rather than its content, so a row without a message fails on
        // any new line, whatever it says.
        if (*c.logged) EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        else EXPECT_EQ(log.Text().size(), from) << c.json << "\n" << log.Text();
    }
}

// Each water kind from its tag alone: the class and the defaults.
TEST_F(NatureRecordsTest, WaterKindsTakeTheirDefaults) {
    // The volume has its own set of defaults and is checked apart from the three tags below, which
    // share the WaterMesh ones. Its uvScale is 0.125 where theirs is 60.
    auto volume = BuildAs<WaterVolume>(R"({"name": "WATERVOLUME"})");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->dimension, glm::vec3(5.0f));
    EXPECT_EQ(volume->density, 4);
    EXPECT_FLOAT_EQ(volume->scrollX, 0.025f);
    EXPECT_FLOAT_EQ(volume->scrollY, -0.0125f);
    EXPECT_FLOAT_EQ(volume->uvScale, 0.125f);
    EXPECT_FLOAT_EQ(volume->displacementMagnitude, 8.0f);
    EXPECT_FLOAT_EQ(volume->filledAmount, 1.0f);
    for (const char* tag : {"WATERMESH", "WATERCOLUMN", "WATERFALL"}) {
        SCOPED_TRACE(tag);
        // The record is joined from pieces so that the tag can vary. Building through the common
        // base lets one set of expectations serve the three kinds, while GetTypeName shows that
        // each kept its own tag.
        auto water = BuildAs<WaterMesh>(std::string(R"({"name": ")") + tag + "\"}");
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->GetTypeName(), tag);
        EXPECT_EQ(water->uvScale, 60.0f);
        EXPECT_EQ(water->displacementMagnitude, 18.0f);
        EXPECT_EQ(water->scrollSpeedX, 1.0f);
        EXPECT_EQ(water->waveamplitude, glm::vec3(1.0f));
    }
    // These repeat the tags with the exact class asked for, which the loop above, working through
    // the base, does not show.
    EXPECT_NE(BuildAs<Waterfall>(R"({"name": "WATERFALL"})"), nullptr);
    EXPECT_NE(BuildAs<WaterColumn>(R"({"name": "WATERCOLUMN"})"), nullptr);
    EXPECT_NE(BuildAs<RiverSurface>(R"({"name": "RIVERSURFACE"})"), nullptr);
    EXPECT_NE(BuildAs<WaterSurface>(R"({"name": "WATERSURFACE"})"), nullptr);
    // The sea's record names its sides, unlike the others in this test, so it is the remaining
    // fields that show defaults here.
    auto sea = BuildAs<LowPolyWater>(R"({"name": "LOWPOLY_WATER", "width": 4, "height": 3})");
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->width, 4);
    EXPECT_EQ(sea->height, 3);
    EXPECT_EQ(sea->gerstQ, 1.0f);
    EXPECT_EQ(sea->displacementMagnitude, 1.0f);
    EXPECT_EQ(sea->depthFalloff, 20.0f);
    EXPECT_EQ(sea->direction, glm::vec3(1, 0, 0));
    // Without an audio device the fall's loop cannot be decoded; nothing
    // else is worth a line.
    for (const std::string& line : log.Messages())
        if (line.find("cannot be decoded") == std::string::npos) ADD_FAILURE() << line;
}

// Damaged water keys: built all the same, with defaults, each logged.
TEST_F(NatureRecordsTest, DamagedWaterKeysTakeDefaultsAndAreLogged) {
    // The rows fall into two groups: values that are replaced by a default, such as a density of 0
    // that stays 4, and values that are brought to a limit, such as a sea's height of 1e9 that
    // ends at 128 or less.
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "WATERVOLUME", "dimension": [0, 5, 5]})", "\"dimension\" is not a box"},
        {R"({"name": "WATERVOLUME", "dimension": [5, -2, 5]})", "\"dimension\" is not a box"},
        {R"({"name": "WATERVOLUME", "dimension": [5, 5, 1e9]})", "\"dimension\" is not a box"},
        {R"({"name": "WATERVOLUME", "density": 0})", "\"density\" is not above 0; it stays 4."},
        {R"({"name": "WATERVOLUME", "density": 1e9})", "\"density\" 1000000000 is outside 1 to 1000"},
        {R"({"name": "WATERVOLUME", "uvScale": 0})", "\"uvScale\" is not above 0; it stays 0.125."},
        {R"({"name": "WATERVOLUME", "startFilledAmount": 3})", "\"startFilledAmount\" is not from 0 to 1"},
        {R"({"name": "WATERCOLUMN", "uvScale": 0})", "\"uvScale\" is not above 0; it stays 60."},
        {R"({"name": "WATERFALL", "uvScale": -1})", "\"uvScale\" is not above 0; it stays 60."},
        {R"({"name": "LOWPOLY_WATER", "width": 1, "height": 4})", "\"width\" is below 2"},
        {R"({"name": "LOWPOLY_WATER", "width": 4, "height": 1e9})", "\"height\" 1000000000 is above 128"},
        {R"({"name": "LOWPOLY_WATER", "width": 4, "height": 4, "gerstWavelength": 0})",
         "\"gerstWavelength\" is 0; it is made 1."},
        {R"({"name": "LOWPOLY_WATER", "width": 4, "height": 4, "direction": [0, 1, 0]})",
         "\"direction\" has no length in x and z"},
        {R"({"name": "LOWPOLY_WATER", "width": 4, "height": 4, "model": "water"})",
         "keeps its own grid; the model \"water\" is not used."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t from = log.Text().size();
        std::unique_ptr<Entity> entity = BuildRecord(c.json);
        ASSERT_NE(entity, nullptr);
        auto* e3 = dynamic_cast<Entity3D*>(entity.get());
        ASSERT_NE(e3, nullptr);
        // Several frames are run before the checks so that a bad value has a chance to spread. A
        // wavelength of 0 or a direction without length in x and z is the sort of input that turns
        // into a NaN once something is divided by it.
        for (int i = 0; i < 3; ++i) e3->Update(0.1f);
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text().substr(from);
        EXPECT_TRUE(std::isfinite(e3->scale.y));
        if (auto* volume = dynamic_cast<WaterVolume*>(e3)) {
            // These limits hold for every volume row, not just for the one that damages the field:
            // the box keeps a positive width, its depth stays within 1000, and the density is at
            // least 1.
            EXPECT_GT(volume->dimension.x, 0.0f);
            EXPECT_LE(volume->dimension.z, 1000.0f);
            EXPECT_GE(volume->density, 1);
            EXPECT_GT(volume->uvScale, 0.0f);
        }
        if (auto* sea = dynamic_cast<LowPolyWater*>(e3)) {
            EXPECT_LE(sea->height, 128);
            // A sea keeps its own grid, whose model has no name. A named model here would mean
            // that the one in the record had replaced it.
            EXPECT_TRUE(sea->model == nullptr || sea->model->name.empty());
            // An assertion rather than an expectation, so the test stops at the first bad number
            // instead of reporting each one in the grid.
            for (float p : sea->GetDisplacedPositions()) ASSERT_TRUE(std::isfinite(p));
        }
    }
}

// A sea writes its keys with the direction normalised, then the material's
// keys and its place.
TEST_F(NatureRecordsTest, ASeaIsWrittenBackWithItsDirectionNormalised) {
    // The direction (3, 0, 4) has length 5, so the record must come out with (0.6, 0, 0.8). These
    // are compared with a tolerance because the floats are widened to doubles; 0.5 and 5 are exact
    // in both.
    auto sea = BuildAs<LowPolyWater>(R"({"name": "LOWPOLY_WATER", "width": 24, "height": 24, "direction": [3, 0, 4],
        "sineOrigin": [2, 5], "gerstQ": 0.5, "texture": "fog", "position": [0, 0.3, 20]})");
    ASSERT_NE(sea, nullptr);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    sea->WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_FALSE(written.HasParseError());
    EXPECT_STREQ(written["name"].GetString(), "LOWPOLY_WATER");
    EXPECT_EQ(written["width"].GetInt(), 24);
    EXPECT_NEAR(written["direction"][0].GetDouble(), 0.6, 1e-6);
    EXPECT_EQ(written["direction"][1].GetDouble(), 0.0);
    EXPECT_NEAR(written["direction"][2].GetDouble(), 0.8, 1e-6);
    EXPECT_EQ(written["sineOrigin"][1].GetDouble(), 5.0);
    EXPECT_EQ(written["gerstQ"].GetDouble(), 0.5);
    EXPECT_STREQ(written["texture"].GetString(), "fog");
    EXPECT_EQ(written["position"][2].GetDouble(), 20.0);
    // The text is read again by the ordinary route, so the keys written must be those that the
    // reader looks for.
    auto again = BuildAs<LowPolyWater>(buffer.GetString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->sineOrigin, glm::vec2(2, 5));
    EXPECT_EQ(again->width, 24);
}

}  // namespace

namespace {

// The cloth kinds without keys: each built and set up from its tag alone,
// written back and read again as the same kind.
TEST_F(NatureRecordsTest, AWindsockAndAWebAreBuiltFromTheirTagsAlone) {
    // The record's "width" of 3 must have no effect: a windsock's grid is fixed by its own
    // constants, so the particle count is compared with their product.
    auto sock = BuildAs<Windsock>(R"({"name": "WINDSOCK", "position": [6, 4, -12], "width": 3})");
    ASSERT_NE(sock, nullptr);
    EXPECT_EQ(sock->particles.size(), size_t(Windsock::kColumns * Windsock::kRows));
    EXPECT_TRUE(sock->particles[0]->pinnedX);
    EXPECT_EQ(sock->position, glm::vec3(6, 4, -12));
    auto web = BuildAs<Spiderweb>(R"({"name": "SPIDERWEB", "position": [-36, -4, -1]})");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->particles.size(), 36u);
    // Particle 30 must be free to move, so not every point of the web is pinned.
    EXPECT_FALSE(web->particles[30]->pinnedX);
    // Both kinds are handled through their Cloth base. The two unique_ptrs keep ownership; the
    // list holds plain pointers for the length of the loop.
    for (Cloth* cloth : {static_cast<Cloth*>(sock.get()), static_cast<Cloth*>(web.get())}) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        cloth->WriteJSON(writer);
        // Built as a plain Entity, because the kind is what is being tested. The casts below then
        // reach the fields of Cloth and Entity3D.
        std::unique_ptr<Entity> again = BuildRecord(buffer.GetString());
        ASSERT_NE(again, nullptr) << buffer.GetString();
        EXPECT_EQ(again->GetTypeName(), cloth->GetTypeName());
        EXPECT_EQ(dynamic_cast<Cloth*>(again.get())->particles.size(), cloth->particles.size());
        EXPECT_EQ(dynamic_cast<Entity3D*>(again.get())->position, cloth->position);
        // The same texture pointer is expected, not just an equal picture. If the texture is not
        // found, both sides are null and the comparison still holds.
        EXPECT_EQ(again->material.diffuseTexture, cloth->material.diffuseTexture);
    }
    // A model the file names is shown, and shared: the frames never write
    // into it.
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    ASSERT_NE(cube, nullptr);
    const std::vector<float> kept = cube->mesh->positions;
    for (const char* tag : {"WINDSOCK", "SPIDERWEB"}) {
        auto named = BuildAs<Cloth>(std::string(R"({"name": ")") + tag + R"(", "model": "cube"})");
        ASSERT_NE(named, nullptr) << tag;
        EXPECT_EQ(named->model, cube) << tag;
        // Drops the calls made while building, so what the next Take returns belongs to the three
        // frames.
        gl.Take();
        for (int frame = 0; frame < 3; ++frame) named->Update(0.016f);
        for (const std::string& call : gl.Take()) EXPECT_EQ(call.rfind("BufferData(", 0), std::string::npos) << call;
    }
    // Compared once after both kinds have run, against the copy taken before either was built.
    EXPECT_EQ(cube->mesh->positions, kept);
    // Their textures are the content's; a pack without them is logged.
    for (const char* texture : {"windsock", "spiderweb"})
        EXPECT_EQ(log.Contains(std::string("Texture \"") + texture + "\" was not found"),
                  ResourceManager::GetInstance()->GetTexture(texture, true) == nullptr)
            << log.Text();
}

// A flock from its tag alone, from every key, and written back: the same
// flock again.
TEST_F(NatureRecordsTest, ABirdFlockTakesItsKeysOrItsDefaults) {
    auto flock = BuildAs<BirdFlock>(R"({"name": "BIRD_FLOCK"})");
    ASSERT_NE(flock, nullptr);
    EXPECT_EQ(flock->count, 10);
    EXPECT_EQ(flock->birds.size(), 10u);
    EXPECT_EQ(flock->maxBounds, glm::vec3(550, 500, 550));
    EXPECT_EQ(flock->minBounds, glm::vec3(-550, -300, -550));
    EXPECT_EQ(flock->start, glm::vec3(0, -150, 600));
    EXPECT_EQ(flock->avoidCenter, glm::vec3(0, -150, 600));
    EXPECT_EQ(flock->avoidRadius, 130.0f);
    EXPECT_EQ(flock->separationDistance, 50.0f);

    // Every key the flock reads is given a value unlike its default, so a key that was skipped
    // would show the old number.
    flock = BuildAs<BirdFlock>(R"({"name": "BIRD_FLOCK", "birdCount": 4, "avoidRadius": 20,
        "maxBounds": [40, 30, 40], "minBounds": [-40, -10, -40], "start": [0, 22, 10], "avoidCenter": [0, 30, 10],
        "position": [1, 2, 3]})");
    ASSERT_NE(flock, nullptr);
    EXPECT_EQ(flock->birds.size(), 4u);
    EXPECT_EQ(flock->avoidRadius, 20.0f);
    EXPECT_EQ(flock->maxBounds, glm::vec3(40, 30, 40));
    EXPECT_EQ(flock->minBounds, glm::vec3(-40, -10, -40));
    EXPECT_EQ(flock->start, glm::vec3(0, 22, 10));
    EXPECT_EQ(flock->avoidCenter, glm::vec3(0, 30, 10));
    // The birds are spread around the start height of 22, from 10 below it to 30 above it: 22 - 10
    // = 12 and 22 + 30 = 52.
    for (const Bird* bird : flock->birds) {
        EXPECT_GE(bird->position.y, 12.0f);
        EXPECT_LE(bird->position.y, 52.0f);
    }

    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    flock->WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_FALSE(written.HasParseError());
    EXPECT_STREQ(written["name"].GetString(), "BIRD_FLOCK");
    // The count must be written as a whole number, not as 4.0, because IsInt is false for a number
    // with a decimal point.
    EXPECT_TRUE(written["birdCount"].IsInt());
    EXPECT_EQ(written["start"][1].GetDouble(), 22.0);
    EXPECT_EQ(written["position"][2].GetDouble(), 3.0);
    auto again = BuildAs<BirdFlock>(buffer.GetString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->birds.size(), 4u);
    EXPECT_EQ(again->avoidCenter, flock->avoidCenter);
    EXPECT_EQ(again->minBounds, flock->minBounds);
    EXPECT_EQ(again->position, flock->position);
}

// Damaged flock keys: the count cut to a whole number and capped, other
// values of the wrong kind or out of reach left at their defaults, each
// logged; the flock is built and flies.
TEST_F(NatureRecordsTest, DamagedFlockKeysTakeDefaultsAndAreLogged) {
    // An empty message here means that the log is not checked, unlike in the flag's table. A count
    // of 12.7 is cut to 12, and 0 is accepted as a flock without birds, while -3 comes to the same
    // empty flock with a message.
    const struct {
        const char* json;
        size_t birds;
        const char* logged;
    } cases[] = {
        {R"({"name": "BIRD_FLOCK", "birdCount": 12.7})", 12, ""},
        {R"({"name": "BIRD_FLOCK", "birdCount": 0})", 0, ""},
        {R"({"name": "BIRD_FLOCK", "birdCount": -3})", 0, "\"birdCount\" -3 is below 0; the flock has no birds."},
        {R"({"name": "BIRD_FLOCK", "birdCount": 1e9})", 100, "\"birdCount\" 1000000000 is above 100; it is made 100."},
        {R"({"name": "BIRD_FLOCK", "birdCount": "many"})", 10, "\"birdCount\" is not a number; it stays 10."},
        {R"({"name": "BIRD_FLOCK", "avoidRadius": "wide"})", 10, "\"avoidRadius\" is not a number; it stays 130."},
        {R"({"name": "BIRD_FLOCK", "maxBounds": [1e30, 0, 0]})", 10, "\"maxBounds\" is not a place within 100000"},
        {R"({"name": "BIRD_FLOCK", "start": [0, -1e9, 0]})", 10, "\"start\" is not a place within 100000"},
        {R"({"name": "BIRD_FLOCK", "avoidCenter": [0, 0, 1e39]})", 10, "\"avoidCenter\" element 2 is not a usable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t from = log.Text().size();
        auto flock = BuildAs<BirdFlock>(c.json);
        ASSERT_NE(flock, nullptr);
        EXPECT_EQ(flock->birds.size(), c.birds);
        if (*c.logged) {
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << log.Text().substr(from);
        }
        // The places in the record, 1e30 and -1e9, must not get through. The limits also hold in
        // the rows that leave these keys alone, since the defaults lie well within them.
        EXPECT_LE(std::fabs(flock->maxBounds.x), 100000.0f);
        EXPECT_LE(std::fabs(flock->start.y), 100000.0f);
        EXPECT_TRUE(std::isfinite(flock->avoidRadius));
        // Thirty frames of 0.016 s are about half a second of flight, which gives a bad value time
        // to spread from one bird to another. The flock with no birds runs them too.
        for (int frame = 0; frame < 30; ++frame) flock->Update(0.016f);
        // One test covers the three coordinates: a NaN or an infinity in any of them makes the sum
        // NaN or infinite as well.
        for (const Bird* bird : flock->birds)
            ASSERT_TRUE(std::isfinite(bird->position.x + bird->position.y + bird->position.z));
    }
}

}  // namespace

namespace {

// A vine's keys, each read when present, its default path when the file
// gives none, and its record written back in its order.
TEST_F(NatureRecordsTest, AVineTakesItsKeysOrItsDefaultsAndWritesThemBack) {
    // The default path has 20 nodes, the last at a height of 38. With no "id" in the record the
    // number is not known beforehand, so it is only required not to be negative.
    auto vine = BuildAs<Vine>(R"({"name": "VINE"})");
    ASSERT_NE(vine, nullptr);
    EXPECT_EQ(vine->GetSections(), 10);
    EXPECT_EQ(vine->GetSegments(), 5);
    EXPECT_EQ(vine->GetRadius(), 1.0f);
    EXPECT_EQ(vine->GetFalloff(), 10.0f);
    EXPECT_FALSE(vine->IsStartClosed());
    EXPECT_EQ(vine->GetGrowth(), 1.0f);
    ASSERT_EQ(vine->GetNodes().size(), 20u);
    EXPECT_EQ(vine->GetNodes()[19], glm::vec3(0, 38, 0));
    EXPECT_GE(vine->GetID(), 0);
    EXPECT_EQ(vine->GetLeaves().size(), 23u);  // int(38 / 1.5) - 2

    // The 24.9 sections are cut to 24. The closed start also changes the growth: this vine begins
    // at 0, where the default one begins fully grown at 1.
    vine = BuildAs<Vine>(R"({"name": "VINE", "id": 4, "sections": 24.9, "segments": 6, "radius": 0.6,
        "falloff": 6, "startClosed": true, "nodes": [[0, 0, 0], [1, 3, 0], [0, 6, 0.5]], "position": [-20, -30, -1]})");
    ASSERT_NE(vine, nullptr);
    EXPECT_EQ(vine->GetID(), 4);
    EXPECT_EQ(vine->GetSections(), 24);
    EXPECT_EQ(vine->GetGrowth(), 0.0f);
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    vine->WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_FALSE(written.HasParseError());
    // The names are gathered in the order they stand in the text, so the comparison below catches
    // a key that is missing, added or moved. No "scale" or "rotation" is expected, as this vine's
    // record set neither.
    std::vector<std::string> keys;
    for (auto member = written.MemberBegin(); member != written.MemberEnd(); ++member)
        keys.push_back(member->name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "sections", "segments", "radius", "falloff", "id", "nodes",
                                              "startClosed", "position"}));
    EXPECT_STREQ(written["name"].GetString(), "VINE");
    EXPECT_EQ(written["nodes"][2][2].GetDouble(), 0.5);
    auto again = BuildAs<Vine>(buffer.GetString());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetNodes(), vine->GetNodes());
    EXPECT_EQ(again->GetSegments(), 6);
    // Compared with a tolerance because 0.6 has no exact float and passes through decimal text on
    // the way.
    EXPECT_NEAR(again->GetRadius(), 0.6f, 1e-6f);
    EXPECT_TRUE(again->IsStartClosed());
    EXPECT_EQ(again->position, glm::vec3(-20, -30, -1));
}

// Damaged keys: the default or the cap, logged; the vine is always built
// and nothing it draws is a NaN.
TEST_F(NatureRecordsTest, DamagedVineKeysAreLoggedAndTheVineStillBuilt) {
    // The rows hold just the keys under test. The other columns say what the vine must have in
    // spite of them, so a row about the radius also shows that the sections, segments and nodes
    // keep their defaults.
    const struct {
        const char* keys;
        int sections, segments;
        std::size_t nodes;
        const char* logged;
    } cases[] = {
        {R"("sections": 0)", 10, 5, 20, "A VINE's \"sections\" is not a number of at least 1; it is made 10."},
        {R"("sections": -4)", 10, 5, 20, "A VINE's \"sections\" is not a number of at least 1"},
        {R"("sections": 0.9)", 10, 5, 20, "A VINE's \"sections\" is not a number of at least 1"},
        {R"("sections": "many")", 10, 5, 20, "A VINE's \"sections\" is not a number"},
        {R"("sections": 1e30)", 1000, 5, 20, "is above 1000; it is made 1000."},
        {R"("segments": 2)", 10, 5, 20, "A VINE's \"segments\" is not a number of at least 3; it is made 5."},
        {R"("segments": 500.5)", 10, 64, 20, "A VINE's \"segments\" 500.5 is above 64; it is made 64."},
        {R"("radius": "wide")", 10, 5, 20, "A VINE's \"radius\" is not a number; it stays 1."},
        {R"("radius": 1e9)", 10, 5, 20, "is beyond 1000; it is made 1."},
        {R"("falloff": 0)", 10, 5, 20, "A VINE's \"falloff\" is not above 0; its tip is not tapered."},
        {R"("falloff": -3)", 10, 5, 20, "A VINE's \"falloff\" is not above 0"},
        {R"("nodes": "up")", 10, 5, 20, "A VINE's \"nodes\" is not a list of [x, y, z]; it climbs straight up."},
        {R"("nodes": [[0, 0, 0], [1, 2], "x"])", 10, 5, 1, "A VINE's path has no length"},
        {R"("nodes": [])", 10, 5, 0, "A VINE's path has no length"},
        {R"("nodes": [[0, 0, 0], [0, 1e38, 0], [0, -1e38, 0], [0, 1e38, 0]])", 10, 5, 4,
         "A VINE's path has no length"},
        {R"("nodes": [[0, 0, 0], [0, 0, 0], [0, 5, 0], [0, 5, 0]])", 10, 5, 4, ""},
        {R"("nodes": [[0, 0, 0], [0, 0, 1e6]])", 10, 5, 2, "it carries 256."},
        {R"("id": 2.5)", 10, 5, 20, "A VINE's \"id\" is not a whole number; it takes a random one."},
    };
    // Some node rows need a word. Of the three entries [0, 0, 0], [1, 2] and "x" just the first is
    // kept. With steps of 1e38, 2e38 and 2e38 the path would measure 5e38, more than a float can
    // hold, and it counts as having no length. Repeated nodes are kept and cause no message, since
    // the path still has a length.
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"name": "VINE", )") + c.keys + "}";
        const std::size_t from = log.Text().size();
        auto vine = BuildAs<Vine>(json);
        ASSERT_NE(vine, nullptr) << json;
        EXPECT_EQ(vine->GetSections(), c.sections) << json;
        EXPECT_EQ(vine->GetSegments(), c.segments) << json;
        EXPECT_EQ(vine->GetNodes().size(), c.nodes) << json;
        // Leaves grow in number with the path, so the row that runs 1e6 units along z would carry
        // hundreds of thousands of them without this cap.
        EXPECT_LE(vine->GetLeaves().size(), static_cast<std::size_t>(Vine::kMostLeaves)) << json;
        EXPECT_GE(vine->GetID(), 0) << json;
        // As in the flag's table, an empty message demands that the build log nothing.
        if (*c.logged)
            EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << json << "\n" << log.Text();
        else
            EXPECT_EQ(log.Text().size(), from) << json << "\n" << log.Text();
        // Growth is asked for before the frame, so the update is run on a growing vine and the
        // mesh is checked after it.
        vine->Grow(true);
        vine->Update(0.016f);
        // A vine whose path has no length may have no mesh, so both pointers are tested first.
        // Where there is a mesh, its normals are checked too, since repeated nodes give steps of
        // length 0, which cannot be normalised.
        if (vine->model && vine->model->mesh) {
            EXPECT_TRUE(AllFinite(vine->model->mesh->positions)) << json;
            EXPECT_TRUE(AllFinite(vine->model->mesh->normals)) << json;
        }
    }
}

}  // namespace
