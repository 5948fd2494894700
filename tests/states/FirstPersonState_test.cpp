// The walkable area's state without a window: what it builds from the
// shipped plateau, how it wires the level's objects, its frame, placing the
// player back from the rooms, the ending, and damaged levels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "audio/AudioManager.h"
#include "items/FirstPersonItem.h"
#include "items/TimeMachine.h"
#include "puzzles/DoorLock.h"
#include "puzzles/EndPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "render/ResourceManager.h"
#include "scene/CollisionShape.h"
#include "scene/SceneManager.h"
#include "states/FirstPersonState.h"
#include "scene/ParticleTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"
#include "ui/GamepadCursor.h"
#include "ui/Instruction.h"
#include "ui/StateManager.h"
#include "world/Door.h"
#include "world/DoorTestSupport.h"

namespace {

namespace ED = EnumDefinitions;

// Each test builds real FirstPersonState objects from the linked resources, with GL calls going to
// a recorder, so no window is needed. The input, save and resource singletons outlive a test,
// which is why the fixture resets them around each one. A state made as a local in a test body is
// destroyed before TearDown runs, and the fixture's members go only after that.
class FirstPersonStateTest : public ::testing::Test {
protected:
    // The save is erased before the test as well as after it, so the location keys a test reads
    // can only come from the state it built itself.
    void SetUp() override {
        ED::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        InputState::GetInstance()->inputMode = 0;
    }
    void TearDown() override {
        GameIO::GetInstance()->Erase();
        // Runs once the test's states are gone but while the GL recorder and the resource
        // directory still exist, so releasing resources can still make GL calls.
        ResourceManager::GetInstance()->Release();
    }
    // A level file of the given text in the temporary directory.
    std::string Level(const std::string& text) {
        // The counter goes up before use, so the files are level1.json, level2.json and so on.
        // Each call therefore gives a path not used before in this test, which lets a log line be
        // matched to one single load.
        const std::string path = resources.dir.File("level" + std::to_string(++levels) + ".json");
        WriteWholeFile(path, text);
        return path;
    }

    // Must stay above cwd, which is built from its directory. Members are destroyed in reverse
    // order, so cwd ends while that directory still exists.
    LinkedResources resources;
    ScopedWorkingDirectory cwd{resources.dir.Path()};
    RecordingGL gl;
    // Collects over the whole test, across all the states it builds. A check that something was
    // not logged has to come before any step that logs it on purpose.
    LogCapture log;
    int levels = 0;
};

// No frame is run here: every value checked is what the constructor alone leaves behind.
TEST_F(FirstPersonStateTest, BuildsThePlateauAndWiresItsObjectsByKind) {
    FirstPersonState state;
    EXPECT_EQ(state.GetName(), "plateau");
    EXPECT_TRUE(log.Contains("FirstPersonState created."));
    EXPECT_TRUE(state.IsActive());
    EXPECT_TRUE(state.IsPausable());
    ASSERT_NE(state.GetOutTransition(), nullptr);

    SceneManager* scene = state.GetScene();
    const Camera3D& camera = scene->camera3D;
    EXPECT_EQ(camera.farPlane, 2000.0f);
    EXPECT_EQ(glm::vec3(camera.dragX, camera.dragY, camera.dragZ), glm::vec3(0.0001f, 0.1f, 0.0001f));
    EXPECT_FALSE(scene->scanlinesOn || scene->displaceOn || scene->noiseOn);
    EXPECT_TRUE(scene->chromaOn);
    EXPECT_EQ(scene->displacementOffset, glm::vec2(0.0f, 0.325f));
    // The player starts at height 12, which equals the walker's eye height. The look target lies
    // one unit toward -z, a direction of (0, 0, -1), and this corresponds to the yaw of minus a
    // quarter turn, -1.5707963, checked below.
    EXPECT_EQ(camera.targetPosition, glm::vec3(0, 12, 60));
    EXPECT_EQ(camera.targetLookTarget, glm::vec3(0, 12, 59));
    EXPECT_NEAR(state.walker.yaw, -1.5707963f, 1e-6);
    EXPECT_EQ(state.walker.eyeHeight, 12.0f);

    // The location, in one write.
    GameIO* save = GameIO::GetInstance();
    EXPECT_EQ(save->GetString("lastState"), "FirstPersonState");
    EXPECT_EQ(save->GetString("lastStateID"), "");
    EXPECT_EQ(save->GetString("lastStateSection"), "firstPerson");

    ASSERT_NE(state.gamepadCursor, nullptr);
    EXPECT_TRUE(state.gamepadCursor->frozen);
    EXPECT_TRUE(state.gamepadCursor->forcedVisible);
    EXPECT_EQ(state.gamepadCursor->range, glm::vec2(0.65f, 0.85f));
    // Pairs each prompt with its expected kind and place; the two sit mirrored about x = 0, at
    // -152 and 152.
    struct Prompt { Instruction* prompt; int kind; glm::vec2 at; };
    for (const Prompt& p : {Prompt{state.movePrompt, 8, {-152, 229}}, Prompt{state.lookPrompt, 9, {152, 229}}}) {
        ASSERT_NE(p.prompt, nullptr);
        EXPECT_EQ(p.prompt->GetKind(), p.kind);
        EXPECT_EQ(p.prompt->position, p.at);
        EXPECT_EQ(p.prompt->GetState(), ED::INSTRUCTION_OPENING);
    }

    // Four walls, the door's block fourth; two grounds, the dais first.
    ASSERT_EQ(state.collisionShapes.size(), 4u);
    EXPECT_EQ(state.collisionMeshNames[3], "plateau_bigdoor_block");
    // The count of shapes alone does not show that the meshes were read: the damaged level with
    // unknown mesh names still ends up with two shapes. Outlines show that geometry came in.
    for (const auto& shape : state.collisionShapes) EXPECT_FALSE(shape->outlines.empty());
    ASSERT_EQ(state.heightAreas.size(), 2u);
    EXPECT_EQ(state.heightAreas[0].file, "plateau_dais");
    EXPECT_EQ(state.interactionZones.size(), 4u);

    ASSERT_NE(state.bigDoor, nullptr);
    EXPECT_EQ(state.bigDoor->firstPersonState, &state);
    int locks = 0, pegs = 0;
    for (UsableEntity* usable : state.GetUsables()) {
        // The cast sorts the usables: whatever is not a lock has to be the cog's peg, so a usable
        // of a third kind fails the type name check instead of passing uncounted.
        auto* lock = dynamic_cast<DoorLock*>(usable);
        if (!lock) {
            EXPECT_EQ(usable->GetTypeName(), "COG_PEG");
            ++pegs;
            continue;
        }
        EXPECT_EQ(lock->firstPersonState, &state);
        EXPECT_FALSE(lock->outlineUsesMask);
        ++locks;
    }
    EXPECT_EQ(locks, 3);
    EXPECT_EQ(pegs, 1);
    int items = 0;
    // Items are looked for among the scene's root entities, since that is where they live while
    // nobody carries them.
    for (Entity3D* root : scene->entities3D) {
        if (auto* item = dynamic_cast<FirstPersonItem*>(root)) {
            EXPECT_EQ(item->GetOwner(), &state);
            ++items;
        }
    }
    EXPECT_EQ(items, 4) << "gems 1..3 and cog 4";
    Entity3D* group = state.GetCogGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 2u);
    // The group lists its cogs as children, yet they keep a null parent and stand in the scene's
    // own list as well. The scene is what deletes them, so a change that makes the group own them
    // too would delete each cog twice.
    for (Entity* child : group->children) {
        auto* cog = dynamic_cast<InteractiveCog*>(child);
        ASSERT_NE(cog, nullptr);
        EXPECT_EQ(cog->cogGroup, group);
        EXPECT_EQ(cog->parent, nullptr) << "the group does not move its cogs";
        EXPECT_NE(std::find(scene->entities3D.begin(), scene->entities3D.end(), cog), scene->entities3D.end());
    }
    EXPECT_FALSE(log.Contains("was not found"));
    EXPECT_FALSE(log.Contains("is missing"));
}

TEST_F(FirstPersonStateTest, AFrameWalksClosesThePromptsAndClearsBusy) {
    FirstPersonState state;
    // Marks the use action as spent. The flag stays up until an active frame finds the action
    // released, which here is the very next Update.
    state.SetUseConsumed();
    EXPECT_TRUE(state.busy);
    // The prompts close somewhere between 31 and 32.5 units walked. This value lies just short of
    // that, and the later 32.5 just past it.
    state.walker.walkedDistance = 31.0f;
    state.Update(0.01f);
    EXPECT_FALSE(state.busy) << "the use action is not held";
    EXPECT_EQ(AudioManager::GetInstance()->GetMusicState(), 48);
    EXPECT_EQ(state.lookPrompt->GetState(), ED::INSTRUCTION_OPENING);
    // The first frame turns the view to -z, whatever the file's look.
    const Camera3D& camera = state.GetScene()->camera3D;
    // The start is z = 60 and the frame puts the look target ten units ahead along -z, so 60 - 10
    // = 50. The constructor had left it at 59.
    EXPECT_NEAR(camera.targetLookTarget.z, 50.0f, 1e-4);

    state.walker.walkedDistance = 32.5f;
    state.Update(0.01f);
    EXPECT_EQ(state.lookPrompt->GetState(), ED::INSTRUCTION_CLOSING);
    EXPECT_EQ(state.movePrompt->GetState(), ED::INSTRUCTION_CLOSING);
    state.Update(0.01f);
    EXPECT_EQ(state.movePrompt->GetState(), ED::INSTRUCTION_CLOSING) << "closed prompts never reopen";

    // Inactive, below the room view: nothing runs.
    state.SetActive(false);
    // The same call as at the start of the test, but now the inactive state's Update does not get
    // as far as clearing the flag, so busy stays true.
    state.SetUseConsumed();
    state.Update(0.01f);
    EXPECT_TRUE(state.busy);
}

// The pointer's place on the screen, read before the mouse went relative,
// once turned the player by half a window on the first frames.
TEST_F(FirstPersonStateTest, TheMouseTurnsTheViewOnlyOnceItsMotionIsRelative) {
    // Static because the lambda below captures nothing and so can only reach a variable that
    // outlives the call. Each row sets it before its frame.
    static bool relative = false;
    InputState* input = InputState::GetInstance();
    input->SetRelativeMouseSource([] { return relative ? SDL_TRUE : SDL_FALSE; });
    FirstPersonState state;
    struct Row { bool relative; glm::vec2 delta; float yaw; };
    const float start = -1.5707963f;
    // The rows are consecutive frames of one state, so their order matters. The second is the
    // first frame in relative mode, and its motion is dropped too. The third is the first to
    // count: 20 pixels turn the view by 0.1, or 0.005 a pixel. At that rate the dropped 160 would
    // have turned it by 0.8.
    const Row rows[] = {
        {false, {160, 90}, start},  // the pointer's place, before relative mode
        {true, {160, 90}, start},   // the same, read one frame late
        {true, {20, 0}, start + 0.1f},
    };
    for (const Row& r : rows) {
        relative = r.relative;
        input->mouseDelta = r.delta;
        state.Update(0.01f);
        EXPECT_NEAR(state.walker.yaw, r.yaw, 1e-5) << r.delta.x;
    }
    input->mouseDelta = glm::vec2(0.0f);
    // The input singleton outlives this test, so the source is put back; otherwise later tests
    // would go on asking this lambda.
    input->SetRelativeMouseSource(nullptr);
}

// The height is the ground's under where the view stood, not under where
// the player lands: on the dais's slope the two differ by one unit.
TEST_F(FirstPersonStateTest, BackFromTheRoomsThePlayerStandsTenAheadOnTheGround) {
    struct Row { const char* ground; float eye; };
    // The expected eye is the ground's height plus the walker's 12: the flat ground at 0 gives 12,
    // and the dais, 1 high under (5, 5), gives 13.
    for (const Row& r : {Row{"plateau_ground", 12.0f}, Row{"plateau_dais", 13.0f}}) {
        SCOPED_TRACE(r.ground);
        // The level starts the player 40 high. Since 12 or 13 is expected afterwards, the height
        // must come from the ground and not be carried over from the camera.
        FirstPersonState state(Level(std::string(R"({"bgColor": [1, 2, 3], "playerStart": [5, 40, 5],
            "heightAreas": [{"file": ")") + r.ground + R"(", "position": [0, 0]}]})"));
        Camera3D& camera = state.GetScene()->camera3D;
        camera.position = glm::vec3(5, 40, 5);
        // The view direction is (0, -10, 10), half downward. The ten units are measured on the
        // level, so z goes from 5 to 15; along the tilted view itself they would reach only about
        // 12.07.
        camera.lookTarget = glm::vec3(5, 30, 5 + 10);  // looking down and along +z
        camera.UpdateView();
        state.PlacePlayer();
        // The test moved the camera's current position, while PlacePlayer's result is read from
        // its target.
        EXPECT_NEAR(camera.targetPosition.x, 5.0f, 1e-4);
        EXPECT_NEAR(camera.targetPosition.y, r.eye, 1e-4);
        EXPECT_NEAR(camera.targetPosition.z, 15.0f, 1e-4);
    }
}

// Before, a level without a time machine started a missing one.
TEST_F(FirstPersonStateTest, TheEndingRunsOnceAndWithoutAMachineStartsNothing) {
    FirstPersonState state(Level(R"({"bgColor": [1, 2, 3]})"));
    EXPECT_TRUE(log.Contains("has no TIMEMACHINE; the ending cannot start."));
    // The second call must do nothing. The missing machine is reported by the first call only,
    // which the count at the end proves.
    state.TriggerEnding();
    state.TriggerEnding();
    EXPECT_TRUE(state.IsEndingTriggered());
    EXPECT_TRUE(state.gamepadCursor->forcedHidden);
    EXPECT_FALSE(state.IsMachineRunning());
    int said = 0;
    // Counts matching messages, each adding 1. The line logged at loading says TIMEMACHINE in
    // capitals and as one word, so it is not counted here.
    for (const std::string& line : log.Messages()) said += line.find("has no time machine") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// The machine and the end puzzle get what they need once every object of
// the file exists: the sky tube comes after the machine, the puzzle's
// pieces around it.
TEST_F(FirstPersonStateTest, TheMachineAndTheEndPuzzleAreWiredToTheArea) {
    FirstPersonState state;
    ASSERT_NE(state.timeMachine, nullptr);
    EXPECT_EQ(state.timeMachine->owner, &state);
    ASSERT_NE(state.timeMachine->skytube, nullptr);
    EXPECT_EQ(state.timeMachine->skytube->wantedModelName, "endingSkytube");
    const Color fog = state.GetScene()->fogColor, given = state.timeMachine->fogColor;
    EXPECT_EQ(glm::vec3(given.r, given.g, given.b), glm::vec3(fog.r, fog.g, fog.b));
    EndPuzzleController* controller = nullptr;
    // Keeps the first controller found; later entities are no longer tested once the pointer is
    // set.
    for (Entity3D* entity : state.GetLoadedEntities())
        if (!controller) controller = dynamic_cast<EndPuzzleController*>(entity);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->state, &state);
    EXPECT_NE(controller->lockC, nullptr);
    EXPECT_NE(controller->cog, nullptr);
    EXPECT_NE(controller->wireC, nullptr);
    // The controller knows the door by its base type, so the area's pointer is converted before
    // the two are compared.
    EXPECT_EQ(controller->bigDoor, static_cast<GuardedDoor*>(state.bigDoor));
    // Has to come before the bare level is built, because that level logs this very message and
    // the log covers the whole test.
    EXPECT_FALSE(log.Contains("The end puzzle finds no")) << log.Text();

    // Where the skytube and the puzzle's pieces are missing, the level
    // still loads and says so.
    FirstPersonState bare(Level(R"({"bgColor": [1, 2, 3], "objects": [{"name": "TIMEMACHINE"},
        {"name": "END_PUZZLE_CONTROLLER"}]})"));
    ASSERT_NE(bare.timeMachine, nullptr);
    EXPECT_EQ(bare.timeMachine->skytube, nullptr);
    EXPECT_TRUE(log.Contains("has no \"endingSkytube\" object"));
    EXPECT_TRUE(log.Contains("The end puzzle finds no INTERACTIVE_COG 8291"));
    // The machine has no sky tube and the puzzle lacks its pieces, so these frames show that the
    // null pointers are tolerated while running, not just while loading.
    for (int i = 0; i < 3; ++i) bare.Update(0.02f);
}

// While the machine plays, the mouse and the keys move nothing; once its
// sequence is over the area changes to the ending film, once.
TEST_F(FirstPersonStateTest, TheMachineHoldsThePlayerThenTheEndingFollows) {
    TweenClockSync clock;
    static bool relative = true;
    InputState* input = InputState::GetInstance();
    input->SetRelativeMouseSource([] { return relative ? SDL_TRUE : SDL_FALSE; });
    StateManager manager;
    // The test never deletes this pointer; the manager has the state once it is pushed. After the
    // change to the film the area may be gone, so from there on only the manager's list is read.
    auto* state = new FirstPersonState();
    manager.PushState(state);
    // These frames use up the first relative one, whose motion is dropped anyway. Without them an
    // unchanged yaw below could be due to that and not to the running machine.
    for (int i = 0; i < 3; ++i) manager.Update(0.02f);
    state->TriggerEnding();
    EXPECT_TRUE(state->IsMachineRunning());
    const float yaw = state->walker.yaw;
    // Unheld, 40 pixels would turn the view by 0.2, far more than the exact comparison of the yaw
    // allows.
    input->mouseDelta = glm::vec2(40.0f, 10.0f);
    state->walker.walkedDistance = 0.0f;
    for (int i = 0; i < 3; ++i) manager.Update(0.02f);
    input->mouseDelta = glm::vec2(0.0f);
    EXPECT_EQ(state->walker.yaw, yaw);
    EXPECT_EQ(state->walker.walkedDistance, 0.0f);

    // 44 s of steps, black, and the change 0.25 s later.
    for (int i = 0; i < 460 && manager.GetStates().back()->GetName() == "plateau"; ++i) {
        // Clock and frame advance by the same 0.1 s, so the tweens and the state's own timing stay
        // together. The change is due after about 44.25 s, some 443 steps; the limit of 460 leaves
        // slack and still ends the loop if the change never comes.
        AdvanceTweenClock(0.1);
        manager.Update(0.1f);
    }
    ASSERT_FALSE(manager.GetStates().empty());
    EXPECT_EQ(manager.GetStates().back()->GetName(), "EndingState");
    int created = 0;
    // The name of the last state cannot show whether the film was created more than once, so the
    // creation messages are counted.
    for (const std::string& line : log.Messages()) created += line.find("EndingState created.") != std::string::npos;
    EXPECT_EQ(created, 1);
    manager.Clear();
    input->SetRelativeMouseSource(nullptr);
}

// The player quits the area while the machine runs: its steps, values and
// delayed calls die with it.
TEST_F(FirstPersonStateTest, QuittingMidRunLeavesNothingToReachTheArea) {
    TweenClockSync clock;
    // Three moments at different points of the run, all short of its 44 s, so the machine is still
    // at work each time the area is destroyed.
    for (double quitAt : {1.0, 26.0, 38.0}) {
        auto state = std::make_unique<FirstPersonState>();
        state->TriggerEnding();
        // Ten additions of 0.1 come to slightly less than 1.0, so the first case runs eleven
        // steps, or 1.1 s. Such a rounding step does no harm, as even 38 leaves about 6 s of the
        // sequence.
        for (double t = 0.0; t < quitAt; t += 0.1) {
            AdvanceTweenClock(0.1);
            state->Update(0.1f);
        }
        EXPECT_TRUE(state->IsMachineRunning()) << quitAt;
        state.reset();
        AdvanceTweenClock(60.0);  // ASan tells a step that reaches the freed area
        // The jump above passes the rest of the sequence even for the earliest quit, with about 43
        // s left. These smaller advances would also bring out a call that the jump itself had set
        // up.
        for (int i = 0; i < 10; ++i) AdvanceTweenClock(0.5);
    }
}

// The area goes (a quit, the ending) while the player carries a gem and
// the cogs are listed in the group: the scene alone deletes each of them.
TEST_F(FirstPersonStateTest, EndingWithAnItemCarriedDeletesEachThingOnce) {
    auto state = std::make_unique<FirstPersonState>();
    FirstPersonItem* gem = nullptr;
    for (Entity3D* root : state->GetScene()->entities3D)
        if (!gem) gem = dynamic_cast<FirstPersonItem*>(root);
    ASSERT_NE(gem, nullptr);
    gem->PickUp();
    // A few frames let the carrying take effect, so the area is destroyed with the item really in
    // hand and not just picked up.
    for (int i = 0; i < 5; ++i) state->Update(0.02f);
    EXPECT_TRUE(gem->IsCarried());
    // The item and the area each keep their own account of the carrying, and both must agree
    // before the area goes.
    EXPECT_TRUE(state->IsItemCarried());
    state.reset();  // ASan tells a double or missed delete
}

TEST_F(FirstPersonStateTest, DamagedLevelsAreLoggedAndKeepTheirDefaults) {
    // One damaged level with what must survive of it: the counts are of the entries still
    // accepted, and an empty message means that no log line is asked for.
    struct Row {
        const char* what;
        std::string text;  // empty: no file at all
        const char* said;
        int areas, zones, shapes;
        glm::vec3 start;
    };
    std::string manyZones = R"({"bgColor": [0, 0, 0], "interactionZones": [)";
    // The comma goes before every zone but the first, so the list stays valid JSON and all 10,000
    // zones are expected to load.
    for (int i = 0; i < 10000; ++i) manyZones += std::string(i ? "," : "") + R"({"position": [0, 0, 0], "radius": 1})";
    manyZones += "]}";
    const glm::vec3 origin(0.0f);
    // One bad entry costs only itself. Of the four bad zones, one has a position of two numbers,
    // one a radius of 1e39, past a float's largest value of about 3.4e38, and one a radius of -1,
    // so one zone is left. The huge start of 1e30 does fit a float and is refused all the same, so
    // the limit for a position is tighter than the type's.
    const Row rows[] = {
        {"missing", "", "cannot be read", 0, 0, 0, origin},
        {"empty", " ", "cannot be read", 0, 0, 0, origin},
        {"not an object", "[1, 2]", "is not a JSON object", 0, 0, 0, origin},
        {"no bgColor", "{}", "\"bgColor\" is missing; the background stays white.", 0, 0, 0, origin},
        {"short bgColor", R"({"bgColor": [1, 2]})", "\"bgColor\" is not three numbers", 0, 0, 0, origin},
        {"wrong types", R"({"bgColor": [0,0,0], "collisionMeshes": 4, "heightAreas": "x",
            "interactionZones": {}, "fogDensity": "thick", "playerStart": "here"})",
         "\"collisionMeshes\" is not a list", 0, 0, 0, origin},
        {"areas without file or position", R"({"bgColor": [0,0,0], "heightAreas": [{"file": "plateau_ground"},
            {"position": [0, 0]}, 7, {"file": "plateau_ground", "position": [0, 0]}]})",
         "lacks a plain \"file\" or a \"position\"", 1, 0, 0, origin},
        {"path pieces in file",
         R"({"bgColor": [0,0,0], "heightAreas": [{"file": "../../etc/passwd", "position": [0, 0]}]})",
         "lacks a plain \"file\"", 0, 0, 0, origin},
        {"bad zones", R"({"bgColor": [0,0,0], "interactionZones": [{"position": [0, 0], "radius": 1},
            {"position": [0, 0, 0], "radius": 1e39}, {"position": [0, 0, 0], "radius": -1},
            {"position": [0, 0, 0], "radius": 2}]})",
         "lacks three numbers or a radius of 0 or more", 0, 1, 0, origin},
        {"start past a float", R"({"bgColor": [0,0,0], "playerStart": [1e39, 0, 0], "playerLook": [0, 1e30, 0]})",
         "\"playerStart\" is not three usable numbers", 0, 0, 0, origin},
        {"huge start", R"({"bgColor": [0,0,0], "playerStart": [1e30, 0, 0]})",
         "\"playerStart\" is not three usable numbers", 0, 0, 0, origin},
        {"unknown meshes", R"({"bgColor": [0,0,0], "collisionMeshes": ["no_such_mesh", "", "a/b"]})",
         "not a plain name", 0, 0, 2, origin},
        {"10,000 zones", manyZones, "", 0, 10000, 0, origin},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A row without text names a file that is never written. The row with a single blank does
        // have a file, and both must end in the same message.
        const std::string path = r.text.empty() ? resources.dir.File("absent.json") : Level(r.text);
        // A fresh state for each row, so the counts below start from nothing and the start
        // position is the default unless the level changes it.
        FirstPersonState state(path);
        if (*r.said) {
            EXPECT_TRUE(log.Contains(r.said)) << log.Text();
        }
        EXPECT_EQ(static_cast<int>(state.heightAreas.size()), r.areas);
        EXPECT_EQ(static_cast<int>(state.interactionZones.size()), r.zones);
        EXPECT_EQ(static_cast<int>(state.collisionShapes.size()), r.shapes);
        const Camera3D& camera = state.GetScene()->camera3D;
        EXPECT_EQ(camera.targetPosition, r.start);
        // It runs on, a few frames, without a NaN anywhere.
        for (int i = 0; i < 3; ++i) state.Update(0.016f);
        // isfinite rejects infinity as well as NaN, so a number that overflowed on its way to a
        // float would be caught here too.
        EXPECT_TRUE(std::isfinite(camera.targetPosition.x) && std::isfinite(camera.targetPosition.y) &&
                    std::isfinite(camera.targetPosition.z));
        EXPECT_TRUE(std::isfinite(camera.targetLookTarget.x));
    }
}

// Every line the level's reader logs about a damaged key names the level's
// file, and a number too large is said to be out of range, not missing.
TEST_F(FirstPersonStateTest, EveryLineAboutADamagedLevelNamesItsFile) {
    struct Row {
        const char* what;
        std::string keys;   // after "bgColor" unless the row gives its own
        const char* said;
    };
    // Ten thousand nested lists, closed properly and so well-formed JSON. The rows using it expect
    // the ordinary message about a wrong type, so the depth must not bring the reader down or make
    // the whole file count as unreadable.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const Row rows[] = {
        {"missing bgColor", "{}", "\"bgColor\" is missing; the background stays white."},
        {"bgColor a string", R"({"bgColor": "red"})", "\"bgColor\" is not three numbers; the colour is kept."},
        {"bgColor past a float", R"({"bgColor": [1e39, 0, 0]})",
         "\"bgColor\" holds a number beyond the range of a float; the colour is kept."},
        {"fog density past a float", R"("fogDensity": 1e39)",
         "\"fogDensity\" is beyond the range of a float; the fog is kept."},
        {"fog density deeply nested", "\"fogDensity\": " + deep, "\"fogDensity\" is not a number; the fog is kept."},
        {"fog colour an object", R"("fogColor": {"r": 1})", "\"fogColor\" is not three numbers"},
        {"meshes a number", R"("collisionMeshes": 4)", "\"collisionMeshes\" is not a list"},
        {"mesh name deeply nested", "\"collisionMeshes\": [" + deep + "]", "is not a plain name; it is skipped."},
        {"areas a string", R"("heightAreas": "x")", "\"heightAreas\" is not a list"},
        {"area without position", R"("heightAreas": [{"file": "plateau_ground"}])",
         "lacks a plain \"file\" or a \"position\""},
        {"zones an object", R"("interactionZones": {})", "\"interactionZones\" is not a list"},
        {"zone radius past a float", R"("interactionZones": [{"position": [0, 0, 0], "radius": 1e39}])",
         "lacks three numbers or a radius of 0 or more"},
        {"start past a float", R"("playerStart": [1e39, 0, 0])", "\"playerStart\" is not three usable numbers"},
        {"look deeply nested", "\"playerLook\": " + deep, "\"playerLook\" is not three usable numbers"},
    };
    // One state takes all the rows through LoadLevel, unlike the test above, so each damaged file
    // is read over what the earlier ones left.
    FirstPersonState state(Level(R"({"bgColor": [0, 0, 0]})"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Keys that begin with a brace are a whole file already. Others are wrapped: "fogDensity":
        // 1e39 becomes {"bgColor": [0, 0, 0], "fogDensity": 1e39}, so a missing colour adds no
        // message of its own.
        const std::string text = r.keys[0] == '{' ? r.keys : R"({"bgColor": [0, 0, 0], )" + r.keys + "}";
        const std::string path = Level(text);
        // The log still holds the earlier rows' lines, so the messages are judged only from this
        // index on.
        const size_t before = log.Messages().size();
        state.LoadLevel(path);
        const std::vector<std::string> messages = log.Messages();
        // Without a new message the loop below would not run at all and its check of the path
        // would pass on nothing.
        ASSERT_GT(messages.size(), before) << "nothing was logged";
        bool said = false;
        for (size_t i = before; i < messages.size(); ++i) {
            // Each new line must name this row's file, while the expected wording needs to turn up
            // in just one of them.
            EXPECT_NE(messages[i].find("\"" + path + "\""), std::string::npos) << messages[i];
            said = said || messages[i].find(r.said) != std::string::npos;
        }
        EXPECT_TRUE(said) << log.Text();
    }
    // Beyond a float's range the fog keeps what it had.
    EXPECT_TRUE(std::isfinite(state.GetScene()->fogDensity));
}

}  // namespace
