// A path tube drawn for real: unlit in its material's colour where its
// crawl has brought it along the path, and nothing where it has not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/PathTube.h"
#include "scene/ParticleTestSupport.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 64;

class PathTubeGlTest : public PlainSceneSuite<kSize> {};

TEST_F(PathTubeGlTest, ItShowsInItsColourWhereItHasCrawledTo) {
    Look(glm::vec3(0.0f, 0.0f, -20.0f), glm::vec3(0.0f));
    EmitterFiles files;
    files.Path("across", R"({"nodes": [[-5, 0, 0], [5, 0, 0]]})");
    // Travel 0.1 a second, ten points 0.03 apart, 1 round.
    auto* tube = new PathTube(0.1f, 0.2f, "across", 0.03f, 8, 10);
    tube->material.SetColor(Color(0.8f, 0.4f, 0.2f, 1.0f));
    scene->AddEntity3D(tube);

    // The pixels of the tube's colour on the side of the window where the
    // path starts and on the other, and those of any other colour.
    struct Count {
        int nearStart = 0, nearEnd = 0, stray = 0;
    };
    const auto count = [&](float dt, int frames) {
        const std::vector<Texel> frame = Frame(dt, frames);
        const glm::ivec2 start = WindowPixelOf(*scene, glm::vec3(-5, 0, 0), kSize, kSize);
        const glm::ivec2 middle = WindowPixelOf(*scene, glm::vec3(0, 0, 0), kSize, kSize);
        Count c;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Texel& t = frame[size_t(kSize - 1 - y) * kSize + size_t(x)];
                if (Brightness(t) == 0) continue;
                // Its edges cover pixels in part: darker, in the same
                // proportions.
                const int r = t[0], g = t[1], b = t[2];
                if (std::abs(r - 2 * g) > 6 || std::abs(g - 2 * b) > 6 || r > 207) {
                    ++c.stray;
                } else if (!NearRgb(t, {204, 102, 51, 255}, 3)) {
                    continue;
                } else if ((x < middle.x) == (start.x < middle.x)) {
                    ++c.nearStart;
                } else {
                    ++c.nearEnd;
                }
            }
        return c;
    };
    // Travel 0.3: the head at 0.27 of the path (x -2.3), the rest behind
    // it, piled on the first node.
    const Count early = count(0.1f, 30);
    EXPECT_GT(early.nearStart, 20);
    EXPECT_EQ(early.nearEnd, 0);
    EXPECT_EQ(early.stray, 0);
    // Travel 1.1: the head held on the last node, the tail at 0.73 (x 2.3).
    const Count late = count(0.1f, 80);
    EXPECT_EQ(late.nearStart, 0);
    EXPECT_GT(late.nearEnd, 20);
    EXPECT_EQ(late.stray, 0);
}

}  // namespace
