// The tape: its names and keys, its skin and what a bad world file or name
// makes of it, its hover against the room's busy view, its collection and
// what it writes back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "items/TapesTestSupport.h"
#include "scene/EntityTestSupport.h"
#include "world/Door.h"
#include "world/Room.h"

namespace {

using TapeTest = TapesTest;

const float kTwoPi = 6.28318531f;

TEST(TapeNameTest, IdsNameTheTapesAndNothingElse) {
    const char* names[] = {"forest", "road", "coast", "arboretum", "field", "stream", "orientation", "train",
                           "cave", "mountain", "tundra", "ice", "alpha", "beta", "gamma", "druv"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(TapeNameOf(i), names[i]);
        EXPECT_EQ(Tape::StateKeyOf(names[i]), GameIO::KeyName(i) + "_STATE");
    }
    EXPECT_EQ(TapeNameOf(16), "");
    EXPECT_EQ(TapeNameOf(-1), "");
}

// A tape of a shipped world wears its skin; a bad file or name leaves it
// untextured with a line naming the file (or the name).
TEST_F(TapeTest, TheSkinComesFromTheWorldFileAndBadOnesLeaveTheTapeUntextured) {
    Tape good(nullptr, "forest");
    EXPECT_NE(good.material.diffuseTexture, nullptr);
    EXPECT_EQ(good.wantedModelName, "cassette");
    EXPECT_EQ(good.scale, glm::vec3(0.0125f));
    EXPECT_FLOAT_EQ(good.baseScale, 0.025f);

    // Worlds of their own, beside the shipped ones (the link's target is the
    // tree: write next to it, in a folder of the temporary directory).
    std::filesystem::remove(resources.dir.File("res"));
    std::filesystem::create_directories(resources.dir.File("res/json/tapes"));
    for (const char* sub : {"textures", "manifest.json", "sections.json", "models"})
        std::filesystem::create_symlink(std::string(HARROWTONE_SOURCE_DIR) + "/res/" + sub,
                                         resources.dir.File(std::string("res/") + sub));
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* line;
    } cases[] = {
        {"missing", nullptr, "res/json/tapes/missing.json"},
        {"empty", "", "res/json/tapes/empty.json"},
        {"truncated", "{\"skin\": \"tape_fo", "res/json/tapes/truncated.json"},
        {"array", "[1, 2]", "res/json/tapes/array.json is not a JSON object"},
        {"noskin", "{\"bgColor\": [1, 2, 3]}", "res/json/tapes/noskin.json has no string \"skin\""},
        {"numberskin", "{\"skin\": 7}", "res/json/tapes/numberskin.json has no string \"skin\""},
        {"unknownskin", "{\"skin\": \"no_such_texture\"}", "The skin \"no_such_texture\" of res/json/tapes/unknownskin.json"},
        {"pathskin", "{\"skin\": \"../x\"}", "The skin \"../x\" of res/json/tapes/pathskin.json"},
    };
    for (const Case& c : cases) {
        if (c.text) std::ofstream(resources.dir.File(std::string("res/json/tapes/") + c.name + ".json")) << c.text;
        Tape tape(nullptr, c.name);
        EXPECT_EQ(tape.material.diffuseTexture, nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name << "\n" << log.Text();
    }
    // Names that would lead out of the folder are not read at all.
    for (const std::string& name : {std::string("../user/save"), std::string(10000, 'a'), std::string()}) {
        Tape tape(nullptr, name);
        EXPECT_EQ(tape.material.diffuseTexture, nullptr);
    }
    EXPECT_TRUE(log.Contains("The tape name \"../user/save\" is not a plain name of letters, digits and underscores; "
                             "the tape is untextured."));
    EXPECT_FALSE(log.Contains("res/json/tapes/../user/save"));
}

// The tape answers the cursor only while the room's view is free and it is
// not held still; held still, its spin eases out.
TEST_F(TapeTest, NoHoverWhileTheRoomIsBusyShowsTheDeckOrHasTheShelfOpen) {
    struct Case {
        const char* what;
        bool busy, deck, shelf, still, hovers;
    } cases[] = {{"free", false, false, false, false, true},
                 {"busy", true, false, false, false, false},
                 {"deck shown", false, true, false, false, false},
                 {"shelf open", false, false, true, false, false},
                 {"held still", false, false, false, true, false}};
    static RoomHost* host = nullptr;
    host = &room;
    Tape::roomHostOf = [](Entity*) { return host; };
    for (const Case& c : cases) {
        room.busy = c.busy;
        room.deckShown = c.deck;
        room.shelfOpen = c.shelf;
        auto* holder = new Entity3D();
        scene.AddEntity3D(holder);
        auto* tape = new Tape(nullptr, "forest");
        holder->AddChild(tape);
        scene.pickedColors = {tape->pickingColor};
        tape->holdStill = c.still;
        tape->spinSpeed = 1.0f;
        tape->rotation.y = 1.0f;
        tape->Update(0.01f);
        EXPECT_FLOAT_EQ(tape->rotation.y, c.still ? 0.95f : 1.01f) << c.what;
        EXPECT_EQ(tape->hovered, c.hovers) << c.what;
        EXPECT_EQ(tape->outlineOn, c.hovers) << c.what;
        EXPECT_FLOAT_EQ(tape->scale.x, c.hovers ? 0.0125f + 0.1f * 0.0125f : 0.0125f) << c.what;
        scene.RemoveEntity3D(holder);
        delete holder;
    }
    ConnectTapesToRooms();
}

// The keys at collection: present false; the state 0 unless already owned
// (a warped 2 stays). The turns are brought within one turn.
TEST_F(TapeTest, CollectingSavesTheKeysAndBringsTheTurnsIntoOneTurn) {
    static RoomHost* host = nullptr;
    host = &room;
    Tape::roomHostOf = [](Entity*) { return host; };
    struct Case {
        int stored;  // -2: absent
        int after;
        float turn, turned;
    } cases[] = {{-2, 0, 7.0f, 7.0f - kTwoPi}, {-5, 0, -0.5f, kTwoPi - 0.5f}, {2, 2, 1.0f, 1.0f}, {0, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        GameIO::GetInstance()->Erase();
        if (c.stored != -2) GameIO::GetInstance()->SetInt("TAPE_FOREST_STATE", c.stored, false);
        auto* holder = new Entity3D();
        scene.AddEntity3D(holder);
        auto* tape = new Tape(nullptr, "forest");
        holder->AddChild(tape);
        tape->rotation.y = c.turn;
        tape->rotation.z = c.turn;
        tape->OnPickedUp();
        EXPECT_EQ(tape->owner, &room);
        EXPECT_NEAR(tape->rotation.y, c.turned, 1e-4f) << c.turn;
        EXPECT_NEAR(tape->rotation.z, c.turned, 1e-4f) << c.turn;
        EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_FOREST_STATE"), c.after) << c.stored;
        EXPECT_TRUE(GameIO::GetInstance()->HasBool("room_test_TAPEPICKUP_forest_PRESENT"));
        EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_test_TAPEPICKUP_forest_PRESENT"));
        scene.RemoveEntity3D(holder);
        delete holder;  // the hand-over goes with it
    }
    Advance(2.0f);
    ConnectTapesToRooms();
}

// Without a room state the tape only sounds and marks itself; without a
// parent, or out of the world, nothing happens.
TEST_F(TapeTest, CollectingWithoutARoomStateOrOutsideARoom) {
    auto* holder = new Entity3D();
    scene.AddEntity3D(holder);
    auto* tape = new Tape(nullptr, "forest");
    holder->AddChild(tape);
    tape->OnPickedUp();
    EXPECT_TRUE(tape->collected);
    EXPECT_TRUE(Played("interior/tape_find"));
    EXPECT_EQ(tape->owner, nullptr);
    EXPECT_FALSE(GameIO::GetInstance()->HasInt("TAPE_FOREST_STATE"));

    PlayedSounds().clear();
    Tape loose(nullptr, "forest");
    loose.OnPickedUp();
    auto* shelved = new Tape(nullptr, "road");
    holder->AddChild(shelved);
    shelved->location = EnumDefinitions::IN_COLLECTION;
    shelved->OnPickedUp();
    EXPECT_FALSE(loose.collected);
    EXPECT_FALSE(shelved->collected);
    EXPECT_TRUE(PlayedSounds().empty());
}

// The lift of "room_factory4_a2" opens with its tape, when it has one.
TEST_F(TapeTest, TheAlphaRoomsSecondDoorOpensWithItsTape) {
    for (int doors : {1, 2}) {
        Room r;
        r.name = "room_factory4_a2";
        std::vector<Door*> made;
        for (int i = 0; i < doors; ++i) {
            auto* d = new Door("");
            d->enabled = false;
            r.AddChild(d);
            r.doors.push_back(d);
            made.push_back(d);
        }
        auto* tape = new Tape(nullptr, "alpha");
        r.AddChild(tape);
        r.navigationState = &room;
        tape->OnPickedUp();
        EXPECT_FALSE(made[0]->enabled) << doors;
        if (doors > 1) {
            EXPECT_TRUE(made[1]->enabled);
        }
        r.navigationState = nullptr;
    }
    Advance(2.0f);
}

// Written back with scale 1 on all axes, as the record builds it; the tape
// shown keeps its own size.
TEST_F(TapeTest, WritingATapeGivesItsNameAndScaleOneAndLeavesItsSize) {
    Tape tape(nullptr, "coast");
    tape.position = glm::vec3(1.0f, 2.0f, 3.0f);
    tape.SetScale(0.02f, 0.02f, 0.02f);
    const std::string text = RecordOf(tape);
    EXPECT_EQ(tape.scale, glm::vec3(0.02f));
    rapidjson::Document d;
    d.Parse(text.c_str());
    ASSERT_TRUE(d.IsObject());
    EXPECT_STREQ(d["name"].GetString(), "TAPE");
    EXPECT_STREQ(d["id"].GetString(), "coast");
    ASSERT_TRUE(d["scale"].IsArray());
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d["scale"][i].GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(d["position"][2].GetDouble(), 3.0);
}

// A broken frame time turns nothing into NaN.
TEST_F(TapeTest, ABrokenFrameTimeLeavesTheTransformFinite) {
    auto* tape = new Tape(nullptr, "forest");
    scene.AddEntity3D(tape);
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, 1e38f,
                     1e38f, -1.0f}) {
        tape->Update(dt);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(tape->rotation[i])) << dt;
            EXPECT_TRUE(std::isfinite(tape->scale[i])) << dt;
        }
    }
}

}  // namespace
