// Cube-map probes: ids, targets, the links of the entities that reflect
// them, and what rendering one leaves behind; GL recorded.
#include <gtest/gtest.h>

#include <string>

#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "render/TextureCubemap.h"
#include "scene/CubemapProbe.h"
#include "scene/EntityTestSupport.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Runs probes through a SceneManager whose GL calls are recorded as text, so the tests judge
// object state, the log and the list of calls. SetUp builds the shaders and framebuffers before it
// initialises the scene. The tests then create probes and entities, hand them to the scene or keep
// them local, and render either the whole scene or one probe directly. A direct probe render needs
// CreateTargets first, while a scene render makes the targets itself. Links between entities and
// probes are checked from both ends.
struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

class CubemapProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the shaders are built, so a location lookup made during the build already
        // gets 30.
        gl.locations = {{"uEnvironmentSampler", 30}};
        ShaderLibrary::GetInstance()->BuildShaders();
        CreateFramebuffers();
        scene.Init();
    }
    // Runs before the fixture's members are destroyed, so these releases still reach the recorder.
    void TearDown() override {
        DeleteFramebuffers();
        ShaderLibrary::GetInstance()->Release();
    }

    RecordingGL gl;
    // Members are destroyed in reverse order: the scene goes first, then this releases the
    // resources, and gl goes last. Moving it below scene would release them while the scene still
    // exists.
    ReleaseResourcesLast release;
    SceneManager scene;
    FakeModel fake;
    LogCapture log;
};

TEST_F(CubemapProbeTest, ANegativeIdBecomesARandomOneAndOthersStay) {
    // Both ends of the random range and its middle; the id has to stay within 0 to 1048576, ends
    // included.
    for (int draw : {0, RAND_MAX / 2, RAND_MAX}) {
        SetRandomSource(nullptr);
        // Static, so the lambda can read it without a capture.
        static int value;
        value = draw;
        SetRandomSource([] { return value; });
        CubemapProbe probe(-1, 16);
        EXPECT_GE(probe.id, 0);
        EXPECT_LE(probe.id, 1048576);
        EXPECT_EQ(probe.GetTypeName(), "CUBEMAP_PROBE");
    }
    // Otherwise the constant source would stay in place for later tests.
    SetRandomSource(nullptr);
    EXPECT_EQ(CubemapProbe(7, 16).id, 7);
}

// Roots and their children get targets at the first render; deeper probes
// and unusable resolutions get none, the latter logged once.
TEST_F(CubemapProbeTest, TargetsComeWithTheFirstRenderForUsableProbesOnly) {
    // The limit the resolutions are held against: 256 and 64 fit, 1024 does not.
    gl.integerAnswer = 512;
    auto* root = new CubemapProbe(1, 256);
    auto* holder = new Entity3D();
    auto* child = new CubemapProbe(2, 64);
    auto* grandchild = new CubemapProbe(3, 64);
    // Depth counts entities, not probes: holder is a root, child is one below it and grandchild
    // two below.
    child->AddChild(grandchild);
    holder->AddChild(child);
    scene.AddEntity3D(root);
    scene.AddEntity3D(holder);
    // Never added to the scene, so no render reaches it.
    CubemapProbe loose(4, 64);
    std::vector<CubemapProbe*> refused;
    for (int resolution : {0, -8, 1024}) {
        refused.push_back(new CubemapProbe(10 + resolution, resolution));
        scene.AddEntity3D(refused.back());
    }
    EXPECT_EQ(root->colorCubemap, nullptr);

    scene.Render(false, true);
    // A second render gives a refused probe the chance to complain twice.
    scene.Render(false, true);
    EXPECT_NE(root->colorCubemap, nullptr);
    EXPECT_NE(root->depthCubemap, nullptr);
    ASSERT_NE(root->framebuffer, nullptr);
    EXPECT_EQ(root->framebuffer->width, 256);
    EXPECT_NE(child->colorCubemap, nullptr);
    EXPECT_EQ(grandchild->colorCubemap, nullptr);
    EXPECT_EQ(loose.colorCubemap, nullptr);
    for (CubemapProbe* probe : refused) {
        EXPECT_EQ(probe->colorCubemap, nullptr);
        EXPECT_EQ(probe->framebuffer, nullptr);
        const std::string line = "resolution of " + std::to_string(probe->resolution) + ";";
        const std::string text = log.Text();
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        // The search resumes one character after the first hit, so finding nothing means exactly
        // one line.
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "logged twice: " << line;
    }
}

// Whatever the fog switch was, a probe render puts it back, and the camera
// returns to where it was.
TEST_F(CubemapProbeTest, RenderingAProbeRestoresTheCameraAndTheFogSwitch) {
    auto* probe = new CubemapProbe(1, 32);
    probe->SetPosition(5, 6, 7);
    scene.AddEntity3D(probe);
    ASSERT_TRUE(probe->CreateTargets());
    scene.camera3D.Set(1.0f, glm::vec3(1, 2, 3), glm::vec3(1, 2, 10));
    scene.camera3D.springEnabled = true;
    // A copy, not a reference, because the renders below work on the scene's own camera.
    const Camera3D before = scene.camera3D;
    // With one value only, a render that left the switch at that value would pass unnoticed.
    for (bool fog : {false, true}) {
        scene.fogOn = fog;
        scene.RenderCubemapProbe(probe);
        EXPECT_EQ(scene.fogOn, fog);
    }
    const Camera3D& after = scene.camera3D;
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.lookTarget, before.lookTarget);
    EXPECT_EQ(after.targetPosition, before.targetPosition);
    EXPECT_EQ(after.up, before.up);
    EXPECT_EQ(after.farPlane, before.farPlane);
    EXPECT_EQ(after.zoom, before.zoom);
    EXPECT_EQ(after.fieldOfView, before.fieldOfView);
    EXPECT_TRUE(after.springEnabled);
    EXPECT_FALSE(scene.drawingProbe);
}

// An entity linked to the probe it is drawn into would sample the cube map
// being written: there it draws without reflections, elsewhere with them.
TEST_F(CubemapProbeTest, ALinkedEntityNeverSamplesTheCubeMapBeingWritten) {
    auto* probe = new CubemapProbe(1, 32);
    scene.AddEntity3D(probe);
    ASSERT_TRUE(probe->CreateTargets());
    auto* mirror = new Entity3D();
    mirror->SetModel(&fake.model);
    mirror->SetPosition(0, 0, 3);
    mirror->material.unlit = true;
    mirror->material.envStrength = 1.0f;
    mirror->SetCubemapProbe(probe);
    scene.AddEntity3D(mirror);

    const std::string cube = "BindTexture(" + std::to_string(GL_TEXTURE_CUBE_MAP) + ", " +
                             std::to_string(probe->colorCubemap->GetTextureId()) + ")";
    // Drops the calls made while creating the targets, so only the probe render is counted.
    gl.Take();
    scene.RenderCubemapProbe(probe);
    const auto calls = gl.Take();
    // The mirror is drawn once for each of the six faces.
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 6u);
    EXPECT_EQ(CountPrefix(calls, cube), 0u);
    // Reflections are left out without changing the entity's own setting.
    EXPECT_EQ(mirror->material.envStrength, 1.0f);

    scene.DrawEntities3D();
    EXPECT_EQ(CountPrefix(gl.Take(), cube), 1u);
    EXPECT_EQ(mirror->material.envMap, probe->colorCubemap);
}

TEST_F(CubemapProbeTest, ALinkedEntityCanSteerItsProbe) {
    CubemapProbe probe(1, 32);
    Entity3D holder;
    holder.SetCubemapProbe(&probe);
    holder.controlProbeTransform = true;
    holder.SetPosition(4, 5, 6);
    // Updating the holder's matrix is what passes it on to the probe.
    holder.UpdateMatrix();
    EXPECT_TRUE(probe.customMatrix);
    EXPECT_EQ(probe.customMatrixValue, holder.modelMatrix);
    holder.SetCubemapProbe(nullptr);
}

// Either may go first; nothing is left pointing at what went (ASan).
TEST_F(CubemapProbeTest, LinksEndWithWhicheverSideGoesFirst) {
    auto* probe = new CubemapProbe(1, 32);
    ASSERT_TRUE(probe->CreateTargets());
    Entity3D survivor;
    survivor.SetCubemapProbe(probe);
    survivor.material.envMap = probe->colorCubemap;
    {
        // Dies while the probe lives; a link left behind would make the delete below touch a dead
        // entity.
        Entity3D early;
        early.SetCubemapProbe(probe);
    }
    // Unlinked before the probe goes, an entity keeps no map of it either.
    Entity3D unlinked;
    unlinked.SetCubemapProbe(probe);
    unlinked.material.envMap = probe->colorCubemap;
    unlinked.SetCubemapProbe(nullptr);
    EXPECT_EQ(unlinked.material.envMap, nullptr);
    delete probe;
    EXPECT_EQ(survivor.cubemapProbe, nullptr);
    EXPECT_EQ(survivor.material.envMap, nullptr);
}

}  // namespace
