// Waving plants without a window: the phase, the mouse grab and its elastic
// release with the leaf burst, the shaders and wave values each pass draws
// with, the three kinds' defaults and what each writes back.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/InputState.h"
#include "nature/WavingGrass.h"
#include "nature/WavingObject.h"
#include "nature/WavingTree.h"
#include "nature/WheatStalk.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;

// Counts its releases; grabbing on, as the grass and the tree have it.
class ReleaseCounter : public WavingObject {
public:
    ReleaseCounter() : WavingObject(false) { grabEnabled = true; }
    void OnRelease() override {
        WavingObject::OnRelease();
        ++releases;
    }
    int releases = 0;
};

class WavingObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        InputState::GetInstance()->inputMode = 0;
        Mouse(false, false, glm::vec2(0.0f));
    }
    void TearDown() override {
        Mouse(false, false, glm::vec2(0.0f));
        ShaderLibrary::GetInstance()->Release();
    }

    static void Mouse(bool down, bool wasDown, glm::vec2 at) {
        InputState* input = InputState::GetInstance();
        input->leftRaw = input->leftNow = down;
        input->leftBefore = wasDown;
        input->mousePosition = at;
    }
    // A press on the plant at from, then the button held at to.
    void Drag(WavingObject& plant, glm::vec2 from, glm::vec2 to) {
        plant.scene = &scene;
        scene.pickedColors = {plant.pickingColor};
        Mouse(true, false, from);
        plant.Update(0.016f);
        Mouse(true, true, to);
        plant.Update(0.016f);
    }
    void Release(WavingObject& plant) {
        Mouse(false, true, InputState::GetInstance()->mousePosition);
        plant.Update(0.016f);
        Mouse(false, false, InputState::GetInstance()->mousePosition);
    }
    static int Location(const char* shader, const char* key) {
        return ShaderLibrary::GetInstance()->GetShader(shader)->GetUniformLocation(key);
    }
    static std::string UseOf(const char* shader) {
        return "UseProgram(" + std::to_string(ShaderLibrary::GetInstance()->GetShader(shader)->GetProgram()) + ")";
    }

    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
    SceneManager scene;
};

// However large or odd the step, the phase stays within one turn.
TEST_F(WavingObjectTest, ThePhaseStaysWithinOneTurn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float speed, dt, expected;
    } cases[] = {
        {0.5f, 1.0f, 0.5f},
        {1.0f, kTwoPi + 1.0f, 1.0f},
        {1.0f, 3.0f * kTwoPi + 0.5f, 0.5f},
        {-1.0f, 1.0f, kTwoPi - 1.0f},
        {1.0e30f, 1.0f, -1.0f},  // any value within the turn
        {3.0e38f, 1.0e10f, -1.0f},
        {nan, 1.0f, 0.0f},
        {1.0f, std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases) {
        WavingObject plant(false);
        plant.waveSpeed = c.speed;
        plant.Update(c.dt);
        EXPECT_GE(plant.phase, 0.0f) << c.speed << " x " << c.dt;
        EXPECT_LT(plant.phase, kTwoPi) << c.speed << " x " << c.dt;
        if (c.expected >= 0.0f) {
            EXPECT_NEAR(plant.phase, c.expected, 1e-4f) << c.speed << " x " << c.dt;
        }
    }
    WavingObject random(true), fixed(false);
    EXPECT_GE(random.phase, 0.0f);
    EXPECT_LT(random.phase, kTwoPi);
    EXPECT_EQ(fixed.phase, 0.0f);
}

// The bend follows the drag: 10 at 256 pixels, 20 at 1024, toward the drag
// (y up on screen) less the plant's turn about z, with the phase held at pi.
TEST_F(WavingObjectTest, ADragBendsThePlantTowardTheMouse) {
    const struct {
        glm::vec2 drag;
        float turn;
        float magnitude;
        glm::vec2 direction;
    } cases[] = {
        {{256, 0}, 0.0f, 10.0f, {1, 0}},
        {{0, -1024}, 0.0f, 20.0f, {0, 1}},
        {{-64, 0}, 0.0f, 5.0f, {-1, 0}},
        {{256, 0}, kPi / 2.0f, 10.0f, {0, -1}},
    };
    for (const auto& c : cases) {
        ReleaseCounter plant;
        plant.waveDirection = plant.baseWaveDirection = glm::vec3(0, 0, 1);
        plant.rotation.z = c.turn;
        Drag(plant, glm::vec2(300, 200), glm::vec2(300, 200) + c.drag);
        EXPECT_TRUE(plant.grabbed);
        EXPECT_NEAR(plant.waveMagnitude, c.magnitude, 1e-4f);
        EXPECT_NEAR(plant.waveDirection.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(plant.waveDirection.y, c.direction.y, 1e-5f);
        EXPECT_EQ(plant.waveDirection.z, 1.0f) << "z is left as it was";
        EXPECT_FLOAT_EQ(plant.phase, kPi);
        EXPECT_EQ(plant.releases, 0);
    }
}

// A press elsewhere, or on a plant that cannot be grabbed, does nothing but
// the usual easing of the direction back to its base, 1% a frame.
TEST_F(WavingObjectTest, OnlyAPressOnAGrabbablePlantGrabsIt) {
    ReleaseCounter elsewhere;
    elsewhere.waveDirection = glm::vec3(1, 0, 0);
    elsewhere.baseWaveDirection = glm::vec3(0, 0, 1);
    elsewhere.scene = &scene;
    scene.pickedColors = {Color(0.5f, 0.5f, 0.5f, 1.0f)};
    Mouse(true, false, glm::vec2(10, 10));
    elsewhere.Update(0.0f);
    EXPECT_FALSE(elsewhere.grabbed);
    EXPECT_NEAR(elsewhere.waveDirection.x, 0.99f, 1e-6f);
    EXPECT_NEAR(elsewhere.waveDirection.z, 0.01f, 1e-6f);

    ReleaseCounter locked;
    locked.grabEnabled = false;
    locked.waveDirection = glm::vec3(1, 0, 0);
    Drag(locked, glm::vec2(0, 0), glm::vec2(512, 0));
    EXPECT_FALSE(locked.grabbed);
    EXPECT_EQ(locked.waveMagnitude, 1.25f);
    EXPECT_EQ(locked.waveDirection, glm::vec3(1, 0, 0)) << "not even eased";

    ReleaseCounter loose;
    Drag(loose, glm::vec2(0, 0), glm::vec2(512, 0));
    loose.scene = nullptr;
    EXPECT_TRUE(loose.grabbed) << "the scene is asked only at the press";
}

// A click that never moves leaves the bend alone; the release still runs,
// and the magnitude springs back to the base in a second, overshooting it
// on the way.
TEST_F(WavingObjectTest, AReleaseSpringsBackToTheBaseMagnitude) {
    ReleaseCounter still;
    still.waveMagnitude = 3.0f;
    Drag(still, glm::vec2(40, 40), glm::vec2(40, 40));
    EXPECT_TRUE(still.grabbed);
    EXPECT_EQ(still.waveMagnitude, 3.0f);
    Release(still);
    EXPECT_FALSE(still.grabbed);
    EXPECT_EQ(still.releases, 1);

    ReleaseCounter plant;
    plant.baseMagnitude = 1.5f;
    Drag(plant, glm::vec2(0, 0), glm::vec2(1024, 0));
    EXPECT_FLOAT_EQ(plant.waveMagnitude, 20.0f);
    Release(plant);
    EXPECT_EQ(plant.releases, 1);
    float lowest = plant.waveMagnitude;
    for (int i = 0; i < 100; ++i) {
        AdvanceTweenClock(0.01);
        lowest = std::min(lowest, plant.waveMagnitude);
    }
    AdvanceTweenClock(0.05);
    EXPECT_FLOAT_EQ(plant.waveMagnitude, 1.5f);
    EXPECT_LT(lowest, 1.5f) << "elastic: it swings past the base";
    plant.Update(0.016f);
    EXPECT_EQ(plant.releases, 1) << "released once";

    // Grabbed again mid-spring, the pointer resting where it pressed: the
    // spring runs on and is what shows.
    Drag(plant, glm::vec2(0, 0), glm::vec2(1024, 0));
    Release(plant);
    AdvanceTweenClock(0.1);
    Drag(plant, glm::vec2(5, 5), glm::vec2(5, 5));
    EXPECT_TRUE(plant.grabbed);
    const float held = plant.waveMagnitude;
    for (int i = 0; i < 100; ++i) AdvanceTweenClock(0.01);
    EXPECT_NE(plant.waveMagnitude, held);
    EXPECT_FLOAT_EQ(plant.waveMagnitude, 1.5f);
}

// The grass and the tree throw their burst into the scene, aimed up the
// plant (turned with it), and the scene keeps it until its leaves are
// gone; out of any scene a release throws nothing and does not fail.
TEST_F(WavingObjectTest, AReleasedPlantThrowsItsBurstIntoItsScene) {
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "grass");
        std::unique_ptr<WavingObject> plant;
        if (tree)
            plant = std::make_unique<WavingTree>();
        else
            plant = std::make_unique<WavingGrass>();
        plant->SetPosition(2.0f, 3.0f, 4.0f);
        plant->rotation.z = kPi / 2.0f;
        const size_t before = scene.particleEmitters.size();
        Drag(*plant, glm::vec2(0, 0), glm::vec2(0, 300));
        Release(*plant);
        ASSERT_EQ(scene.particleEmitters.size(), before + 1);
        ParticleEmitter* burst = scene.particleEmitters.back();
        EXPECT_EQ(burst->definitionName, "treeBurst");
        EXPECT_TRUE(burst->removeWhenDone);
        EXPECT_EQ(*burst->GetPosition(), glm::vec3(2.0f, 3.0f, 4.0f));
        // b = pi / 2 - pi / 2 = 0: along +x.
        EXPECT_NEAR(burst->startVelocity.x, 100.0f, 1e-3f);
        EXPECT_NEAR(burst->startVelocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(burst->offset.x, 3.0f, 1e-4f);
        EXPECT_NEAR(burst->range.x, 6.0f, 1e-4f);

        // Grabbed while in the scene, let go after it left.
        Drag(*plant, glm::vec2(0, 0), glm::vec2(0, 300));
        plant->scene = nullptr;
        Release(*plant);
        EXPECT_FALSE(plant->grabbed);
        EXPECT_EQ(scene.particleEmitters.size(), before + 1);
    }
}

// Deleted while it springs back: the tween goes with it (a sanitized run
// sees any write into the freed plant).
TEST_F(WavingObjectTest, APlantDeletedMidReleaseLeavesNoTweenBehind) {
    auto* plant = new ReleaseCounter();
    Drag(*plant, glm::vec2(0, 0), glm::vec2(256, 0));
    Release(*plant);
    AdvanceTweenClock(0.2);
    delete plant;
    for (int i = 0; i < 100; ++i) AdvanceTweenClock(0.01);
}

// Colour pass: the wave shader of the material's lighting with every wave
// value; not waving, the material's own shader and none. Picking: the
// plain colour shader, unbent.
TEST_F(WavingObjectTest, EachPassDrawsWithItsShaderAndOnlyTheColourPassBends) {
    FakeModel fake;
    const struct {
        bool unlit, vertexLit, waving;
        const char* shader;
    } cases[] = {
        {false, false, true, "Wave"},
        {true, false, true, "Wave_Unlit"},
        {false, true, true, "Wave_VertexLit"},
        {true, true, true, "Wave_Unlit"},
        {false, false, false, nullptr},
    };
    const int magnitude = Location("Wave", "waveMagnitude");
    const int sine = Location("Wave", "sine");
    ASSERT_NE(magnitude, -1);
    // Each case sends its own values: the GL keeps a program's last ones
    // and is not sent them again.
    float value = 7.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shader ? c.shader : "the material's");
        value += 0.5f;
        WavingObject plant(false);
        plant.scene = &scene;
        plant.SetModel(&fake.model);
        plant.material.SetUnlit(c.unlit);
        plant.material.SetVertexLit(c.vertexLit);
        plant.waving = c.waving;
        plant.waveMagnitude = value;
        plant.phase = value - 5.0f;
        gl.Take();
        plant.Draw(0, nullptr);
        std::vector<std::string> calls = gl.Take();
        const std::string use =
            c.shader ? UseOf(c.shader)
                     : "UseProgram(" +
                           std::to_string(
                               ShaderLibrary::GetInstance()->GetShaderForMaterial(&plant.material)->GetProgram()) +
                           ")";
        EXPECT_TRUE(Contains(calls, use));
        EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
        std::ostringstream bend, phase;
        bend << "Uniform1f(" << magnitude << ", " << value << ")";
        phase << "Uniform1f(" << sine << ", " << value - 5.0f << ")";
        EXPECT_EQ(Contains(calls, bend.str()), c.waving) << bend.str();
        EXPECT_EQ(Contains(calls, phase.str()), c.waving) << phase.str();

        plant.Draw(1, nullptr);
        calls = gl.Take();
        EXPECT_TRUE(Contains(calls, UseOf("DiffVal_Unlit")));
        EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
        EXPECT_EQ(CountPrefix(calls, "Uniform1f(" + std::to_string(magnitude) + ","), 0u);
        plant.Draw(1, &plant);
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u) << "the excluded entity";
        plant.drawnInPickingPass = false;
        plant.Draw(1, nullptr);
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u);
        plant.scene = nullptr;
        plant.Draw(0, nullptr);
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u) << "in no scene";
    }
}

TEST_F(WavingObjectTest, EachKindStartsWithItsOwnValues) {
    WavingGrass grass;
    WavingTree tree;
    WheatStalk stalk(true), still(false);
    const struct {
        WavingObject* plant;
        const char* model;
        float baseMagnitude, topLevel, sideways, falloffBase, falloffTop;
        glm::vec3 sideDirection;
        bool grab;
    } cases[] = {
        {&grass, "grass", 1.5f, 0.25f, 0.5f, 0.0f, 0.5f, {1, 0, 0}, true},
        {&tree, "tree", 1.25f, 0.0f, 0.0f, -1.0f, 1.887f, {0, 0, 0}, true},
        {&stalk, "wheat", 35.5f, 0.25f, 0.0f, 0.0f, 45.0f, {1, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        WavingObject& p = *c.plant;
        EXPECT_EQ(p.wantedModelName, c.model);
        EXPECT_EQ(p.baseMagnitude, c.baseMagnitude);
        EXPECT_EQ(p.waveMagnitude, c.baseMagnitude);
        EXPECT_EQ(p.perpendicularOffsetBaseLevel, 0.0f);
        EXPECT_EQ(p.perpendicularOffsetTopLevel, c.topLevel);
        EXPECT_EQ(p.perpendicularOffsetMagnitude, c.sideways);
        EXPECT_EQ(p.perpendicularOffsetDirection, c.sideDirection);
        EXPECT_EQ(p.waveFalloffAxis, glm::vec3(0, 1, 0));
        EXPECT_EQ(p.waveFalloffBase, c.falloffBase);
        EXPECT_EQ(p.waveFalloffTop, c.falloffTop);
        EXPECT_EQ(p.waveDirection, p.baseWaveDirection);
        EXPECT_EQ(p.offset, -0.25f);
        EXPECT_EQ(p.grabEnabled, c.grab);
        EXPECT_TRUE(p.randomStart);
    }
    EXPECT_EQ(grass.waveSpeed, 0.5f);
    EXPECT_EQ(tree.waveSpeed, 0.5f);
    EXPECT_EQ(grass.waveDirection, glm::vec3(1, 0, 0));
    EXPECT_EQ(tree.waveDirection, glm::vec3(1, 0, 0));
    // The stalk: a slow speed and a direction in the ground plane, each
    // drawn at random, and no phase of its own.
    for (WheatStalk* s : {&stalk, &still}) {
        EXPECT_GE(s->waveSpeed, 0.075f);
        EXPECT_LT(s->waveSpeed, 0.3f);
        EXPECT_NEAR(glm::length(s->waveDirection), 1.0f, 1e-5f);
        EXPECT_EQ(s->waveDirection.y, 0.0f);
        EXPECT_GT(s->waveDirection.x, std::cos(0.5f) - 1e-5f);
        EXPECT_EQ(s->phase, 0.0f);
        EXPECT_TRUE(s->material.vertexLit);
        EXPECT_FLOAT_EQ(s->material.alphaDiscardLimit, 0.95f);
    }
    EXPECT_TRUE(stalk.waving);
    EXPECT_FALSE(still.waving);
}

// Each kind writes what its record reads: the waving object all its wave
// values, the tree its three (which it used to lose), the grass the
// object's under its own tag, the stalk only its place.
TEST_F(WavingObjectTest, EachKindWritesItsRecord) {
    WavingObject plant(false);
    plant.waveSpeed = 0.75f;
    plant.waveMagnitude = 2.5f;
    plant.perpendicularOffsetTopLevel = 0.5f;
    plant.waveDirection = glm::vec3(0, 0, 1);
    plant.material.SetColor(Color(1, 0, 0, 1));
    plant.SetPosition(1, 2, 3);
    rapidjson::Document doc;
    doc.Parse(RecordOf(plant).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "WAVING_OBJECT");
    EXPECT_FALSE(doc["randomStart"].GetBool());
    EXPECT_DOUBLE_EQ(doc["waveSpeed"].GetDouble(), 0.75);
    EXPECT_DOUBLE_EQ(doc["waveMagnitude"].GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(doc["perpendicularOffsetTopLevel"].GetDouble(), 0.5);
    EXPECT_DOUBLE_EQ(doc["waveFalloffBase"].GetDouble(), 0.15f);
    EXPECT_DOUBLE_EQ(doc["waveDirection"][2].GetDouble(), 1.0);
    EXPECT_EQ(doc["color"][0].GetInt(), 255);
    EXPECT_EQ(doc["color"][1].GetInt(), 0);
    EXPECT_DOUBLE_EQ(doc["position"][2].GetDouble(), 3.0);

    WavingTree tree;
    tree.waveSpeed = 0.3f;
    tree.baseMagnitude = 2.0f;
    tree.waveMagnitude = 4.0f;
    doc.Parse(RecordOf(tree).c_str());
    EXPECT_STREQ(doc["name"].GetString(), "WAVING_TREE");
    EXPECT_STREQ(doc["model"].GetString(), "tree");
    EXPECT_DOUBLE_EQ(doc["waveSpeed"].GetDouble(), 0.3f);
    EXPECT_DOUBLE_EQ(doc["baseWaveMagnitude"].GetDouble(), 2.0);
    EXPECT_DOUBLE_EQ(doc["waveMagnitude"].GetDouble(), 4.0);
    EXPECT_FALSE(doc.HasMember("waveFalloffTop"));
    if (tree.material.diffuseTexture) {
        EXPECT_STREQ(doc["texture"].GetString(), "tree_texture");
    }

    WavingGrass grass;
    doc.Parse(RecordOf(grass).c_str());
    EXPECT_STREQ(doc["name"].GetString(), "WAVING_GRASS");
    EXPECT_DOUBLE_EQ(doc["perpendicularOffsetMagnitude"].GetDouble(), 0.5);

    WheatStalk stalk(true);
    stalk.SetScale(0.5f, 0.5f, 0.5f);
    doc.Parse(RecordOf(stalk).c_str());
    EXPECT_STREQ(doc["name"].GetString(), "WHEAT_STALK");
    EXPECT_EQ(doc.MemberCount(), 3u) << RecordOf(stalk);
    EXPECT_TRUE(doc.HasMember("position"));
    EXPECT_TRUE(doc.HasMember("scale"));
}

}  // namespace
