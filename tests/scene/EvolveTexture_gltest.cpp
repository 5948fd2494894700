// The evolving texture's picture read back from its colour texture.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/EvolveTexture.h"
#include "scene/SceneGlFixture.h"

namespace {

using EvolveTextureGlTest = SceneRenderGlTest;

// Runs the texture for twenty steps of 0.1 in mode 5 and reads it back: some texel must be clearly
// coloured, and after Clear all must be exactly opaque black.
TEST_F(EvolveTextureGlTest, ShapesAccumulateUntilClearLeavesOpaqueBlack) {
    EvolveTexture evolve(scene.get());
    evolve.Create(kEdge, kEdge, true, false);
    evolve.size = 40.0f;
    evolve.mode = 5;
    evolve.Clear();
    for (int i = 0; i < 20; ++i) evolve.Evolve(0.1f);
    auto texels = ReadTexels(evolve.colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge);
    EXPECT_TRUE(std::any_of(texels.begin(), texels.end(), [](const Texel& t) { return t[0] + t[1] > 100; }));

    evolve.Clear();
    // Read again, because the earlier texels are a copy from before the Clear.
    texels = ReadTexels(evolve.colorTexture.GetTextureId(), GL_TEXTURE_2D, kEdge, kEdge);
    EXPECT_TRUE(std::all_of(texels.begin(), texels.end(),
                            [](const Texel& t) { return t == Texel{0, 0, 0, 255}; }));
}

}  // namespace
