// The spider web without a window: held by its top row and right column,
// threads that only pull, and a record that keeps only its place.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "nature/Spiderweb.h"
#include "nature/Windsock.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class SpiderwebTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

// 36 particles on the cloth's grid with its mesh; the top row and the
// right column held on every axis, the bottom left corner (the cloth's)
// freed.
TEST_F(SpiderwebTest, SetUpItHangsFromItsTopAndRightEdges) {
    Spiderweb web;
    web.Setup();
    EXPECT_EQ(web.GetTypeName(), "SPIDERWEB");
    EXPECT_FLOAT_EQ(web.gravityMagnitude, 0.05f);
    EXPECT_FLOAT_EQ(web.swayMagnitude, 0.005f);
    EXPECT_FLOAT_EQ(web.swayTurnSpeed, 0.01f);
    EXPECT_EQ(web.material.color.a, 0.5f);
    ASSERT_EQ(web.particles.size(), 36u);
    ASSERT_NE(web.model, nullptr);
    EXPECT_EQ(web.model->mesh->indices, Cloth::GridIndices(6, 6));
    for (unsigned i = 0; i < 36; ++i) {
        const RopeParticle& p = *web.particles[i];
        const bool held = i < 6 || i % 6 == 5;
        EXPECT_EQ(Spiderweb::Held(i, 6), held) << i;
        EXPECT_EQ(p.pinnedX, held) << i;
        EXPECT_EQ(p.pinnedY, held) << i;
        EXPECT_EQ(p.pinnedZ, held) << i;
        EXPECT_EQ(p.position, glm::vec3(0.25f * (i % 6), -0.25f * (i / 6), 0.0f)) << i;
    }
}

// Over many frames in its breeze the held edges stay put while the rest
// trembles, every value a number; without the breeze the free corner sags
// a little under the weak gravity, the threads above it pulled long.
TEST_F(SpiderwebTest, TheHeldEdgesNeverMoveWhileTheRestSags) {
    Spiderweb web;
    web.Setup();
    for (int frame = 0; frame < 600; ++frame) web.Update(1.0f / 60.0f);
    int moved = 0;
    for (unsigned i = 0; i < 36; ++i) {
        const glm::vec3 grid(0.25f * (i % 6), -0.25f * (i / 6), 0.0f);
        const glm::vec3& p = web.particles[i]->position;
        ASSERT_TRUE(std::isfinite(p.x + p.y + p.z)) << i;
        if (Spiderweb::Held(i, 6)) {
            EXPECT_EQ(p, grid) << i;
        } else {
            moved += glm::distance(p, grid) > 0.01f;
        }
    }
    EXPECT_GT(moved, 0);

    Spiderweb still;
    still.Setup();
    still.swayMagnitude = 0.0f;
    for (int frame = 0; frame < 600; ++frame) still.Update(1.0f / 60.0f);
    EXPECT_LT(still.particles[30]->position.y, -1.25f) << "the free corner sags";
    EXPECT_GT(still.particles[30]->position.y, -1.5f) << "but only a little: the threads hold it";
    EXPECT_EQ(still.particles[30]->position.z, 0.0f);
}

// Drawn together to half its size, every thread is slack: the web is
// left exactly as it is, where the sock's links push back out. A thread
// stretched is pulled in.
TEST_F(SpiderwebTest, ThreadsPullButNeverPush) {
    Spiderweb web;
    web.Setup();
    for (RopeParticle* p : web.particles) p->position *= 0.5f;
    std::vector<glm::vec3> folded;
    for (const RopeParticle* p : web.particles) folded.push_back(p->position);
    web.RelaxConstraints(0.016f);
    for (size_t i = 0; i < folded.size(); ++i) EXPECT_EQ(web.particles[i]->position, folded[i]) << i;

    Windsock sock;
    sock.Configure();
    for (RopeParticle* p : sock.particles) p->position *= 0.5f;
    const glm::vec3 before = sock.particles[4 * Windsock::kColumns + 3]->position;
    sock.RelaxConstraints(0.016f);
    EXPECT_NE(sock.particles[4 * Windsock::kColumns + 3]->position, before);

    RopeParticle& corner = *web.particles[30];
    web.particles[24]->position = glm::vec3(0.0f, -1.0f, 0.0f);
    corner.position = glm::vec3(-1.0f, -3.0f, 0.5f);
    web.RelaxConstraints(0.016f);
    EXPECT_LT(glm::distance(corner.position, web.particles[24]->position), 1.5f);
}

// Only the kind and the place: a web written and read back takes its look
// from the constructor again.
TEST_F(SpiderwebTest, ItWritesOnlyItsKindAndPlace) {
    Spiderweb web;
    web.Setup();
    web.SetPosition(-36, -4, -1);
    web.SetScale(3, 3, 3);
    web.material.color = Color(1, 0, 0, 1);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    web.WriteJSON(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_FALSE(written.HasParseError()) << buffer.GetString();
    EXPECT_STREQ(written["name"].GetString(), "SPIDERWEB");
    EXPECT_FALSE(written.HasMember("color"));
    EXPECT_FALSE(written.HasMember("unlit"));
    EXPECT_EQ(written["position"][0].GetDouble(), -36.0);
    EXPECT_EQ(written["scale"][1].GetDouble(), 3.0);
}

}  // namespace
