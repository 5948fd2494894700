// The shipped film drawn for real: its first section shows its sea, and a
// crossfade draws both sections' scenes blending, through the evolving
// displacement and the rest of the chain, without a GL error.
#include <gtest/gtest.h>

#include <set>

#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "states/EndingState.h"
#include "support/ScenePixels.h"
#include "support/StateGlSuite.h"

namespace {

class EndingGlTest : public StateGlSuite {};

// Colours (a sixteenth of each channel) on a grid over the window.
std::set<int> Colours(std::vector<Texel>* samples) {
    std::set<int> colours;
    for (int y = 4; y < 72; y += 8)
        for (int x = 4; x < 128; x += 8) {
            const Texel t = ReadWindowPixel(x, y, 72);
            samples->push_back(t);
            colours.insert((t[0] / 16) * 256 + (t[1] / 16) * 16 + t[2] / 16);
        }
    return colours;
}

TEST_F(EndingGlTest, ASectionAndACrossfadeDrawTheirScenes) {
    EnumDefinitions::Register();
    StateManager manager;
    auto* ending = new EndingState();
    manager.PushState(ending);
    for (int i = 0; i < 5; ++i) Step(manager, 0.1f);
    manager.Draw();
    std::vector<Texel> first;
    EXPECT_GE(Colours(&first).size(), 3u) << ShowRgb(first[0]) << ShowRgb(first[60]) << ShowRgb(first[100]) << ShowRgb(first[130]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Drift crossfades into Reels; halfway both show.
    for (int i = 0; i < 200 && !ending->IsCrossfadeActive(); ++i) Step(manager, 0.1f);
    ASSERT_TRUE(ending->IsCrossfadeActive());
    for (int i = 0; i < 50; ++i) Step(manager, 0.1f);
    EXPECT_GT(ending->GetCrossfadeProgress(), 0.3f);
    manager.Draw();
    std::vector<Texel> blended;
    EXPECT_GE(Colours(&blended).size(), 3u);
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (!NearRgb(first[i], blended[i], 12)) ++changed;
    EXPECT_GT(changed, static_cast<int>(first.size()) / 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    manager.Clear();
}

}  // namespace
