// Particles drawn through the whole scene pipeline into the game's window,
// checked by the pixels read back: a stream that appears and clears, a
// billboard from two sides, and the shipped emitters running as a state
// would run them (prewarm, burst, path, developer reload).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/InputState.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ModelData.h"
#include "render/RenderFixtures.h"
#include "render/ResourceManager.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleTestSupport.h"
#include "scene/PathParticleEmitter.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/SceneGlWindow.h"
#include "support/LogCapture.h"
#include "support/ShippedResources.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

std::vector<Texel> ReadWindow() {
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<Texel> texels(static_cast<size_t>(kWidth * kHeight));
    GL::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, texels.data());
    return texels;
}

// Texels that pass the test within rows [top, bottom) counted from the
// window's top.
int Count(const std::vector<Texel>& texels, const std::function<bool(const Texel&)>& test, int top = 0,
          int bottom = kHeight) {
    int n = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = 0; x < kWidth; ++x)
            if (test(texels[static_cast<size_t>((kHeight - 1 - row) * kWidth + x)])) ++n;
    return n;
}

bool IsRed(const Texel& t) { return t[0] > 200 && t[1] < 60 && t[2] < 60; }
bool IsPale(const Texel& t) { return t[0] > 150 && t[1] > 150 && t[2] > 140; }
bool IsOrange(const Texel& t) { return t[0] > 180 && t[1] < 235 && t[2] < 140; }
bool IsGreen(const Texel& t) { return t[1] > 150 && t[0] < 90 && t[2] < 90; }

class WatchedEmitter : public ParticleEmitter {
public:
    WatchedEmitter(const std::string& name, bool* destroyed) : ParticleEmitter(name), destroyed(destroyed) {}
    ~WatchedEmitter() override { *destroyed = true; }
    bool* destroyed;
};

Uint8 g_keys[InputState::kKeyCount];
const Uint8* FakeKeyboard(int* count) {
    *count = InputState::kKeyCount;
    return g_keys;
}

class ParticlesGlTest : public ::testing::Test {
protected:
    // The window as start-up makes it, with "global" loaded.
    static void SetUpTestSuite() {
        window = new SceneGlWindow(kWidth, kHeight);
        if (window->Ok()) ResourceManager::GetInstance()->LoadSection("global", true);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->clearColor = Color(0.0f, 0.0f, 0.2f, 1.0f);
        // The passes that change the picture's look are tested on their own.
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->camera3D.springEnabled = false;
        scene->camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    // One frame as the loop runs it: tweens, the scene's update, its draw.
    void Frame(float dt = 1.0f / 30.0f) {
        AdvanceTweenClock(dt);
        scene->Update(dt);
        scene->Render(false, true);
    }
    // A stream of red squares around (0, 0, 10), straight ahead.
    ParticleEmitter* AddStream(ModelData* model) {
        auto* e = new ParticleEmitter();
        e->SetModel(model);
        e->SetPosition(0.0f, 0.0f, 10.0f);
        e->range = glm::vec3(4.0f, 4.0f, 0.0f);
        e->chance = 1.0f;
        e->interval = 0.05f;
        e->lifetime = 0.5f;
        e->startScale = e->endScale = glm::vec3(0.5f);
        e->startColor = e->endColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        e->particleMaterial.unlit = true;
        e->particleMaterial.blendMode = 0;
        scene->AddParticleEmitter(e);
        return e;
    }

    static SceneGlWindow* window;
    TweenClockSync clock;
    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};
SceneGlWindow* ParticlesGlTest::window = nullptr;

TEST_F(ParticlesGlTest, StreamedParticlesAppearAndClearAsTheyDie) {
    std::unique_ptr<ModelData> quad = MakeQuad(1.0f, 1.0f);
    ParticleEmitter* e = AddStream(quad.get());
    Frame();
    EXPECT_EQ(Count(ReadWindow(), IsRed), 0) << "nothing before emitting";
    e->emitting = true;
    for (int i = 0; i < 10; ++i) Frame();
    const int shown = Count(ReadWindow(), IsRed);
    EXPECT_GT(shown, 40);

    e->emitting = false;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Count(ReadWindow(), IsRed), 0) << "every particle has died and is hidden";
    EXPECT_FALSE(e->GetPool().empty());
    for (Particle* p : e->GetPool()) EXPECT_TRUE(p->dead && !p->visible);
}

// A flat square turned to the camera covers about as much of the picture
// seen from the front as from the side; without turning, the side view
// shows its edge.
TEST_F(ParticlesGlTest, ABillboardLooksAlikeFromTwoAngles) {
    std::unique_ptr<ModelData> quad = MakeQuad(1.0f, 1.0f);
    int covered[2][2] = {};
    for (bool billboard : {true, false}) {
        ParticleEmitter* e = AddStream(quad.get());
        e->SetPosition(0.0f, 0.0f, 0.0f);
        e->range = glm::vec3(0.0f);
        e->lifetime = 10.0f;
        e->startScale = e->endScale = glm::vec3(2.0f);
        e->billboard = billboard;
        e->Burst(false);
        const glm::vec3 eyes[2] = {{0.0f, 0.0f, -12.0f}, {12.0f, 0.0f, 0.0f}};
        for (int view = 0; view < 2; ++view) {
            scene->camera3D.Set(1.0f, eyes[view], glm::vec3(0.0f));
            Frame();
            covered[billboard][view] = Count(ReadWindow(), IsRed);
        }
        scene->ClearParticleEmitters(true);
    }
    EXPECT_GT(covered[1][0], 100);
    EXPECT_NEAR(covered[1][1], covered[1][0], covered[1][0] / 10) << "billboard, side against front";
    EXPECT_LT(covered[0][1], covered[0][0] / 5) << "a plain square seen edge-on";
}

// The shipped emitters in a scene as a state runs it: "dust" streaming
// after a 7-second prewarm, "sparkBurst" burst once and gone when its
// sparks have died, a path emitter on "stream_drift"; then "dust" edited
// on disk and reloaded with left Ctrl + Q.
TEST_F(ParticlesGlTest, ShippedEmittersStreamBurstRideTheirPathAndReload) {
    // A res/ of links to the repository's, with emitter files of its own.
    TempDir dir;
    LinkShippedResources(dir.Path(), {"json"}, {"json/emitters"});
    std::filesystem::copy(std::string(HARROWTONE_SOURCE_DIR) + "/res/json/emitters", dir.File("res/json/emitters"),
                          std::filesystem::copy_options::recursive);
    ScopedWorkingDirectory cwd(dir.Path());

    // Dust in the upper band, the path's particles in the lower one, the
    // sparks in the middle.
    auto* dust = new ParticleEmitter("dust");
    dust->SetPosition(0.0f, 18.0f, 70.0f);
    dust->stream = true;
    auto* path = new PathParticleEmitter("dust", "stream_drift");
    path->SetPosition(-18.0f, -14.0f, 50.0f);
    path->stream = true;
    for (ParticleEmitter* e : {static_cast<ParticleEmitter*>(dust), static_cast<ParticleEmitter*>(path)}) {
        scene->AddParticleEmitter(e);
        e->emitting = e->stream;
        e->Prewarm(7.0f);
    }
    ASSERT_EQ(path->nodes.size(), 4u);
    EXPECT_GE(dust->GetPool().size(), 100u) << "7 s of a stream every 0.05 s";

    bool sparksGone = false;
    auto* sparks = new WatchedEmitter("sparkBurst", &sparksGone);
    sparks->SetPosition(0.0f, -2.0f, 25.0f);
    scene->AddParticleEmitter(sparks);
    sparks->Burst(true);
    EXPECT_EQ(sparks->GetPool().size(), 30u);

    Frame();
    std::vector<Texel> picture = ReadWindow();
    EXPECT_GT(Count(picture, IsOrange), 10) << "sparks";
    EXPECT_GT(Count(picture, IsPale, 0, kHeight * 45 / 100), 40) << "dust above";
    EXPECT_GT(Count(picture, IsPale, kHeight * 60 / 100, kHeight), 20) << "the path's particles below";

    for (int i = 0; i < 90 && !sparksGone; ++i) Frame();
    EXPECT_TRUE(sparksGone) << "the burst emitter removed and deleted itself";
    EXPECT_EQ(std::find(scene->particleEmitters.begin(), scene->particleEmitters.end(), sparks),
              scene->particleEmitters.end());
    Frame();
    picture = ReadWindow();
    EXPECT_EQ(Count(picture, IsOrange), 0);
    EXPECT_GT(Count(picture, IsPale, 0, kHeight * 45 / 100), 40) << "the dust streams on";

    // The edit turns new dust green; the reload happens in the frame in
    // which Q goes down while left Ctrl is held.
    WriteWholeFile("res/json/emitters/dust.json",
                   R"({"properties": {"lifetime": 3, "range": [40, 20, 40], "startScale": [0.8, 0.8, 0.8],
                   "endScale": [0.8, 0.8, 0.8], "startColor": [0, 1, 0, 1], "endColor": [0, 1, 0, 1],
                   "frequency": 0.05, "model": "centeredCube", "unlit": true, "blend": 1, "billboard": true}})");
    InputState* input = InputState::GetInstance();
    input->SetKeyboardSource(FakeKeyboard);
    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    input->Update();
    Frame();
    EXPECT_FLOAT_EQ(dust->startColor.g, 0.9f) << "no reload without the keys";
    g_keys[224] = 1;
    g_keys[20] = 1;
    input->Update();
    Frame();
    input->Update();  // held from now on: no second reload
    EXPECT_FLOAT_EQ(dust->startColor.r, 0.0f);
    EXPECT_FLOAT_EQ(path->startColor.r, 0.0f) << "every updated emitter reloads";
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_GT(Count(ReadWindow(), IsGreen, 0, kHeight * 45 / 100), 40) << "the edited dust shows";

    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    input->Update();
    input->SetKeyboardSource(nullptr);
    scene.reset();
}

}  // namespace
