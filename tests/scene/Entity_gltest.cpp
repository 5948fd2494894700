// Entities drawn for real in the game's window and read back: unlit 3D
// models placed by their transform, and 2D rectangles in every blend mode
// over a known background. llvmpipe may differ by a few levels per channel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "support/GlWindow.h"

namespace {

// Draws entities into a 64 by 64 window and compares single pixels, read back, with colours worked
// out by hand. The fixture opens the window, builds the shaders before a test and releases them
// after it; the 2D fixture adds a projection with y pointing down. A test fills in an entity,
// clears the window, draws and then reads, so what it sees comes from the draws since the last
// clear. ReadPixel turns y over and Near allows for small rounding differences.
constexpr int kSize = 64;
constexpr int kTolerance = 4;

using Pixel = std::array<int, 4>;

// A pixel in window coordinates with y pointing down.
Pixel ReadPixel(int x, int yDown) {
    // Zeroed, so a read that stores nothing yields transparent black instead of undefined values.
    unsigned char rgba[4] = {};
    // GL counts rows from the bottom, so y is turned over: yDown 28 becomes row 64 - 1 - 28 = 35.
    GL::ReadPixels(x, kSize - 1 - yDown, 1, 1, GL_RGBA, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, bool withAlpha = false) {
    // Alpha counts only when withAlpha is set; by default the fourth number of an expected colour
    // appears in the failure message alone.
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i)
        if (std::abs(actual[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > kTolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                   << "), expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                   << expected[3] << ")";
    return ::testing::AssertionSuccess();
}

class EntityDrawGlTest : public ::testing::Test {
protected:
    // A failed assertion here returns before any shader is built. GoogleTest then skips the test
    // body but still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(window.Ok()) << "no GL window";
        ShaderLibrary::GetInstance()->BuildShaders();
        GL::Viewport(kSize, kSize);
    }
    // Runs before the fixture's members are destroyed, so the window still exists while the quad
    // and the shaders are released.
    void TearDown() override {
        Entity2D::DestroySharedQuad();
        ShaderLibrary::GetInstance()->Release();
    }
    void ClearTo(float r, float g, float b) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ClearColor(r, g, b, 1.0f);
        // A depth clear obeys the depth mask. If an earlier draw left the mask off, old depths
        // would survive the clear and could hide the next draw.
        GL::DepthMask(true);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Declared before the scene, so it is created first and destroyed last.
    GlWindow window{kSize, kSize};
    SceneManager scene;
};

// A unit square in x-y, centred on the origin, facing +z.
ModelData* MakeSquareModel() {
    ObjMesh square;
    square.positions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    square.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    square.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both counter-clockwise when
    // seen from +z.
    square.indices = {0, 1, 2, 0, 2, 3};
    // The caller owns the result and deletes it after its last draw.
    auto* model = new ModelData();
    model->name = "square";
    model->mesh = new MeshData();
    model->mesh->SetFromShape(square);
    return model;
}

// Draws one shared model through two entities, so any difference in place, size or colour comes
// from the entities and not from the mesh.
TEST_F(EntityDrawGlTest, AnUnlitModelLandsWhereItsTransformPutsIt) {
    // World units are pixels: x right, y up, the window's centre at 0.
    scene.projectionMatrix = glm::ortho(-32.0f, 32.0f, -32.0f, 32.0f, -100.0f, 100.0f);
    scene.viewMatrix = glm::mat4(1.0f);
    ModelData* model = MakeSquareModel();

    Entity3D scaled;  // x from -24 to -8
    scaled.scene = &scene;
    scaled.SetModel(model);
    scaled.position = {-16, 0, 0};
    scaled.scale = {16, 16, 1};
    scaled.material.unlit = true;
    scaled.material.blendMode = 0;
    scaled.material.color = Color(0.0f, 0.0f, 1.0f, 1.0f);

    Entity3D cornered;  // its corner on the position: x and y from 0 to 8
    cornered.scene = &scene;
    cornered.SetModel(model);
    cornered.position = {0, 0, 0};
    // The origin is taken off in model units before scaling: the corner at -0.5 goes to (-0.5 +
    // 0.5) x 8 = 0 and the one at 0.5 goes to (0.5 + 0.5) x 8 = 8.
    cornered.origin = {-0.5f, -0.5f, 0};
    cornered.scale = {8, 8, 1};
    cornered.material.unlit = true;
    cornered.material.blendMode = 0;
    cornered.material.color = Color(1.0f, 0.0f, 0.0f, 1.0f);

    ClearTo(0, 0, 0);
    scaled.Draw(0, nullptr);
    cornered.Draw(0, nullptr);
    ASSERT_FALSE(GL::CheckError());

    // Window x = 32 + world x; window y (down) = 32 - world y.
    EXPECT_TRUE(Near(ReadPixel(16, 32), {0, 0, 255, 255}));
    // The scaled square covers window x from 8 to 24, so 26 lies just past its edge.
    EXPECT_TRUE(Near(ReadPixel(26, 32), {0, 0, 0, 255})) << "right of the scaled square";
    EXPECT_TRUE(Near(ReadPixel(36, 28), {255, 0, 0, 255}));
    // World (-4, 4). A square that ignored its origin would reach from -4 to 4 and cover this
    // pixel.
    EXPECT_TRUE(Near(ReadPixel(28, 28), {0, 0, 0, 255})) << "left of the cornered square";
    // Would be red if y were turned over, since the square would then fill window y from 32 to 40.
    EXPECT_TRUE(Near(ReadPixel(36, 36), {0, 0, 0, 255})) << "below it";

    // Deleted once although two entities point to it: the model belongs to the test.
    delete model;
}

TEST_F(EntityDrawGlTest, AChildDrawsUnderItsParentsMatrixAndItsOwnColour) {
    scene.projectionMatrix = glm::ortho(-32.0f, 32.0f, -32.0f, 32.0f, -100.0f, 100.0f);
    ModelData* model = MakeSquareModel();

    Entity3D parent;  // no model: only its transform
    parent.scene = &scene;
    parent.position = {8, 0, 0};
    parent.scale = {2, 2, 1};
    // On the heap because the parent deletes its children. The parent's scene is set before
    // AddChild, which passes it on to the child.
    auto* child = new Entity3D();
    parent.AddChild(child);
    child->SetModel(model);
    child->position = {4, 4, 0};
    // The parent's scale doubles this to 8, so the child covers world x from 12 to 20 and y from 4
    // to 12.
    child->scale = {4, 4, 1};
    child->material.unlit = true;
    child->material.blendMode = 0;
    child->material.color = Color(0.0f, 1.0f, 0.0f, 1.0f);

    ClearTo(0, 0, 0);
    parent.Draw(0, nullptr);
    // Child centre at 8 + 2 x 4 = 16 right, 8 up; 8 pixels wide.
    EXPECT_TRUE(Near(ReadPixel(32 + 16, 32 - 8), {0, 255, 0, 255}));
    // Window x 54 is world 22, two units beyond the edge at 20.
    EXPECT_TRUE(Near(ReadPixel(32 + 16 + 6, 32 - 8), {0, 0, 0, 255})) << "past its right edge";
    EXPECT_TRUE(Near(ReadPixel(32, 32), {0, 0, 0, 255}));

    // A zero scale draws nothing and leaves no GL error.
    ClearTo(0, 0, 0);
    // Flattens the square to a line and leaves its matrix without an inverse, which the draw has
    // to cope with.
    child->scale = {4, 0, 1};
    parent.Draw(0, nullptr);
    EXPECT_TRUE(Near(ReadPixel(32 + 16, 32 - 8), {0, 0, 0, 255}));
    EXPECT_FALSE(GL::CheckError());
    delete model;
}

// The material's green and the picking colour differ in all three channels, so the pixel tells
// which of the two was used.
TEST_F(EntityDrawGlTest, ThePickingPassDrawsThePickingColourWithoutAGlError) {
    scene.projectionMatrix = glm::ortho(-32.0f, 32.0f, -32.0f, 32.0f, -100.0f, 100.0f);
    ModelData* model = MakeSquareModel();
    Entity3D entity;
    entity.scene = &scene;
    entity.SetModel(model);
    entity.scale = {16, 16, 1};
    entity.material.unlit = true;
    entity.material.blendMode = 0;
    entity.material.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    entity.pickable = true;
    entity.pickingColor = Color(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f);

    ClearTo(0, 0, 0);
    entity.Draw(0, nullptr);  // leaves no vertex array bound
    ASSERT_FALSE(GL::CheckError());
    // Wipes the green of the first draw, so the colour read below can come only from the picking
    // pass.
    ClearTo(0, 0, 0);
    entity.Draw(1, nullptr);
    EXPECT_FALSE(GL::CheckError());
    EXPECT_TRUE(Near(ReadPixel(32, 32), {200, 100, 50, 255}));
    delete model;
}

// 2D entities: window pixels, y down.
class Entity2DDrawGlTest : public EntityDrawGlTest {
protected:
    void SetUp() override {
        EntityDrawGlTest::SetUp();
        // Bottom is 64 and top is 0, which puts y = 0 at the upper edge and makes entity positions
        // agree with ReadPixel's coordinates.
        scene.projectionMatrix = glm::ortho(0.0f, float(kSize), float(kSize), 0.0f, -10.0f, 10.0f);
        scene.viewMatrix = glm::mat4(1.0f);
    }
};

TEST_F(Entity2DDrawGlTest, EachBlendModeMixesWithWhatIsThereAsItsStateSays) {
    // Background (0.4, 0.2, 0.8); the rectangle (0.8, 0.6, 0.2) at alpha 0.5.
    const float bg[3] = {0.4f, 0.2f, 0.8f};
    const float src[3] = {0.8f, 0.6f, 0.2f};
    const float a = 0.5f;
    // Clamps at 1 as a fixed-point colour buffer does, then rounds to a byte: 0.6 becomes 153.
    auto level = [](float v) { return static_cast<int>(std::lround(std::min(1.0f, v) * 255.0f)); };
    auto mix = [&](auto f) {
        return Pixel{level(f(src[0], bg[0])), level(f(src[1], bg[1])), level(f(src[2], bg[2])), 255};
    };
    // Red gives 0.8 x 0.5 + 0.4 x 0.5 = 0.6, which is 153.
    const Pixel alpha = mix([&](float s, float d) { return s * a + d * (1 - a); });
    const Pixel additive = mix([&](float s, float d) { return s * a + d; });
    const Pixel multiply = mix([&](float s, float d) { return s * d; });
    const Pixel replace = mix([&](float s, float) { return s; });
    // Gives (204, 153, 204) where replace gives (204, 153, 51), so blue alone tells the two apart.
    const Pixel maximum = mix([&](float s, float d) { return std::max(s, d); });
    struct Case {
        int mode;
        Pixel expected;
        bool blendingOnBefore = false;
    };
    // Order matters here. The first mode 8 case follows a blended one and expects blending to be
    // off again; mode 9 follows the maximum case and expects sources to be added again.
    const Case cases[] = {
        {0, replace},  {1, alpha},    {2, alpha},    {3, additive}, {4, additive}, {5, multiply},
        {6, additive}, {7, alpha},    {8, replace},  {8, maximum, true},  // only where blending is on
        {9, alpha},    {10, replace},
    };
    for (const Case& c : cases) {
        ClearTo(bg[0], bg[1], bg[2]);
        Entity2D entity;
        entity.scene = &scene;
        entity.SetPosition(16, 16);
        entity.size = {32, 32};
        entity.material.color = Color(src[0], src[1], src[2], a);
        entity.material.blendMode = c.mode;
        // Comes after position and size are set and before Draw, the order the 2D tests keep.
        entity.Update(0.016f);
        if (c.blendingOnBefore) GL::SetBlendEnabled(true);
        entity.Draw(0, nullptr);
        EXPECT_FALSE(GL::CheckError()) << "mode " << c.mode;
        EXPECT_TRUE(Near(ReadPixel(32, 32), c.expected)) << "mode " << c.mode;
        EXPECT_TRUE(Near(ReadPixel(4, 4), mix([](float, float d) { return d; }))) << "outside, mode " << c.mode;
    }
}

TEST_F(Entity2DDrawGlTest, ATexturedRectangleShowsThePartOfItsTextureItsUvRectangleNames) {
    // 2 x 1 texture: left red, right green (rows bottom first, one row).
    Texture2D texture;
    // Nearest sampling without repeat keeps both halves flat: no mixing in the middle and no
    // wrapping at the edges.
    texture.nearestFilter = true;
    texture.repeat = false;
    texture.SetPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, GL_RGBA);

    Entity2D entity;
    entity.scene = &scene;
    entity.material.diffuseTexture = &texture;
    entity.material.blendMode = 0;
    entity.SetPosition(32, 32);
    entity.size = {32, 16};
    // In pixels here, half of the size, so the rectangle covers x from 16 to 48 and y from 24 to
    // 40.
    entity.origin = {16, 8};  // centred on the position
    entity.Update(0.016f);

    ClearTo(0, 0, 0);
    entity.Draw(0, nullptr);
    EXPECT_TRUE(Near(ReadPixel(20, 32), {255, 0, 0, 255})) << "left half";
    EXPECT_TRUE(Near(ReadPixel(44, 32), {0, 255, 0, 255})) << "right half";
    EXPECT_TRUE(Near(ReadPixel(32, 20), {0, 0, 0, 255})) << "above it";

    // Starts at u = 0.5 and is 0.5 wide. The green texel then stretches over the whole rectangle,
    // so x = 20 turns from red to green.
    entity.uvRect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half only
    entity.Update(0.016f);
    ClearTo(0, 0, 0);
    entity.Draw(0, nullptr);
    EXPECT_TRUE(Near(ReadPixel(20, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(44, 32), {0, 255, 0, 255}));
    EXPECT_FALSE(GL::CheckError());
}

TEST_F(Entity2DDrawGlTest, ChildrenDrawFirstRelativeToTheirParent) {
    Entity2D parent;
    parent.scene = &scene;
    parent.SetPosition(8, 8);
    parent.size = {48, 48};
    parent.material.color = Color(0, 0, 1, 1);
    auto* child = new Entity2D();
    parent.AddChild(child);
    child->SetPosition(24, 24);  // from the parent's corner
    // Covers 32 to 40 both ways, wholly inside the parent's 8 to 56, so the pixel at (36, 36)
    // belongs to both.
    child->size = {8, 8};
    child->material.color = Color(1, 1, 0, 1);
    parent.Update(0.016f);

    // The parent's own rectangle comes after its children and covers them.
    ClearTo(0, 0, 0);
    parent.Draw(0, nullptr);
    EXPECT_TRUE(Near(ReadPixel(36, 36), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(60, 60), {0, 0, 0, 255}));

    // Holds back the parent's own rectangle only; its children are still drawn, at the places the
    // earlier Update gave them.
    parent.drawable = false;
    ClearTo(0, 0, 0);
    parent.Draw(0, nullptr);
    EXPECT_TRUE(Near(ReadPixel(36, 36), {255, 255, 0, 255})) << "child at (8, 8) + (24, 24)";
    EXPECT_TRUE(Near(ReadPixel(30, 30), {0, 0, 0, 255}));
    EXPECT_FALSE(GL::CheckError());
}

}  // namespace
