// The magnet slide: the grow slide's rail without its lights, carrying a
// lowered magnet whose rope is held at the unit; its record, bad keys, and
// deletion while the magnet is in a scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "nature/Rope.h"
#include "nature/Wire.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "scene/EntityTestSupport.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "world/WorldTestSupport.h"

namespace {

// Drives slides frame by frame from short strings of power signals, then compares progress, world
// positions and log text with worked values. Positions are read after a run, since the helper that
// finds the unit first brings the matrices up to date, and the rope's particles are compared with
// that point. The record test sends each row through a full circle: JSON to slide, slide to text,
// text to a second slide. The log keeps growing across its rows, so a message count taken before
// each build tells one row's messages from the last.
class ElectroMagnetSlideTest : public RecordedWorldTest {
protected:
    // Each character is one frame of dt seconds: '+' signals power on, '-' signals power off, and
    // anything else, such as '.', sends no signal. The update runs in every case, after the
    // signal, so "+." is two updates with power signalled only before the first.
    static void Run(ElectroMagnetSlide& slide, const std::string& frames, float dt = 0.1f) {
        for (char f : frames) {
            if (f == '+') slide.OnPowered(true);
            if (f == '-') slide.OnPowered(false);
            slide.Update(dt);
        }
    }
    // The slide's matrix is refreshed before its unit's because the child's world matrix builds on
    // the parent's; the other order would give a place one refresh old. Column 3 of a glm matrix
    // holds the translation.
    static glm::vec3 UnitAt(ElectroMagnetSlide& slide) {
        slide.UpdateMatrix();
        slide.GetSlideUnit()->UpdateMatrix();
        return glm::vec3(slide.GetSlideUnit()->modelMatrix[3]);
    }
    static void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-4f) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], want[axis], tolerance) << "axis " << axis;
    }
    // Looks for the text as a part of a message, starting at index before, so the same complaint
    // logged by an earlier row cannot satisfy a later one.
    bool LoggedSince(size_t before, const std::string& part) const {
        const std::vector<std::string> messages = log.Messages();
        for (size_t i = before; i < messages.size(); ++i)
            if (messages[i].find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ElectroMagnetSlideTest, TheRailCarriesALoweredMagnetAndNoLights) {
    ElectroMagnetSlide slide(12.0f, 20.0f, 0.5f);
    EXPECT_EQ(slide.GetTypeName(), "ELECTROMAGNETSLIDE");
    EXPECT_TRUE(slide.spotLights.empty());
    EXPECT_EQ(slide.GetSpotLight(), nullptr);
    EXPECT_EQ(slide.GetTrackPieces().size(), 3u);
    ElectroMagnet* magnet = slide.GetMagnet();
    ASSERT_NE(magnet, nullptr);
    // The dome light went; the magnet is the unit's only child.
    ASSERT_EQ(slide.GetSlideUnit()->children.size(), 1u);
    EXPECT_EQ(slide.GetSlideUnit()->children[0], magnet);
    // The magnet does not take over the unit's transform, so hanging below the unit depends on its
    // rope being placed there, which the next test checks.
    EXPECT_FALSE(magnet->inheritParentTransform);
    EXPECT_TRUE(magnet->lowered);
    EXPECT_FALSE(magnet->startLowered);
    // Lowered and raised offsets are both 0, which is why Raise() below still leaves the target at
    // 0.
    EXPECT_EQ(magnet->loweredOffset, 0.0f);
    EXPECT_EQ(magnet->raisedOffset, 0.0f);
    EXPECT_EQ(magnet->targetOffset, 0.0f);
    EXPECT_FLOAT_EQ(magnet->ropeLength, 12.0f);
    // Raising it has nowhere else to send it.
    magnet->Raise();
    EXPECT_EQ(magnet->targetOffset, 0.0f);

    // A wire reaching it feeds it power but does not follow its unit.
    Wire wire;
    // The wire is declared after the slide, so it is destroyed first, while the slide it is
    // connected to still exists.
    wire.Setup(10.0f, 1.0f, RopeParameters());
    wire.Connect(&slide);
    EXPECT_EQ(slide.GetPowerWire(), nullptr);
    Run(slide, ".");
}

// The first update brings the whole rope to the unit at rest; from then on
// its first particle is held at the unit as the unit travels.
TEST_F(ElectroMagnetSlideTest, TheRopeIsPlacedAtTheUnitAtRestThenHeldThere) {
    ElectroMagnetSlide slide(12.0f, 20.0f, 0.5f);
    slide.position = glm::vec3(5.0f, 10.0f, -2.0f);
    Rope* rope = slide.GetMagnet()->rope;
    ASSERT_NE(rope, nullptr);
    // Stops the test here if there are fewer than two particles, since the checks below use the
    // first and the last as separate ends.
    ASSERT_GE(rope->particles.size(), 2u);
    EXPECT_FALSE(slide.IsRopePlaced());

    Run(slide, ".");
    EXPECT_TRUE(slide.IsRopePlaced());
    const glm::vec3 unit = UnitAt(slide);
    // The unit travels towards negative x: 5 - 20 * 0.5 = -5, with y and z those of the slide.
    ExpectNear(unit, glm::vec3(-5.0f, 10.0f, -2.0f));
    ExpectNear(rope->particles.front()->position, unit);
    // Equal previous and current positions mean that the jump to the unit is not left behind as
    // movement in any particle.
    for (RopeParticle* p : rope->particles) ExpectNear(p->previousPosition, p->position);
    // Moved as one: the last particle keeps its place below the first.
    const glm::vec3 drop = rope->particles.back()->position - rope->particles.front()->position;
    EXPECT_NEAR(drop.x, 0.0f, 0.05f);
    // The rope is 12 long, so an end more than 10 below the start shows it still hanging almost
    // straight rather than bunched up at the unit.
    EXPECT_LT(drop.y, -10.0f);

    // Ten powered frames and one without a signal take the progress from 0.5 to 0.6.
    Run(slide, std::string(10, '+') + ".");
    EXPECT_NEAR(slide.progress, 0.6f, 1e-4f);
    ExpectNear(rope->particles.front()->position, UnitAt(slide));
    // At progress 0.6 the unit is at x = 5 - 20 * 0.6 = -7. The fixed value backs up the line
    // above, which would also pass if unit and rope had both stayed put.
    ExpectNear(rope->particles.front()->position, glm::vec3(-7.0f, 10.0f, -2.0f));
}

// A rope too short to hang has no particles to hold: the slide runs on.
TEST_F(ElectroMagnetSlideTest, ARopeTooShortToHangIsLeftAlone) {
    for (float ropeLength : {0.0f, 1.0f}) {
        SCOPED_TRACE(ropeLength);
        ElectroMagnetSlide slide(ropeLength, 20.0f, 0.2f);
        Run(slide, "++..--");
        EXPECT_FALSE(slide.IsRopePlaced());
        // The progress is still the 0.2 it was built with after these six frames, so the missing
        // rope has not upset it.
        EXPECT_NEAR(slide.progress, 0.2f, 1e-4f);
    }
}

// Deleted while its magnet's light is in the scene's list: the list keeps
// nothing of it (ASan).
TEST_F(ElectroMagnetSlideTest, DeletedInASceneItLeavesNoLightBehind) {
    SceneManager scene;
    // Allocated with new because ClearEntities3D(true) below deletes it; a slide on the stack
    // would be destroyed twice.
    auto* slide = new ElectroMagnetSlide(12.0f, 20.0f, 0.5f);
    scene.AddEntity3D(slide);
    const size_t lights = scene.pointLights.size();
    EXPECT_GE(lights, 1u);
    slide->GetMagnet()->Energise();
    // Fifteen frames of 0.1 s make 1.5 s, longer than the one second a magnet takes to energise,
    // so the slide is deleted well after the countdown's span.
    Run(*slide, std::string(15, '+'));
    scene.ClearEntities3D(true);
    // Exactly one light goes with the slide, and whatever else the scene listed stays.
    EXPECT_EQ(scene.pointLights.size(), lights - 1);
}

TEST_F(ElectroMagnetSlideTest, TheRecordIsReadCheckedAndWrittenBack) {
    const char* const notANumber = "\"ropeLength\" is not a number";
    // Each row gives a record, the values the slide must end up with, and a part of the message
    // expected. A null message means that nothing may be logged. A rejected key falls back to its
    // own default: a ropeLength of 5000000 gives 30, while length stays 20.
    const struct {
        const char* json;
        float ropeLength, length, start;
        bool startLowered;
        const char* logged;
    } cases[] = {
        {R"({"name": "ELECTROMAGNETSLIDE"})", 30.0f, 20.0f, 0.0f, false, nullptr},
        {R"({"name": "ELECTROMAGNETSLIDE", "ropeLength": 12, "length": 16, "startProgress": 0.3, "startLowered": true,
             "position": [-12, -4, -2]})",
         12.0f, 16.0f, 0.3f, true, nullptr},
        {R"({"name": "ELECTROMAGNETSLIDE", "ropeLength": "long"})", 30.0f, 20.0f, 0.0f, false, notANumber},
        {R"({"name": "ELECTROMAGNETSLIDE", "ropeLength": 1e40})", 30.0f, 20.0f, 0.0f, false,
         "\"ropeLength\" is beyond the range of a float"},
        {R"({"name": "ELECTROMAGNETSLIDE", "ropeLength": 5000000})", 30.0f, 20.0f, 0.0f, false,
         "not a number from 0 to 1000; its rope is 30 long."},
        {R"({"name": "ELECTROMAGNETSLIDE", "ropeLength": -3})", 30.0f, 20.0f, 0.0f, false,
         "not a number from 0 to 1000; its rope is 30 long."},
        {R"({"name": "ELECTROMAGNETSLIDE", "length": 3e9})", 30.0f, 20.0f, 0.0f, false, "it is 20 long."},
        {R"({"name": "ELECTROMAGNETSLIDE", "startProgress": 7})", 30.0f, 20.0f, 0.0f, false, "it starts at 0."},
        {R"({"name": "ELECTROMAGNETSLIDE", "startLowered": "yes"})", 30.0f, 20.0f, 0.0f, false,
         "\"startLowered\" is not true or false; it stays false."},
        {R"({"name": "ELECTROMAGNETSLIDE", "startLowered": 1})", 30.0f, 20.0f, 0.0f, false,
         "\"startLowered\" is not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Taken before the build, so that messages from reading this record count as new.
        const size_t before = log.Messages().size();
        std::unique_ptr<ElectroMagnetSlide> slide = BuildRecordAs<ElectroMagnetSlide>(c.json);
        ASSERT_NE(slide, nullptr);
        ElectroMagnet* magnet = slide->GetMagnet();
        EXPECT_FLOAT_EQ(magnet->ropeLength, c.ropeLength);
        EXPECT_FLOAT_EQ(slide->GetLength(), c.length);
        EXPECT_FLOAT_EQ(slide->GetStartProgress(), c.start);
        EXPECT_EQ(magnet->startLowered, c.startLowered);
        // Lowered either way; started lowered, the head is there already.
        EXPECT_TRUE(magnet->lowered);
        // Without startLowered the magnet is lowered but its head has not yet arrived, so the flag
        // shows in arrived and not in lowered.
        EXPECT_EQ(magnet->arrived, c.startLowered);
        if (c.startLowered) {
            EXPECT_EQ(magnet->origin.y, 0.0f);
        }
        if (c.logged)
            EXPECT_TRUE(LoggedSince(before, c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Messages().size(), before) << log.Text();

        const std::string written = RecordOf(*slide);
        rapidjson::Document back;
        back.Parse(written.c_str());
        // The member lookups below need a parsed object, so a failed parse ends the test here with
        // the text shown.
        ASSERT_FALSE(back.HasParseError()) << written;
        EXPECT_STREQ(back["name"].GetString(), "ELECTROMAGNETSLIDE");
        // GetBool needs a real JSON boolean, so even the rows that read "yes" or 1 must write true
        // or false.
        EXPECT_EQ(back["startLowered"].GetBool(), c.startLowered);
        std::unique_ptr<ElectroMagnetSlide> again = BuildRecordAs<ElectroMagnetSlide>(written);
        ASSERT_NE(again, nullptr);
        EXPECT_FLOAT_EQ(again->GetMagnet()->ropeLength, c.ropeLength);
        EXPECT_FLOAT_EQ(again->GetLength(), c.length);
        EXPECT_FLOAT_EQ(again->GetStartProgress(), c.start);
        EXPECT_EQ(again->GetMagnet()->startLowered, c.startLowered);
        // Compared exactly, without a tolerance: a position such as (-12, -4, -2) must survive
        // writing and reading unchanged.
        EXPECT_EQ(again->position, slide->position);
    }
}

}  // namespace
