// A probe between a red and a green quad: each shows on the face the face
// table names, and an entity linked to the probe reflects them.
#include <gtest/gtest.h>

#include <cmath>

#include "render/TextureCubemap.h"
#include "scene/CubemapProbe.h"
#include "scene/SceneGlFixture.h"

namespace {

class CubemapProbeGlTest : public SceneRenderGlTest {
protected:
    static constexpr int kFace = 32;

    // Quads facing along x, 5 units either side of the probe at (0, 0, 30).
    CubemapProbe* ProbeBetweenRedAndGreen() {
        for (auto [x, colour] : {std::pair{5.0f, Color(1, 0, 0, 1)}, {-5.0f, Color(0, 1, 0, 1)}})
            AddQuad(glm::vec3(x, 0, 30), colour)->SetRotation(0, static_cast<float>(M_PI / 2), 0);
        auto* probe = new CubemapProbe(-1, kFace);
        probe->SetPosition(0, 0, 30);
        scene->AddEntity3D(probe);
        return probe;
    }
    Texel FaceCentre(CubemapProbe* probe, int side) {
        const auto texels = ReadTexels(probe->colorCubemap->GetTextureId(),
                                       GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(side), kFace, kFace);
        return texels[size_t(kFace / 2 * kFace + kFace / 2)];
    }
};

TEST_F(CubemapProbeGlTest, EachQuadShowsOnTheFaceTheTableNames) {
    CubemapProbe* probe = ProbeBetweenRedAndGreen();
    Frame();
    ASSERT_NE(probe->colorCubemap, nullptr);
    // Face +X looks toward -x, face -X toward +x.
    EXPECT_TRUE(NearRgb(FaceCentre(probe, 0), kGreen)) << ShowRgb(FaceCentre(probe, 0));
    EXPECT_TRUE(NearRgb(FaceCentre(probe, 1), kRed)) << ShowRgb(FaceCentre(probe, 1));
    for (int side = 2; side < 6; ++side)
        EXPECT_TRUE(NearRgb(FaceCentre(probe, side), Texel{0, 0, 0, 255})) << side << ShowRgb(FaceCentre(probe, side));
    // The main camera is back where it was: the window shows the clear colour
    // at its middle, where no quad lies in view.
    EXPECT_TRUE(NearRgb(WindowPixel(kEdge / 2, kEdge / 2), kBlue)) << ShowRgb(WindowPixel(kEdge / 2, kEdge / 2));
}

// A black mirror turned one way reflects one quad, turned the other way the
// other: what it shows comes from the probe.
TEST_F(CubemapProbeGlTest, ALinkedEntityReflectsWhatTheProbeSees) {
    CubemapProbe* probe = ProbeBetweenRedAndGreen();
    Entity3D* mirror = AddQuad(glm::vec3(0, 0, 10), Color(0, 0, 0, 1));
    mirror->material.envStrength = 1.0f;
    mirror->SetCubemapProbe(probe);
    Texel seen[2];
    for (int turn = 0; turn < 2; ++turn) {
        mirror->SetRotation(0, (turn == 0 ? 1.0f : -1.0f) * static_cast<float>(M_PI / 4), 0);
        Frame();
        Frame();
        seen[turn] = WindowPixel(kEdge / 2, kEdge / 2);
    }
    EXPECT_TRUE((NearRgb(seen[0], kRed, 40) && NearRgb(seen[1], kGreen, 40)) ||
                (NearRgb(seen[0], kGreen, 40) && NearRgb(seen[1], kRed, 40)))
        << ShowRgb(seen[0]) << " then " << ShowRgb(seen[1]);
}

}  // namespace
