// The time machine drawn for real, seen from above: its shell where it
// stands, and its wires cut away within the fade radius that its draw hands
// the wires' shader, so retracting them clears a ring round the machine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "items/TimeMachine.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 256;

class TimeMachineGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        // Straight down on the machine at the origin (a hair off the
        // vertical so the view has an up).
        Look(glm::vec3(0.0f, 200.0f, 0.01f), glm::vec3(0.0f));
    }
    // Lit pixels whose distance from the window's middle lies in [inner,
    // outer) pixels.
    static int LitBetween(const std::vector<Texel>& frame, float inner, float outer) {
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float r = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
                if (r >= inner && r < outer && Brightness(frame[static_cast<size_t>(y) * kSize + x]) > 30) ++lit;
            }
        return lit;
    }
    static float Uniform(Shader* shader, const char* key) {
        float value = -1.0f;
        glGetUniformfv(shader->GetProgram(), shader->GetUniformLocation(key), &value);
        return value;
    }
};

TEST_F(TimeMachineGlTest, TheShellDrawsAndTheWiresFadeWithinTheRadius) {
    auto* machine = new TimeMachine();
    scene->AddEntity3D(machine);
    Shader* wireShader = machine->wires->overrideShader;
    ASSERT_NE(wireShader, nullptr);
    ASSERT_NE(wireShader->GetUniformLocation("fadeDistance"), -1);

    // On the ground about 1.16 pixels make a unit: the shell and the water
    // column round it (its cube bending the frame, out to some 40 pixels)
    // fill the middle; the wires run from there out of the window.
    std::vector<Texel> frame = Frame(0.016f, 2);
    ASSERT_NE(machine->wires->model, nullptr) << log.Text();
    const int shell = LitBetween(frame, 0.0f, 18.0f);
    EXPECT_GT(shell, 900) << "the shell's middle is not drawn";
    const int ring = LitBetween(frame, 43.0f, 56.0f);
    const int beyond = LitBetween(frame, 66.0f, 120.0f);
    EXPECT_GT(ring, 100);
    EXPECT_GT(beyond, 100);
    EXPECT_FLOAT_EQ(Uniform(wireShader, "fadeDistance"), 18.0f);
    EXPECT_FLOAT_EQ(Uniform(wireShader, "fadeFalloff"), 0.0f);

    // Retracted: the radius grows to 50 units (some 58 pixels), and the
    // wires between the column and it are gone while those beyond stay.
    machine->retract = 1.0f;
    frame = Frame(0.016f, 2);
    EXPECT_FLOAT_EQ(Uniform(wireShader, "fadeDistance"), 50.0f);
    EXPECT_EQ(LitBetween(frame, 43.0f, 56.0f), 0);
    EXPECT_GT(LitBetween(frame, 64.0f, 120.0f), beyond / 2);
    EXPECT_GT(LitBetween(frame, 0.0f, 18.0f), 900);
}

}  // namespace
