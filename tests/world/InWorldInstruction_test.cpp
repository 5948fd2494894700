// The in-world prompt without a window: what each kind shows, its quad, its
// fades and removal, the input mode's pictures, its turn to the camera, the
// wavering's range, the data it cannot show and its lifetime.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Random.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"
#include "world/InWorldInstruction.h"

namespace {

using ui_test::UiTest;
using State = EnumDefinitions::InstructionState;

// Runs prompts against a recorded GL rather than a window, but with the real manifest and built
// shaders, so that textures and the Displace shader can be looked up as the prompts do it.
class InWorldInstructionTest : public UiTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so what this class loads lives entirely
        // within the base's set-up.
        UiTest::SetUp();
        gl.locateEveryName = true;
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override {
        // Drops any source a test has installed, even when an assertion ended that test early, so
        // the next one starts with the normal generator.
        SetRandomSource(nullptr);
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
        UiTest::TearDown();
    }
    // The "magnitude" pairs that the uniform step sent, as the recorder
    // wrote them.
    std::vector<std::pair<float, float>> Magnitudes(const std::vector<std::string>& calls) {
        Shader* shader = ShaderLibrary::GetInstance()->GetShader("Displace");
        // The separator after the location is part of the prefix, so location 7 does not match a
        // call for location 70. From "Uniform2f(7, 3.5, 12.25)" the text left to parse is "3.5,
        // 12.25)".
        const std::string prefix = "Uniform2f(" + std::to_string(shader->GetUniformLocation("magnitude")) + ", ";
        std::vector<std::pair<float, float>> out;
        for (const std::string& call : calls) {
            if (call.compare(0, prefix.size(), prefix) != 0) continue;
            float x = 0, y = 0;
            // A pair counts only if both numbers were read.
            if (std::sscanf(call.c_str() + prefix.size(), "%f, %f", &x, &y) == 2) out.emplace_back(x, y);
        }
        return out;
    }
};

TEST_F(InWorldInstructionTest, EachKindShowsItsIconOverItsTextAtItsScale) {
    ResourceManager* resources = ResourceManager::GetInstance();
    struct Case {
        int kind;
        const char* icon;
        const char* key;
        float scale;
        bool overlay;
    };
    // Kind 4 is left out because it is no prompt kind; a later test covers it. The factory prompt
    // is the one with a negative scale, which flips its axes.
    const Case cases[] = {
        {1, "exit_tape_icon", "EXITTAPE_INSTRUCTION", 0.025f, false},
        {2, "tape_collection_icon", "TAPECOLLECTION_INSTRUCTION", 0.025f, false},
        {3, "factory_icon", "FACTORY_INSTRUCTION", -0.5f, false},
        {5, "inventory_icon", "INVENTORY_INSTRUCTION", 0.025f, false},
        {6, "between_icon", "BETWEEN_INSTRUCTION", 0.01f, true},
        {7, "map_open_icon", "MAP_OPEN", 0.025f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        InWorldInstruction prompt(c.kind);
        EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
        EXPECT_FLOAT_EQ(prompt.GetOpenness(), 0.0f);
        EXPECT_EQ(prompt.overlay, c.overlay);
        EXPECT_EQ(prompt.scale, glm::vec3(c.scale));
        EXPECT_FLOAT_EQ(prompt.position.z, -15.0f);
        EXPECT_FALSE(prompt.visible) << "only the children draw";
        EXPECT_EQ(prompt.GetTextKey(), c.key);
        ASSERT_EQ(prompt.children.size(), 2u);
        // Child order matters: the text comes before the icon.
        EXPECT_EQ(prompt.children[0], prompt.GetTextChild()) << "the text first, the icon over it";
        EXPECT_EQ(prompt.children[1], prompt.GetIconChild());

        Entity3D* icon = prompt.GetIconChild();
        Texture2D* picture = resources->GetTexture(c.icon, true);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(icon->material.diffuseTexture, picture);
        // The icon is pinned at the middle of its bottom edge and the text, below, at the middle
        // of its top edge. Both meet at the prompt's position, one above it and one beneath.
        EXPECT_EQ(icon->origin, glm::vec3(0.5f, 0.0f, 0.0f));
        // Children are sized in pixels and the prompt's scale turns those into world units: at
        // 0.025, the 64-pixel icon is 1.6 units high.
        EXPECT_EQ(icon->scale, glm::vec3(64.0f, 64.0f, 1.0f));
        Entity3D* text = prompt.GetTextChild();
        Texture2D* words = text->material.diffuseTexture;
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(text->origin, glm::vec3(0.5f, 1.0f, 0.0f));
        // The text quad follows the size of its rendered texture, so the words are not stretched.
        EXPECT_EQ(text->scale, glm::vec3(float(words->width), float(words->height), 1.0f));
        EXPECT_EQ(text->material.displaceTexture, resources->GetTexture("displace", false));
        for (Entity3D* child : {icon, text}) {
            EXPECT_TRUE(child->useParentUniforms);
            EXPECT_TRUE(child->material.unlit);
            EXPECT_FLOAT_EQ(child->material.alphaDiscardLimit, 0.75f);
            // The children use the prompt's own model pointer, so one quad serves both.
            EXPECT_EQ(child->model, prompt.model);
            EXPECT_EQ(child->overrideShader, ShaderLibrary::GetInstance()->GetShader("Displace"));
        }
    }
}

TEST_F(InWorldInstructionTest, TheQuadIsAUnitSquareWhoseUTurnsAgainstX) {
    // BuildQuad hands over ownership, hence the unique_ptr.
    std::unique_ptr<ModelData> quad(InWorldInstruction::BuildQuad());
    ASSERT_NE(quad->mesh, nullptr);
    const MeshData& mesh = *quad->mesh;
    // Two triangles with six separate vertices: 6 * 3 position floats and 6 * 2 texture floats.
    // The shared corners are repeated, so the indices simply count up.
    ASSERT_EQ(mesh.positions.size(), 18u);
    ASSERT_EQ(mesh.texCoords.size(), 12u);
    EXPECT_EQ(mesh.indices, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    const float corners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(mesh.positions[v * 3], corners[v][0]);
        EXPECT_EQ(mesh.positions[v * 3 + 1], corners[v][1]);
        EXPECT_EQ(mesh.positions[v * 3 + 2], 0.0f);
        // U falls as x grows: the vertex at (1, 0) has texture coordinate (0, 0). A picture seen
        // from the side where x grows to the left therefore reads the right way round.
        EXPECT_EQ(mesh.texCoords[v * 2], 1.0f - corners[v][0]) << v;
        EXPECT_EQ(mesh.texCoords[v * 2 + 1], corners[v][1]) << v;
    }
}

TEST_F(InWorldInstructionTest, OpeningTakesTwoSecondsClosingHalfAndToggleTurnsEitherWay) {
    InWorldInstruction prompt(7);
    prompt.Open(false);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_OPENING);
    AdvanceTweens(1.0f);
    // The children's alpha is read after an Update; a step of zero is enough and moves no time on.
    prompt.Update(0.0f);
    const float midway = prompt.GetOpenness();
    // Half of the two seconds has passed, so a linear fade would stand at exactly 0.5.
    EXPECT_GT(midway, 0.5f);  // eased out
    EXPECT_FLOAT_EQ(prompt.GetIconChild()->material.alpha, midway);
    EXPECT_FLOAT_EQ(prompt.GetTextChild()->material.alpha, midway);
    // The total is now 2.01 s, just past the end. The state changes without another Update, so it
    // comes from the tween itself.
    AdvanceTweens(1.01f);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    EXPECT_FLOAT_EQ(prompt.GetOpenness(), 1.0f);

    struct Case {
        State from;
        State after;
    };
    // Toggle looks at where the prompt is heading: closed and closing both open, opening and
    // opened both close.
    const Case toggles[] = {
        {EnumDefinitions::INSTRUCTION_CLOSED, EnumDefinitions::INSTRUCTION_OPENING},
        {EnumDefinitions::INSTRUCTION_OPENING, EnumDefinitions::INSTRUCTION_CLOSING},
        {EnumDefinitions::INSTRUCTION_OPENED, EnumDefinitions::INSTRUCTION_CLOSING},
        {EnumDefinitions::INSTRUCTION_CLOSING, EnumDefinitions::INSTRUCTION_OPENING},
    };
    for (const Case& c : toggles) {
        // SetState puts the prompt straight into each starting state, without waiting for a fade
        // to lead there.
        prompt.SetState(c.from);
        prompt.Toggle(false, false);
        EXPECT_EQ(prompt.GetState(), c.after) << c.from;
    }
    // A close that interrupts an opening ends closed, never open.
    prompt.Open(false);
    AdvanceTweens(0.3f);
    prompt.Close(false, false);
    // Closing takes 0.5 s, so 0.51 s is just enough to finish it.
    AdvanceTweens(0.51f);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
    EXPECT_FLOAT_EQ(prompt.GetOpenness(), 0.0f);
    // Runs past the moment when the interrupted opening would have finished. If that tween had
    // survived the Close, it would set the state to opened here.
    AdvanceTweens(2.0f);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);

    // Instant: the state jumps, the openness stays.
    prompt.Open(true);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    EXPECT_FLOAT_EQ(prompt.GetOpenness(), 0.0f);
    // Close takes the removal flag first and the instant flag second, while Open has only the
    // instant flag.
    prompt.Close(false, true);
    EXPECT_EQ(prompt.GetState(), EnumDefinitions::INSTRUCTION_CLOSED);
}

TEST_F(InWorldInstructionTest, AClosedPromptLeavesTheSceneWhichKeepsItForItsCreator) {
    SceneManager scene;
    auto* prompt = new InWorldInstruction(2);
    scene.AddEntity3D(prompt);
    prompt->Open(false);
    AdvanceTweens(0.5f);
    // The removal timer starts here. The steps that follow add up to 0.2, 0.4, 0.51 and 0.52 s.
    prompt->Close(true, false);
    AdvanceTweens(0.2f);
    // Opened again while closing: the pending removal still comes 0.5 s
    // after the close began.
    prompt->Toggle(true, false);
    EXPECT_EQ(prompt->GetState(), EnumDefinitions::INSTRUCTION_OPENING);
    AdvanceTweens(0.2f);
    // The scene is updated before its list is checked, both here at 0.4 s, when the prompt must
    // still be in it, and after the delay has run out.
    scene.Update(0.0f);
    ASSERT_EQ(scene.entities3D.size(), 1u);
    AdvanceTweens(0.11f);
    AdvanceTweens(0.01f);  // the engine runs a call in the update after its delay
    scene.Update(0.0f);
    ASSERT_TRUE(scene.entities3D.empty());
    // Not deleted by the scene: the creating state deletes it.
    EXPECT_EQ(prompt->GetState(), EnumDefinitions::INSTRUCTION_OPENING);
    // The state was read just above, after the scene had let go of the prompt, so the object must
    // outlive its removal. Whoever created it has to delete it, or it leaks.
    delete prompt;

    auto* instant = new InWorldInstruction(5);
    scene.AddEntity3D(instant);
    // An instant close with removal waits for no tween: the next scene update is enough.
    instant->Close(true, true);
    scene.Update(0.0f);
    EXPECT_TRUE(scene.entities3D.empty());
    delete instant;

    // One still in the scene goes with it (the leak checker would say so).
    auto* kept = new InWorldInstruction(7);
    scene.AddEntity3D(kept);
    kept->Open(false);
}

TEST_F(InWorldInstructionTest, TheControllerTakesThePadPicturesAndTheFactoryPromptItsPadText) {
    ResourceManager* resources = ResourceManager::GetInstance();
    InWorldInstruction tape(1);
    InWorldInstruction factory(3);
    Texture2D* tapeText = tape.GetTextChild()->material.diffuseTexture;
    // Kept as a number, not as a texture pointer, because the factory prompt's text is replaced
    // when the mode changes.
    const int mouseWidth = factory.GetTextChild()->material.diffuseTexture->width;
    // Going to the pad, back and to the pad again shows that the swap works in both directions and
    // more than once.
    for (int mode : {2, 0, 2}) {
        SwitchMode(mode);
        // A prompt picks up the new mode in its Update, so nothing is compared before that.
        tape.Update(1.0f / 60.0f);
        factory.Update(1.0f / 60.0f);
        const std::string suffix = mode == 2 ? "_xbone" : "";
        EXPECT_EQ(tape.GetIconChild()->material.diffuseTexture, resources->GetTexture("exit_tape_icon" + suffix, true));
        EXPECT_EQ(tape.GetTextChild()->material.diffuseTexture, tapeText) << "only the factory's text changes";
        EXPECT_EQ(factory.GetIconChild()->material.diffuseTexture, resources->GetTexture("factory_icon" + suffix, true));
        const Texture2D* text = factory.GetTextChild()->material.diffuseTexture;
        ASSERT_NE(text, nullptr);
        // "Press A to go inside" is shorter than "Click the factory to go inside".
        if (mode == 2)
            EXPECT_LT(text->width, mouseWidth);
        else
            EXPECT_EQ(text->width, mouseWidth);
        EXPECT_EQ(factory.GetTextChild()->scale, glm::vec3(float(text->width), float(text->height), 1.0f));
        SettleMode();
    }
}

TEST_F(InWorldInstructionTest, ItTurnsToThePerspectiveCameraOrAlongTheOrthographicView) {
    SceneManager scene;
    auto* prompt = new InWorldInstruction(6);
    prompt->turnToCamera = true;
    scene.AddEntity3D(prompt);
    prompt->SetPosition(0.0f, 30.0f, 40.0f);
    Camera3D& camera = scene.camera3D;
    camera.position = glm::vec3(0.0f, 0.0f, 0.0f);
    // The camera looks along z and not at the prompt, so the direction expected below can only
    // come from the two positions.
    camera.lookTarget = glm::vec3(0.0f, 0.0f, 100.0f);

    // The offset has length 50, so f is (0, 0.6, 0.8), and its horizontal part has length 0.8.
    const glm::vec3 f = glm::normalize(glm::vec3(0.0f, 30.0f, 40.0f));
    prompt->Update(0.0f);
    EXPECT_TRUE(prompt->customRotation);
    const glm::mat4& m = prompt->customRotationMatrix;
    // glm indexes the column first: m[2] is the axis along the line from the camera to the prompt,
    // and m[0] is the right axis, (f.z, 0, -f.x), left without normalising.
    EXPECT_NEAR(m[2][1], f.y, 1e-6f);
    EXPECT_NEAR(m[2][2], f.z, 1e-6f);
    // Right and up keep the length of the view's horizontal part: seen from
    // below, the panel is smaller.
    EXPECT_NEAR(glm::length(glm::vec3(m[0])), 0.8f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(m[1])), 0.8f, 1e-5f);
    EXPECT_NEAR(m[0][0], f.z, 1e-6f);
    EXPECT_NEAR(m[0][2], -f.x, 1e-6f);
    // The last column carries no translation, so the matrix turns and scales but does not move the
    // prompt.
    EXPECT_EQ(m[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    // In the orthographic view the prompt's own position plays no part. The axis runs from
    // lookTarget to the camera, (100, 0, 0) normalised to (1, 0, 0), which also makes the right
    // axis's z -1.
    camera.orthographic = true;
    camera.position = glm::vec3(100.0f, 0.0f, 0.0f);
    camera.lookTarget = glm::vec3(0.0f);
    prompt->Update(0.0f);
    EXPECT_NEAR(prompt->customRotationMatrix[2][0], 1.0f, 1e-6f);
    EXPECT_NEAR(prompt->customRotationMatrix[0][2], -1.0f, 1e-6f);
}

TEST_F(InWorldInstructionTest, TheWaverStaysWithinItsRange) {
    InWorldInstruction prompt(1);
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Displace");
    ASSERT_NE(shader, nullptr);
    // The extremes of the generator first, then its own sequence.
    for (int extreme : {0, 254}) {
        // Static so that the lambda can read it without a capture; the source is called later,
        // from inside SetShaderUniforms.
        static int value;
        value = extreme;
        SetRandomSource([] { return value; });
        // Discards the calls recorded so far, so that the single pair expected below comes from
        // this one SetShaderUniforms.
        gl.Take();
        prompt.SetShaderUniforms(shader);
        const auto pairs = Magnitudes(gl.Take());
        ASSERT_EQ(pairs.size(), 1u);
        // The lowest value gives the pair (0, 12) and the highest comes within 0.1 of (16, 16): x
        // spans 0 to 16, y only 12 to 16.
        EXPECT_NEAR(pairs[0].first, extreme ? 16.0f : 0.0f, 0.1f);
        EXPECT_NEAR(pairs[0].second, extreme ? 16.0f : 12.0f, 0.1f);
    }
    SetRandomSource(nullptr);
    gl.Take();
    // Each call draws a fresh pair, so 500 calls must leave 500 pairs, with both upper bounds
    // excluded.
    for (int i = 0; i < 500; ++i) prompt.SetShaderUniforms(shader);
    const auto pairs = Magnitudes(gl.Take());
    ASSERT_EQ(pairs.size(), 500u);
    for (const auto& [x, y] : pairs) {
        EXPECT_TRUE(x >= 0.0f && x < 16.0f) << x;
        EXPECT_TRUE(y >= 12.0f && y < 16.0f) << y;
    }
}

TEST_F(InWorldInstructionTest, WhatAPromptCannotShowIsLoggedOnceAndTheRestRuns) {
    LogCapture log;
    {
        // A kind no prompt has: nothing shows, the fades still run.
        InWorldInstruction odd(4);
        EXPECT_FALSE(odd.GetTextChild()->visible);
        EXPECT_FALSE(odd.GetIconChild()->visible);
        // With neither picture nor text the uniform step must still run without touching a missing
        // texture.
        odd.SetShaderUniforms(ShaderLibrary::GetInstance()->GetShader("Displace"));
        odd.Open(false);
        // Each mode change makes the prompt look for its pictures again, which must not repeat the
        // message counted at the end.
        for (int mode : {2, 0}) {
            SwitchMode(mode);
            odd.Update(0.1f);
        }
        AdvanceTweens(2.1f);
        EXPECT_EQ(odd.GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    }
    {
        // A text larger than the GL's largest texture.
        gl.integerAnswer = 32;
        SwitchMode(0);
        InWorldInstruction wide(3);
        EXPECT_EQ(wide.GetTextChild()->material.diffuseTexture, nullptr);
        EXPECT_FALSE(wide.GetTextChild()->visible);
        // The icon does not depend on the text: losing one leaves the other visible.
        EXPECT_TRUE(wide.GetIconChild()->visible);
        SwitchMode(2);
        // The factory prompt renders its text anew for each mode, so this fails twice more and
        // still may log only once.
        wide.Update(0.1f);
        SwitchMode(0);
        wide.Update(0.1f);
        gl.integerAnswer = 16384;
    }
    {
        // An icon the manifest does not name.
        TempDir dir;
        WriteWholeFile(dir.File("manifest.json"), "{\"textures\": [], \"models\": [], \"cubemaps\": []}");
        // Releases the textures already loaded first, so that a cached icon cannot answer for one
        // the new manifest does not name.
        ResourceManager::GetInstance()->Release();
        ResourceManager::GetInstance()->ReadManifest(dir.File("manifest.json"));
        InWorldInstruction bare(7);
        EXPECT_FALSE(bare.GetIconChild()->visible);
        // The words are rendered rather than listed in the manifest, so they still show.
        EXPECT_TRUE(bare.GetTextChild()->visible);
        bare.SetShaderUniforms(ShaderLibrary::GetInstance()->GetShader("Displace"));
        for (int mode : {2, 0, 2}) {
            SwitchMode(mode);
            bare.Update(0.1f);
        }
        // Brings back the full manifest after the empty one, whose file goes with the temporary
        // folder.
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    }
    int odd = 0, wide = 0, bare = 0;
    for (const std::string& m : log.Messages()) {
        // The comparison adds 1 for each message that holds the text, so the totals below prove
        // exactly one message per prompt. A Contains check would also accept repeats.
        odd += m.find("In-world prompt of kind 4 is of no prompt kind") != std::string::npos;
        wide += m.find("In-world prompt of kind 3 cannot show its text") != std::string::npos;
        bare += m.find("In-world prompt of kind 7 has no icon \"map_open_icon\"") != std::string::npos;
    }
    EXPECT_EQ(odd, 1) << log.Text();
    EXPECT_EQ(wide, 1) << log.Text();
    EXPECT_EQ(bare, 1) << log.Text();
    EXPECT_TRUE(log.Contains("more than the largest texture (32)")) << log.Text();
}

TEST_F(InWorldInstructionTest, APromptDeletedMidFadeOrBeforeItsRemovalLeavesNothingRunning) {
    auto* opening = new InWorldInstruction(1);
    opening->Open(false);
    AdvanceTweens(0.5f);
    delete opening;
    // Runs past the end of the two-second fade. A tween left behind would write the openness and
    // the final state into freed memory.
    AdvanceTweens(3.0f);

    auto* leaving = new InWorldInstruction(7);
    leaving->Open(false);
    // Leaves two things pending, the closing fade and the removal due after 0.5 s. The prompt is
    // deleted at 0.1 s, and the last advance goes past both, so the destructor must have cancelled
    // each of them.
    leaving->Close(true, false);
    AdvanceTweens(0.1f);
    delete leaving;
    AdvanceTweens(1.0f);
}

}  // namespace
