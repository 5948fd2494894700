// The world entity without a window: its transform, picking colours,
// frustum test, outline fade, breathing, models by name, and which inputs
// reach a draw call (checked on a recording GL backend).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <rapidjson/document.h>

#include "scene/DirectionalLight.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/RenderFixtures.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/AllocationCounter.h"
#include "support/RecordingGL.h"

namespace {

constexpr float kHalfPi = glm::half_pi<float>();

// Uses w = 1 so that translation applies to the point as well as rotation and scale.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(Entity3DTransformTest, ModelPointsLandWhereTheTransformSays) {
    struct Case {
        const char* what;
        glm::vec3 position, rotation, scale, origin, point, expected;
    };
    // In the first row the point (2, 0, 0) less the origin is (1, 0, 0), the turn about y makes it
    // (0, 0, -1), and the position moves it to (10, 0, -1). The row for x outside y tells the
    // orders apart: y first gives (1, 0, 0), while x first would give (0, -1, 0). In the last row
    // (2 - 1) * 2 = 2, where scaling first would give 3.
    const Case cases[] = {
        {"quarter turn about y around an origin", {10, 0, 0}, {0, kHalfPi, 0}, {1, 1, 1}, {1, 0, 0}, {2, 0, 0},
         {10, 0, -1}},
        {"the origin lands on the position", {10, 0, 0}, {0, kHalfPi, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0},
         {10, 0, 0}},
        {"scale then translate", {1, 1, 1}, {0, 0, 0}, {2, 3, 4}, {0, 0, 0}, {1, 1, 1}, {3, 4, 5}},
        {"quarter turn about z", {0, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        // parent x T x Rx x Ry: y turns the point first, x after.
        {"x applied outside y", {0, 0, 0}, {kHalfPi, kHalfPi, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"origin is taken off before the scale", {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {1, 0, 0}, {2, 0, 0},
         {2, 0, 0}},
    };
    for (const Case& c : cases) {
        Entity3D entity;
        entity.position = c.position;
        entity.rotation = c.rotation;
        entity.scale = c.scale;
        entity.origin = c.origin;
        entity.UpdateMatrix();
        ExpectNear(Apply(entity.modelMatrix, c.point), c.expected, c.what);
    }
}

TEST(Entity3DTransformTest, TheParentIsMultipliedInFrontUnlessTheChildOptsOut) {
    Entity3D parent;
    parent.position = {5, 0, 0};
    parent.scale = {2, 2, 2};
    auto* child = new Entity3D();
    child->position = {1, 0, 0};
    parent.AddChild(child);
    parent.UpdateMatrix();
    child->UpdateMatrix();
    // The parent's scale acts on the child's position too: 5 + 2 * 1 = 7.
    ExpectNear(Apply(child->modelMatrix, {0, 0, 0}), {7, 0, 0}, "inherits");

    child->inheritParentTransform = false;
    // Marked dirty along with the switch so that UpdateMatrix is sure to rebuild; a clean entity
    // keeps the matrix it has.
    child->matrixDirty = true;
    child->UpdateMatrix();
    ExpectNear(Apply(child->modelMatrix, {0, 0, 0}), {1, 0, 0}, "own transform only");
}

TEST(Entity3DTransformTest, TheMatrixIsRebuiltOnlyWhenSomethingChanged) {
    Entity3D parent;
    auto* child = new Entity3D();
    parent.AddChild(child);
    parent.UpdateMatrix();
    child->UpdateMatrix();
    // What a draw does after the build.
    parent.matrixDirty = false;
    // Both flags have to be cleared: a dirty parent alone would make the child rebuild and hide
    // the case tested here.
    child->matrixDirty = false;
    EXPECT_FALSE(child->IsTransformDirty());

    // A matrix no build here could produce, so finding it unchanged proves that UpdateMatrix left
    // it alone.
    const glm::mat4 sentinel(7.0f);
    child->modelMatrix = sentinel;
    child->UpdateMatrix();
    EXPECT_EQ(child->modelMatrix, sentinel) << "nothing changed: no rebuild";

    // Only the parent's scale changes; the child follows in the same frame.
    parent.scale = {3, 3, 3};
    // The child already reports dirty before either matrix is rebuilt, so it must be looking at
    // its parent's state and not just its own fields.
    EXPECT_TRUE(child->IsTransformDirty());
    // The parent goes first: the child reads the parent's matrix and would otherwise keep the old
    // scale.
    parent.UpdateMatrix();
    child->UpdateMatrix();
    EXPECT_NE(child->modelMatrix, sentinel);
    EXPECT_TRUE(child->lightCacheDirty);
    ExpectNear(Apply(child->modelMatrix, {1, 0, 0}), {3, 0, 0}, "child scaled with the parent");
}

TEST(Entity3DTransformTest, ACustomMatrixReplacesTheBuild) {
    Entity3D entity;
    entity.position = {1, 2, 3};
    entity.customMatrix = true;
    entity.customMatrixValue = glm::mat4(2.0f);
    entity.UpdateMatrix();
    // The whole matrix is compared, so the position set above must not show up in the translation
    // column either.
    EXPECT_EQ(entity.modelMatrix, glm::mat4(2.0f));
}

// The keys that end every entity's written object: the position always,
// origin, scale and rotation only when they are not the default; a value
// that is no number is written as 0 so the array keeps its three.
TEST(Entity3DTransformTest, TheTransformKeysHoldThePositionAndWhatIsNotDefault) {
    // WriteTransformJSON writes keys only, so the caller has to open and close the object around
    // it. Parse copies the strings into the document, which therefore stays valid after the buffer
    // is gone.
    const auto written = [](Entity3D& entity) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.StartObject();
        entity.WriteTransformJSON(writer);
        writer.EndObject();
        rapidjson::Document doc;
        doc.Parse(buffer.GetString());
        EXPECT_FALSE(doc.HasParseError()) << buffer.GetString();
        return doc;
    };
    Entity3D plain;
    rapidjson::Document doc = written(plain);
    EXPECT_EQ(doc.MemberCount(), 1u);
    ASSERT_TRUE(doc.HasMember("position") && doc["position"].IsArray());
    EXPECT_EQ(doc["position"].Size(), 3u);

    Entity3D moved;
    // JSON has no way to write NaN, so this z must come back as 0 instead of breaking the file or
    // shortening the array.
    moved.position = {1, 2, std::nanf("")};
    moved.origin = {0, 0.5f, 0};
    moved.scale = {2, 2, 2};
    moved.rotation = {0, 0, 1.25f};
    doc = written(moved);
    const struct { const char* key; glm::vec3 value; } keys[] = {
        {"position", {1, 2, 0}}, {"origin", {0, 0.5f, 0}}, {"scale", {2, 2, 2}}, {"rotation", {0, 0, 1.25f}}};
    for (const auto& k : keys) {
        ASSERT_TRUE(doc.HasMember(k.key) && doc[k.key].IsArray() && doc[k.key].Size() == 3u) << k.key;
        for (unsigned i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(doc[k.key][i].GetFloat(), k.value[i]) << k.key << i;
    }
}

TEST(Entity3DPickingTest, ColoursCountInBase255FromTheProcessWideCounter) {
    struct Case {
        int counter;
        Color expected;
    };
    // The counter is split into base 255 digits, red lowest: 256 = 1 + 1 * 255 gives red 1 and
    // green 1, and 65025 = 255 * 255 gives blue 1 alone. Each digit is divided by 255 to make a
    // colour channel, and alpha stays 1.
    const Case cases[] = {
        {1, {1 / 255.0f, 0, 0, 1}},
        {2, {2 / 255.0f, 0, 0, 1}},
        {3, {3 / 255.0f, 0, 0, 1}},
        {255, {0, 1 / 255.0f, 0, 1}},
        {256, {1 / 255.0f, 1 / 255.0f, 0, 1}},
        {65025, {0, 0, 1 / 255.0f, 1}},
    };
    // The counter is static, so it is put back at the end to keep the forced values from affecting
    // entities made later in the process.
    const int saved = Entity3D::nextPickingColor;
    for (const Case& c : cases) {
        Entity3D::nextPickingColor = c.counter;
        // Construction alone takes a colour and advances the counter, even though the entity
        // starts out not pickable.
        Entity3D entity;
        EXPECT_FLOAT_EQ(entity.pickingColor.r, c.expected.r) << c.counter;
        EXPECT_FLOAT_EQ(entity.pickingColor.g, c.expected.g) << c.counter;
        EXPECT_FLOAT_EQ(entity.pickingColor.b, c.expected.b) << c.counter;
        EXPECT_FLOAT_EQ(entity.pickingColor.a, 1.0f);
        EXPECT_EQ(Entity3D::nextPickingColor, c.counter + 1);
        EXPECT_FALSE(entity.pickable);
    }
    Entity3D::nextPickingColor = saved;
}

TEST(Entity3DFrustumTest, SpheresBehindAPlaneAreCulled) {
    // One plane keeping x >= 0.
    const std::vector<glm::vec4> planes = {{1, 0, 0, 0}};
    struct Case {
        const char* what;
        float x, radius, scale;
        bool culling;
        bool expectCulled;
    };
    // The radius is enlarged before the comparison: with radius 1, x = -1 survives and x = -1.26
    // does not. Scale counts as well, so radius 1 at scale 4 reaches past the plane from x = -3. A
    // radius of 0 means the size is unknown, and such an entity is kept at any distance.
    const Case cases[] = {
        {"far behind", -10, 1, 1, true, true},
        {"within the enlarged radius", -1, 1, 1, true, false},
        {"just past it", -1.26f, 1, 1, true, true},
        {"saved by its scale", -3, 1, 4, true, false},
        {"radius 0 is never culled", -100, 0, 1, true, false},
        {"culling switched off", -100, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        Entity3D entity;
        entity.position = {c.x, 0, 0};
        entity.boundingRadius = c.radius;
        entity.scale = glm::vec3(c.scale);
        entity.useFrustumCulling = c.culling;
        // The return value and the culled flag must agree, because Draw later goes by the flag
        // alone.
        EXPECT_EQ(entity.IsInFrustum(planes), !c.expectCulled) << c.what;
        EXPECT_EQ(entity.culled, c.expectCulled) << c.what;
    }
}

TEST(Entity3DFrustumTest, AnEntityThatLeftTheViewIsSeenAgainOnceItIsBack) {
    const std::vector<glm::vec4> planes = {{1, 0, 0, 0}};  // x >= 0 is in view
    Entity3D entity;
    entity.boundingRadius = 1.0f;
    // Frames as the scene runs them: update, frustum test, draw (which,
    // without a scene, only rebuilds the matrix and clears matrix dirty).
    struct Frame {
        float x;
        bool seen;
    };
    // The second frame at -10 changes nothing, so the entity is settled as culled when it returns
    // to 5. If culling kept its position from being refreshed, it would stay hidden for good.
    const Frame frames[] = {{5, true}, {-10, false}, {-10, false}, {5, true}, {5, true}};
    for (const Frame& f : frames) {
        entity.position = {f.x, 0, 0};
        entity.Update(0.016f);
        EXPECT_EQ(entity.IsInFrustum(planes), f.seen) << "at x = " << f.x;
        entity.Draw(0, nullptr);
    }
}

TEST(Entity3DOutlineTest, TheOutlineEasesInAndFadesOutPerUpdate) {
    Entity3D entity;
    entity.outlineOn = true;
    // Each update closes a tenth of the gap to 0.25: 0.025 after the first, 0.0475 after the
    // second. The closed form holds for a count of updates, so the speed follows the number of
    // updates and not the time passed.
    for (int k = 1; k <= 20; ++k) {
        entity.Update(0.016f);
        EXPECT_NEAR(entity.outlineIntensity, 0.25f * (1.0f - std::pow(0.9f, static_cast<float>(k))), 1e-5f) << k;
    }
    EXPECT_TRUE(entity.outlineVisible);

    entity.outlineOn = false;
    float expected = entity.outlineIntensity;
    int updates = 0;
    // Each update keeps three quarters of the intensity and snaps to zero at 0.01 or below. From
    // about 0.22 that takes 11 updates; the limit of 100 only stops the loop from running forever
    // if the fade never ends.
    while (entity.outlineVisible && updates < 100) {
        entity.Update(0.016f);
        expected *= 0.75f;
        if (expected <= 0.01f) expected = 0.0f;
        EXPECT_NEAR(entity.outlineIntensity, expected, 1e-6f);
        ++updates;
    }
    EXPECT_EQ(entity.outlineIntensity, 0.0f);
    EXPECT_FALSE(entity.outlineVisible);
    EXPECT_LT(updates, 100);
}

TEST(Entity3DBreathingTest, TheSceneWaveIsScaledToTheEntity) {
    SceneManager scene;
    scene.waveAmplitude = {0.075f, 0.05f, 0.075f};
    scene.waveLength = {5, 5, 5};
    scene.waveOffset = {1, 2, 3};
    Entity3D entity;
    entity.scene = &scene;
    entity.material.waveEnabled = true;
    entity.scale = {2, 2, 0};  // a flattened axis must not divide by zero
    entity.breathingSpeed = 2.0f;
    entity.Update(0.016f);
    // Amplitude and length are divided by the entity's scale, 0.075 / 2 = 0.0375 and 5 / 2 = 2.5,
    // so that scaling the model does not enlarge the wave. The flattened axis gets 0. The offset
    // is multiplied by the breathing speed instead and ignores scale, so its z is still 3 * 2 = 6.
    ExpectNear(entity.material.waveAmplitude, {0.0375f, 0.025f, 0.0f}, "amplitude");
    ExpectNear(entity.material.waveLength, {2.5f, 2.5f, 0.0f}, "length");
    ExpectNear(entity.material.waveOffset, {2, 4, 6}, "offset");
}

TEST(Entity3DUpdateTest, EachUpdateClearsPowerSetButKeepsPowered) {
    Journal journal;
    JournalEntity entity(&journal, "entity");
    entity.SetPowered(true);
    entity.Update(0.1f);
    // The first flag lasts only until the next update, while the powered state itself persists, so
    // code that needs the first must read it before then.
    EXPECT_FALSE(entity.IsPowerSet());
    EXPECT_TRUE(entity.IsPowered());
}

TEST(Entity3DModelTest, AWantedNameIsResolvedAtTheNextUpdateAndAMissingOneOnlyOnce) {
    LogCapture log;
    auto* model = new ModelData();  // the manager's from here on
    model->mesh = new MeshData();
    model->mesh->extent = 3.0f;
    ResourceManager::GetInstance()->AddModel("e1-entity-test-model", model);

    Entity3D entity;
    // Setting the name loads nothing yet; the next Update looks it up and takes the bounding
    // radius from the mesh's extent.
    entity.wantedModelName = "e1-entity-test-model";
    entity.Update(0.1f);
    EXPECT_EQ(entity.model, model);
    EXPECT_EQ(entity.modelName, "e1-entity-test-model");
    EXPECT_FLOAT_EQ(entity.boundingRadius, 3.0f);

    entity.wantedModelName = "no-such-model";
    // Two updates, because the first records the missing name as the current one and the second
    // must then see nothing left to resolve. The old model and its radius are dropped, not kept as
    // a fallback.
    entity.Update(0.1f);
    entity.Update(0.1f);
    EXPECT_EQ(entity.model, nullptr);
    EXPECT_EQ(entity.boundingRadius, 0.0f);
    EXPECT_EQ(entity.modelName, "no-such-model") << "not looked up again every update";
    const std::string text = log.Text();
    const std::string line = "Model \"no-such-model\" was not found";
    // Must stop the test on failure: if the line were missing, find and rfind would both return
    // npos and the comparison below would pass.
    ASSERT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line), text.rfind(line)) << "logged once";

    entity.SetModel(nullptr);
    EXPECT_EQ(entity.model, nullptr);
}

TEST(Entity3DModelTest, APrivateCopyIsOwnedAndFreedWithoutTouchingTheSource) {
    RecordingGL gl;
    // Lives outside the inner block, so its mesh can be inspected after the entity and its copies
    // are gone.
    FakeModel source;
    {
        Entity3D entity;
        // This flag decides what SetModelCopy does: set, it duplicates the mesh; clear, it shares
        // the model it is given.
        entity.wantsPrivateMesh = true;
        entity.SetModelCopy(&source.model);
        ASSERT_NE(entity.model, &source.model);
        EXPECT_TRUE(entity.ownsModelCopy);
        EXPECT_EQ(entity.model->mesh->indices, source.model.mesh->indices);
        // A copy needs GL objects of its own; sharing the source's names would let freeing the
        // copy delete them.
        EXPECT_NE(entity.model->mesh->vertexArray, 0u);
        // Replacing an owned copy frees it.
        entity.SetModel(&source.model);
        EXPECT_FALSE(entity.ownsModelCopy);
        entity.SetModelCopy(&source.model);
        // Sharing again after a copy: the entity no longer owns what it shows.
        entity.wantsPrivateMesh = false;
        entity.SetModelCopy(&source.model);
        EXPECT_EQ(entity.model, &source.model);
        EXPECT_FALSE(entity.ownsModelCopy);
    }
    EXPECT_EQ(source.model.mesh->indices.size(), 3u);
}

// Which entities reach their draw call. The library's programs are built on
// the recording backend, so every draw path runs without a context.
class Entity3DDrawTest : public ::testing::Test {
protected:
    // The fixture's members exist before SetUp and outlast TearDown, so the programs are both
    // built and released on the recording backend.
    void SetUp() override { ShaderLibrary::GetInstance()->BuildShaders(); }
    void TearDown() override { ShaderLibrary::GetInstance()->Release(); }

    // Returns the draw calls of this one Draw, children included. The first Take throws away
    // whatever setup or earlier draws recorded.
    size_t DrawCalls(Entity3D& entity, char pass = 0, Entity* exclude = nullptr) {
        gl.Take();
        entity.Draw(pass, exclude);
        return CountPrefix(gl.Take(), "DrawElements(");
    }

    // Declared first and so destroyed last, which keeps the backend in place while the model and
    // the scene go.
    RecordingGL gl;
    SceneManager scene;
    FakeModel fake;
};

TEST_F(Entity3DDrawTest, BadOrHiddenEntitiesDrawNothingAndDoNotCrash) {
    FakeModel empty("empty");
    empty.model.mesh->indices.clear();
    ModelData meshless;

    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the test's local models
        // are passed in as arguments.
        void (*setup)(Entity3D&, ModelData* fake, ModelData* empty, ModelData* meshless);
        size_t expected;
    };
    // The first row is the control: it shows that the common setup does draw, so a 0 in the other
    // rows comes from the one thing that row changes.
    const Case cases[] = {
        {"a plain entity draws", [](Entity3D&, ModelData*, ModelData*, ModelData*) {}, 1},
        {"no model", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.SetModel(nullptr); }, 0},
        {"a model without shapes", [](Entity3D& e, ModelData*, ModelData* m, ModelData*) { e.SetModel(m); }, 0},
        {"a model without a mesh", [](Entity3D& e, ModelData*, ModelData*, ModelData* m) { e.SetModel(m); }, 0},
        {"zero scale", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.SetScale(1, 0, 1); }, 0},
        {"invisible", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.visible = false; }, 0},
        {"culled", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.culled = true; }, 0},
        {"no scene", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.scene = nullptr; }, 0},
        {"picking only", [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.pickingOnly = true; }, 0},
        {"drawn by the displacement pass",
         [](Entity3D& e, ModelData*, ModelData*, ModelData*) { e.usesScreenDisplacement = true; }, 0},
    };
    for (const Case& c : cases) {
        Entity3D entity;
        entity.scene = &scene;
        entity.material.unlit = true;
        entity.SetModel(&fake.model);
        // Runs after the usable model is set, so that rows can replace or remove it.
        c.setup(entity, &fake.model, &empty.model, &meshless);
        EXPECT_EQ(DrawCalls(entity), c.expected) << c.what;
    }
}

TEST_F(Entity3DDrawTest, ThePickingPassDrawsOnlyPickableChainsAndLeavesOutTheExcluded) {
    Journal journal;
    JournalEntity parent(&journal, "parent");
    auto* child = new JournalEntity(&journal, "child");
    parent.AddChild(child);
    parent.scene = &scene;
    parent.SetModel(&fake.model);
    child->SetModel(&fake.model);
    child->pickable = true;

    // Pass 1 is the picking pass. It stops at the parent, so the child is never reached although
    // it could be picked itself.
    EXPECT_EQ(DrawCalls(parent, 1), 0u) << "a pickable child needs pickable ancestors";
    parent.pickable = true;
    EXPECT_EQ(DrawCalls(parent, 1), 2u);
    EXPECT_EQ(DrawCalls(parent, 1, child), 1u);
    // Excluding an entity leaves out its whole subtree, whereas excluding the child above still
    // drew the parent.
    EXPECT_EQ(DrawCalls(parent, 1, &parent), 0u);

    // The colour pass: an invisible parent still lets its child draw.
    parent.visible = false;
    // Unlike a 2D parent, an invisible 3D parent hides only itself.
    EXPECT_EQ(DrawCalls(parent, 0), 1u);
}

// Each frame picks before it draws colour. A child whose matrix was built
// while its parent still stood at the origin (its model came in the
// parent's first update, before the parent's own build) must follow the
// parent's build in that frame's colour pass: the picking pass, which
// rebuilds nothing, must not use up the parent's rebuilt flag.
TEST_F(Entity3DDrawTest, AChildFollowsItsParentsBuildThoughThePickingPassDrewFirst) {
    Entity3D parent;
    parent.scene = &scene;
    parent.pickable = true;
    auto* child = new Entity3D();
    child->pickable = true;
    parent.AddChild(child);
    // The child takes its model while the parent is still at the origin; this is what leaves it
    // with an outdated matrix.
    child->SetModel(&fake.model);
    parent.SetPosition(0.0f, 0.0f, 30.0f);
    // The parent is now rebuilt and flagged, and the child has not followed yet.
    parent.UpdateMatrix();

    // If this pass cleared the parent's flag, the colour pass would find nothing to follow and the
    // child would stay at z = 0 instead of 30.
    parent.Draw(1);
    parent.Draw(0);
    ExpectNear(Apply(child->modelMatrix, {0, 0, 0}), {0, 0, 30}, "the child stands where its parent is");
}

TEST_F(Entity3DDrawTest, ALitDrawAsksTheSceneForLightsAndClearsItsCacheFlag) {
    Entity3D lit;
    lit.scene = &scene;
    lit.SetModel(&fake.model);
    // Checked first, since the later false proves something only if the flag was set before the
    // draw.
    ASSERT_TRUE(lit.lightCacheDirty);
    EXPECT_EQ(DrawCalls(lit), 1u);
    // The scene holds no lights here, so an empty answer also counts as a filled cache.
    EXPECT_FALSE(lit.lightCacheDirty);

    Entity3D unlit;
    unlit.scene = &scene;
    unlit.material.unlit = true;
    unlit.SetModel(&fake.model);
    DrawCalls(unlit);
    EXPECT_TRUE(unlit.lightCacheDirty) << "unlit objects never ask for lights";
}

TEST_F(Entity3DDrawTest, TheDrawLeavesTheDefaultRenderState) {
    Entity3D entity;
    entity.scene = &scene;
    entity.material.unlit = true;
    entity.material.blendMode = 7;
    entity.SetModel(&fake.model);
    gl.Take();
    entity.Draw(0, nullptr);
    const auto calls = gl.Take();
    ASSERT_FALSE(calls.empty());
    const auto draw = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("DrawElements(", 0) == 0; });
    ASSERT_NE(draw, calls.end());
    // Looks only at the calls from the draw onward. The same calls may also occur in the setup
    // before it, and those would say nothing about the state left behind.
    const std::vector<std::string> after(draw, calls.end());
    for (const char* expected : {"Disable(3042)", "Enable(2929)", "DepthFunc(513)"})
        EXPECT_NE(std::find(after.begin(), after.end(), expected), after.end()) << expected;
}

// Every frame draws hundreds of entities: once its caches are warm, a lit
// draw must neither allocate nor repeat GL state the driver already holds.
constexpr size_t kSteadyDrawCallLimit = 15;

class Entity3DSteadyDrawTest : public Entity3DDrawTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which builds the programs.
        gl.locateEveryName = true;  // every key resolves, as on a real program
        Entity3DDrawTest::SetUp();
    }
};

TEST_F(Entity3DSteadyDrawTest, ASteadyLitDrawAllocatesNothingAndMakesFewCalls) {
    // The lights are created with new and handed to the scene; nothing here deletes them.
    auto* sun = new DirectionalLight();
    sun->Set(0.6f, Color(1, 1, 1, 1), glm::vec3(0, -1, 0));
    scene.AddDirectionalLight(sun);
    for (int i = 0; i < 3; ++i) {
        auto* lamp = new PointLight();
        lamp->Set(1.0f, 10.0f, Color(1, 1, 1, 1), glm::vec3(static_cast<float>(i), 0, 0));
        scene.AddPointLight(lamp);
    }
    Entity3D first, second;
    // Two entities share one mesh but stand in different places, so each draw follows one with
    // another transform, as in a real frame.
    for (Entity3D* entity : {&first, &second}) {
        entity->scene = &scene;
        entity->SetModel(&fake.model);
        entity->material.blendMode = 0;
    }
    second.SetPosition(3, 0, 0);
    // The first frame fills the light caches and the wrapper's state.
    first.Draw(0, nullptr);
    second.Draw(0, nullptr);
    // Storing calls as strings would allocate inside the recorder and be counted against the draw.
    // The call counter keeps running without them.
    gl.keepCalls = false;

    for (Entity3D* entity : {&first, &second}) {
        gl.callCount = 0;
        // Created anew for each entity, after the counter reset, so that only this one draw is
        // measured.
        AllocationCounter allocations;
        entity->Draw(0, nullptr);
        EXPECT_EQ(allocations.Count(), 0u);
        EXPECT_LE(gl.callCount, kSteadyDrawCallLimit);
    }
    gl.keepCalls = true;

    // Skipped state is still right: each draw binds its own mesh and draws.
    gl.Take();
    second.Draw(0, nullptr);
    const auto calls = gl.Take();
    // 101 is the fake mesh's made-up vertex array name. This entity was also the last one drawn,
    // yet its mesh must be bound again.
    EXPECT_EQ(CountPrefix(calls, "BindVertexArray(101)"), 1u);
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
}

}  // namespace
