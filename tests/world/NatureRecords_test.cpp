// The scene records of the nature kinds: a cloth from its keys and
// defaults, and the damaged keys it takes in its stride.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "nature/Cloth.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

class NatureRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Cloth> Build(const std::string& json) {
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        auto* cloth = dynamic_cast<Cloth*>(entity.get());
        EXPECT_NE(cloth, nullptr) << json;
        if (cloth) entity.release();
        return std::unique_ptr<Cloth>(cloth);
    }
    rapidjson::Document doc;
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

}  // namespace
