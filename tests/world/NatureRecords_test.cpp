// The scene records of the nature kinds: a cloth from its keys and
// defaults, and the damaged keys it takes in its stride.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "nature/Cloth.h"
#include "nature/Flag.h"
#include "nature/Rope.h"
#include "nature/Wire.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

class NatureRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Cloth> Build(const std::string& json) { return BuildRecordAs<Cloth>(json); }
    template <class Kind>
    std::unique_ptr<Kind> BuildAs(const std::string& json) { return BuildRecordAs<Kind>(json); }
};

// Each key read when present, a side cut to a whole number, then the grid
// is made; the shared keys follow.
TEST_F(NatureRecordsTest, AClothTakesItsKeysOrItsDefaults) {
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
    EXPECT_EQ(cloth->material.color.g, 0.0f);
    EXPECT_EQ(cloth->material.color.a, 1.0f);
    EXPECT_EQ(cloth->position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Sides outside 2 .. 256 are brought within, keys of the wrong kind keep
// their defaults, each logged; a missing texture is the shared keys' to
// report. The cloth is always built.
TEST_F(NatureRecordsTest, DamagedClothKeysAreLoggedAndTheClothStillBuilt) {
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
    for (const auto& c : cases) {
        const size_t from = log.Text().size();
        auto cloth = Build(c.json);
        ASSERT_NE(cloth, nullptr) << c.json;
        EXPECT_EQ(cloth->width, c.width) << c.json;
        EXPECT_EQ(cloth->height, c.height) << c.json;
        EXPECT_EQ(cloth->particles.size(), size_t(c.width) * c.height) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        cloth->Update(0.016f);
    }
    EXPECT_FLOAT_EQ(Build(R"({"name": "CLOTH", "swayMagnitude": "strong"})")->swayMagnitude, 0.005f);
}

// A file that names a model for its cloth shows that model, and the net's
// frames never write into it: the resource is shared.
TEST_F(NatureRecordsTest, AModelNamedForAClothIsNotWrittenInto) {
    auto cloth = Build(R"({"name": "CLOTH", "model": "cube"})");
    ASSERT_NE(cloth, nullptr);
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cloth->model, cube);
    const std::vector<float> kept = cube->mesh->positions;
    gl.Take();
    cloth->Update(0.016f);
    for (const std::string& call : gl.Take()) EXPECT_EQ(call.rfind("BufferData(", 0), std::string::npos) << call;
    EXPECT_EQ(cube->mesh->positions, kept);
    cloth.reset();
    EXPECT_NE(ResourceManager::GetInstance()->GetModel("cube")->mesh, nullptr);
}

// A rope reads every key as it stands (no anchors: both ends free); the
// z limit only when present; the position stays at the start.
TEST_F(NatureRecordsTest, ARopeTakesItsKeysAsTheyStand) {
    auto rope = BuildAs<Rope>(R"({"name": "ROPE", "length": 10, "connectionLength": 0.25, "start": [1, 2, 3],
        "end": [1, -8, 3], "thickness": 0.1, "gravityMagnitude": 0.5, "color": [255, 0, 0]})");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->particles.size(), 40u);
    EXPECT_FALSE(rope->startAnchor);
    EXPECT_FALSE(rope->particles[0]->pinnedX);
    EXPECT_FALSE(rope->useZLimit);
    EXPECT_EQ(rope->paramColor.r, 1.0f);
    EXPECT_EQ(rope->position, glm::vec3(1, 2, 3));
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
    EXPECT_EQ(wire->particles.size(), 30u);
    EXPECT_EQ(wire->thickness, 0.5f);
    EXPECT_TRUE(wire->particles[0]->pinnedX && wire->particles.back()->pinnedX);
    EXPECT_EQ(wire->swayMagnitude, 0.001f);
    EXPECT_EQ(wire->sourceIndex, -1);
    EXPECT_EQ(wire->speed, 1.0f);
    EXPECT_TRUE(wire->useLights);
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
        doc.Parse(c.json);
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        auto* rope = dynamic_cast<Rope*>(entity.get());
        ASSERT_NE(rope, nullptr) << c.json;
        EXPECT_EQ(rope->particles.size(), c.particles) << c.json;
        EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text().substr(from);
        rope->Update(0.016f);
    }
}

}  // namespace

namespace {

// A flag reads the cloth's keys and its own switch; damaged sizes are
// capped or raised to 2, logged, and it is always built.
TEST_F(NatureRecordsTest, AFlagTakesTheClothsKeysAndItsCornerSwitch) {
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
        EXPECT_EQ(flag->model->mesh->indices.size(), size_t(c.width - 1) * (c.height - 1) * 12) << c.json;
        if (*c.logged) EXPECT_NE(log.Text().find(c.logged, from), std::string::npos) << c.json << "\n" << log.Text();
        else EXPECT_EQ(log.Text().size(), from) << c.json << "\n" << log.Text();
    }
}

}  // namespace
