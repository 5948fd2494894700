// The noise screen: its seed rule (catching up after a long frame, and a
// period that could never be caught up with), and what it hands the shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/Random.h"
#include "effects/NoiseScreen.h"
#include "effects/NoiseSeed.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/TweenableParameter.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Every seed takes four draws of the generator.
int draws = 0;
int CountedDraw() {
    ++draws;
    return 77;
}

class NoiseScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        draws = 0;
        SetRandomSource(CountedDraw);
    }
    void TearDown() override {
        SetRandomSource(nullptr);
        ShaderLibrary::GetInstance()->Release();
    }
    static int Seeds() { return draws / 4; }

    RecordingGL gl;
    LogCapture log;
};

TEST_F(NoiseScreenTest, ALongFrameDrawsEverySeedItOwes) {
    const struct {
        float period, dt;
        int seeds;
        float timer;
    } cases[] = {
        {0.5f, 1.6f, 3, 0.4f},
        {0.5f, 0.2f, 0, 0.3f},
        {0.5f, 0.5f, 1, 0.5f},
        {2.0f, 4.5f, 2, 1.5f},
    };
    for (const auto& c : cases) {
        NoiseScreen screen(1.0f, c.period);
        EXPECT_EQ(screen.seed, 0.0f);
        draws = 0;
        screen.Update(c.dt);
        EXPECT_EQ(Seeds(), c.seeds) << c.period << " / " << c.dt;
        EXPECT_NEAR(screen.seedTimer, c.timer, 1e-6f) << c.period << " / " << c.dt;
        if (c.seeds > 0) {
            EXPECT_GE(screen.seed, 0.0f);
            EXPECT_LT(screen.seed, 1.0f);
        }
    }
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

// A period that is no number above 0 draws one seed per frame, said once;
// one so small that catching up would take for ever stops after a bounded
// number of draws.
TEST_F(NoiseScreenTest, APeriodThatCannotBeCaughtUpWithEndsTheFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float period : {0.0f, -1.0f, nan, inf}) {
        LogCapture own;
        NoiseScreen screen(1.0f, period);
        draws = 0;
        for (int frame = 0; frame < 3; ++frame) screen.Update(0.016f);
        EXPECT_EQ(Seeds(), 3) << period;
        EXPECT_EQ(own.Messages().size(), 1u) << own.Text();
        EXPECT_TRUE(own.Contains("NOISE_SCREEN")) << own.Text();
    }
    NoiseScreen tiny(1.0f, 1.0e-30f);
    draws = 0;
    tiny.Update(1.0f);
    EXPECT_EQ(Seeds(), NoiseSeedClock::kMaxSeedsPerUpdate);
    EXPECT_GT(tiny.seedTimer, 0.0f);
    NoiseScreen stalled(1.0f, 0.5f);
    stalled.Update(nan);
    EXPECT_TRUE(std::isfinite(stalled.seedTimer));
}

TEST_F(NoiseScreenTest, ItDrawsUnlitNoiseAndOffersItsScale) {
    NoiseScreen screen(2.5f, 1.0f);
    ASSERT_NE(screen.overrideShader, nullptr);
    EXPECT_EQ(screen.overrideShader->GetName(), "Noise");
    EXPECT_TRUE(screen.material.unlit);
    EXPECT_EQ(screen.model, nullptr);
    // As a sequence finds the value it animates (the orientation's 10 to 50).
    auto* owner = dynamic_cast<TweenableParameter*>(static_cast<Entity3D*>(&screen));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetTweenableParameter(), &screen.noiseScale);
    screen.seed = 0.75f;
    gl.Take();
    screen.SetShaderUniforms(screen.overrideShader);
    const std::vector<std::string> calls = gl.Take();
    const Shader* shader = screen.overrideShader;
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"seed", "0.75"}, {"scale", "2.5"}}) {
        ASSERT_GE(shader->GetUniformLocation(key), 0) << key;
        const std::string call = "Uniform1f(" + std::to_string(shader->GetUniformLocation(key)) + ", " + value + ")";
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }
}

}  // namespace
