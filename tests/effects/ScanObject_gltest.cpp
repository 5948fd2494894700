// A scan object drawn for real under fog: outside its band it shows its
// lit colour wherever the scene's height fog clears, and the fog's colour
// where the height fog closes in, on the same side of the start as the
// generated material shaders put it. The exterior's view (orthographic,
// y down the screen) with its black fog of density 5 and no height fog of
// its own is the first case: there the object must not turn black.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/ScanObject.h"
#include "scene/TestQuad.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 64;

class ScanObjectGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        // The quad faces -z; the eye stands on that side, close enough that
        // the distance fog takes little (depth about 0.05 of the range).
        Look(glm::vec3(0.0f, 0.0f, -300.0f), glm::vec3(0.0f));
        scene->camera3D.orthographic = true;
        scene->camera3D.farPlane = 6000.0f;
        scene->SetFogEnabled(true);
        scene->SetFogColor(0.0f, 0.0f, 0.0f, 1.0f);
        scene->SetFogDensity(5.0f);
        quad = MakeQuad(16.0f, 16.0f);
        scan = new ScanObject();
        scan->SetModel(quad.get());
        scan->material.SetColor(Color(0.4f, 0.6f, 0.8f, 1.0f));
        // No band: the pixel is the lit body alone.
        scan->SetScanColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
        scene->AddEntity3D(scan);
    }
    Texel Centre() {
        const std::vector<Texel> frame = Frame(0.016f);
        return frame[size_t(kSize / 2) * kSize + size_t(kSize / 2)];
    }

    std::unique_ptr<ModelData> quad;
    ScanObject* scan = nullptr;
};

TEST_F(ScanObjectGlTest, ShowsItsColourWhereTheHeightFogClears) {
    ASSERT_NE(scan->overrideShader, nullptr);
    struct Case {
        const char* what;
        float start, falloff;
        bool fogged;
    };
    // The object stands at height 0.
    const Case cases[] = {
        {"no height fog set (the scene's start far up, falloff -1)", 10000000.0f, -1.0f, false},
        {"start below, falloff up: clear above the start", -50.0f, 10.0f, false},
        {"start above, falloff up: fogged below the start", 50.0f, 10.0f, true},
        {"start above, falloff down: clear below the start", 50.0f, -10.0f, false},
        {"start below, falloff down: fogged above the start", -50.0f, -10.0f, true},
        {"falloff 0, start below: a step, clear above it", -50.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        scene->fogStartHeight = c.start;
        scene->fogFalloffHeight = c.falloff;
        const Texel t = Centre();
        if (c.fogged) {
            EXPECT_LE(Brightness(t), 6) << c.what << " " << ShowRgb(t);
        } else {
            // Full white ambient: the material's colour, less a little
            // distance fog.
            EXPECT_TRUE(NearRgb(t, {96, 144, 192, 255}, 14)) << c.what << " " << ShowRgb(t);
        }
    }
}

}  // namespace
