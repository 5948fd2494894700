// The scan band's own state: it moves only by its speed, reaches the
// "Scan" shader under its seven keys, and its colour survives the record.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/ScanObject.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class ScanObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override { ShaderLibrary::GetInstance()->Release(); }

    // The "scanColor" the object writes back.
    static std::vector<int> WrittenColour(ScanObject& scan) {
        rapidjson::Document doc;
        doc.Parse(RecordOf(scan).c_str());
        std::vector<int> colour;
        for (const auto& c : doc["scanColor"].GetArray()) colour.push_back(c.GetInt());
        return colour;
    }

    RecordingGL gl;
    LogCapture log;
};

// Built in code without a speed, the band stands at 0; with one it only
// grows, never wrapping, frame by frame.
TEST_F(ScanObjectTest, TheBandMovesOnlyByItsSpeedAndNeverWraps) {
    ScanObject scan;
    ASSERT_NE(scan.overrideShader, nullptr);
    EXPECT_EQ(scan.overrideShader->GetName(), "Scan");
    EXPECT_EQ(scan.model, nullptr);
    for (int i = 0; i < 10; ++i) scan.Update(0.5f);
    EXPECT_EQ(scan.scanPosition, 0.0f);

    scan.speed = 4.0f;
    for (int i = 0; i < 100; ++i) scan.Update(0.25f);
    EXPECT_FLOAT_EQ(scan.scanPosition, 100.0f);
    scan.speed = -2.0f;
    scan.Update(1.0f);
    EXPECT_FLOAT_EQ(scan.scanPosition, 98.0f);
}

// Each field under its key, the colour as four floats.
TEST_F(ScanObjectTest, TheShaderGetsEveryBandValue) {
    ScanObject scan;
    scan.scanPosition = 1.5f;
    scan.repeat = 2.5f;
    scan.spread = 3.5f;
    scan.falloff = 4.5f;
    scan.sineSpeed = 0.25f;
    scan.sineMagnitude = 7.5f;
    scan.SetScanColor(Color(0.5f, 0.25f, 1.0f, 0.75f));
    Shader* shader = scan.overrideShader;
    gl.Take();
    scan.SetShaderUniforms(shader);
    const std::vector<std::string> calls = gl.Take();
    auto has = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    const struct {
        const char* key;
        float value;
    } floats[] = {{"scanPosition", 1.5f}, {"scanRepeat", 2.5f},   {"scanSpread", 3.5f},
                  {"scanFalloff", 4.5f},  {"sineSpeed", 0.25f}, {"sineMagnitude", 7.5f}};
    for (const auto& f : floats) {
        const int location = shader->GetUniformLocation(f.key);
        ASSERT_GE(location, 0) << f.key;
        std::ostringstream call;
        call << "Uniform1f(" << location << ", " << f.value << ")";
        EXPECT_TRUE(has(call.str())) << call.str();
    }
    const int colour = shader->GetUniformLocation("scanColor");
    ASSERT_GE(colour, 0);
    EXPECT_TRUE(has("Uniform4f(" + std::to_string(colour) + ", 0.5, 0.25, 1, 0.75)"));
}

// Every byte read from a file (divided by 255 as the reader does) is
// written back as itself; a fraction set by hand truncates; values that are
// no colour are held to 0..255 rather than cast undefined.
TEST_F(ScanObjectTest, ColourBytesSurviveTheRecord) {
    ScanObject scan;
    for (int byte = 0; byte < 256; ++byte) {
        const float read = static_cast<float>(byte / 255.0);
        scan.SetScanColor(Color(read, read, read, read));
        ASSERT_EQ(WrittenColour(scan), std::vector<int>(4, byte)) << byte;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    scan.SetScanColor(Color(0.999f, 1.5f, -0.25f, nan));
    EXPECT_EQ(WrittenColour(scan), (std::vector<int>{254, 255, 0, 0}));
}

}  // namespace
