// The alpha swirl moves as the rock swirl does, and writing it down leaves
// it as it is: its scale stays what the scene gave it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "effects/AlphaSwirl.h"
#include "effects/RockSwirl.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class AlphaSwirlTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    std::string Written(Entity& entity) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        entity.WriteJSON(writer);
        return buffer.GetString();
    }
    RecordingGL gl;
    LogCapture log;
};

// Built from the same random draws, the two kinds give the same chunks at
// the same places frame after frame.
TEST_F(AlphaSwirlTest, ItMovesAsTheRockSwirlDoes) {
    std::srand(21);
    AlphaSwirl alpha(1.5f);
    std::srand(21);
    RockSwirl rock(1.5f);
    EXPECT_EQ(alpha.GetTypeName(), "ALPHASWIRL");
    EXPECT_EQ(alpha.phase, rock.phase);
    ASSERT_EQ(alpha.children.size(), rock.children.size());
    for (int frame = 0; frame < 5; ++frame) {
        alpha.Update(0.3f);
        rock.Update(0.3f);
    }
    for (size_t d = 0; d < alpha.children.size(); ++d) {
        const auto* a = static_cast<Entity3D*>(alpha.children[d]);
        const auto* r = static_cast<Entity3D*>(rock.children[d]);
        EXPECT_EQ(a->scale, r->scale) << d;
        EXPECT_EQ(a->position, r->position) << d;
        EXPECT_EQ(a->rotation, r->rotation) << d;
    }
}

// Written twice, a swirl scaled by its scene keeps its scale and writes the
// same record, whose one "scale" is that scale; an unscaled swirl writes its
// swirl scale as the number.
TEST_F(AlphaSwirlTest, WritingItChangesNothing) {
    AlphaSwirl scaled(0.25f);
    scaled.scale = glm::vec3(4.0f);
    const std::string first = Written(scaled);
    EXPECT_EQ(scaled.scale, glm::vec3(4.0f));
    EXPECT_EQ(Written(scaled), first);
    EXPECT_EQ(first.find("\"scale\""), first.rfind("\"scale\"")) << first;
    rapidjson::Document record;
    record.Parse(first.c_str());
    ASSERT_TRUE(record.IsObject()) << first;
    ASSERT_TRUE(record["scale"].IsArray()) << first;
    EXPECT_EQ(record["scale"][0].GetDouble(), 4.0);
    EXPECT_EQ(log.Text(), "");

    AlphaSwirl plain(2.0f);
    const std::string text = Written(plain);
    record.Parse(text.c_str());
    ASSERT_TRUE(record.IsObject()) << text;
    ASSERT_TRUE(record["scale"].IsNumber()) << text;
    EXPECT_EQ(record["scale"].GetDouble(), 2.0);
    EXPECT_EQ(text.find("\"scale\""), text.rfind("\"scale\"")) << text;
}

}  // namespace
