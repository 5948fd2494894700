// The screen-space entity without a window: where its rectangle lands, what
// its children build on, its own texture-coordinate buffer and the shared
// quad (GL calls recorded, not issued).
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

// Takes the point with w = 1 so the matrix's translation counts, then drops z because only the
// screen position is compared.
glm::vec2 Corner(const glm::mat4& m, float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); }

void ExpectNear(const glm::vec2& actual, const glm::vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST(Entity2DMatrixTest, TheRectangleCoversWhatItsSizeOriginScaleAndRotationSay) {
    Texture2D texture;  // 64 x 32, never uploaded
    texture.width = 64;
    texture.height = 32;
    struct Case {
        const char* what;
        bool textured;
        glm::vec2 size, origin, position, scale;
        float rotation;
        glm::vec2 expectedLow, expectedHigh;  // images of quad corners (0, 0) and (1, 1)
    };
    // In the first row the 64 x 32 texture supplies the size: the low corner is 100 - 32 * 2 = 36
    // and 100 - 16 * 2 = 68, and adding the doubled size gives 164 and 132. With neither texture
    // nor size the quad is one unit wide, so (10 - 3, 10 - 4) = (7, 6) runs to (8, 7). The half
    // turn swaps the sides: the low corner's offset (-32, -16) becomes (32, 16).
    const Case cases[] = {
        {"texture size, centred origin, scaled", true, {0, 0}, {32, 16}, {100, 100}, {2, 2}, 0, {36, 68}, {164, 132}},
        {"the size wins over the texture", true, {10, 10}, {5, 5}, {0, 0}, {1, 1}, 0, {-5, -5}, {5, 5}},
        {"no texture, no size: the origin in pixels", false, {0, 0}, {3, 4}, {10, 10}, {1, 1}, 0, {7, 6}, {8, 7}},
        {"half turn about the origin", true, {0, 0}, {32, 16}, {100, 100}, {1, 1}, glm::pi<float>(), {132, 116},
         {68, 84}},
    };
    for (const Case& c : cases) {
        Entity2D entity;
        entity.material.diffuseTexture = c.textured ? &texture : nullptr;
        entity.size = c.size;
        entity.origin = c.origin;
        entity.position = c.position;
        entity.scale = c.scale;
        entity.rotation = c.rotation;
        entity.UpdateMatrix();
        ExpectNear(Corner(entity.modelMatrix, 0, 0), c.expectedLow, c.what);
        ExpectNear(Corner(entity.modelMatrix, 1, 1), c.expectedHigh, c.what);
    }
}

// The grandparent stands at 1000 so that any leak of its transform would show at once. The
// parent's size of 64 x 32 would likewise stretch the child if it were passed on.
TEST(Entity2DMatrixTest, ChildrenBuildOnTheParentWithoutItsSizeOrGrandparent) {
    Entity2D grandparent;
    grandparent.position = {1000, 1000};
    auto* parent = new Entity2D();
    parent->position = {100, 100};
    parent->size = {64, 32};
    parent->origin = {32, 16};
    auto* child = new Entity2D();
    child->size = {1, 1};
    grandparent.AddChild(parent);
    parent->AddChild(child);

    // Runs from the top down, so each child builds on a parent that is already current. The
    // parent's origin step is 32 / 64 = 0.5 and 16 / 32 = 0.5, which puts the child's corner at
    // 100 - 0.5.
    grandparent.UpdateMatrix();
    parent->UpdateMatrix();
    child->UpdateMatrix();
    // The parent's origin step is a fraction of a pixel, not the origin.
    ExpectNear(Corner(child->modelMatrix, 0, 0), {99.5f, 99.5f}, "child corner");

    parent->position = {200, 50};
    // Nothing on the child itself has changed here; its own UpdateMatrix must still pick up the
    // parent's new place.
    parent->UpdateMatrix();
    child->UpdateMatrix();
    ExpectNear(Corner(child->modelMatrix, 0, 0), {199.5f, 49.5f}, "moving the parent moves the child");
}

TEST(Entity2DTest, DefaultsAndEveryUpdateForceUnlitAlpha) {
    Entity2D entity;
    EXPECT_EQ(entity.material.blendMode, 2);
    // Set against the rule on purpose: Update has to turn it back on, whatever the owner chose.
    entity.material.unlit = false;
    entity.Update(0.1f);
    EXPECT_TRUE(entity.material.unlit);
}

TEST(Entity2DTest, APartialUvRectangleGetsItsOwnBufferRewrittenEachUpdate) {
    // Declared outside the inner block so that the backend outlives the entity and records what
    // its destructor deletes.
    RecordingGL gl;
    {
        Entity2D entity;
        entity.Update(0.1f);
        EXPECT_EQ(entity.uvBuffer, 0u) << "the default rectangle uses the shared coordinates";

        entity.uvRect = {0.5f, 0.0f, 0.5f, 1.0f};
        // Empties the record, so the count below covers just the next two updates. Both must
        // upload 48 bytes, six pairs of 4-byte floats, into the same buffer, although the
        // rectangle stays the same between them.
        gl.Take();
        entity.Update(0.1f);
        const GLuint own = entity.uvBuffer;
        EXPECT_NE(own, 0u);
        entity.Update(0.1f);
        EXPECT_EQ(entity.uvBuffer, own);
        EXPECT_EQ(CountPrefix(gl.Take(), "BufferData(34962, 48,"), 2u);

        entity.uvRect = {0, 0, 1, 1};
        entity.Update(0.1f);
        EXPECT_EQ(entity.uvBuffer, own) << "kept until the entity goes";
        // Drops the calls made so far, which leaves the entity's destruction as the sole source of
        // the delete counted after the block.
        gl.Take();
    }
    EXPECT_EQ(CountPrefix(gl.Take(), "DeleteBuffers(1,"), 1u);
}

TEST(Entity2DTest, TheFirstPlacementBuildsTheSharedQuadOnceAndShutdownReleasesIt) {
    RecordingGL gl;
    // The quad is shared by the whole process, so an earlier test may have built it. Releasing it
    // first makes the build below observable, and the Take after it discards those deletes.
    Entity2D::DestroySharedQuad();
    gl.Take();
    Entity2D a, b;
    // Placing the entity is what triggers the build; the second placement must find the quad ready
    // and add no calls of its own.
    a.SetPosition(1, 2);
    b.SetPosition(3, 4);
    auto calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "GenVertexArrays("), 1u);
    // Six positions of three 4-byte floats make 72 bytes.
    EXPECT_EQ(CountPrefix(calls, "BufferData(34962, 72,"), 1u) << "six positions";
    EXPECT_EQ(CountPrefix(calls, "BufferData(34962, 48,"), 1u) << "six coordinate pairs";
    EXPECT_TRUE(Entity2D::SharedQuadBuilt());

    Entity2D::DestroySharedQuad();
    calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "DeleteVertexArrays("), 1u);
    // Counts delete calls, one more than the two uploads checked above.
    EXPECT_EQ(CountPrefix(calls, "DeleteBuffers("), 3u);
    EXPECT_FALSE(Entity2D::SharedQuadBuilt()) << "a later context builds its own";
}

TEST(Entity2DTest, InvisibleHidesChildrenAndNotDrawableDrawsOnlyChildren) {
    RecordingGL gl;
    SceneManager scene;
    // Declared before the parent because the journalling entities still write to it from their
    // destructors.
    Journal journal;
    JournalEntity2D parent(&journal, "parent");
    auto* child = new JournalEntity2D(&journal, "child");
    parent.AddChild(child);
    parent.scene = &scene;
    EXPECT_EQ(child->parent, &parent);
    EXPECT_EQ(child->scene, nullptr) << "a 2D child finds its scene when drawn";

    parent.visible = false;
    parent.Draw(0, nullptr);
    // The parent's entry is written before the base Draw decides anything, so it appears even when
    // hidden; the missing child entry is the actual proof.
    EXPECT_EQ(journal, (Journal{"draw parent"}));

    parent.visible = true;
    parent.drawable = false;
    journal.clear();
    parent.Draw(0, nullptr);
    EXPECT_EQ(journal, (Journal{"draw parent", "draw child"}));
    // Drawing the parent is what handed its scene down to the child, which had none before.
    EXPECT_EQ(child->scene, &scene);
    EXPECT_EQ(CountPrefix(gl.Take(), "DrawArrays("), 0u) << "no texture and no size: nothing to draw";
}

// A quad that cannot change a pixel is skipped; anything that might is
// drawn. The library's programs are built on the recording backend.
TEST(Entity2DTest, OnlyQuadsOfAlphaZeroBlendedWithoutDepthWritesAreSkipped) {
    RecordingGL gl;
    ShaderLibrary::GetInstance()->BuildShaders();
    SceneManager scene;
    Texture2D texture;
    texture.width = 16;
    texture.height = 16;

    struct Case {
        const char* what;
        int blendMode;
        bool textured;
        float alpha;       // the material's: what a texture's alpha is scaled by
        float colourAlpha;  // the colour's: the whole alpha of an untextured quad
        bool override;
        size_t draws;
    };
    // Skipping takes two things: an alpha of zero from the source that applies, and a blend mode
    // that writes no depth. A textured quad looks at the material's alpha, a flat one at the
    // colour's, so a zero in the other field still draws. An alpha of 0.01 draws too.
    const Case cases[] = {
        {"textured, alpha 0", 2, true, 0.0f, 1.0f, false, 0},
        {"flat, colour alpha 0", 2, false, 1.0f, 0.0f, false, 0},
        {"additive, alpha 0", 4, true, 0.0f, 1.0f, false, 0},
        {"textured, faint", 2, true, 0.01f, 1.0f, false, 1},
        {"flat, material alpha 0 does not reach the colour", 2, false, 0.0f, 1.0f, false, 1},
        {"textured, colour alpha 0 does not reach the texture", 2, true, 1.0f, 0.0f, false, 1},
        {"depth written even where nothing shows", 1, true, 0.0f, 1.0f, false, 1},
        {"a shader of the owner's own", 2, true, 0.0f, 1.0f, true, 1},
    };
    for (const Case& c : cases) {
        Entity2D quad;
        quad.scene = &scene;
        quad.material.blendMode = c.blendMode;
        // Set by hand because no Update runs here to force it.
        quad.material.unlit = true;
        if (c.textured)
            quad.material.diffuseTexture = &texture;
        else
            quad.size = glm::vec2(8.0f, 8.0f);
        quad.material.alpha = c.alpha;
        quad.material.color.a = c.colourAlpha;
        // Any override rules out the skip, even this one from the library, since the entity does
        // not know what the shader does with alpha.
        if (c.override) quad.overrideShader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::DiffTex_Unlit);
        gl.Take();
        quad.Draw(0, nullptr);
        EXPECT_EQ(CountPrefix(gl.Take(), "DrawArrays("), c.draws) << c.what;
    }
    // Done inside the body, while the recording backend is still in place to take the deletes.
    ShaderLibrary::GetInstance()->Release();
}

}  // namespace
