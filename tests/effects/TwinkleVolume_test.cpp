// The twinkle volume without a window: how many twinkles a box makes, where
// and how large, how they wander, and what one draw and a second
// generation ask of the GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Random.h"
#include "effects/Twinkle.h"
#include "effects/TwinkleVolume.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/SceneManager.h"
#include "world/WorldTestSupport.h"

namespace {

// Random bytes served in the order given, 0 once they run out.
std::deque<int>& Bytes() {
    static std::deque<int> bytes;
    return bytes;
}
int NextByte() {
    if (Bytes().empty()) return 0;
    const int b = Bytes().front();
    Bytes().pop_front();
    return b;
}
// One RandomFloat drawing the fraction top / 256 of its range.
void Serve(int top) { Bytes().insert(Bytes().end(), {0, 0, 0, top}); }

class TwinkleVolumeTest : public RecordedWorldTest {
protected:
    void TearDown() override {
        SetRandomSource(nullptr);
        Bytes().clear();
        RecordedWorldTest::TearDown();
    }
    static std::vector<Twinkle*> Twinkles(const TwinkleVolume& volume) {
        std::vector<Twinkle*> twinkles;
        for (Entity* child : volume.children) twinkles.push_back(dynamic_cast<Twinkle*>(child));
        return twinkles;
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&prefix](const std::string& c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        }));
    }
};

// depth x width x height x density, truncated, as the sizes are kept; a
// count that is no positive number makes none.
TEST_F(TwinkleVolumeTest, TheBoxMakesItsVolumeTimesItsDensityTruncated) {
    const struct {
        float width, height, depth, density;
        size_t twinkles;
    } rows[] = {
        {4, 2, 3, 0.5f, 12},       {1, 1, 1, 0.1f, 0},          {40, 40, 40, 0.02f, 1280},
        {2.5f, 2, 1, 1.3f, 6},     {4, 2, 3, -1.0f, 0},         {-4, 2, 3, 1.0f, 0},
        {4, 2, 3, NAN, 0},         {4, 2, 3, INFINITY, 0},      {0, 2, 3, 1.0f, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height) + " x " + std::to_string(r.depth) +
                     " at " + std::to_string(r.density));
        TwinkleVolume volume;
        volume.width = r.width, volume.height = r.height, volume.depth = r.depth, volume.density = r.density;
        volume.Generate();
        EXPECT_EQ(volume.TwinkleCount(), r.twinkles);
        EXPECT_EQ(volume.InstanceColumn(3).size(), r.twinkles);
    }
    TwinkleVolume capped;
    capped.width = 4, capped.height = 2, capped.depth = 3, capped.density = 0.5f;
    EXPECT_EQ(capped.GenerateAtMost(5), 5);
    EXPECT_EQ(capped.TwinkleCount(), 5u);
}

// Each twinkle draws its phase and two turns first, then z, y and x in the
// box; with falloff its size shrinks by how far out it lies, to nothing at
// a corner. It rests where it was made, moves as the volume says and shows
// the volume's alpha on white.
TEST_F(TwinkleVolumeTest, TwinklesArePlacedZThenYThenXAndShrinkTowardTheCorners) {
    SetRandomSource(NextByte);
    for (int i = 0; i < 3; ++i) Serve(0);  // phase, turn about y, turn about z
    Serve(128), Serve(128), Serve(128);      // the centre
    for (int i = 0; i < 3; ++i) Serve(0);
    Serve(0), Serve(0), Serve(0);            // the corner (-w/2, -h/2, -d/2)
    Serve(64), Serve(32), Serve(16);         // phase, turns
    Serve(64), Serve(192), Serve(32);        // z a quarter in, y three quarters, x an eighth

    TwinkleVolume volume;
    volume.width = 4, volume.height = 2, volume.depth = 3, volume.density = 0.125f;  // 3 twinkles
    volume.twinkleScale = 0.2f, volume.alpha = 0.35f, volume.moveMagnitude = 1.5f, volume.moveSpeed = 0.25f;
    volume.falloff = true;
    volume.Generate();
    const std::vector<Twinkle*> twinkles = Twinkles(volume);
    ASSERT_EQ(twinkles.size(), 3u);
    for (Twinkle* t : twinkles) ASSERT_NE(t, nullptr);

    EXPECT_EQ(twinkles[0]->position, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(twinkles[0]->scale.x, 0.2f) << "the centre keeps the full size";
    EXPECT_EQ(twinkles[1]->position, glm::vec3(-2.0f, -1.0f, -1.5f));
    EXPECT_NEAR(twinkles[1]->scale.x, 0.0f, 1e-7f) << "a corner shrinks to nothing";

    Twinkle& t = *twinkles[2];
    EXPECT_FLOAT_EQ(t.phase, 0.25f * 6.2831855f);
    EXPECT_FLOAT_EQ(t.rotation.y, 0.125f * 6.2831855f);
    EXPECT_FLOAT_EQ(t.rotation.z, 0.0625f * 6.2831855f);
    EXPECT_EQ(t.rotation.x, 0.0f);
    EXPECT_EQ(t.position, glm::vec3(-1.5f, 0.5f, -0.75f));
    const double m = (1.5 / 2.0 + 0.5 / 1.0 + 0.75 / 1.5) / 3.0;
    EXPECT_NEAR(t.scale.x, 0.2 * (1.0 - std::sin(m * 3.141592653589793 / 2.0)), 1e-7);
    EXPECT_EQ(t.scale.x, t.scale.z);
    EXPECT_EQ(t.basePoint, t.position);
    EXPECT_EQ(t.radius, 1.5f);
    EXPECT_EQ(t.speed, 0.25f);
    EXPECT_FLOAT_EQ(t.material.color.r, 1.0f);
    EXPECT_FLOAT_EQ(t.material.color.a, 0.35f);
    EXPECT_TRUE(t.material.unlit);
    EXPECT_FALSE(t.drawnInPickingPass);
    EXPECT_FALSE(volume.drawnInPickingPass);

    // Without falloff every twinkle has the one size.
    SetRandomSource(nullptr);
    TwinkleVolume even;
    even.width = 4, even.height = 2, even.depth = 3, even.density = 0.5f, even.twinkleScale = 0.2f;
    even.Generate();
    for (Twinkle* e : Twinkles(even)) EXPECT_EQ(e->scale, glm::vec3(0.2f));
}

// A twinkle turns 0.5 a second about y and wanders on three sines of its
// phase, which runs 0.25 x speed a second: never further than its radius
// from its resting point on any axis. A frame time that is no number moves
// nothing.
TEST_F(TwinkleVolumeTest, TwinklesWanderWithinTheirRadius) {
    Twinkle t;
    t.basePoint = glm::vec3(1.0f, 2.0f, 3.0f);
    t.radius = 0.5f;
    t.speed = 2.0f;
    t.phase = 0.0f;
    t.rotation.y = 0.0f;
    t.Update(0.4f);
    EXPECT_FLOAT_EQ(t.rotation.y, 0.2f);
    EXPECT_FLOAT_EQ(t.phase, 0.2f);
    EXPECT_NEAR(t.position.x, 1.0f + 0.5f * std::sin(0.18f), 1e-6f);
    EXPECT_NEAR(t.position.y, 2.0f + 0.5f * std::cos(0.26f), 1e-6f);
    EXPECT_NEAR(t.position.z, 3.0f + 0.5f * std::sin(0.14f), 1e-6f);

    glm::vec3 lowest(1e9f), highest(-1e9f);
    for (const float dt : {0.016f, 0.5f, 3.0f, 1000.0f, 1e7f, NAN, INFINITY, -2.0f}) {
        for (int frame = 0; frame < 200; ++frame) {
            t.Update(dt);
            for (int a = 0; a < 3; ++a) {
                ASSERT_TRUE(std::isfinite(t.position[a])) << dt;
                ASSERT_LE(std::fabs(t.position[a] - t.basePoint[a]), t.radius + 1e-5f) << dt;
                lowest[a] = std::min(lowest[a], t.position[a]);
                highest[a] = std::max(highest[a], t.position[a]);
            }
            ASSERT_TRUE(std::isfinite(t.rotation.y));
        }
    }
    for (int a = 0; a < 3; ++a) EXPECT_GT(highest[a] - lowest[a], 0.9f) << "axis " << a << " barely moved";
}

// All twinkles go to the GL in one instanced call of six indices, their
// four columns uploaded whole; with clipping on, one out of the box is
// left out and the rest are drawn. Nothing is drawn in the picking pass.
TEST_F(TwinkleVolumeTest, OneInstancedCallDrawsTheTwinklesInTheBox) {
    SceneManager scene;
    auto* volume = new TwinkleVolume();
    volume->width = 4, volume->height = 2, volume->depth = 3, volume->density = 0.5f;
    volume->clipToBox = true;
    volume->Generate();
    scene.AddEntity3D(volume);
    const std::vector<Twinkle*> twinkles = Twinkles(*volume);
    ASSERT_EQ(twinkles.size(), 12u);
    twinkles[3]->position = glm::vec3(0.0f, 0.0f, 1.6f);   // beyond the back wall
    twinkles[4]->position = glm::vec3(2.0f, -1.0f, 1.5f);  // on a corner: inside

    gl.Take();
    volume->Draw(1);
    EXPECT_TRUE(gl.Take().empty());

    volume->Draw(0);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(Count(calls, "DrawElementsInstanced("), 1u);
    EXPECT_EQ(Count(calls, "DrawElementsInstanced(4, 6, 5125, null, 11)"), 1u) << ::testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "DrawElements("), 0u);
    EXPECT_EQ(Count(calls, "DrawArrays("), 0u);
    EXPECT_EQ(Count(calls, "BufferData(34962, 192, ptr, 35044)"), 4u) << "all twelve, four columns";
    EXPECT_EQ(volume->DrawnCount(), 11);
    // The instance data is the twinkles' own matrices, under the volume's.
    EXPECT_EQ(volume->InstanceColumn(3)[4], twinkles[5]->modelMatrix[3]);

    volume->clipToBox = false;
    volume->Draw(0);
    EXPECT_EQ(Count(gl.Take(), "DrawElementsInstanced(4, 6, 5125, null, 12)"), 1u);
}

// A second Generate adds as many again and builds new instance objects,
// freeing the first's; a deleted volume frees its own and none of the
// shared quad, which the next twinkle still draws from.
TEST_F(TwinkleVolumeTest, ASecondGenerationFreesTheFirstsObjects) {
    auto volume = std::make_unique<TwinkleVolume>();
    volume->width = 4, volume->height = 2, volume->depth = 3, volume->density = 0.5f;
    volume->Generate();
    const GLuint firstArray = volume->InstanceVertexArray();
    const GLuint firstBuffer = volume->InstanceBuffer(0);
    ASSERT_NE(firstArray, 0u);
    gl.Take();

    volume->Generate();
    std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(volume->TwinkleCount(), 24u);
    EXPECT_EQ(volume->InstanceColumn(0).size(), 24u);
    EXPECT_EQ(Count(calls, "DeleteVertexArrays("), 1u);
    EXPECT_EQ(Count(calls, "DeleteBuffers("), 4u);
    EXPECT_NE(volume->InstanceVertexArray(), firstArray);
    EXPECT_NE(volume->InstanceBuffer(0), firstBuffer);
    EXPECT_EQ(Count(calls, "BufferData(34962, 384, ptr, 35044)"), 4u);

    volume.reset();
    calls = gl.Take();
    EXPECT_EQ(Count(calls, "DeleteVertexArrays("), 1u) << "the volume's own, not the quad's";
    EXPECT_EQ(Count(calls, "DeleteBuffers("), 4u);
    EXPECT_TRUE(Twinkle::SharedQuadBuilt());
    Twinkle next;
    ASSERT_NE(next.model, nullptr);
    EXPECT_NE(next.model->mesh->vertexArray, 0u);
    EXPECT_EQ(next.model->mesh->indices.size(), 6u);
}

// The quad all twinkles share is made once per context: a benchmark or a
// test that makes a second context finds none of the first one's names.
TEST_F(TwinkleVolumeTest, ANewContextMakesTheSharedQuadAgain) {
    Twinkle first;
    gl.Take();
    Twinkle same;
    EXPECT_EQ(Count(gl.Take(), "GenVertexArrays("), 0u) << "one quad per context";
    GL::ResetStateCache();
    Twinkle fresh;
    EXPECT_EQ(Count(gl.Take(), "GenVertexArrays("), 1u);
    EXPECT_NE(fresh.model->mesh->vertexArray, 0u);
}

// Values no twinkle can be made from fall back to their defaults, said so;
// the box's sides are laid out by their lengths.
TEST_F(TwinkleVolumeTest, UnusableValuesFallBackAndAreLogged) {
    TwinkleVolume volume;
    volume.width = -4, volume.height = -2, volume.depth = 3, volume.density = 0.5f;
    volume.twinkleScale = NAN, volume.moveMagnitude = INFINITY, volume.moveSpeed = NAN, volume.falloff = true;
    volume.Generate();
    ASSERT_EQ(volume.TwinkleCount(), 12u);
    for (Twinkle* t : Twinkles(volume)) {
        EXPECT_LE(std::fabs(t->position.x), 2.0f);
        EXPECT_TRUE(t->scale.x >= 0.0f && t->scale.x <= 1.0f) << t->scale.x;
        EXPECT_EQ(t->radius, 0.5f);
        EXPECT_EQ(t->speed, 1.0f);
    }
    EXPECT_TRUE(log.Contains("A twinkle volume's \"twinkleScale\" is no number; it is 1.")) << log.Text();
    EXPECT_TRUE(log.Contains("its twinkles are laid out in the box of its lengths")) << log.Text();
}

}  // namespace
