// What a tape world's file gives the state, and what a damaged one does:
// every damaged key is named in the log with its file, and its default holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/JsonFile.h"
#include "states/TapeWorldFile.h"
#include "support/LogCapture.h"

namespace {

// Only a name for the log messages; the JSON itself comes from each test's text.
const char* kSource = "res/json/tapes/test.json";
// Left open on purpose, ending in a comma: each test appends its own keys and the closing brace.
const char* kGood = R"({"skin": "tape_test", "bgColor": [255, 0, 51], "music": "MUSIC_FOREST", )";

// The text must parse, so the damage tested here lies in missing or wrong values, not in JSON
// syntax. The message is cut to 200 characters because one test passes a text of over a megabyte.
TapeWorldFile Read(const std::string& text) {
    rapidjson::Document document;
    EXPECT_TRUE(ParseJsonText(text, document, kSource)) << text.substr(0, 200);
    TapeWorldFile file;
    file.Read(document, kSource);
    return file;
}

TEST(TapeWorldFileTest, AGoodFileGivesItsSkySoundAndCamera) {
    LogCapture log;
    const TapeWorldFile file = Read(std::string(kGood) +
                                    R"("fogDensity": 0.02, "camera": {"type": "TRAIN", "radius": 40, "speed": 0.2,
                                       "position": [0, 0.1, 0], "zoom": 1.5, "nearPlane": 0.5, "farPlane": 900}})");
    // The file has no fogColor, yet nothing may be logged: leaving out an optional key is no
    // damage, and hasFogColor below tells the state that it was not given.
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
    EXPECT_EQ(file.skin, "tape_test");
    // Colours are given as 0 to 255 and kept as 0 to 1: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(file.background.b, 0.2f);
    EXPECT_EQ(file.musicName, "MUSIC_FOREST");
    EXPECT_TRUE(file.hasFogDensity);
    EXPECT_FALSE(file.hasFogColor);
    EXPECT_EQ(file.camera.mode, TapeCameraMode::TRAIN);
    EXPECT_EQ(file.camera.trainRadius, 40.0f);
    EXPECT_FLOAT_EQ(file.camera.trainSpeed, 0.2f);
    EXPECT_EQ(file.zoom, 1.5f);
    EXPECT_EQ(file.nearPlane, 0.5f);
    EXPECT_EQ(file.farPlane, 900.0f);
}

// With no type, position is still read but zoom is not: the file says 2 and the default 1 stays. A
// type that is present but unknown also leaves the camera REGULAR, yet there the zoom is read.
TEST(TapeWorldFileTest, WithoutATypeTheCameraIsFixedAndItsOtherKeysUnread) {
    LogCapture log;
    const TapeWorldFile file = Read(std::string(kGood) + R"("camera": {"position": [1, 2, 3], "zoom": 2}})");
    EXPECT_EQ(file.camera.mode, TapeCameraMode::REGULAR);
    EXPECT_EQ(file.camera.cameraPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(file.camera.lookPoint, glm::vec3(0, 0, 20));
    EXPECT_EQ(file.zoom, 1.0f);
    const TapeWorldFile other = Read(std::string(kGood) + R"("camera": {"type": "SIDEWAYS", "zoom": 2}})");
    EXPECT_EQ(other.camera.mode, TapeCameraMode::REGULAR);
    EXPECT_EQ(other.zoom, 2.0f);
}

// A PATH or TRAIN camera that lacks a key it can't run without falls back to REGULAR, while a bad
// optional key, such as zoom, costs only that key and the mode stands. A path needs at least two
// nodes, and one bad node makes the whole list unusable.
TEST(TapeWorldFileTest, DamagedKeysAreNamedAndTheirDefaultsKept) {
    struct Case {
        std::string text;
        // The key as the log names it; keys inside the camera object carry the "camera." prefix.
        std::string key;
        TapeCameraMode mode;
    } cases[] = {
        {R"({"bgColor": [1, 2, 3], "music": "M", "camera": {}})", "skin", TapeCameraMode::REGULAR},
        {R"({"skin": 4, "bgColor": [1, 2, 3], "music": "M", "camera": {}})", "skin", TapeCameraMode::REGULAR},
        {R"({"skin": "s", "bgColor": [1, 2], "music": "M", "camera": {}})", "bgColor", TapeCameraMode::REGULAR},
        {R"({"skin": "s", "bgColor": [1, 2, 300], "music": "M", "camera": {}})", "bgColor", TapeCameraMode::REGULAR},
        {R"({"skin": "s", "bgColor": [1, 2, 3], "camera": {}})", "music", TapeCameraMode::REGULAR},
        {R"({"skin": "s", "bgColor": [1, 2, 3], "music": "M", "camera": 7})", "camera", TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "PATH", "nodes": [[0, 0, 0], [1, 1, 1]]}})", "camera.speed",
         TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "PATH", "speed": 2}})", "camera.nodes", TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "PATH", "speed": 2, "nodes": [[0, 0, 0]]}})", "camera.nodes",
         TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "PATH", "speed": 2, "nodes": [[0, 0, 0], "x"]}})",
         "camera.nodes", TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "TRAIN", "speed": 2}})", "camera.radius", TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "TRAIN", "radius": "far", "speed": 2}})", "camera.radius",
         TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "TRAIN", "radius": 9}})", "camera.speed", TapeCameraMode::REGULAR},
        {std::string(kGood) + R"("camera": {"type": "ORBIT", "zoom": 0}})", "camera.zoom", TapeCameraMode::ORBIT},
        {std::string(kGood) + R"("camera": {"type": "ORBIT", "zoom": -2}})", "camera.zoom", TapeCameraMode::ORBIT},
        {std::string(kGood) + R"("camera": {"type": "ROTATE", "nearPlane": -1}})", "camera.nearPlane",
         TapeCameraMode::ROTATE},
        {std::string(kGood) + R"("camera": {"type": "ROTATE", "nearPlane": 5, "farPlane": 2}})", "camera.farPlane",
         TapeCameraMode::ROTATE},
        {std::string(kGood) + R"("camera": {"type": "ROTATE", "position": [1, 2]}})", "camera.position",
         TapeCameraMode::ROTATE},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that a message from an earlier row can't satisfy this
        // one.
        LogCapture log;
        const TapeWorldFile file = Read(c.text);
        EXPECT_TRUE(log.Contains(std::string(kSource) + " has no usable \"" + c.key + "\"")) << c.text << "\n"
                                                                                             << log.Text();
        EXPECT_EQ(file.camera.mode, c.mode) << c.text;
        EXPECT_EQ(file.zoom, 1.0f);
        // This holds for the row with nearPlane 5 and farPlane 2 as well: a far plane nearer than
        // the near one is logged as camera.farPlane, but both go back to 0.
        EXPECT_EQ(file.nearPlane, 0.0f);
        EXPECT_EQ(file.farPlane, 0.0f);
        // The colour is taken whole or not at all. In [1, 2, 300] the red value alone would be
        // fine and give 1 / 255, but the default 1.0 must remain.
        if (c.key == "bgColor") { EXPECT_EQ(file.background.r, 1.0f); }
        if (c.key == "music") { EXPECT_TRUE(file.musicName.empty()); }
    }
}

// 1e39 is a valid JSON number and fits a double, but the largest float is about 3.4e38. The log
// must tell this case apart from a value that is no number at all.
TEST(TapeWorldFileTest, AFogNumberTooLargeIsSaidToBeOutOfRange) {
    const struct {
        const char* value;
        const char* said;
    } rows[] = {{"1e39", "(it is beyond the range of a float)"}, {"\"thick\"", "(it is not a number)"}};
    for (const auto& r : rows) {
        LogCapture log;
        const TapeWorldFile file = Read(std::string(kGood) + R"("camera": {}, "fogDensity": )" + r.value + "}");
        EXPECT_FALSE(file.hasFogDensity);
        EXPECT_TRUE(log.Contains(std::string(kSource) + " has no usable \"fogDensity\" " + r.said)) << log.Text();
    }
}

// The nodes stand one unit apart, so at speed 1e30 each half-second step is 5e29 segments long.
// Update has to bring that back into the list without visiting every segment passed, or this test
// would not end.
TEST(TapeWorldFileTest, AHundredThousandNodesAreRead) {
    LogCapture log;
    std::string nodes;
    for (int i = 0; i < 100000; ++i) nodes += (i ? ", [" : "[") + std::to_string(i) + ", 0, 0]";
    const TapeWorldFile file =
        Read(std::string(kGood) + R"("camera": {"type": "PATH", "speed": 1e30, "nodes": [)" + nodes + "]}}");
    ASSERT_EQ(file.camera.pathNodes.size(), 100000u);
    // Update changes the camera and the file is const, so the test rides a copy.
    TapeCamera camera = file.camera;
    TapeCameraInput in;
    in.dt = 0.5f;
    for (int frame = 0; frame < 100; ++frame) {
        const TapeCameraStep step = camera.Update(in);
        ASSERT_TRUE(std::isfinite(step.position.x) && std::isfinite(step.target.x));
    }
}

}  // namespace
