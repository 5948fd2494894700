// Camera paths read from their files, evaluated at times along them, and
// their node markers. Markers load their models through the shared resource
// manager, so GL is recorded here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "render/ResourceManager.h"
#include "scene/CameraPath.h"
#include "scene/PathHandle.h"
#include "scene/SceneManager.h"
#include "support/HostileNames.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"

namespace {

// Copied under res/json/ of the test's working directory: a camera path is
// named relative to res/json/ and never leaves it.
const std::string kFixture = "camera_three_nodes.json";

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-4f) {
    // A NaN in either vector makes the distance NaN, which fails this comparison and so counts as
    // a mismatch.
    if (glm::length(got - want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), expected ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// glm stores matrices by column, and the vec3 made from a column drops its fourth element, so that
// one is tested separately.
bool FiniteMatrix(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        if (!Finite(glm::vec3(m[c])) || !std::isfinite(m[c][3])) return false;
    return true;
}

// Sets only the place and the directions; speed and the flags keep the defaults of
// CameraPathKeyframe.
CameraPathKeyframe Node(glm::vec3 position, glm::vec3 look, glm::vec3 up = glm::vec3(0, 1, 0)) {
    CameraPathKeyframe k;
    k.position = position;
    k.look = look;
    k.up = up;
    return k;
}

// The markers' models stay in the shared manager; it lets go of them before
// the recorder goes.
struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

// A working directory of the game's content, but for res/json/, which
// holds only the fixture.
struct ContentWithFixture {
    ContentWithFixture() {
        namespace fs = std::filesystem;
        // Leaves "json" out of the links so that a real folder can be made in its place. Files
        // that tests plant there then land in the temporary directory and not in the shipped
        // content. The links come first because create_directory needs "res" to exist.
        LinkShippedResources(dir.Path(), {}, {"json"});
        const fs::path json = fs::path(dir.Path()) / "res" / "json";
        fs::create_directory(json);
        fs::copy_file(fs::path(HARROWTONE_SOURCE_DIR) / "tests/fixtures" / kFixture, json / kFixture);
    }
    TempDir dir;
};

class CameraPathTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the working directory is already the content
    // folder with its linked resources. Tests that later move to a bare temporary directory find
    // the manager already there.
    CameraPathTest() {
        // Read the manifest before any test moves away.
        ResourceManager::GetInstance();
    }
    // The order of these members matters. They are destroyed from last to first: the working
    // directory is restored before its folder is deleted, and the shared models are released while
    // the recorder still takes GL calls. The working directory also needs content to be built
    // before it.
    RecordingGL gl;
    ReleaseResourcesLast release;
    ContentWithFixture content;
    ScopedWorkingDirectory cwd{content.dir.Path()};
    LogCapture log;
};

TEST_F(CameraPathTest, ThreeNodesTimedByTheSpeedOfEachSegmentsFirstNode) {
    CameraPath path(kFixture);
    ASSERT_EQ(path.keyframes.size(), 3u) << log.Text();
    // The first segment is 10 long at speed 2 and takes 5 s; the second is 20 long at speed 5 and
    // takes 4 s. The last node's speed plays no part.
    EXPECT_FLOAT_EQ(path.totalDuration, 10.0f / 2.0f + 20.0f / 5.0f);
    ASSERT_EQ(path.segmentLengths.size(), 2u);

    // 2.5 s is half of the first segment, so the position is halfway to (10, 0, 0) and the look
    // halfway between +z and +x, brought back to length 1. The flags are not blended: free comes
    // from the node ahead, the kaleidoscope from the node behind. The speed of 1 is neither
    // node's, which are 2 and 5.
    const CameraPathKeyframe early = path.Evaluate(2.5f);
    EXPECT_TRUE(Near(early.position, glm::vec3(5, 0, 0)));
    EXPECT_TRUE(Near(early.look, glm::vec3(0.7071f, 0, 0.7071f)));
    EXPECT_TRUE(early.free) << "the node ahead allows it";
    EXPECT_TRUE(early.enableKaleidoscope) << "the node behind has it";
    EXPECT_EQ(early.speed, 1.0f);

    // 7 s is 2 s into the second segment, and 2 s at speed 5 covers 10 of its 20 units, from (10,
    // 0, 0) to (10, 0, 10).
    const CameraPathKeyframe late = path.Evaluate(7.0f);
    EXPECT_TRUE(Near(late.position, glm::vec3(10, 0, 10)));
    EXPECT_FALSE(late.free);
    EXPECT_FALSE(late.enableKaleidoscope);

    // Exact copies of the ends, nothing normalised.
    for (float t : {9.0f, 100.0f, NAN}) {
        const CameraPathKeyframe end = path.Evaluate(t);
        EXPECT_EQ(end.position, glm::vec3(10, 0, 20));
        EXPECT_EQ(end.look, glm::vec3(0, 0, 3));
        EXPECT_EQ(end.up, glm::vec3(0, 0, -1));
        EXPECT_TRUE(end.enableKaleidoscope && !end.free);
    }
    // Times at or before the start give the first node as it was read, its speed of 2 included.
    for (float t : {0.0f, -3.0f}) {
        const CameraPathKeyframe start = path.Evaluate(t);
        EXPECT_EQ(start.look, glm::vec3(0, 0, 2));
        EXPECT_EQ(start.speed, 2.0f);
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(CameraPathTest, TheNameIsReadWithOrWithoutItsExtension) {
    // Cuts the 5 characters of ".json".
    const std::string stem = kFixture.substr(0, kFixture.size() - 5);
    // The fixture is the only file in the folder, so three keyframes mean that the name led to it,
    // even with the extension doubled. The name field keeps the spelling it was given.
    for (const std::string& name : {stem, kFixture, kFixture + ".json"}) {
        CameraPath path(name);
        EXPECT_EQ(path.name, name);
        EXPECT_EQ(path.keyframes.size(), 3u) << name;
    }
    EXPECT_EQ(log.Text(), "");
}

// A name from a scene file reads only a file below res/json/: any other is
// logged and gives no keyframes, whatever lies where it would lead. An
// empty name means no path at all.
TEST_F(CameraPathTest, NamesLeadingOutOfTheDataFolderReadNoFile) {
    const std::string text = ReadWholeFile("res/json/" + kFixture);
    for (const HostileName& hostile : HostileNames()) {
        SCOPED_TRACE(Printable(hostile.name));
        // Puts a valid path file where the name would lead if it were used unchecked. No keyframes
        // then means that the name was refused, and not merely that no file was found.
        PlantWhereUncheckedReads("res/json/", hostile.name, ".json", text);
        // The log grows through the whole loop, so the search starts where this name's lines
        // begin; otherwise an earlier refusal would answer for this one.
        const size_t before = log.Text().size();
        CameraPath path(hostile.name);
        EXPECT_EQ(path.keyframes.size(), hostile.subfolder ? 3u : 0u);
        // An empty name gives no keyframes either, but without a log line, since it stands for
        // having no path. Names that stay within a subfolder are read as usual.
        const bool refused = !hostile.subfolder && !hostile.name.empty();
        EXPECT_EQ(log.Text().find("is not a plain name; the path has no keyframes.", before) != std::string::npos,
                  refused)
            << log.Text();
    }
}

TEST_F(CameraPathTest, ShortPathsAndDegenerateDirectionsEvaluateWithoutNaN) {
    CameraPath empty("");
    EXPECT_TRUE(empty.keyframes.empty());
    const CameraPathKeyframe none = empty.Evaluate(1.0f);
    EXPECT_EQ(none.position, glm::vec3(0.0f));
    EXPECT_GT(glm::length(none.look), 0.5f) << "a direction a camera can look along";

    CameraPath single("");
    // Keyframes set by hand bypass the file reading, so ComputeLengths has to be called before the
    // path is evaluated. With a single node there is no segment, and every time gives that node.
    single.keyframes = {Node({1, 2, 3}, {0, 0, 1})};
    single.ComputeLengths();
    for (float t : {-1.0f, 0.0f, 0.5f, 50.0f}) EXPECT_EQ(single.Evaluate(t).position, glm::vec3(1, 2, 3));

    // Opposite looks and ups meet at zero halfway; a repeated node makes a
    // segment of no length.
    CameraPath path("");
    // The segments are 10, 0 and 10 long at the default speed of 1, which makes 20 s in all.
    path.keyframes = {Node({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), Node({10, 0, 0}, {0, 0, -1}, {0, -1, 0}),
                      Node({10, 0, 0}, {1, 0, 0}), Node({10, 0, 10}, {1, 0, 0})};
    path.ComputeLengths();
    ASSERT_FLOAT_EQ(path.totalDuration, 20.0f);
    // 0.25 is exact in binary, so the steps hit t = 5, where the opposite looks and ups cancel
    // out, and t = 10, where the segment of no length lies. Dividing by a length of zero at either
    // would give NaN.
    for (float t = 0.25f; t < 20.0f; t += 0.25f) {
        const CameraPathKeyframe k = path.Evaluate(t);
        ASSERT_TRUE(Finite(k.position) && Finite(k.look) && Finite(k.up)) << "t " << t;
        EXPECT_NEAR(glm::length(k.look), 1.0f, 1e-4f) << "t " << t;
        EXPECT_NEAR(glm::length(k.up), 1.0f, 1e-4f) << "t " << t;
    }
    // Halfway, (0, 0, 1) and (0, 0, -1) add up to zero, which has no direction to normalise, so
    // the look of the node behind is used.
    EXPECT_TRUE(Near(path.Evaluate(5.0f).look, glm::vec3(0, 0, 1))) << "the node just left holds";
    // The first segment uses up 10 s and the empty one none, which leaves 5 s along the last
    // segment, from z 0 to z 5.
    EXPECT_TRUE(Near(path.Evaluate(15.0f).position, glm::vec3(10, 0, 5))) << "the empty segment is passed over";
}

TEST_F(CameraPathTest, UnusableFilesAreLoggedAndGiveNoKeyframes) {
    TempDir dir;
    // Declared after the directory, so that it moves back to the fixture's folder before the
    // directory is deleted.
    ScopedWorkingDirectory inDir(dir.Path());
    std::filesystem::create_directories("res/json");
    // Covers text that does not parse, such as a file cut off inside "false", and valid JSON of
    // the wrong shape. The last one nests 100000 arrays, so reading it must not use up the stack
    // either.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.json", ""},
        {"truncated.json", R"({"cameraPath": [{"position": [0, 0, 0], "look": [0, 0, 1], "free": fa)"},
        {"text.json", "not json at all"},
        {"array.json", R"([{"position": [0, 0, 0], "look": [0, 0, 1], "free": false}])"},
        {"nokey.json", R"({"path": []})"},
        {"notarray.json", R"({"cameraPath": {"position": [0, 0, 0]}})"},
        {"deep.json", R"({"cameraPath": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    for (const auto& [name, text] : files) WriteWholeFile("res/json/" + name, text);
    // "missing.json" is in this list but was never written. The log is shared by all the names, so
    // each check looks for the file's own path in it.
    for (const std::string name : {"missing.json", "empty.json", "truncated.json", "text.json", "array.json",
                                   "nokey.json", "notarray.json", "deep.json"}) {
        CameraPath path(name);
        EXPECT_TRUE(path.keyframes.empty()) << name;
        EXPECT_TRUE(path.GetChildren().empty()) << name;
        EXPECT_EQ(path.Evaluate(1.0f).position, glm::vec3(0.0f)) << name;
        EXPECT_TRUE(log.Contains("Camera path res/json/" + name)) << name << "\n" << log.Text();
    }
}

TEST_F(CameraPathTest, BadElementsAreSkippedAndBadOptionalKeysFallBackToDefaults) {
    TempDir dir;
    ScopedWorkingDirectory inDir(dir.Path());
    std::filesystem::create_directories("res/json/ending");
    // Elements 1 to 4 lack something a keyframe cannot do without and are dropped; 0, 5, 6 and 7
    // have a usable position and look, or one that can be replaced, and stay. 1e300 is a valid
    // JSON number but too large for a float, so it costs element 4 its position and element 6 only
    // its speed.
    WriteWholeFile("res/json/ending/bad.json", R"({"cameraPath": [
        {"position": [0, 0, 0], "look": [0, 0, 1], "free": false, "speed": 0},
        7,
        {"position": "here", "look": [0, 0, 1], "free": false},
        {"position": [0, 0, 5], "look": [0, 1], "free": false},
        {"position": [0, 0, 1e300], "look": [0, 0, 1], "free": false},
        {"position": [0, 0, 10], "look": [0, 0, 0], "up": [0, 0, 0], "speed": -2, "free": 1},
        {"position": [0, 0, 20], "look": [1, 0, 0], "up": "high", "speed": 1e300, "free": true,
         "enableKaleidoscope": "yes"},
        {"position": [0, 0, 30], "look": [1, 0, 0], "speed": "fast"}
    ]})");
    CameraPath path("ending/bad.json");
    ASSERT_EQ(path.keyframes.size(), 4u) << log.Text();
    // The four speeds read are 0, -2, 1e300 and "fast"; each is refused for a different reason and
    // replaced by 1, so no segment divides by zero or runs backwards.
    for (const CameraPathKeyframe& k : path.keyframes) EXPECT_EQ(k.speed, 1.0f);
    // The indexes here count kept keyframes, whereas the log counts elements of the file:
    // keyframes[1] is element 5, and keyframes[2] and [3] are elements 6 and 7.
    EXPECT_EQ(path.keyframes[1].look, glm::vec3(0, 0, 1));
    EXPECT_EQ(path.keyframes[1].up, glm::vec3(0, 1, 0));
    EXPECT_FALSE(path.keyframes[1].free);
    EXPECT_EQ(path.keyframes[2].up, glm::vec3(0, 1, 0));
    EXPECT_TRUE(path.keyframes[2].free);
    EXPECT_FALSE(path.keyframes[2].enableKaleidoscope);
    EXPECT_FALSE(path.keyframes[3].free);
    // The kept nodes lie at z 0, 10, 20 and 30, so skipped elements leave no gap in the timing: 30
    // units at speed 1.
    EXPECT_FLOAT_EQ(path.totalDuration, 30.0f);
    EXPECT_EQ(path.handles.size(), 4u);

    const std::string text = log.Text();
    for (const char* line :
         {"keyframe 0: \"speed\" is not a number above 0; 1 used.", "keyframe 1 is not an object; skipped.",
          "keyframe 2 has no \"position\" array of three numbers; skipped.",
          "keyframe 3 has no \"look\" array of three numbers; skipped.",
          "keyframe 4 has no \"position\" array of three numbers; skipped.",
          "keyframe 5 looks along a zero \"look\"; (0, 0, 1) used.", "keyframe 5: \"free\" is not a bool; false used.",
          "keyframe 6: \"up\" is not a non-zero array of three numbers; (0, 1, 0) used.",
          "keyframe 6: \"speed\" is beyond the range of a float; 1 used.",
          "keyframe 6: \"enableKaleidoscope\" is not a bool; false used.", "keyframe 7 has no \"free\"; false used."})
        EXPECT_NE(text.find("Camera path res/json/ending/bad.json " + std::string(line)), std::string::npos)
            << line << "\n" << text;
}

TEST_F(CameraPathTest, MarkersFollowTheNodesKeepTheirScreenSizeAndShowOnlyWithThePath) {
    SceneManager scene;
    auto* path = new CameraPath(kFixture);
    scene.AddEntity3D(path);
    ASSERT_EQ(path->handles.size(), 3u);
    ASSERT_EQ(path->GetChildren().size(), 3u) << "the markers are the path's children";
    scene.camera3D.position = glm::vec3(0, 0, -50);

    // Hidden before the first Update, which positions the markers and must not switch them back
    // on.
    path->SetVisible(false);
    path->Update(0.1f);
    for (PathHandle* handle : path->handles) {
        EXPECT_FALSE(handle->visible);
        EXPECT_FALSE(handle->arrow->visible) << "not even for the first frame";
        EXPECT_FALSE(handle->connector->visible);
    }

    path->SetVisible(true);
    // Positions, links to the neighbours, scale and visibility are read after an Update, which
    // brings the markers into line with the keyframes.
    path->Update(0.1f);
    PathHandle* first = path->handles[0];
    PathHandle* middle = path->handles[1];
    PathHandle* last = path->handles[2];
    EXPECT_EQ(*middle->GetPosition(), glm::vec3(10, 0, 0));
    EXPECT_EQ(middle->look, glm::vec3(2, 0, 0));
    EXPECT_EQ(middle->speed, 5.0f);
    EXPECT_TRUE(first->enableKaleidoscope);
    EXPECT_EQ(first->previous, nullptr);
    EXPECT_EQ(first->next, middle);
    EXPECT_EQ(middle->previous, first);
    EXPECT_EQ(middle->next, last);
    EXPECT_EQ(last->next, nullptr);

    // The scale grows with the distance to the camera, which keeps the marker's size on screen the
    // same. Here the distance is the length of (10, 0, 50), about 51, so the scale is about 2.04.
    // The connector inherits that scale, so its own z scale has to be about 9.8 to span 20 units.
    const float d = glm::length(glm::vec3(10, 0, 0) - scene.camera3D.position);
    EXPECT_NEAR(middle->scale.x, 0.04f * d, 1e-4f);
    EXPECT_TRUE(middle->visible && middle->arrow->visible && middle->connector->visible);
    EXPECT_FALSE(last->connector->visible) << "nothing to reach towards";
    // The connector spans the gap to the next node whatever the marker's scale.
    EXPECT_NEAR(middle->connector->scale.z * middle->scale.x, 20.0f, 1e-3f);

    // The arrow's +Z turns along the look, the connector's towards the next node.
    const glm::vec3 arrowAxis = glm::vec3(middle->arrow->customRotationMatrix * glm::vec4(0, 0, 1, 0));
    EXPECT_TRUE(Near(arrowAxis, glm::vec3(1, 0, 0), 1e-3f));
    // The fourth component of 0 makes this a direction, which the matrix turns but does not move.
    // The next node lies at (10, 0, 20), straight along +z.
    const glm::vec3 connectorAxis = glm::vec3(middle->connector->customRotationMatrix * glm::vec4(0, 0, 1, 0));
    EXPECT_TRUE(Near(connectorAxis, glm::vec3(0, 0, 1), 1e-3f)) << "along +z, the look-at's own up axis";
    // A look along the look-at's up axis leans towards +x before the arrow
    // turns away from it, so the arrow rolls as it does for a look along +x.
    for (PathHandle* handle : {first, middle}) {
        // Checking where +Z goes leaves the roll about that axis open; where +X goes settles it.
        // The first node looks along +z and the middle one along +x, and both must turn the
        // arrow's side to +y.
        const glm::vec3 side = glm::vec3(handle->arrow->customRotationMatrix * glm::vec4(1, 0, 0, 0));
        EXPECT_TRUE(Near(side, glm::vec3(0, 1, 0), 1e-3f)) << "look (" << handle->look.x << ", " << handle->look.z << ")";
    }
}

TEST_F(CameraPathTest, MarkersOfRepeatedNodesAndACameraOnANodeStayFinite) {
    SceneManager scene;
    auto* path = new CameraPath("");
    // The first two nodes share a place, so one segment has no length, and the second has no look
    // at all. The camera is put on the same spot, which makes the distance that scales their
    // markers zero.
    path->keyframes = {Node({0, 0, 0}, {0, 0, 1}), Node({0, 0, 0}, {0, 0, 0}), Node({0, 0, 10}, {0, 1, 0})};
    path->ComputeLengths();
    // The keyframes were set by hand after construction, so both the lengths and the markers have
    // to be made explicitly.
    path->BuildMarkers();
    scene.AddEntity3D(path);
    scene.camera3D.position = glm::vec3(0.0f);
    path->Update(0.1f);
    // The second Update starts from the scales and matrices the first one left, so a value spoilt
    // in one frame would show up in the next.
    path->Update(0.1f);
    for (PathHandle* handle : path->handles) {
        // The cast gives the braced list a single element type, without which the loop does not
        // compile.
        for (Entity3D* e : {static_cast<Entity3D*>(handle), handle->arrow, handle->connector}) {
            // modelMatrix is worked out here from the current position, scale and rotation, so it
            // has to run before the checks.
            e->UpdateMatrix();
            EXPECT_TRUE(FiniteMatrix(e->modelMatrix));
            EXPECT_TRUE(FiniteMatrix(e->customRotationMatrix));
        }
    }
    EXPECT_FALSE(path->handles[0]->connector->visible) << "its next node sits on it";

    // A rebuild replaces the markers; the old ones are deleted, not leaked.
    path->BuildMarkers();
    // Three and not six: the old markers have to leave the list of children as well.
    EXPECT_EQ(path->GetChildren().size(), 3u);
}

}  // namespace
