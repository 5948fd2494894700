// Where a continued game or a developer's start setting enters a factory,
// without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "states/RoomNavigationState.h"
#include "support/LogCapture.h"
#include "world/Room.h"

namespace {

// The name comes from the save or the settings: one that names no room of
// the factory still enters it, at its first room, and says so.
TEST(RoomNavigationStateTest, AStartRoomThatIsNoRoomOfTheFactoryEntersTheFirstAndIsLogged) {
    // The order in the vector matters: first stands at the front, so it is what an unknown or an
    // empty name falls back to. The table tells the two apart, since an empty name is a plain
    // default and stays quiet, while a name that matches nothing is reported.
    Room first, second;
    first.name = "room_a";
    second.name = "room_b";
    const std::vector<Room*> rooms = {&first, &second};
    struct Case {
        std::string wanted;
        Room* found;
        bool logged;
    } cases[] = {
        {"room_b", &second, false},
        {"room_a", &first, false},
        {"", &first, false},
        {"room_gone", &first, true},
        {std::string(1 << 20, 'r'), &first, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the count below sees the lines of this lookup and
        // none of an earlier one.
        LogCapture log;
        EXPECT_EQ(RoomNavigationState::FindStartRoom(rooms, c.wanted), c.found) << c.wanted.substr(0, 20);
        const std::vector<std::string> lines = log.Messages();
        // An assertion rather than an expectation, because lines[0] is read next and an empty list
        // would be read past its end. The name and the log are cut in the failure texts, as one
        // case carries a name of 1,048,576 characters.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << log.Text().substr(0, 400);
        if (c.logged) {
            EXPECT_NE(lines[0].find("is no room of the factory; its first room is shown."), std::string::npos)
                << lines[0].substr(0, 400);
            // Holds for the name of 1,048,576 characters too, so the message may quote no more
            // than a short part of what was asked for.
            EXPECT_LT(lines[0].size(), 400u);
        }
    }
    LogCapture log;
    // With no rooms there is nothing to fall back to, so the result is null even though a name was
    // given. A caller has to be ready for that.
    EXPECT_EQ(RoomNavigationState::FindStartRoom({}, "room_a"), nullptr);
}

}  // namespace

// The gem's way from a tape world into the room state's row and on into a
// lock: its light and its sparkles are in exactly one scene's lists at each
// step, the one that shows it.
#include "items/GemPickup.h"
#include "items/Inventory.h"
#include "puzzles/DoorLock.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "world/DoorTestSupport.h"

namespace {

using GemJourneyTest = DoorWorldTest;

// Counts instead of searching, so that an entry listed twice shows as 2 and does not pass for one
// listed once. The comparison is by address. std::count returns a signed number, and the cast lets
// it be compared with 1u.
size_t CountIn(const std::vector<PointLight*>& lights, const PointLight* light) {
    return static_cast<size_t>(std::count(lights.begin(), lights.end(), light));
}
size_t CountIn(const std::vector<ParticleEmitter*>& emitters, const ParticleEmitter* emitter) {
    return static_cast<size_t>(std::count(emitters.begin(), emitters.end(), emitter));
}

TEST_F(GemJourneyTest, AGemsLightAndSparklesAreInOneSceneFromTapeWorldToRowToLock) {
    TwoRooms world(EnumDefinitions::SWING_LEFT_IN);
    SceneManager* roomScene = world.Scene();
    Inventory* row = world.state->GetInventory();
    ASSERT_NE(row, nullptr);
    auto* lock = new DoorLock(1);
    // The lock becomes a child of the first room and is then told of the scene by hand, before any
    // gem is given to it.
    world.first->AddChild(lock);
    lock->OnAddedToScene(roomScene);

    // Declared after world and therefore destroyed before it. By then the gem hangs under the
    // lock, so the end of this scene must not concern it any more.
    SceneManager tapeScene;
    auto* gem = new GemPickup(1.0f, true);
    tapeScene.AddEntity3D(gem);
    // The flag and the key are set by hand in place of a real pick-up. The key names the save
    // entry that is expected to be true once the gem has come back.
    gem->collected = true;
    gem->gemKey = "FOREST_GEMS";
    EXPECT_EQ(CountIn(tapeScene.pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(tapeScene.particleEmitters, gem->emitter), 1u);

    // The gem has to be pending before the return is announced, as the return is what takes it out
    // of the tape scene and puts it in the row.
    world.state->pendingGem = gem;
    world.state->OnReturnFromTapeWorld();
    EXPECT_EQ(CountIn(tapeScene.pointLights, gem->light), 0u);
    EXPECT_EQ(CountIn(tapeScene.particleEmitters, gem->emitter), 0u);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(roomScene->particleEmitters, gem->emitter), 1u);
    // Coming back clears the two pick-up flags, makes the row the parent, and writes both the
    // gem's own key and the carried number, here 1, to the save.
    EXPECT_FALSE(gem->collected);
    EXPECT_FALSE(gem->invertColor);
    EXPECT_EQ(gem->parent, row);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("FOREST_GEMS"));
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 1);
    // A few updates follow each move, because an update that listed the light again would raise
    // the count to 2, and one that dropped it would lower it to 0.
    for (int i = 0; i < 3; ++i) roomScene->Update(0.01f);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);

    // Index 0 is the gem, the one item given to the row here. Row and lock belong to the same
    // scene, so this move must leave the counts at one: neither a second listing for the lock nor
    // a removal with the row.
    row->UseItem(0, lock);
    EXPECT_EQ(gem->parent, lock);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
    EXPECT_EQ(CountIn(roomScene->particleEmitters, gem->emitter), 1u);
    for (int i = 0; i < 3; ++i) roomScene->Update(0.01f);
    EXPECT_EQ(CountIn(roomScene->pointLights, gem->light), 1u);
}

}  // namespace

// The room view itself, without a window: its camera rules, what an entry
// keeps and changes, the prompts, the ways out and back, the passages that
// end in the room, and what bad data does to it. The tween clock is
// stepped a frame at a time and the ambience plays on a recording mixer.
#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <limits>

#include "app/AppGlobals.h"
#include "app/SettingsIO.h"
#include "audio/AudioLooper.h"
#include "audio/FakeMixer.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "effects/FogVolume.h"
#include "nature/Vine.h"
#include "nature/Waterfall.h"
#include "render/Camera3D.h"
#include "scene/Entity2D.h"
#include "scene/SpotLight.h"
#include "states/FirstPersonState.h"
#include "support/PlaceholderState.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "world/InWorldInstruction.h"
#include "world/Port.h"

namespace {

namespace ED = EnumDefinitions;

// Looks through the scene's own list and not through children. A gem that hangs under the
// inventory row would not be found here, which is why its place is tested by its parent instead.
bool InScene(SceneManager* scene, Entity3D* entity) {
    return std::find(scene->entities3D.begin(), scene->entities3D.end(), entity) != scene->entities3D.end();
}
bool In2D(SceneManager* scene, Entity* entity) {
    return std::find(scene->entities2D.begin(), scene->entities2D.end(), entity) != scene->entities2D.end();
}

// A key held for one snapshot.
struct Key {
    explicit Key(int code) : code(code) {
        InputState* input = InputState::GetInstance();
        // Down now and up in the snapshot before reads as a press that has just begun, not as a
        // key held for long. The destructor lets go again, so the object has to live across the
        // update that is meant to see the press.
        input->keysNow[code] = 1;
        input->keysBefore[code] = 0;
    }
    ~Key() { InputState::GetInstance()->keysNow[code] = 0; }
    int code;
};

TEST(RoomViewCameraTest, TheLeanTheDoorAndTheBehindViewAreTables) {
    // In mode 0 the offset is the pointer's distance from the window's centre and the stick is
    // ignored: 1280 minus 640 gives 640, and 720 minus 360 gives 360. In mode 2 the stick's offset
    // passes through and the pointer is ignored. Slow divides by 20, so 640 becomes 32 and -40
    // becomes -2.
    struct Lean {
        int mode;
        glm::vec2 mouse, stick;
        bool slow;
        glm::vec2 offset;
    } leans[] = {
        {0, {640, 360}, {50, 50}, false, {0, 0}},
        {0, {1280, 720}, {0, 0}, false, {640, 360}},
        {0, {1280, 720}, {0, 0}, true, {32, 18}},
        {0, {0, 0}, {0, 0}, false, {-640, -360}},
        {2, {0, 0}, {100, -40}, false, {100, -40}},
        {2, {0, 0}, {100, -40}, true, {5, -2}},
    };
    for (const Lean& l : leans) {
        const glm::vec2 got = RoomNavigationState::LeanOffset(l.mode, l.mouse, 1280, 720, l.stick, l.slow);
        EXPECT_NEAR(got.x, l.offset.x, 1e-3f) << l.mode << " " << l.mouse.x;
        EXPECT_NEAR(got.y, l.offset.y, 1e-3f) << l.mode << " " << l.mouse.x;
    }
    // A half-size window leans as far as a full one for the same place.
    const glm::vec2 half = RoomNavigationState::LeanOffset(0, {640, 360}, 640, 360, {}, false);
    // The pointer is 320 by 180 from the centre of the small window. Scaled by 1280 over 640, that
    // is by 2, it gives the same 640 by 360 as the corner of the full window.
    EXPECT_NEAR(half.x, 640.0f, 1e-3f);
    EXPECT_NEAR(half.y, 360.0f, 1e-3f);

    // The look point is the room's point at depth 20. The eye moves from that point by a fortieth
    // of the offset: 20 plus 640 / 40 is 36, and 15 minus 360 / 40 is 6. It stands at depth -5, so
    // the view tilts as the eye moves and the look point stays.
    const auto lean = RoomNavigationState::LeanGoal({20, 15}, {640, -360});
    EXPECT_EQ(lean.look, glm::vec3(20, 15, 20));
    EXPECT_NEAR(lean.eye.x, 36.0f, 1e-4f);
    EXPECT_NEAR(lean.eye.y, 6.0f, 1e-4f);
    EXPECT_EQ(lean.eye.z, -5.0f);

    // Eye and look point share x and y, so the door is seen straight on, and their depths of 0 and
    // 20 do not follow the door's own 30. The height is the door's plus 4.655, here -25.345,
    // except for the sewer hinge, which gets no lift.
    struct DoorRow {
        ED::HingeType hinge;
        float y;
    } doors[] = {{ED::SWING_LEFT_IN, 4.655f}, {ED::HEAVY_RIGHT, 4.655f}, {ED::ROLLUP, 4.655f}, {ED::SEWER, 0.0f}};
    for (const DoorRow& d : doors) {
        const auto goal = RoomNavigationState::DoorFocus({-16, -30, 30}, d.hinge);
        EXPECT_EQ(goal.eye, glm::vec3(-16, -30 + d.y, 0)) << d.hinge;
        EXPECT_EQ(goal.look, glm::vec3(-16, -30 + d.y, 20)) << d.hinge;
    }
    // The eye stands 7.5 from the point, in the direction of the turn: the sine goes to x and the
    // cosine to y. No turn gives 10 plus 7.5 in y, a quarter turn puts the 7.5 into x, and half a
    // turn gives 10 minus 7.5 in y.
    struct Behind {
        float turn;
        glm::vec2 eye;
    } behinds[] = {{0.0f, {10, 17.5f}}, {1.5707964f, {17.5f, 10}}, {3.1415927f, {10, 2.5f}}};
    for (const Behind& b : behinds) {
        const auto goal = RoomNavigationState::BehindFocus({10, 10, 5}, b.turn);
        EXPECT_NEAR(goal.eye.x, b.eye.x, 1e-4f) << b.turn;
        EXPECT_NEAR(goal.eye.y, b.eye.y, 1e-4f) << b.turn;
        EXPECT_EQ(goal.eye.z, 0.0f);
        EXPECT_EQ(goal.look.z, 20.0f);
    }
}

// A factory of the test's rooms (which outlive every state), a stack, and
// the room loops on a recording mixer.
class RoomViewTest : public DoorWorldTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and taken down last. The audio pointer is static and
        // points at a member of this fixture, so it has to be in place before a state is built and
        // cleared again before the member dies.
        DoorWorldTest::SetUp();
        SettingsIO::GetInstance()->Erase();
        RoomNavigationState::audio = &audio;
        factory.GetLabel() = "FACTORY0";
        factory.GetSection() = "squareFactory";
    }
    void TearDown() override {
        // The states go first, because on their way out they still reach the rooms and doors to
        // clear the pointers back to themselves, and their loops still need the mixer. The audio
        // is shut down after that.
        stack.Clear();
        factory.rooms.clear();
        RoomNavigationState::audio = nullptr;
        audio.Shutdown();
        SettingsIO::GetInstance()->Erase();
        for (int code : {SDL_SCANCODE_M, SDL_SCANCODE_SPACE}) InputState::GetInstance()->keysNow[code] = 0;
        DoorWorldTest::TearDown();
    }
    Room* AddRoom(const std::string& name, const std::string& ambient = "") {
        // The vector owns the rooms and the factory merely lists them. Each room is a heap object
        // of its own, so the returned pointer stays good when the vector grows. Whoever empties
        // one list has to empty the other, or the factory keeps dead pointers.
        rooms.push_back(std::make_unique<Room>());
        Room* room = rooms.back().get();
        room->name = name;
        room->ambient = ambient;
        room->factory = &factory;
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {40.0f, 0.0f}, {40.0f, 30.0f}, {0.0f, 30.0f}}) room->AddNode(x, y);
        factory.rooms.push_back(room);
        return room;
    }
    // The state on the stack, started in the named room.
    RoomNavigationState* Start(const std::string& room) {
        // The state belongs to the stack from the push on, so a test holds a borrowed pointer that
        // is no longer good after stack.Clear(). The file is empty and the port null, which leaves
        // the room's name to decide where it starts.
        auto* state = new RoomNavigationState(&factory, "", nullptr, room);
        stack.PushState(state);
        return state;
    }
    void Frames(RoomNavigationState* state, float seconds) {
        // The half added before the cast rounds to the nearest frame. Without it a quotient that
        // comes out a hair under 45, as decimal seconds may in floating point, would be cut to 44
        // frames.
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The tween clock moves before the update, so the state sees this frame's tween values
            // and not those of the frame before. The state is updated directly and not through the
            // stack, so a finished state is not taken off here.
            AdvanceTweenClock(0.01);
            state->Update(0.01f);
        }
    }
    // Keeps the loads from the ambient folder, in order and with repeats, so that a second load of
    // the same sound shows. Other sounds are left out, and a path ending in /ambient/hum.ogg
    // becomes hum.ogg.
    std::vector<std::string> AmbientLoads() {
        std::vector<std::string> loads;
        for (const std::string& path : mixer.loadedPaths)
            if (path.find("/ambient/") != std::string::npos) loads.push_back(path.substr(path.rfind('/') + 1));
        return loads;
    }

    // The order of the members counts: audio is built from mixer and so comes after it.
    // Destruction runs backwards, so the stack with its states goes before the rooms, the factory
    // and the sound.
    FakeMixer mixer;
    AudioManager audio{mixer, *Tweener::GetInstance()};
    Factory factory;
    std::vector<std::unique_ptr<Room>> rooms;
    StateManager stack;
};

TEST_F(RoomViewTest, TheDeckRisesOverOneAndAHalfSecondsAndSinksAtOnceOrOverOne) {
    AddRoom("room_a");
    RoomNavigationState* state = Start("room_a");
    EXPECT_EQ(state->deckOffset, state->deckHiddenOffset);
    state->TweenCamera();
    EXPECT_TRUE(state->deckShown);
    EXPECT_EQ(state->deckLightIntensity, 2.0f);
    // Half of the rise from -35 to -2. A sine out stands at 0.707 of the 33 there, about -11.7,
    // above the bound of -15.2. A linear rise would be at -18.5 and fail, and a jump to the end
    // would fail the second bound.
    Advance(0.75f);
    // Sine out: well past half way at half time.
    EXPECT_GT(state->deckOffset.y, -35.0f + 0.6f * 33.0f);
    EXPECT_LT(state->deckOffset.y, -2.0f);
    // Together with the first 0.75 this makes 1.55 seconds, just past the end of the rise, so the
    // final values can be compared closely.
    Advance(0.8f);
    EXPECT_NEAR(state->deckOffset.y, -2.0f, 1e-4f);
    EXPECT_NEAR(state->deckOffset.z, 15.0f, 1e-4f);

    state->RestoreCamera(false);
    EXPECT_FALSE(state->deckShown);
    EXPECT_EQ(state->deckLightIntensity, 0.0f);
    Advance(0.3f);
    // Back in: it first rises a little above where it was.
    EXPECT_GT(state->deckOffset.y, -2.0f);
    // 1.05 seconds since the sinking began, just past its one second.
    Advance(0.75f);
    EXPECT_NEAR(state->deckOffset.y, -35.0f, 1e-3f);

    state->TweenCamera();
    Advance(0.5f);
    state->RestoreCamera(true);
    EXPECT_EQ(state->deckOffset, state->deckHiddenOffset);
    Advance(1.5f);  // the rise was cancelled
    EXPECT_EQ(state->deckOffset, state->deckHiddenOffset);
    // Shown, the deck stands at the eye's offset and the row slides down.
    // The view still eases toward its goal when the rise ends: the deck
    // keeps to it in every frame, not a frame behind.
    state->TweenCamera();
    Frames(state, 1.55f);
    for (int frame = 0; frame < 5; ++frame) {
        Frames(state, 0.01f);
        EXPECT_NEAR(state->GetDeck()->position.y, state->GetScene()->camera3D.position.y - 2.0f, 1e-5f) << frame;
    }
    EXPECT_TRUE(state->GetDeck()->visible);
    EXPECT_NEAR(state->GetInventory()->rowDrop, -15.0f, 0.01f);
    EXPECT_EQ(state->GetDeckLight()->intensity, 2.0f);
}

TEST_F(RoomViewTest, WithoutSettingsTheSquareFactoryOpensAtItsFirstRoomsFirstDoorAndTheVisitIsSaved) {
    // No factory, file, port or room is given and the settings were erased, so every choice falls
    // to the defaults and the factory comes from the game's own data instead of the fixture's
    // rooms.
    RoomNavigationState state(nullptr, "", nullptr, "");
    ASSERT_NE(state.GetRoom(), nullptr);
    Room* first = state.GetFactory()->GetRooms().front();
    EXPECT_EQ(state.GetRoom(), first);
    EXPECT_EQ(first->GetName(), "room_factory0_a3");
    // Turned to the first door, the view held for the arrival.
    const glm::vec3 door = first->GetDoors().front()->position + first->position;
    EXPECT_NEAR(state.GetLookTarget().x, door.x, 1e-4f);
    EXPECT_NEAR(state.GetLookTarget().y, door.y + 4.655f, 1e-4f);
    EXPECT_EQ(state.GetScene()->camera3D.position.z, 0.0f);
    EXPECT_TRUE(state.busy);
    GameIO* save = GameIO::GetInstance();
    EXPECT_TRUE(save->GetBool("room_factory0_a3_VISITED"));
    EXPECT_EQ(save->GetString("lastState"), "RoomNavigationState");
    EXPECT_EQ(save->GetString("lastStateID"), "room_factory0_a3");
    EXPECT_EQ(save->GetString("lastStateSection"), "squareFactory");
    EXPECT_TRUE(save->GetBool("DOOR_room_factory0_a3_0_VISITED"));
    // The four values in one batch, the visit first.
    const std::string file = ReadWholeFile("user/save");
    // Read from the file itself, so the visit has reached the disk and is not merely held in
    // memory.
    EXPECT_NE(file.find("room_factory0_a3_VISITED true"), std::string::npos) << file;
}

TEST_F(RoomViewTest, AnAmbienceIsKeptForTheSameNameReplacedForAnotherAndSilentForNone) {
    Room* a = AddRoom("room_a", "hum");
    Room* b = AddRoom("room_b", "hum");
    Room* c = AddRoom("room_c", "drip");
    Room* d = AddRoom("room_d");
    RoomNavigationState* state = Start("room_a");
    AudioLooper* hum = state->GetRoomLoop();
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->playing);
    EXPECT_EQ(AmbientLoads(), std::vector<std::string>{"hum.ogg"});
    // Remembered so that the next steps can tell whether this very channel kept playing. The loop
    // count of -1 means endless to SDL_mixer.
    const int channel = hum->instance->channel;
    ASSERT_GE(channel, 0);
    EXPECT_EQ(mixer.channelLoops[channel], -1);

    state->EnterRoom(b, nullptr);
    // The same looper, one load and no halted channel together show that the sound ran on through
    // the change of room. Stopping and restarting the same file would be heard as a gap.
    EXPECT_EQ(state->GetRoomLoop(), hum);
    EXPECT_EQ(AmbientLoads().size(), 1u);
    EXPECT_TRUE(mixer.Playing(channel));
    EXPECT_TRUE(mixer.halted.empty());

    state->EnterRoom(c, nullptr);
    ASSERT_NE(state->GetRoomLoop(), nullptr);
    EXPECT_EQ(AmbientLoads(), (std::vector<std::string>{"hum.ogg", "drip.ogg"}));
    EXPECT_TRUE(state->GetRoomLoop()->playing);
    // The new loop may have been given the channel of the old one. The old channel may therefore
    // be playing, but then it has to carry the new loop's chunk.
    EXPECT_FALSE(mixer.Playing(channel) && mixer.ChunkOn(channel) != state->GetRoomLoop()->instance->chunk);

    state->EnterRoom(d, nullptr);
    EXPECT_EQ(state->GetRoomLoop(), nullptr);
    // Silence alone would not be enough: the chunks have to be released as well, or each change of
    // room would leave one loaded.
    EXPECT_EQ(mixer.LiveChunks(), 0u);
    state->EnterRoom(a, nullptr);
    ASSERT_NE(state->GetRoomLoop(), nullptr);
    // Half the sound volume.
    EXPECT_NEAR(state->GetRoomLoop()->volume, 0.5f, 1e-6f);

    // Covered by a pushed state (the map, the pause menu, the hub) it stops,
    // though the stack no longer updates it; uncovered it plays again.
    for (int cover = 0; cover < 2; ++cover) {
        // Read again in each round, since the loop may come back on another channel after it was
        // stopped.
        const int loopChannel = state->GetRoomLoop()->instance->channel;
        ASSERT_GE(loopChannel, 0);
        stack.PushState(new PlaceholderState("Above", 0, 0, 0));
        for (int frame = 0; frame < 3; ++frame) stack.Update(0.01f);
        EXPECT_FALSE(state->IsActive());
        EXPECT_FALSE(state->GetRoomLoop()->playing);
        EXPECT_FALSE(mixer.Playing(loopChannel)) << cover;
        stack.PopState();
        stack.Update(0.01f);
        EXPECT_TRUE(state->IsActive());
        EXPECT_TRUE(state->GetRoomLoop()->playing) << cover;
    }
}

// A fall's loop stops when the player leaves its room and plays again once
// the room is entered and updated; closing the view with the fall looping,
// then deleting its room, leaves nothing behind that points at the loop.
TEST_F(RoomViewTest, AFallsLoopStopsWhenItsRoomIsLeftAndGoesWithIt) {
    Room* a = AddRoom("room_a");
    Room* b = AddRoom("room_b");
    auto* fall = new Waterfall("waterColumn_displace", 1.0f, 1.0f, 18.0f, 60.0f);
    a->AddChild(fall);
    RoomNavigationState* state = Start("room_a");
    // The loop is started by the updates after the entry, so a few frames have to pass before it
    // can be looked at.
    Frames(state, 0.1f);
    ASSERT_NE(fall->GetLooper(), nullptr);
    EXPECT_TRUE(fall->GetLooper()->playing);
    state->EnterRoom(b, nullptr);
    // Tested before another frame runs: the change of room itself has to stop the loop, because
    // the room left behind gets no more updates that could do it. The frames after it show that
    // nothing starts it again.
    EXPECT_FALSE(fall->GetLooper()->playing);
    Frames(state, 0.1f);
    EXPECT_FALSE(fall->GetLooper()->playing);
    state->EnterRoom(a, nullptr);
    Frames(state, 0.1f);
    EXPECT_TRUE(fall->GetLooper()->playing);

    // The view goes first, then the factory's list, then the rooms with the fall inside. The
    // update at the end would run into the loop if the audio manager still had it listed.
    stack.Clear();
    factory.rooms.clear();
    rooms.clear();
    AudioManager::GetInstance()->Update();
}

TEST_F(RoomViewTest, ArrivalDoorsShutBehindRunTheirEnterEventOrStandAjarAndTheViewIsHeldHalfASecond) {
    struct Row {
        const char* room;
        ED::HingeType hinge;
        ED::DoorState before;
        bool script;
        ED::DoorState right, later;  // after the entry, and 1.1 s after it
        bool ran;
    } rows[] = {
        {"room_factory4_d0", ED::SWING_LEFT_IN, ED::DOOR_OPEN, false, ED::DOOR_CLOSING, ED::DOOR_CLOSED, false},
        {"room_factory0_c3", ED::SWING_LEFT_IN, ED::DOOR_CLOSED, true, ED::DOOR_OPEN, ED::DOOR_OPEN, true},
        {"room_factory0_c3", ED::SWING_LEFT_IN, ED::DOOR_OPEN, true, ED::DOOR_OPEN, ED::DOOR_OPEN, false},
        {"room_x", ED::ROLLUP, ED::DOOR_CLOSED, false, ED::DOOR_AJAR, ED::DOOR_CLOSING, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.room) + " " + std::to_string(r.hinge));
        // The rooms of the row before are replaced, and the state has to go before them as it
        // still points into them.
        stack.Clear();
        factory.rooms.clear();
        rooms.clear();
        AddRoom("room_start");
        Room* room = AddRoom(r.room);
        Door* door = TwoRooms::AddDoor(*room, r.hinge, 1, "room_start", 0);
        TwoRooms::AddDoor(*room, ED::SWING_LEFT_OUT, 2, "", -1);
        Door* third = TwoRooms::AddDoor(*room, ED::SWING_LEFT_OUT, 3, "", -1);
        // Disabled beforehand so that the enter event leaves a trace: the third door is enabled
        // again exactly in the row where the event is expected to run, the one whose scripted door
        // was closed on arrival. With the same door already open it does not run.
        third->enabled = false;
        door->state = r.before;
        // The number runs against its name: 0 stands for a fully open door and 1 for a shut one.
        door->openness = r.before == ED::DOOR_OPEN ? 0.0f : 1.0f;
        if (r.script) door->enterScriptName = "onEnterFromFieldRoom";
        RoomNavigationState* state = Start("room_start");
        state->EnterRoom(room, door);
        EXPECT_EQ(door->state, r.right);
        EXPECT_EQ(third->enabled, r.ran);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool(door->VisitedKey()));
        EXPECT_TRUE(state->busy);
        // At once at the door, zoomed in a little.
        EXPECT_EQ(state->GetScene()->camera3D.position, state->GetEyeGoal());
        EXPECT_EQ(state->GetScene()->camera3D.position.z, 0.0f);
        EXPECT_NEAR(*state->GetScene()->camera3D.GetZoomPtr(), 1.0225f, 1e-6f);
        // The frames add up: at 0.45 the view is still held, at 0.55 it is free and its eye goal
        // has drawn back from depth 0 to -5, at 1.1 the door is in its later state, and at 1.5 the
        // zoom has eased from 1.0225 to 1.
        Frames(state, 0.45f);
        EXPECT_TRUE(state->busy);
        Frames(state, 0.1f);
        EXPECT_FALSE(state->busy);
        EXPECT_EQ(state->GetEyeGoal().z, -5.0f);
        Frames(state, 0.55f);
        EXPECT_EQ(door->state, r.later);
        Frames(state, 0.4f);
        EXPECT_NEAR(*state->GetScene()->camera3D.GetZoomPtr(), 1.0f, 1e-4f);
    }
}

TEST_F(RoomViewTest, TheViewsOwnThingsSurviveARoomChangeAndThePromptsComeOnceAndGo) {
    // The names matter: room_factory0_a3 is where the inventory prompt is due and room_factory0_b0
    // where the map prompt is. room_c has neither and serves as the place to walk on to.
    Room* a3 = AddRoom("room_factory0_a3");
    Room* b0 = AddRoom("room_factory0_b0");
    Room* other = AddRoom("room_c");
    RoomNavigationState* state = Start("room_factory0_a3");
    SceneManager* scene = state->GetScene();
    // No item carried: no prompt, and none owed.
    EXPECT_EQ(state->GetInventoryHint(), nullptr);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_INVENTORY"));

    state->EnterRoom(b0, nullptr);
    InWorldInstruction* map = state->GetMapHint();
    ASSERT_NE(map, nullptr);
    // Saved on entry, a second before the prompt opens, so leaving or quitting in between still
    // counts as having been given it.
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_MAP"));
    Frames(state, 0.9f);
    EXPECT_EQ(map->GetState(), ED::INSTRUCTION_CLOSED);
    Frames(state, 0.2f);
    EXPECT_NE(map->GetState(), ED::INSTRUCTION_CLOSED);

    state->EnterRoom(other, nullptr);
    // The casts give the list one element type. The map prompt is among the things that stay when
    // the room changes, unlike the inventory prompt further down, which leaves the scene with its
    // room.
    for (Entity3D* own : {static_cast<Entity3D*>(state->GetInventory()), static_cast<Entity3D*>(state->GetTapeShelf()),
                          static_cast<Entity3D*>(state->GetDeck()), static_cast<Entity3D*>(other),
                          static_cast<Entity3D*>(map)})
        EXPECT_TRUE(InScene(scene, own));
    EXPECT_FALSE(InScene(scene, b0));
    EXPECT_TRUE(In2D(scene, state->GetCursor()));
    EXPECT_TRUE(In2D(scene, state->GetOverlay()));
    EXPECT_EQ(std::count(scene->spotLights.begin(), scene->spotLights.end(), state->GetDeckLight()), 1);
    EXPECT_EQ(b0->navigationState, state);  // the factory's rooms all point here

    // Twelve seconds after the entry it closes and is gone.
    Frames(state, 11.0f);
    // 1.1 seconds had run before, so the 11 seconds above pass the twelfth and start the close.
    // These 2.5 let it finish, after which the state holds no prompt and map is not read again.
    Frames(state, 2.5f);
    EXPECT_EQ(state->GetMapHint(), nullptr);
    state->EnterRoom(b0, nullptr);
    EXPECT_EQ(state->GetMapHint(), nullptr);  // once per save

    // With an item carried the inventory room explains the row, once; the
    // prompt stays behind when the player walks on.
    GameIO::GetInstance()->SetInt("INVENTORY_SMALL_COGS", 1, true);
    // The number was written straight into the save, so the row has to read it again before it
    // counts as carrying something. The first visit to this room found it empty and saved no mark,
    // which is why the prompt is still due.
    state->GetInventory()->Refresh();
    state->EnterRoom(a3, nullptr);
    InWorldInstruction* row = state->GetInventoryHint();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(InScene(scene, row));
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_INVENTORY"));
    Frames(state, 1.1f);
    EXPECT_NE(row->GetState(), ED::INSTRUCTION_CLOSED);
    state->EnterRoom(other, nullptr);
    EXPECT_FALSE(InScene(scene, row));
    Frames(state, 14.0f);
    EXPECT_EQ(state->GetInventoryHint(), nullptr);
    state->EnterRoom(a3, nullptr);
    EXPECT_EQ(state->GetInventoryHint(), nullptr);
}

TEST_F(RoomViewTest, MapOpensOnlyWhenTheViewIsFreeAndClosesThePromptAtOnce) {
    AddRoom("room_a");
    AddRoom("room_factory0_b0");
    RoomNavigationState* state = Start("room_factory0_b0");
    // Past the one second after which the prompt opens, so that a refused key can be told from one
    // that closed it.
    Frames(state, 1.2f);
    InWorldInstruction* map = state->GetMapHint();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetState(), ED::INSTRUCTION_CLOSED);

    struct Row {
        const char* what;
        bool busy, deck;
    } refused[] = {{"busy", true, false}, {"deck shown", false, true}};
    // Each reason to refuse is set alone. The key is pressed anew in every round and let go at its
    // end, and both the top of the stack and the open prompt have to stay as they were.
    for (const Row& r : refused) {
        SCOPED_TRACE(r.what);
        state->busy = r.busy;
        state->deckShown = r.deck;
        Key m(SDL_SCANCODE_M);
        state->Update(0.01f);
        EXPECT_EQ(stack.GetTop(), state);
        EXPECT_NE(map->GetState(), ED::INSTRUCTION_CLOSED);
    }
    state->busy = state->deckShown = false;
    {
        // The block lets go of the key before the map is taken off again. Were it still down, the
        // frames that follow could open the map once more.
        Key m(SDL_SCANCODE_M);
        state->Update(0.01f);
    }
    ASSERT_NE(stack.GetTop(), state);
    EXPECT_EQ(stack.GetTop()->GetName(), "MapState");
    // Closed and gone at once; its 12-second close was cancelled, so
    // nothing runs into it later.
    EXPECT_EQ(state->GetMapHint(), nullptr);
    stack.PopState();
    Frames(state, 12.0f);
    EXPECT_EQ(state->GetMapHint(), nullptr);
}

TEST_F(RoomViewTest, TheWarpGrowsTheColourSplitFromOneToSixteenAtItsEnd) {
    AddRoom("room_a");
    RoomNavigationState* state = Start("room_a");
    // The warp runs on the time handed to Update, as no tween clock is stepped here. An update of
    // 0 therefore shows its first values and a single one of 2.5 lands on its end, where the split
    // has grown by 15 from 1 to 16.
    state->StartTapeWarp(2.5f);
    state->Update(0.0f);
    EXPECT_TRUE(state->GetScene()->displaceOn);
    EXPECT_FLOAT_EQ(state->GetScene()->chromaMagnitude, 1.0f);
    state->Update(2.5f);
    EXPECT_FLOAT_EQ(state->GetScene()->chromaMagnitude, 16.0f);
    EXPECT_FLOAT_EQ(state->GetScene()->displacementScale.x, 10.0f);
}

TEST_F(RoomViewTest, BackFromATapeWorldWithOrWithoutAGem) {
    AddRoom("room_a");
    RoomNavigationState* state = Start("room_a");
    SceneManager* scene = state->GetScene();
    for (bool withGem : {false, true}) {
        SCOPED_TRACE(withGem);
        state->StartTapeWarp(2.5f);
        // One second into a warp of 2.5, so the return has to end it early and put the scene's
        // displacement and focus back.
        state->Update(1.0f);
        // Lives for one round. The gem must have left it by the end of the round, or it would
        // still be listed in a scene that is gone.
        SceneManager tapeScene;
        GemPickup* gem = nullptr;
        if (withGem) {
            gem = new GemPickup(1.0f, true);
            gem->gemKey = "FOREST_GEMS";
            gem->collected = true;
            tapeScene.AddEntity3D(gem);
            state->pendingGem = gem;
        }
        state->OnReturnFromTapeWorld();
        EXPECT_FALSE(state->warpActive);
        EXPECT_FALSE(scene->displaceOn);
        EXPECT_EQ(scene->dofFocusStart, 0.0f);
        EXPECT_EQ(scene->brightnessFlash, 2.0f);
        EXPECT_NEAR(*scene->camera3D.GetZoomPtr(), 0.96f, 1e-6f);
        EXPECT_EQ(state->pendingGem, nullptr);
        if (gem) {
            EXPECT_FALSE(InScene(&tapeScene, gem));
            EXPECT_EQ(gem->parent, state->GetInventory());
            EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 1);
        }
        // One collection prompt, the first time: open after 4 s, gone after 12.
        InWorldInstruction* prompt = state->GetCollectionHint();
        EXPECT_TRUE(GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_COLLECTION"));
        // The round without a gem comes first and uses up the prompt that is given once per save.
        // The second round finds the mark and gets none, which has nothing to do with the gem.
        if (!withGem) {
            ASSERT_NE(prompt, nullptr);
            // 3.9 seconds are just short of the opening at 4 and 4.1 just past it. Ten more make
            // 14.1, which leaves the close at 12 time to finish.
            Frames(state, 3.9f);
            EXPECT_EQ(prompt->GetState(), ED::INSTRUCTION_CLOSED);
            Frames(state, 0.2f);
            EXPECT_NE(prompt->GetState(), ED::INSTRUCTION_CLOSED);
            Frames(state, 10.0f);
            EXPECT_EQ(state->GetCollectionHint(), nullptr);
        } else {
            EXPECT_EQ(prompt, nullptr);
            Frames(state, 0.55f);
        }
        EXPECT_NEAR(*scene->camera3D.GetZoomPtr(), 1.0f, 1e-4f);
    }
}

// A passage that ends without a room change gives the view back: before,
// busy stayed set and no input was taken again.
TEST_F(RoomViewTest, APassageEndingInTheRoomReleasesTheView) {
    struct Row {
        const char* what;
        bool closeMeanwhile;
        std::string destination;
        bool portal;
    } rows[] = {
        {"door closed meanwhile", true, "room_b", false},
        {"destination missing", false, "room_gone", false},
        {"portal closed meanwhile", true, "room_b", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        stack.Clear();
        factory.rooms.clear();
        rooms.clear();
        Room* a = AddRoom("room_a");
        AddRoom("room_b");
        Door* door = TwoRooms::AddDoor(*a, ED::SWING_LEFT_IN, 0, r.destination, 0);
        door->portalToFirstPerson = r.portal;
        RoomNavigationState* state = Start("room_a");
        // The arrival holds the view for half a second. A passage begun before that would not show
        // whether busy was set by the passage or left over.
        Frames(state, 0.6f);
        ASSERT_FALSE(state->busy);
        // The door is put fully open by hand, state and openness together, so the passage can
        // begin without playing the opening first.
        door->state = ED::DOOR_OPEN;
        door->openness = 0.0f;
        door->BeginPassing();
        ASSERT_TRUE(state->busy);
        if (r.portal) {
            // A portal slides the first-person area in below the room view, which stays on top as
            // an overlay. When the passage fails, that area has to be taken away again, hence the
            // single state expected at the end.
            ASSERT_EQ(stack.GetStates().size(), 2u);
            EXPECT_EQ(stack.GetStates()[0]->GetName(), "plateau");
            EXPECT_TRUE(state->IsOverlay());
        }
        if (r.closeMeanwhile) {
            // Half a second in, the passage is under way but not yet at its end, so the closed
            // door is what it meets there.
            Frames(state, 0.5f);
            door->Close();
        }
        Frames(state, 2.5f);
        EXPECT_EQ(state->GetRoom(), a);
        EXPECT_FALSE(state->busy);
        EXPECT_FALSE(door->passing);
        EXPECT_NEAR(*state->GetScene()->camera3D.GetZoomPtr(), 1.0f, 1e-4f);
        // Back at the room's own camera point with the look depth of 20, no longer turned to the
        // door. The saved place has to name the room view again as well, also after the portal had
        // put another state on the stack.
        EXPECT_EQ(state->GetLookTarget(), glm::vec3(RoomNavigationState::RoomCameraPoint(a), 20.0f));
        EXPECT_EQ(stack.GetStates().size(), 1u);
        EXPECT_FALSE(state->IsOverlay());
        EXPECT_EQ(GameIO::GetInstance()->GetString("lastState"), "RoomNavigationState");
    }
}

TEST_F(RoomViewTest, TheFirstPersonAreaTakesOverOnlyWhenItIsTheOneBelow) {
    Room* a = AddRoom("room_a");
    Door* door = TwoRooms::AddDoor(*a, ED::SWING_LEFT_IN, 0, "", 0);
    door->portalToFirstPerson = true;
    door->state = ED::DOOR_OPEN;
    door->openness = 0.0f;
    RoomNavigationState* state = Start("room_a");
    Frames(state, 0.6f);
    door->BeginPassing();
    auto* area = dynamic_cast<FirstPersonState*>(stack.GetStates()[0]);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->IsActive());
    // Just past the two seconds the passage takes. The view has marked itself finished but is
    // still on the stack, as only the state was updated.
    Frames(state, 2.05f);
    EXPECT_TRUE(state->IsFinished());
    // Placed 10 ahead of where its view stood, along -z, on the ground.
    EXPECT_EQ(area->GetScene()->camera3D.targetPosition, glm::vec3(0, 12, 50));
    // The first update of the stack takes the finished view off, and the second makes the
    // uncovered area active.
    stack.Update(0.01f);
    ASSERT_EQ(stack.GetStates().size(), 1u);
    EXPECT_EQ(stack.GetTop(), area);
    stack.Update(0.01f);
    EXPECT_TRUE(area->IsActive());

    // Something else below: the player stays. Before, that state was taken
    // for the first-person area.
    stack.Clear();
    stack.PushState(new PlaceholderState("Below", 0, 0, 0));
    state = Start("room_a");
    Frames(state, 0.6f);
    // Set by hand, as a passage would have left it. The refused return has to clear it, or the
    // player would stay in a room that takes no input.
    state->busy = true;
    state->ReturnToFirstPerson();
    EXPECT_FALSE(state->IsFinished());
    EXPECT_FALSE(state->busy);
    EXPECT_NE(log.Text().find("is not below the room view"), std::string::npos);
}

// Before, a port's room without that door, a start room without doors and
// a roomless factory left no current room, which every update read.
TEST_F(RoomViewTest, WithoutTheArrivalDoorOrAnyRoomTheViewStillRuns) {
    Room* a = AddRoom("room_a");
    // The room's one door has the id 4 and the port asks for 9. The visited key saved below ends
    // in 4, so it is the door really used that gets marked and not the one asked for.
    TwoRooms::AddDoor(*a, ED::SWING_LEFT_IN, 4, "", 0);
    Port port;
    port.destinationRoom = 0;
    port.destinationDoor = 9;
    {
        RoomNavigationState state(&factory, "", &port, "");
        EXPECT_EQ(state.GetRoom(), a);
        EXPECT_NE(log.Text().find("has no door 9; it is entered by its first door."), std::string::npos);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool("DOOR_room_a_4_VISITED"));
        state.Update(0.01f);
    }
    Room* bare = AddRoom("room_bare");
    {
        RoomNavigationState state(&factory, "", nullptr, "room_bare");
        EXPECT_EQ(state.GetRoom(), bare);
        // There is no door to arrive at, so the view must not be held: no arrival would end to
        // release it.
        EXPECT_FALSE(state.busy);
        EXPECT_NE(log.Text().find("\"room_bare\" has no doors"), std::string::npos);
        state.Update(0.01f);
    }
    port.destinationRoom = 5;
    factory.rooms.clear();
    // Run once with a port to a room that does not exist and once with no port. The cast gives the
    // list one pointer type. Update, the inventory and the map key are each tried, as they would
    // use the current room.
    for (Port* p : {&port, static_cast<Port*>(nullptr)}) {
        RoomNavigationState state(&factory, "", p, "");
        EXPECT_EQ(state.GetRoom(), nullptr);
        EXPECT_FALSE(state.busy);
        for (int i = 0; i < 3; ++i) state.Update(0.01f);
        state.ToggleInventory();
        Key m(SDL_SCANCODE_M);
        state.Update(0.01f);
    }
    EXPECT_NE(log.Text().find("has no rooms; no room is shown."), std::string::npos);
    EXPECT_NE(log.Text().find("The arrival port leads to no room of the factory"), std::string::npos);
}

// The factory outlives a state it was lent to (the exterior below keeps
// it): nothing of its rooms, doors, locks or items may point at the state
// once it is gone, while door timers are still pending.
TEST_F(RoomViewTest, DeletedMidPassageTheFactoryKeepsNoWayBack) {
    Room* a = AddRoom("room_a");
    Room* b = AddRoom("room_b");
    Door* door = TwoRooms::AddDoor(*a, ED::SWING_LEFT_IN, 0, "room_b", 0);
    Door* back = TwoRooms::AddDoor(*b, ED::ROLLUP, 0, "room_a", 0);
    auto* lock = new DoorLock(1);
    a->AddChild(lock);
    // The lock is entered in both lists, as a child and as something to use, so its pointer to the
    // state has to be cleared whichever way it was set.
    a->usables.push_back(lock);
    auto* tape = new Tape(nullptr, "forest");
    a->AddChild(tape);
    auto* vine = new Vine(1);
    a->AddChild(vine);
    auto* fog = new FogVolume(1.0f, 2.0f, 2.0f, 2.0f);
    a->AddChild(fog);
    RoomNavigationState* state = Start("room_a");
    EXPECT_EQ(tape->owner, state);
    EXPECT_EQ(vine->host, state);
    EXPECT_EQ(fog->host, state);
    EXPECT_EQ(lock->navigationState, state);
    Frames(state, 0.6f);
    door->state = ED::DOOR_OPEN;
    door->openness = 0.0f;
    door->BeginPassing();
    // 1.5 seconds into a passage of two. Deleting the state now leaves tweens waiting that were
    // started on its behalf, and the advance below lets them come due with the state gone.
    Frames(state, 1.5f);  // the zoom and the door's last stage pending
    stack.Clear();
    for (Room* room : {a, b}) EXPECT_EQ(room->navigationState, nullptr);
    // The door back stands in a room that was never entered. It is tested too, because the state
    // is made known to all rooms of the factory and not just to the current one.
    for (Door* d : {door, back}) EXPECT_EQ(d->ownerState, nullptr);
    EXPECT_EQ(lock->navigationState, nullptr);
    EXPECT_EQ(tape->owner, nullptr);
    EXPECT_EQ(vine->host, nullptr);
    EXPECT_EQ(fog->host, nullptr);
    Advance(3.0f);
    EXPECT_TRUE(door->passing);  // its zoom never ended: nothing cleared it
}

}  // namespace

// Bad data from the settings, the save or the files: logged, defaults used,
// the game goes on, and nothing of the save is lost.
#include "world/FactoryTestSupport.h"

namespace {

class RoomViewBadInputTest : public FactoryWorldTest {
protected:
    void SetUp() override {
        FactoryWorldTest::SetUp();
        SettingsIO::GetInstance()->Erase();
        RoomNavigationState::audio = &audio;
        // The directory is shared by all rooms, so TearDown puts the game's own path back. The
        // folder has to exist before WriteRoom puts files into it.
        Room::SetDirectory(files.dir.File("rooms/"));
        std::filesystem::create_directories(files.dir.File("rooms"));
    }
    void TearDown() override {
        RoomNavigationState::audio = nullptr;
        audio.Shutdown();
        Room::SetDirectory("res/json/rooms/");
        SettingsIO::GetInstance()->Erase();
        FactoryWorldTest::TearDown();
    }
    // Writes a sound room of 20 by 10 with one door. The extra text goes in right behind the door
    // list, so it is either empty or starts with a comma.
    void WriteRoom(const std::string& name, const std::string& extra) {
        WriteWholeFile(files.dir.File("rooms/" + name + ".json"),
                       "{\"nodes\": [{\"x\": 0, \"y\": 0}, {\"x\": 20, \"y\": 0}, {\"x\": 20, \"y\": 10}, "
                       "{\"x\": 0, \"y\": 10}], \"doors\": [{\"type\": \"SWING_LEFT_IN\", \"id\": 0, \"x\": -5, "
                       "\"y\": -10}]" + extra + "}");
    }
    FakeMixer mixer;
    AudioManager audio{mixer, *Tweener::GetInstance()};
};

TEST_F(RoomViewBadInputTest, BadSettingsSavesAndFilesAreLoggedAndTheDefaultsUsed) {
    files.Write("roomless.json", "{\"label\": \"FACTORY0\", \"section\": \"roomless\", \"rooms\": []}");
    files.Write("plain.json", "{\"label\": \"FACTORY0\", \"section\": \"plain\", \"rooms\": [\"room_p1\", \"room_p2\"]}");
    files.Write("bad.json", "{\"label\": \"FACTORY0\", \"section\": \"bad\", \"rooms\": [\"room_bad\"]}");
    files.Write("silent.json", "{\"label\": \"FACTORY0\", \"section\": \"silent\", \"rooms\": [\"room_silent\"]}");
    WriteRoom("room_p1", "");
    WriteRoom("room_p2", "");
    // 1e39 is beyond the largest float, about 3.4e38, and would turn into infinity. The other
    // three numbers fit a float but are out of range for their use, and the ambience is a number
    // where a name belongs.
    WriteRoom("room_bad", ", \"ambient\": 5, \"postprocess\": {\"CSB_contrast\": 1e39, \"CSB_saturation\": 1e6, "
                          "\"CSB_brightness\": -3, \"DOF_spread\": 1e30}");
    WriteRoom("room_silent", ", \"ambient\": \"nosuchsound\"");
    // The mixer is told to fail this load, so the room's data is in order and the sound alone is
    // missing.
    mixer.missing.insert("res/audio/sound/ambient/nosuchsound.ogg");

    // The settings choose the place through startFactory and startRoom, the save through file and
    // savedRoom, which go to the constructor. One case takes the second way and leaves the
    // settings empty.
    struct Case {
        const char* what;
        std::string startFactory, startRoom, file, savedRoom;
        std::string room;  // entered; empty: none
        const char* logged;
    } cases[] = {
        {"missing factory", "nothere", "", "", "", "", "has no rooms; no room is shown."},
        {"refused factory", "../x", "", "", "", "", "has no rooms; no room is shown."},
        {"roomless factory", "roomless", "", "", "", "", "has no rooms; no room is shown."},
        {"start room of no such name", "plain", "room_gone", "", "", "room_p1", "is no room of the factory"},
        {"saved room of no such name", "", "", "res/json/factories/plain.json", "room_gone", "room_p1",
         "is no room of the factory"},
        {"ambient no string, colour and focus out of range", "bad", "", "", "", "room_bad", "no usable number"},
        {"ambient of no sound", "silent", "", "", "", "room_silent", "the room is silent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameIO::GetInstance()->Erase();
        // A mark that has nothing to do with rooms. It is looked for on disk at the end, so a save
        // rewritten without its old content would be noticed.
        GameIO::GetInstance()->SetBool("KEEP_ME", true, true);
        SettingsIO::GetInstance()->SetString("START_FACTORY", c.startFactory, false);
        SettingsIO::GetInstance()->SetString("START_ROOM", c.startRoom, false);
        // The log runs on through all cases, and its length here marks where this one begins.
        // Without it a message from an earlier case could satisfy the search.
        const size_t before = log.Text().size();
        {
            RoomNavigationState state(nullptr, c.file, nullptr, c.savedRoom);
            EXPECT_EQ(state.GetRoomName(), c.room);
            for (int i = 0; i < 3; ++i) state.Update(0.01f);
            SceneManager* scene = state.GetScene();
            // Asked of every case, with or without a room. A spread of 1e30 taken as it stands
            // would pass the first test, being finite, but not the second.
            EXPECT_TRUE(std::isfinite(scene->dofFocusEnd));
            EXPECT_LT(scene->dofFocusEnd, 2100.0f);
            if (c.room == "room_bad") {
                EXPECT_FLOAT_EQ(scene->colorBalanceContrast, 1.25f);
                EXPECT_FLOAT_EQ(scene->colorBalanceSaturation, 1.25f);
                EXPECT_FLOAT_EQ(scene->colorBalanceBrightness, 1.0f);
                // The far end of the focus is its start plus 20, so the spread written as 1e30 has
                // been replaced and not just cut to the largest value allowed.
                EXPECT_FLOAT_EQ(scene->dofFocusEnd, 20.0f + scene->dofFocusStart);
            }
            if (!c.room.empty()) {
                // None of the rooms entered here has an ambience that can be played: two name
                // none, one holds a number and one a sound that fails to load. None of them may
                // leave a looper behind.
                EXPECT_EQ(state.GetRoomLoop(), nullptr);
            }
        }
        const std::string logged = log.Text().substr(before);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged.substr(0, 2000);
        // The save keeps what it had and, with a room, where the player is.
        GameIO reread("user/", "save");
        // A second reader of the same file sees what was really written and not what the running
        // game has in memory. For a case without a room the last place has to be empty, so the
        // save is not pointed at a room that was never shown.
        reread.Load();
        EXPECT_TRUE(reread.GetBool("KEEP_ME"));
        EXPECT_EQ(reread.GetString("lastStateID"), c.room);
    }
}

}  // namespace
