// The grow slide: the rail it lays, how power moves its unit and carries its
// wire's end, the vine room's growth and debris collapse with its cancel,
// bad lengths and starts, and its record written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "audio/AudioManager.h"
#include "items/FakeRoomHost.h"
#include "nature/Vine.h"
#include "nature/Wire.h"
#include "puzzles/GrowSlide.h"
#include "puzzles/WallSwitch.h"
#include "render/ResourceManager.h"
#include "scene/EntityTestSupport.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"
#include "world/Room.h"
#include "world/RoomRows.h"
#include "world/WorldTestSupport.h"

namespace {

std::vector<std::string>& Heard() {
    static std::vector<std::string> sounds;
    return sounds;
}
SoundHandle Listen(const std::string& name, int, float, float) {
    Heard().push_back(name);
    return nullptr;
}

// Runs in a directory of its own that sees the shipped res/: the vine saves
// its state and the emitter reads its file there.
class GrowSlideTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(std::string(HARROWTONE_SOURCE_DIR) + "/res", dir.File("res"));
        inside = std::make_unique<ScopedWorkingDirectory>(dir.Path());
        RecordedWorldTest::SetUp();
        GameIO::GetInstance()->Erase();
        Heard().clear();
        GrowSlide::playSound = &Listen;
        Vine::playSound = &Listen;
    }
    void TearDown() override {
        scene.reset();
        GrowSlide::playSound = &AudioManager::PlaySound;
        Vine::playSound = &AudioManager::PlaySound;
        GameIO::GetInstance()->Erase();
        RecordedWorldTest::TearDown();
        inside.reset();
    }

    // Frames of dt: the tween clock, then the slide told what the wire
    // would tell it ('+' on, '-' off, anything else nothing) and updated.
    static void Run(GrowSlide& slide, const std::string& frames, float dt = 0.1f) {
        for (char f : frames) {
            AdvanceTweenClock(dt);
            if (f == '+') slide.OnPowered(true);
            if (f == '-') slide.OnPowered(false);
            slide.Update(dt);
        }
    }
    static void Run(GrowSlide& slide, char power, int count) { Run(slide, std::string(count, power)); }
    // What was logged since the count of messages given.
    bool LoggedSince(size_t before, const std::string& part) const {
        const std::vector<std::string> messages = log.Messages();
        for (size_t i = before; i < messages.size(); ++i)
            if (messages[i].find(part) != std::string::npos) return true;
        return false;
    }
    static void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], want[axis], 1e-4f) << "axis " << axis;
    }

    // The vine room as the slide sees it: a closed vine and the debris pile
    // beyond x -30, the switch the collapse frees, the crash emitter, all in
    // a scene with the room state's name given.
    struct VineRoom {
        Entity3D* room = nullptr;
        GrowSlide* slide = nullptr;
        Vine* vine = nullptr;
        Entity3D* debris = nullptr;
        WallSwitch* wallSwitch = nullptr;
        ParticleEmitter* emitter = nullptr;
    };
    VineRoom MakeVineRoom(const std::string& name, bool withDebris, float startProgress = 0.455f) {
        host.roomName = name;
        scene = std::make_unique<SceneManager>();
        VineRoom r;
        r.room = new Entity3D();
        r.slide = new GrowSlide(20.0f, startProgress);
        r.slide->SetNavigationState(&host);
        r.room->AddChild(r.slide);
        r.vine = new Vine(1);
        VineParameters path;
        for (int i = 0; i <= 10; ++i) path.nodes.emplace_back(0.0f, static_cast<float>(i), 0.0f);
        path.startClosed = true;
        r.vine->SetPath(path);
        r.vine->position.x = -35.0f;
        r.room->AddChild(r.vine);
        if (withDebris) {
            r.debris = new Entity3D();
            r.debris->wantedModelName = "c3_debris";
            r.debris->position.x = -38.0f;
            r.room->AddChild(r.debris);
        }
        r.wallSwitch = new WallSwitch(1, false);
        r.room->AddChild(r.wallSwitch);
        r.emitter = new ParticleEmitter("debrisCrash");
        r.room->AddParticleEmitter(r.emitter);
        scene->AddEntity3D(r.room);
        return r;
    }
    static bool Collapsed(const VineRoom& r) { return r.debris->modelName == "c3_debris_collapse"; }

    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    TweenClockSync clock;
    FakeRoomHost host;
    std::unique_ptr<SceneManager> scene;  // owns the room it holds
};

TEST_F(GrowSlideTest, TheRailIsLaidInPiecesWithTheUnitAtItsStart) {
    const struct {
        float length;
        std::vector<float> pieces;
    } cases[] = {
        {20.0f, {0.0f, -8.0f, -12.0f}},  // two whole pieces and half a one, flush with the end
        {16.0f, {0.0f, -8.0f}},
        {0.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        GrowSlide slide(c.length, 0.25f);
        std::vector<float> xs;
        for (Entity3D* piece : slide.GetTrackPieces()) {
            xs.push_back(piece->position.x);
            EXPECT_FLOAT_EQ(piece->rotation.y, 3.14159265f);
            EXPECT_FLOAT_EQ(piece->material.color.r, 0.15f);
        }
        EXPECT_EQ(xs, c.pieces);
        EXPECT_EQ(GrowSlide::TrackPieceXs(c.length), c.pieces);
        EXPECT_EQ(slide.GetNearBracket()->position, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(slide.GetNearBracket()->rotation.y, 3.14159265f);
        EXPECT_EQ(slide.GetFarBracket()->position, glm::vec3(-c.length, 0.0f, 0.0f));
        EXPECT_EQ(slide.GetFarBracket()->rotation.y, 0.0f);
        EXPECT_FLOAT_EQ(slide.GetSlideUnit()->position.x, -0.25f * c.length);
        // Brackets, pieces and unit: a click on any picks the slide.
        EXPECT_EQ(slide.children.size(), 3 + c.pieces.size());
        for (Entity* part : slide.children)
            EXPECT_TRUE(dynamic_cast<Entity3D*>(part)->pickingColor.Matches(slide.pickingColor));
    }

    GrowSlide slide(20.0f, 0.0f);
    ASSERT_EQ(slide.GetSlideUnit()->children.size(), 1u);
    auto* dome = dynamic_cast<Entity3D*>(slide.GetSlideUnit()->children[0]);
    EXPECT_EQ(dome->wantedModelName, "domelight");
    EXPECT_EQ(dome->position, glm::vec3(0.0f, -1.05f, 0.0f));
    EXPECT_TRUE(dome->material.unlit);
    ASSERT_EQ(slide.spotLights.size(), 1u);
    SpotLight* spot = slide.GetSpotLight();
    EXPECT_EQ(slide.spotLights[0], spot);
    EXPECT_FLOAT_EQ(spot->intensity, 4.0f);
    EXPECT_FLOAT_EQ(spot->radius, 40.0f);
    EXPECT_FLOAT_EQ(spot->color.g, 186.0f / 255.0f);
    EXPECT_EQ(spot->direction, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(spot->innerCutoff, 0.45f);
    EXPECT_FLOAT_EQ(spot->outerCutoff, 0.5f);

    // The light rides 2 above the unit, wherever the slide stands.
    slide.position = glm::vec3(10.0f, 5.0f, 1.0f);
    Run(slide, "+.");
    ExpectNear(spot->position, glm::vec3(10.0f - 20.0f * slide.progress, 7.0f, 1.0f));
}

// Frames of 0.1 s: a tenth of the rail a second, only in frames that power
// reached, between 0.05 and 0.95.
TEST_F(GrowSlideTest, TheUnitMovesOnlyInPoweredFramesBetweenItsStops) {
    const struct {
        const char* what;
        float start;
        std::string frames;
        float progress;
    } cases[] = {
        {"powered for 2 s", 0.05f, std::string(20, '+'), 0.25f},
        {"then unpowered, back to the stop", 0.05f, std::string(20, '+') + std::string(30, '-'), 0.05f},
        {"no power, no motion", 0.3f, std::string(20, '.'), 0.3f},
        {"every other frame", 0.05f, "+.+.+.+.+.", 0.1f},
        {"the far stop", 0.9f, std::string(10, '+'), 0.95f},
        {"from the near bracket, the first step is to the stop", 0.0f, "+", 0.05f},
        {"off at the near stop stays there", 0.05f, std::string(5, '-'), 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GrowSlide slide(20.0f, c.start);
        Run(slide, c.frames);
        EXPECT_NEAR(slide.progress, c.progress, 1e-4f);
        EXPECT_FALSE(slide.moving);
        Run(slide, ".");
        EXPECT_NEAR(slide.GetSlideUnit()->position.x, -20.0f * c.progress, 1e-3f);
    }

    // Unmoved, a slide from 0 shows its unit at the near bracket.
    GrowSlide resting(20.0f, 0.0f);
    Run(resting, "...");
    EXPECT_EQ(resting.GetSlideUnit()->position.x, 0.0f);
}

// Only a grow slide takes the wire that feeds it; the wire's first particle
// then rides with the unit (29 off in z: the room's depth, less one).
TEST_F(GrowSlideTest, TheFeedingWireCarriesPowerAndFollowsTheUnit) {
    Journal journal;
    JournalEntity source(&journal, "source");
    GrowSlide slide(20.0f, 0.05f);
    slide.position = glm::vec3(10.0f, 2.0f, 0.0f);
    Wire wire;
    RopeParameters params;
    params.end = glm::vec3(10.0f, 0.0f, 0.0f);
    wire.Setup(10.0f, 1.0f, params);
    wire.position = glm::vec3(1.0f, 1.0f, 1.0f);
    wire.AttachTo(&source);
    wire.Connect(&slide);
    EXPECT_EQ(slide.GetPowerWire(), &wire);

    // Power set every frame: 2/3 s across the wire (eight frames at 0.1 s),
    // then moving every frame; switched off, back at once.
    for (int i = 0; i < 10; ++i) {
        source.SetPowered(true);
        wire.Update(0.1f);
        slide.Update(0.1f);
    }
    EXPECT_NEAR(slide.progress, 0.08f, 1e-4f);
    source.SetPowered(false);
    slide.Update(0.1f);
    EXPECT_NEAR(slide.progress, 0.07f, 1e-4f);

    slide.Update(0.1f);
    const glm::vec3 unit(10.0f - 20.0f * slide.progress, 2.0f, 0.0f);
    ExpectNear(wire.particles.front()->position, unit - wire.position - glm::vec3(0.0f, 0.0f, 29.0f));

    // A wire without particles is taken and left alone.
    Wire empty;
    GrowSlide second(16.0f, 0.5f);
    empty.Connect(&second);
    EXPECT_EQ(second.GetPowerWire(), &empty);
    second.Update(0.1f);
}

// The wire goes first: the slide forgets it and runs on (ASan).
TEST_F(GrowSlideTest, AWireDeletedFirstIsForgotten) {
    GrowSlide slide(20.0f, 0.5f);
    auto wire = std::make_unique<Wire>();
    wire->Setup(10.0f, 1.0f, RopeParameters());
    wire->Connect(&slide);
    slide.Update(0.1f);
    wire.reset();
    Run(slide, "+.");
    EXPECT_EQ(slide.GetPowerWire(), nullptr);
}

// In the vine room: entering 0.5-0.8 grows the vine at once and brings the
// debris down 2.0 s later; leaving first cancels it and retracts the vine;
// entering again waits 2.0 s anew.
TEST_F(GrowSlideTest, TheVineRoomGrowsItsVineAndCollapsesTheDebrisAfterTwoSeconds) {
    VineRoom r = MakeVineRoom("room_factory2_c3", true);
    Run(*r.slide, '+', 4);  // 0.495: short of the stretch
    EXPECT_FALSE(r.vine->IsGrowing());
    EXPECT_FALSE(r.slide->IsCollapseArmed());
    Run(*r.slide, '+', 1);  // 0.505: in
    EXPECT_TRUE(r.vine->IsGrowing());
    EXPECT_TRUE(r.slide->IsCollapseArmed());

    // Out again after 1 s: nothing falls, the vine goes back.
    Run(*r.slide, '.', 5);
    Run(*r.slide, '-', 5);  // 0.455
    EXPECT_FALSE(r.slide->IsCollapseArmed());
    EXPECT_TRUE(r.vine->IsShrinking());
    Run(*r.slide, '.', 30);
    EXPECT_FALSE(Collapsed(r));
    EXPECT_FALSE(r.wallSwitch->usable);

    // In again: 2.0 s from this entry, not from the first.
    Run(*r.slide, '+', 5);
    EXPECT_TRUE(r.vine->IsGrowing());
    Run(*r.slide, '.', 19);
    EXPECT_FALSE(Collapsed(r));
    EXPECT_TRUE(Heard().empty() || Heard().back() != "vegetation/vineSmash");
    Run(*r.slide, '.', 2);
    EXPECT_TRUE(Collapsed(r));
    EXPECT_TRUE(r.wallSwitch->usable);
    EXPECT_EQ(Heard().back(), "vegetation/vineSmash");
    EXPECT_GT(scene->GetCamera3D()->shakeTimeLeft, 0.0f);
    EXPECT_FLOAT_EQ(scene->GetCamera3D()->shakeDuration, 0.75f);
    EXPECT_EQ(static_cast<int>(r.emitter->GetPool().size()), r.emitter->burstCount);

    // The pile is down for good: moving out and in schedules nothing more.
    const size_t sounds = Heard().size();
    Run(*r.slide, '-', 10);
    Run(*r.slide, '+', 10);
    Run(*r.slide, '.', 30);
    size_t smashes = 0;
    for (size_t i = sounds; i < Heard().size(); ++i) smashes += Heard()[i] == "vegetation/vineSmash";
    EXPECT_EQ(smashes, 0u);
}

TEST_F(GrowSlideTest, TheRoomEffectsNeedTheVineRoomAndTheDebris) {
    {
        SCOPED_TRACE("no debris: the vine still follows");
        VineRoom r = MakeVineRoom("room_factory2_c3", false);
        Run(*r.slide, '+', 5);
        EXPECT_TRUE(r.vine->IsGrowing());
        Run(*r.slide, '.', 30);
        EXPECT_FALSE(r.wallSwitch->usable);
        for (const std::string& s : Heard()) EXPECT_NE(s, "vegetation/vineSmash");
    }
    {
        SCOPED_TRACE("another room: nothing");
        VineRoom r = MakeVineRoom("room_factory2_d2", true);
        Run(*r.slide, '+', 5);
        Run(*r.slide, '.', 30);
        EXPECT_FALSE(r.vine->IsGrowing());
        EXPECT_FALSE(Collapsed(r));
    }
    {
        SCOPED_TRACE("no room state: nothing");
        VineRoom r = MakeVineRoom("room_factory2_c3", true);
        r.slide->SetNavigationState(nullptr);
        Run(*r.slide, '+', 5);
        Run(*r.slide, '.', 30);
        EXPECT_FALSE(r.vine->IsGrowing());
        EXPECT_FALSE(Collapsed(r));
    }
}

// The room goes (its state left) while the collapse waits: nothing is
// reached afterwards (ASan).
TEST_F(GrowSlideTest, ASlideDeletedWhileTheCollapseWaitsLeavesNothingBehind) {
    VineRoom r = MakeVineRoom("room_factory2_c3", true);
    Run(*r.slide, '+', 5);
    ASSERT_TRUE(r.slide->IsCollapseArmed());
    scene.reset();
    for (int i = 0; i < 30; ++i) AdvanceTweenClock(0.1);
    for (const std::string& s : Heard()) EXPECT_NE(s, "vegetation/vineSmash");
}

TEST_F(GrowSlideTest, BadLengthsAndStartsTakeDefaultsAndAreLogged) {
    const char* const longRail = "is no number from 0 to 1000; it is 20 long.";
    const char* const lateStart = "is no number from 0 to 1; it starts at 0.";
    const struct {
        float length, start;
        float wantLength, wantStart;
        const char* logged;
    } cases[] = {
        {std::nanf(""), 0.5f, 20.0f, 0.5f, longRail},
        {5.0e6f, 0.5f, 20.0f, 0.5f, longRail},
        {-8.0f, 0.5f, 20.0f, 0.5f, longRail},
        {1000.0f, 0.0f, 1000.0f, 0.0f, nullptr},
        {20.0f, std::nanf(""), 20.0f, 0.0f, lateStart},
        {20.0f, 3.0f, 20.0f, 0.0f, lateStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const size_t before = log.Messages().size();
        GrowSlide slide(c.length, c.start);
        EXPECT_EQ(slide.GetLength(), c.wantLength);
        EXPECT_EQ(slide.GetStartProgress(), c.wantStart);
        EXPECT_LE(slide.GetTrackPieces().size(), 126u);
        if (c.logged)
            EXPECT_TRUE(LoggedSince(before, c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Messages().size(), before) << log.Text();
        Run(slide, "+-");
    }
}

TEST_F(GrowSlideTest, TheRecordIsReadCheckedAndWrittenBack) {
    const struct {
        const char* json;
        float length, start;
        const char* logged;
    } cases[] = {
        {R"({"name": "GROWSLIDE"})", 20.0f, 0.0f, nullptr},
        {R"({"name": "GROWSLIDE", "length": 16, "startProgress": 0.05, "position": [-20, -8, -1]})", 16.0f, 0.05f,
         nullptr},
        {R"({"name": "GROWSLIDE", "length": "long"})", 20.0f, 0.0f, "A GROWSLIDE's \"length\" is not a number"},
        {R"({"name": "GROWSLIDE", "length": 1e40})", 20.0f, 0.0f, "\"length\" is beyond the range of a float"},
        {R"({"name": "GROWSLIDE", "length": 2000000})", 20.0f, 0.0f, "it is 20 long."},
        {R"({"name": "GROWSLIDE", "startProgress": true})", 20.0f, 0.0f, "\"startProgress\" is not a number"},
        {R"({"name": "GROWSLIDE", "startProgress": -1})", 20.0f, 0.0f, "it starts at 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t before = log.Messages().size();
        std::unique_ptr<GrowSlide> slide = BuildRecordAs<GrowSlide>(c.json);
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->GetTypeName(), "GROWSLIDE");
        EXPECT_FLOAT_EQ(slide->GetLength(), c.length);
        EXPECT_FLOAT_EQ(slide->GetStartProgress(), c.start);
        if (c.logged) {
            EXPECT_TRUE(LoggedSince(before, c.logged)) << log.Text();
        }

        // Written back and read again: the same slide; a start of 0 is left out.
        slide->progress = 0.7f;
        const std::string written = RecordOf(*slide);
        rapidjson::Document back;
        back.Parse(written.c_str());
        ASSERT_FALSE(back.HasParseError()) << written;
        EXPECT_EQ(back.HasMember("startProgress"), c.start != 0.0f) << written;
        std::unique_ptr<GrowSlide> again = BuildRecordAs<GrowSlide>(written);
        ASSERT_NE(again, nullptr);
        EXPECT_FLOAT_EQ(again->GetLength(), slide->GetLength());
        EXPECT_FLOAT_EQ(again->GetStartProgress(), slide->GetStartProgress());
        EXPECT_EQ(again->position, slide->position);
    }

    // The room hands its state to a grow slide of its own kind only.
    std::unique_ptr<GrowSlide> slide = BuildRecordAs<GrowSlide>(R"({"name": "GROWSLIDE"})");
    Room room;
    room.navigationState = &host;
    RoomWiringRow row = FindRoomWiringRow(EnumDefinitions::GROWSLIDE);
    ASSERT_NE(row, nullptr);
    row(room, slide.get(), {slide.get()});
    EXPECT_EQ(slide->GetNavigationState(), &host);
    EXPECT_EQ(FindRoomWiringRow(EnumDefinitions::ELECTROMAGNETSLIDE), nullptr);
}

}  // namespace
