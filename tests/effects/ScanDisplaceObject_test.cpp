// The scan-displace object: it scrolls the coordinates of a private copy of
// its model (never the shared one, and never compounding), draws the band at
// 99 % in the colour pass and the bent picture at full size with a clear
// colour in the displacement pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/ScanDisplaceObject.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Drives a ScanDisplaceObject against a recorded GL and checks both its public fields and the text
// of the GL calls it makes. SetModel gives the object its own mesh, Update writes scrolled
// coordinates into that mesh's buffer, and Draw and DrawDisplaced then each issue one draw call
// with a different shader. Taking the recorded calls empties the record, so a test takes them once
// before the step it studies and again after it. The shaders must be built before an object is
// drawn.
constexpr GLenum kArrayBuffer = GL_ARRAY_BUFFER;

class ScanDisplaceObjectTest : public ::testing::Test {
protected:
    // The flag is set before the shaders are built, so it already holds for any name looked up
    // during the build.
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    // Runs before the fixture's members are destroyed, so whatever the two singletons free still
    // reaches the live recorder.
    void TearDown() override {
        ShaderLibrary::GetInstance()->Release();
        ResourceManager::GetInstance()->Release();
    }
    // Compares the whole text, so a call with one different argument or a differently printed
    // number does not count.
    static bool Has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Spells a bind as the recorder prints it, with the target in decimal: buffer 7 gives
    // "BindBuffer(34962, 7)".
    static std::string Bind(GLuint buffer) {
        return "BindBuffer(" + std::to_string(kArrayBuffer) + ", " + std::to_string(buffer) + ")";
    }

    // Declared first and so destroyed last: the log and the scene go while the recorder still
    // stands.
    RecordingGL gl;
    LogCapture log;
    SceneManager scene;
};

TEST_F(ScanDisplaceObjectTest, ItScrollsAPrivateCopyAndLeavesTheSharedModelAlone) {
    FakeModel shared("sharedModel");
    // A copy by value, so a later write to the shared mesh shows up as a difference.
    const std::vector<float> loaded = shared.model.mesh->texCoords;
    Entity3D neighbour;
    neighbour.SetModel(&shared.model);

    auto scan = std::make_unique<ScanDisplaceObject>(18.0f, 2.0f, "waterfall_displace", 0.5f, 0.25f);
    scan->SetModel(&shared.model);
    ASSERT_NE(scan->model, &shared.model);
    ASSERT_NE(scan->model->mesh, nullptr);
    // Refers into the object's own copy, so it must not be used once SetModel(nullptr) below has
    // let that copy go.
    const MeshData& copy = *scan->model->mesh;
    EXPECT_TRUE(scan->ownsModelCopy);
    EXPECT_EQ(scan->wantedModelName, "sharedModel");
    EXPECT_EQ(copy.indices, shared.model.mesh->indices);
    for (GLuint name : {copy.vertexArray, copy.positionBuffer, copy.texCoordBuffer, copy.indexBuffer})
        EXPECT_TRUE(name != 0 && (name < 101u || name > 105u)) << "a buffer of its own, not one of the shared 101..105";

    // Drops the calls that built the copy; otherwise their binds could satisfy the check on
    // Update's binds below.
    gl.Take();
    // Speeds 0.5 and 0.25 over 0.5 s add 0.25 and 0.125 a frame. A loaded u of 1 gives 1/2 + 0.25
    // = 0.75, then 1/2 + 0.5 = 1.0; scrolling the previous result instead would give 0.75/2 + 0.5
    // = 0.875.
    for (int frame = 1; frame <= 4; ++frame) {
        scan->Update(0.5f);
        const float offsetX = 0.25f * frame, offsetY = 0.125f * frame;
        const std::vector<float>& drawn = scan->GetScrolledCoordinates();
        ASSERT_EQ(drawn.size(), loaded.size());
        for (size_t i = 0; i < loaded.size(); i += 2) {
            // Always from the loaded coordinates: no compounding.
            EXPECT_FLOAT_EQ(drawn[i], loaded[i] / 2.0f + offsetX) << frame;
            EXPECT_FLOAT_EQ(drawn[i + 1], loaded[i + 1] / 2.0f + offsetY) << frame;
        }
    }
    const std::vector<std::string> calls = gl.Take();
    EXPECT_TRUE(Has(calls, Bind(copy.texCoordBuffer)));
    // Means something only because the check before it found a bind in the same spelling; with a
    // wrong spelling this one would pass unnoticed.
    EXPECT_FALSE(Has(calls, Bind(shared.model.mesh->texCoordBuffer)));
    EXPECT_EQ(shared.model.mesh->texCoords, loaded);
    // The copy's own mesh keeps the loaded values too; the scrolled ones live in a separate
    // vector, which lets each frame start afresh.
    EXPECT_EQ(scan->model->mesh->texCoords, loaded);
    EXPECT_EQ(neighbour.model, &shared.model);

    // Let go of, the copy goes with the object (the sanitizer sees a leak
    // or a double free otherwise) and the shared model stays.
    scan->SetModel(nullptr);
    EXPECT_EQ(scan->model, nullptr);
    // Takes a second copy so that the reset below tests the destructor's release, as
    // SetModel(nullptr) tested the other way out.
    scan->SetModel(&shared.model);
    scan.reset();
    EXPECT_EQ(shared.model.mesh->texCoords, loaded);
}

TEST_F(ScanDisplaceObjectTest, TheColourPassDrawsAt99PercentTheDisplacementPassFullAndClear) {
    FakeModel shared;
    ScanDisplaceObject scan(18.0f, 60.0f, "waterfall_displace", 1.0f, 1.0f);
    scan.SetModel(&shared.model);
    // Set by hand instead of adding the object to the scene, so the scene keeps no pointer to this
    // local.
    scan.scene = &scene;
    scan.scale = glm::vec3(2.0f, 3.0f, 4.0f);
    scan.material.SetColor(Color(0.25f, 0.5f, 0.75f, 0.8f));
    Shader* band = ShaderLibrary::GetInstance()->GetShader("Scan");
    Shader* bend = ShaderLibrary::GetInstance()->GetShader("Waterfall");
    ASSERT_TRUE(band && bend);
    const std::string useBand = "UseProgram(" + std::to_string(band->GetProgram()) + ")";
    const std::string useBend = "UseProgram(" + std::to_string(bend->GetProgram()) + ")";

    gl.Take();
    scan.Draw(0, nullptr);
    std::vector<std::string> calls = gl.Take();
    EXPECT_TRUE(Has(calls, useBand));
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
    // Without rotation the diagonal holds the scale: 0.99 x 2 = 1.98, 0.99 x 3 = 2.97, 0.99 x 4 =
    // 3.96. The scale field itself must come out unchanged.
    EXPECT_FLOAT_EQ(scan.modelMatrix[0][0], 1.98f);
    EXPECT_FLOAT_EQ(scan.modelMatrix[1][1], 2.97f);
    EXPECT_FLOAT_EQ(scan.modelMatrix[2][2], 3.96f);
    EXPECT_EQ(scan.scale, glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(scan.usesScreenDisplacement);

    // Follows Draw on the same object, so the matrix has to be built again at full scale; a
    // leftover would still read 1.98.
    scan.DrawDisplaced(nullptr, nullptr, 0, nullptr);
    calls = gl.Take();
    EXPECT_TRUE(Has(calls, useBend));
    EXPECT_FALSE(Has(calls, useBand));
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
    EXPECT_FLOAT_EQ(scan.modelMatrix[0][0], 2.0f);
    EXPECT_FLOAT_EQ(scan.modelMatrix[2][2], 4.0f);
    // Locations belong to one program, so they are asked of the shader that this pass uses.
    auto uniform = [&](const char* key) { return std::to_string(bend->GetUniformLocation(key)); };
    // Only the alpha sent is 0; the material must still hold its 0.8 afterwards, or the next
    // colour pass would draw with the wrong one.
    EXPECT_TRUE(Has(calls, "Uniform4f(" + uniform("diffuseValue") + ", 0.25, 0.5, 0.75, 0)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + uniform("worldTopCutoff") + ", 0)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + uniform("worldBottomCutoff") + ", 0)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + uniform("worldHeightCutoffSpread") + ", 1)"));
    EXPECT_TRUE(Has(calls, "Uniform1f(" + uniform("magnitude") + ", 18)"));
    EXPECT_FLOAT_EQ(scan.material.color.a, 0.8f);
    EXPECT_FLOAT_EQ(scan.material.color.b, 0.75f);
}

// The object's wave replaces the scene's every frame; its speed scales the
// scene's offset, which stays 0 while the object does not breathe.
TEST_F(ScanDisplaceObjectTest, TheWaveIsTheObjectsScaledByItsSpeed) {
    scene.waveOffset = glm::vec3(2.0f, 4.0f, 6.0f);
    const struct {
        bool breathing;
        float waveSpeed;
        glm::vec3 offset;
    } cases[] = {
        {true, 0.5f, {1.0f, 2.0f, 3.0f}},
        {true, 0.0f, {0.0f, 0.0f, 0.0f}},
        {false, 3.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        ScanDisplaceObject scan(18.0f, 60.0f, "waterfall_displace", 1.0f, 1.0f);
        scan.scene = &scene;
        scan.material.waveEnabled = c.breathing;
        scan.waveSpeed = c.waveSpeed;
        scan.SetWavelength(1.0f, 2.0f, 3.0f);
        scan.SetWaveAmplitude(4.0f, 5.0f, 6.0f);
        scan.Update(0.1f);
        // The second frame shows that the offset is set, not added up: 2 x 0.5 is 1 both times,
        // where a running sum would reach 2.
        scan.Update(0.1f);
        EXPECT_EQ(scan.material.waveOffset, c.offset) << c.breathing << " " << c.waveSpeed;
        EXPECT_EQ(scan.material.waveLength, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(scan.material.waveAmplitude, glm::vec3(4.0f, 5.0f, 6.0f));
    }
}

}  // namespace
