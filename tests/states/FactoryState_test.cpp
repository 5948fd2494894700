// The factory exterior without a window, on factory files of the test's
// own: construction, arrivals and unlocks, the ends of a factory and the
// trips on the hand-driven tween clock, and the faults of its teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "audio/AudioLooper.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/CylinderStairs.h"
#include "scene/SceneManager.h"
#include "states/BetweenState.h"
#include "effects/EmitterFrame.h"
#include "scene/ParticleEmitter.h"
#include "states/FactoryState.h"
#include "ui/GamepadCursor.h"
#include "ui/LoadingState.h"
#include "ui/StateManager.h"
#include "world/FactoryTestSupport.h"
#include "world/PopupBridge.h"
#include "world/PopupCableCar.h"

namespace {

// A factory file: the label, n sides, ports "type:id:side" and whether its
// root has a building.
std::string FactoryFile(const std::string& label, int sides, const std::vector<std::string>& ports,
                        bool withObjects = true, const std::string& extra = "") {
    // The sides are spread evenly over a full turn in the xz plane, side 0 along +x. With four
    // sides, side 1 is (0, 0, 1) and side 2 is (-1, 0, 0). A count of 0 skips the loop, so nothing
    // is divided by it and the list comes out empty.
    std::string normals;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / sides;
        // Rounding to four decimals turns the tiny remainders of cos and sin into plain zeros.
        // Adding 0.0 then changes a negative zero into a positive one, which to_string would
        // otherwise print as -0.000000.
        const double x = std::round(std::cos(a) * 1e4) / 1e4 + 0.0, z = std::round(std::sin(a) * 1e4) / 1e4 + 0.0;
        normals += (i ? ", [" : "[") + std::to_string(x) + ", 0, " + std::to_string(z) + "]";
    }
    std::string portText;
    for (size_t i = 0; i < ports.size(); ++i) {
        const std::string& p = ports[i];
        // The first and the last colon cut the entry into its three parts, so an entry needs both.
        // For "HEX_DOOR:1:2" they stand at 8 and 10: the type is the eight characters before, the
        // id "1", the side "2". Id and side go into the JSON unquoted, as numbers.
        const size_t c1 = p.find(':'), c2 = p.rfind(':');
        portText += std::string(i ? ", " : "") + "{\"type\": \"" + p.substr(0, c1) + "\", \"id\": " +
                    p.substr(c1 + 1, c2 - c1 - 1) + ", \"x\": 100, \"y\": 0, \"z\": 0, \"destinationRoom\": 0, " +
                    "\"destinationDoor\": 0, \"normal\": " + p.substr(c2 + 1) + "}";
    }
    // The extra text lands right behind the objects array and before the closing brace, so it has
    // to bring its own leading comma, as in ", \"normalOffset\": 0.0".
    return "{\"label\": \"" + label + "\", \"section\": \"testFactory\", \"music\": \"MUSIC_EXTERIOR\", " +
           "\"musicLength\": 16.0, \"backgroundColor\": [10, 20, 30], \"normals\": [" + normals + "], " +
           "\"rooms\": [], \"ports\": [" + portText + "], \"rootPosition\": [0, 0, 600], " +
           "\"lights\": [{\"type\": \"AMBIENT_LIGHT\", \"intensity\": 0.5, \"color\": [200, 200, 200]}], " +
           "\"objects\": [" + (withObjects ? "{\"name\": \"ENTITY3D\", \"position\": [0, 0, 0]}" : "") + "]" + extra +
           "}";
}

// Fixture with a fixed window size and five small factories, f0 to f4, whose labels run from
// FACTORY0 to FACTORY4. The tests pick a factory by its file name, while the decoration, the ends
// and the trips they expect differ by label.
class FactoryStateTest : public FactoryWorldTest {
protected:
    void SetUp() override {
        FactoryWorldTest::SetUp();
        // The window size is global, so the old values are kept here and put back in TearDown;
        // otherwise the size set below, or the 1 by 1 window of the last test, would leak into
        // other tests.
        savedWidth = WindowWidth;
        savedHeight = WindowHeight;
        WindowWidth = 1280;
        WindowHeight = 720;
        // Only f2 differs in shape: six sides and HEX_DOOR ports instead of four sides and DOOR
        // ports. In each file port n sits on side n, for n from 0 to 2, which leaves id 7 free as
        // a port that does not exist.
        for (int i = 0; i < 5; ++i)
            files.Write("f" + std::to_string(i) + ".json",
                        FactoryFile("FACTORY" + std::to_string(i), i == 2 ? 6 : 4,
                                    {std::string(i == 2 ? "HEX_DOOR" : "DOOR") + ":0:0",
                                     std::string(i == 2 ? "HEX_DOOR" : "DOOR") + ":1:1",
                                     std::string(i == 2 ? "HEX_DOOR" : "DOOR") + ":2:2"}));
    }
    void TearDown() override {
        WindowWidth = savedWidth;
        WindowHeight = savedHeight;
        FactoryWorldTest::TearDown();
    }
    // Steps the stack and the tween clock together for the given time.
    static void Run(StateManager& stack, float seconds, float dt = 0.05f) {
        // The small margin keeps rounding in the summed t from adding one step too many: 1.2 s at
        // 0.05 gives 24 steps, not 25. The tween clock moves before the stack in each step, so an
        // update sees the tweened values of its own moment. Zero seconds makes no step at all.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            AdvanceTweenClock(dt);
            stack.Update(dt);
        }
    }
    // A state on a stack of its own, entered and past its fade.
    FactoryState* Start(StateManager& stack, int arrival, const std::string& name, bool resumed = false) {
        // The pointer stays usable only as long as the stack keeps the state; the tests never
        // delete it themselves. Entering costs 1.2 s of the state's own time, which is why later
        // tests subtract 1.2 from a cinematic's length.
        auto* state = new FactoryState(arrival, name, resumed);
        stack.PushState(state);
        Run(stack, 1.2f);
        return state;
    }
    static bool TopIs(StateManager& stack, const std::string& name) {
        // An empty stack has no top and counts as a mismatch instead of being dereferenced.
        return stack.GetTop() && stack.GetTop()->GetName() == name;
    }
    int savedWidth = 0, savedHeight = 0;
};

TEST_F(FactoryStateTest, ConstructionLogsItsStepsInOrderAndSavesTheLocation) {
    // The room id has to be in the save before construction, because the constructor writes the
    // factory's section over lastStateID. The old value must survive in previousRoomId, as checked
    // below.
    GameIO::GetInstance()->SetString("lastStateID", "room_factory0_c3", false);
    std::unique_ptr<FactoryState> state(new FactoryState(-1, "f0", false));
    const std::vector<std::string> steps = {
        "FactoryState created.",         "Initializing game...",           "Initializing settings...",
        "Setting up audio loops...",     "Loading saved unlocks...",       "Creating gamepad cursor...",
        "Saving current area location...", "Finished creating FactoryState."};
    // Matches the steps as a subsequence: other messages may stand between them, but next moves on
    // only when the step it waits for turns up. A step that is missing or too early leaves next
    // short of the full count.
    size_t next = 0;
    for (const std::string& line : log.Messages())
        if (next < steps.size() && line == steps[next]) ++next;
    EXPECT_EQ(next, steps.size()) << log.Text();
    EXPECT_EQ(state->GetName(), "FACTORY_STATE");
    EXPECT_TRUE(state->IsPausable());
    EXPECT_EQ(state->previousRoomId, "room_factory0_c3");
    GameIO* save = GameIO::GetInstance();
    EXPECT_EQ(save->GetString("lastState"), "FactoryState");
    EXPECT_EQ(save->GetString("lastStateID"), "testFactory");
    EXPECT_EQ(save->GetString("lastStateSection"), "testFactory");
    // A first visit: the intro runs, the four loops of the square factory.
    EXPECT_TRUE(state->introRunning);
    EXPECT_NE(state->GetLoop(FactoryState::BIRDS), nullptr);
    EXPECT_EQ(state->GetLoop(FactoryState::FAN), nullptr);
}

TEST_F(FactoryStateTest, ArrivalsPlaceThePlayerAndUnlockSides) {
    // One arrival and what must follow from it. The unlocked list has one flag per side, so
    // comparing it also checks the number of sides.
    struct Row {
        const char* what;
        const char* file;
        int arrival;
        bool revisit, resumed;
        bool outro, intro;
        int finalArrival;
        std::vector<bool> unlocked;
    };
    // Arrival -1 means no port and 99 the exit. In the hex row port 2 sits on side 2 of the file,
    // yet flag 4 is the one expected to be set, so index and side must not be taken as equal
    // there. The last two rows have every side open, whether or not a port was used.
    const Row rows[] = {
        {"no port: the intro", "f0", -1, false, false, false, true, -1, {false, false, false, false}},
        {"continued: no intro", "f0", -1, false, true, false, false, -1, {false, false, false, false}},
        {"port 1 unlocks its side", "f0", 1, false, false, false, false, 1, {false, true, false, false}},
        {"a hex port unlocks the opposite index", "f2", 2, false, false, false, false, 2,
         {false, false, false, false, true, false}},
        {"the exit plays the outro", "f0", 99, false, false, true, false, 99, {false, false, false, false}},
        {"the exit of a revisit is port 2", "f0", 99, true, false, false, false, 2, {false, false, true, false}},
        {"no such port: logged, no intro", "f0", 7, false, false, false, false, 7, {false, false, false, false}},
        {"the cylinder factory starts open", "f3", -1, false, false, false, true, -1, {true, true, true, true}},
        {"the spiral factory starts open", "f4", 1, false, false, false, false, 1, {true, true, true, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Unlocks and finished flags live in the save, so a row would inherit those of the row
        // before. The earlier stack is already gone at this point, and whatever its state wrote on
        // leaving is wiped too.
        GameIO::GetInstance()->Erase();
        StateManager stack;
        // The revisit screen marks the state right after building it; a door
        // then calls the exit back.
        auto* state = new FactoryState(r.revisit ? -1 : r.arrival, r.file, r.resumed || r.revisit);
        if (r.revisit) {
            state->revisit = true;
            state->arrivalIndex = r.arrival;
            state->StartOutro(false);
        }
        stack.PushState(state);
        // Side flags as a restart reads them back from the save.
        auto* again = new FactoryState(-1, r.file, true);
        std::vector<bool> unlocked;
        for (const FactoryNormal& side : again->GetFactory()->GetNormals()) unlocked.push_back(side.unlocked);
        delete again;
        EXPECT_EQ(unlocked, r.unlocked);
        EXPECT_EQ(state->arrivalIndex, r.finalArrival);
        EXPECT_EQ(state->introRunning, r.intro);
        EXPECT_EQ(state->cinematicRunning, r.outro);
        // No time has been stepped yet, so the finished flag must be set when the outro starts,
        // not when its cinematic ends.
        EXPECT_EQ(GameIO::GetInstance()->GetBool(state->GetFactoryLabel() + "_FINISHED"), r.outro);
    }
    EXPECT_TRUE(log.Contains("has no port with the id 7")) << log.Text();
}

TEST_F(FactoryStateTest, TheOutroScrubsTheInventoryAndKeepsTheLenses) {
    GameIO* save = GameIO::GetInstance();
    // Each count starts at 3, so a zero later can only come from the outro, and a lens count still
    // at 3 shows that it was left out of the scrubbing.
    for (const char* key : {"INVENTORY_GEMS", "INVENTORY_SMALL_COGS", "INVENTORY_MEDIUM_COGS", "INVENTORY_LARGE_COGS",
                            "INVENTORY_LIGHTBULBS", "INVENTORY_WRENCHES", "INVENTORY_LENSES"})
        save->SetInt(key, 3, false);
    StateManager stack;
    Start(stack, 99, "f4");  // no chain for this label: the counts and nothing more
    for (const char* key : {"INVENTORY_GEMS", "INVENTORY_SMALL_COGS", "INVENTORY_MEDIUM_COGS", "INVENTORY_LARGE_COGS",
                            "INVENTORY_LIGHTBULBS", "INVENTORY_WRENCHES"})
        EXPECT_EQ(save->GetInt(key), 0) << key;
    EXPECT_EQ(save->GetInt("INVENTORY_LENSES"), 3);
    auto* state = static_cast<FactoryState*>(stack.GetTop());
    EXPECT_FALSE(state->cinematicRunning);
    // Thirty seconds is longer than the longest end in the next test, 25 s, so a finish scheduled
    // by mistake for this label would have replaced the top state by now.
    Run(stack, 30.0f, 0.25f);
    EXPECT_TRUE(TopIs(stack, "FACTORY_STATE"));
    const std::vector<std::string> lines = log.Messages();
    // Joining the messages in order lets the position of a text stand for its time: the scrubbing
    // has to be logged after the start of the outro and before its end.
    std::string joined;
    for (const std::string& l : lines) joined += l + "\n";
    EXPECT_LT(joined.find("Starting outro..."), joined.find("Scrubbing inventory..."));
    EXPECT_LT(joined.find("Scrubbing inventory..."), joined.find("Finished initializing outro."));
}

TEST_F(FactoryStateTest, EachEndRunsItsChainAndFinishesOnceAtItsLength) {
    const struct {
        const char* file;
        float length;
        const char* destination;
    } rows[] = {{"f0", 25.0f, "triangleFactory"}, {"f1", 21.0f, "hexFactory"}, {"f2", 22.0f, "cylinderFactory"},
                {"f3", 25.0f, "spiralFactory"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        StateManager stack;
        FactoryState* state = Start(stack, 99, r.file);
        EXPECT_TRUE(state->cinematicRunning);
        EXPECT_EQ(state->destination, r.destination);
        // Start has used 1.2 s already, so this stops 0.2 s short of the end and the next run goes
        // 0.2 s past it. For f0 that is 24.8 s and then 25.2 s, which pins the finish to a window
        // of 0.4 s.
        Run(stack, r.length - 1.2f - 0.2f);
        EXPECT_TRUE(TopIs(stack, "FACTORY_STATE"));
        EXPECT_EQ(state->FinishCount(), 0);
        Run(stack, 0.4f);
        EXPECT_EQ(state->FinishCount(), 1);
        // The loading state is on top now, but the exterior is still on the stack below it, so
        // reading through state stays valid in the checks that follow.
        EXPECT_TRUE(TopIs(stack, "LoadingState"));
        EXPECT_FALSE(state->cinematicRunning);
        EXPECT_TRUE(state->GetScene()->entities3D.empty());
        // What the chain tweens after the finish writes into the state's
        // own scene values, and goes with the state.
        Run(stack, 1.0f);
    }
    // Every piece of decoration has its model.
    EXPECT_FALSE(log.Contains("was not found; the entity shows none")) << log.Text();
}

TEST_F(FactoryStateTest, TheTrianglesEndRaisesTheCarAndTheCylindersStairsRiseAgain) {
    {
        StateManager stack;
        FactoryState* state = Start(stack, 99, "f1");
        ASSERT_NE(state->GetCableCar(), nullptr);
        // Raised with the blast door a second in, the cars off at five.
        EXPECT_TRUE(state->GetCableCar()->IsRaised());
        // With the 1.2 s of Start this is 4.7 s, just before the cars leave; the half second after
        // it leads to 5.2 s, just past it.
        Run(stack, 3.5f);
        EXPECT_FALSE(state->GetCableCar()->CarsStarted());
        Run(stack, 0.5f);
        EXPECT_TRUE(state->GetCableCar()->CarsStarted());
    }
    {
        StateManager stack;
        // An ordinary arrival at port 2 comes first, so that the end can be started by hand, and
        // started again, on one living state.
        FactoryState* state = Start(stack, 2, "f3");
        state->arrivalIndex = 99;
        state->StartOutro(false);
        ASSERT_NE(state->GetStairs(), nullptr);
        CylinderStairs* stairs = state->GetStairs();
        Run(stack, 2.0f);
        EXPECT_GT(stairs->position.y, CylinderStairs::kLowest);
        EXPECT_GT(stairs->rotation.y, 0.0f);
        state->arrivalIndex = 99;
        // No time is stepped between this call and the checks, so the reset has to happen inside
        // StartOutro. Reusing the stairs instead of building new ones also keeps the pointer taken
        // above valid.
        state->StartOutro(false);  // the end again: the same stairs, from the bottom
        EXPECT_EQ(state->GetStairs(), stairs);
        EXPECT_EQ(stairs->position.y, CylinderStairs::kLowest);
        EXPECT_EQ(stairs->rotation.y, 0.0f);
    }
}

TEST_F(FactoryStateTest, OnlyTheTrianglesEndOpensItsFirstBlastDoorASecondIn) {
    // This text must match character for character the object FactoryFile writes, since the search
    // below looks for it in the finished file.
    const std::string building = "{\"name\": \"ENTITY3D\", \"position\": [0, 0, 0]}";
    // Both doors are built from this one text and share the id 1, so only their order among the
    // root's children can tell them apart.
    const std::string door = "{\"name\": \"BLAST_DOOR\", \"id\": 1, \"position\": [0, 0, 0]}";
    const struct {
        const char* label;
        bool opens;
    } rows[] = {{"FACTORY1", true}, {"FACTORY0", false}, {"FACTORY2", false}};
    // The three files are alike except for the label, all with four sides, so a difference in the
    // doors can come from nothing else.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        std::string text = FactoryFile(r.label, 4, {"DOOR:0:0", "DOOR:2:1"});
        const size_t at = text.find(building);
        ASSERT_NE(at, std::string::npos);
        // A prop ahead of the doors, two doors, the building last.
        text.replace(at, building.size(), building + ", " + door + ", " + door + ", " + building);
        files.Write("doors.json", text);
        StateManager stack;
        // Pushed without Start, whose 1.2 s would already carry the scene past the moment tested
        // here. The checks fall at 0.9 s, with the first door still shut, and at 3.9 s, when it
        // has to be fully open.
        auto* state = new FactoryState(99, "doors", false);
        stack.PushState(state);
        std::vector<BlastDoor*> doors;
        // The children are walked in order, so doors[0] is the door that comes first. The cast
        // passes over the props and the building around the doors.
        for (Entity* child : state->GetFactory()->GetRoot()->GetChildren())
            if (auto* d = dynamic_cast<BlastDoor*>(child)) doors.push_back(d);
        ASSERT_EQ(doors.size(), 2u);
        Run(stack, 0.9f);
        EXPECT_EQ(doors[0]->state, BlastDoor::CLOSED);
        Run(stack, 3.0f);
        EXPECT_EQ(doors[0]->state, r.opens ? BlastDoor::OPEN : BlastDoor::CLOSED);
        EXPECT_EQ(doors[1]->state, BlastDoor::CLOSED);
    }
}

TEST_F(FactoryStateTest, TheSquaresBridgeIsThereOnceFinishedOrRaisedByItsEnd) {
    {
        StateManager stack;
        FactoryState* state = Start(stack, -1, "f0");
        // The save holds no finished flag for FACTORY0 yet, so a first visit has to show the gap
        // without a bridge.
        EXPECT_EQ(state->GetBridge(), nullptr);
        EXPECT_EQ(state->GetClouds().size(), 16u);
        state->arrivalIndex = 99;
        state->StartOutro(false);
        Run(stack, 2.2f);
        ASSERT_NE(state->GetBridge(), nullptr);
        EXPECT_TRUE(state->GetBridge()->IsUp());
    }
    // Set directly, so that this half does not lean on what the outro above left in the save. The
    // bridge must then be up after the 1.2 s of Start, with no outro raising it.
    GameIO::GetInstance()->SetBool("FACTORY0_FINISHED", true, false);
    StateManager stack;
    FactoryState* state = Start(stack, -1, "f0");
    ASSERT_NE(state->GetBridge(), nullptr);
    EXPECT_TRUE(state->GetBridge()->IsUp());
}

TEST_F(FactoryStateTest, DecorationCountsByLabel) {
    // Counts for a first visit to each label. The bridge of f0 is absent here because that factory
    // is not finished, while f1 shows its bridge from the start.
    const struct {
        const char* file;
        size_t clouds, rotating, trees, bobbing;
        bool bridge, car, ring;
    } rows[] = {{"f0", 16, 0, 0, 0, false, false, true},
                {"f1", 128, 128, 0, 0, true, true, false},
                {"f2", 0, 0, 64, 6, false, true, false},
                {"f3", 0, 0, 0, 0, false, false, false},
                {"f4", 0, 0, 0, 0, false, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        StateManager stack;
        FactoryState* state = Start(stack, -1, r.file);
        EXPECT_EQ(state->GetClouds().size(), r.clouds);
        EXPECT_EQ(state->GetRotating().size(), r.rotating);
        EXPECT_EQ(state->GetTrees().size(), r.trees);
        EXPECT_EQ(state->GetBobbing().size(), r.bobbing);
        EXPECT_EQ(state->GetBridge() != nullptr, r.bridge);
        EXPECT_EQ(state->GetCableCar() != nullptr, r.car);
        EXPECT_EQ(state->GetHorizonRing() != nullptr, r.ring);
        // Bobbing rings move in whole units; rotating clouds turn.
        const glm::vec3 before = r.rotating ? state->GetRotating()[1]->rotation : glm::vec3(0.0f);
        Run(stack, 0.5f);
        // A height equal to its own truncation has no fraction, so a ring that moved smoothly, to
        // 3.4 for example, would fail. For labels without rings the loop does nothing.
        for (Entity3D* ring : state->GetBobbing()) EXPECT_EQ(ring->position.y, std::trunc(ring->position.y));
        if (r.rotating) {
            EXPECT_NE(state->GetRotating()[1]->rotation, before);
        }
    }
}

TEST_F(FactoryStateTest, IntrosEndAtTheirLengths) {
    const struct {
        const char* file;
        float length;
    } rows[] = {{"f0", 19.0f}, {"f1", 13.0f}, {"f2", 15.0f}, {"f3", 15.0f}, {"f4", 15.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        StateManager stack;
        FactoryState* state = Start(stack, -1, r.file);
        EXPECT_TRUE(state->introRunning);
        // The same bracket as for the ends: with the 1.2 s of Start, f0 is looked at 18.8 s in,
        // still running, and at 19.2 s, when the intro must be over.
        Run(stack, r.length - 1.2f - 0.2f);
        EXPECT_TRUE(state->introRunning);
        Run(stack, 0.4f);
        EXPECT_FALSE(state->introRunning);
        const glm::vec3 eye = state->GetScene()->camera3D.position;
        EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
    }
}

// The exterior links the emitter frames among its root's children to
// itself: a frame leaves the file's height for the view's (0 at rest:
// y -100), its emitters at +-spread.
TEST_F(FactoryStateTest, TheExteriorLinksTheEmitterFramesOfItsRoot) {
    // Passing false for the building leaves an empty objects array, which is the text replaced
    // below by a frame and a building of this test's own.
    std::string file = FactoryFile("FACTORY4", 4, {"DOOR:0:0", "DOOR:1:1", "DOOR:2:2"}, false);
    const std::string empty = R"("objects": [])";
    file.replace(file.find(empty), empty.size(),
                 R"("objects": [{"name": "EMITTER_FRAME", "spread": 40.0, "position": [0, -600, 0]},)"
                 R"( {"name": "ENTITY3D", "position": [0, 0, 0]}])");
    files.Write("frames.json", file);
    StateManager stack;
    FactoryState* state = Start(stack, -1, "frames");
    EXPECT_FLOAT_EQ(state->GetViewHeight(), 0.0f);
    std::vector<Entity*> children = state->GetFactory()->GetRoot()->GetChildren();
    ASSERT_FALSE(children.empty());
    // The frame is the first object in the file and therefore expected as the first child. The
    // cast gives null if something else stands there, which the assertion catches before the frame
    // is used.
    auto* frame = dynamic_cast<EmitterFrame*>(children[0]);
    ASSERT_NE(frame, nullptr);
    // The frame holds its state as an ExteriorHost, so the state is converted to that base before
    // the two pointers are compared.
    EXPECT_EQ(frame->linkedState, static_cast<ExteriorHost*>(state));
    EXPECT_FLOAT_EQ(frame->position.y, -100.0f);
    EXPECT_FLOAT_EQ(frame->emitterA->position.x, -40.0f);
    EXPECT_FLOAT_EQ(frame->emitterB->position.x, 40.0f);
}

TEST_F(FactoryStateTest, TripsLeadOnOrBackAndASecondClickChangesNothing) {
    // An empty destination means that this factory has no trip in that direction: f0 cannot go
    // back, and f2 goes neither way.
    const struct {
        const char* file;
        bool departure;
        const char* destination;
    } rows[] = {{"f0", true, "triangleFactory"}, {"f1", true, "hexFactory"}, {"f1", false, "SquareFactory"},
                {"f0", false, ""}, {"f2", true, ""}, {"f2", false, ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.file) + (r.departure ? " on" : " back"));
        StateManager stack;
        // Arriving at port 1 plays neither intro nor outro, so cinematicRunning below can only
        // have been set by the trip.
        FactoryState* state = Start(stack, 1, r.file);
        r.departure ? state->StartVehicleDeparture() : state->StartVehicleReturn();
        const bool trip = *r.destination != '\0';
        EXPECT_EQ(state->cinematicRunning, trip);
        if (!trip) {
            // Longer than a real trip takes, so a departure that started by mistake would have
            // changed the top state by now.
            Run(stack, 6.0f);
            EXPECT_TRUE(TopIs(stack, "FACTORY_STATE"));
            continue;
        }
        Run(stack, 1.0f);
        // The second click comes 1 s into the trip. The check 3.7 s later, 4.7 s after the first
        // click, still expects exactly one finish.
        r.departure ? state->StartVehicleDeparture() : state->StartVehicleReturn();
        Run(stack, 3.7f);
        EXPECT_EQ(state->FinishCount(), 1);
        auto* loading = dynamic_cast<LoadingState*>(stack.GetTop());
        ASSERT_NE(loading, nullptr);
        Callback* held = loading->GetOnLoaded();
        // By now 7.7 s have passed since the first click and 6.7 s since the second. Had the
        // second click started a trip of its own, it would have finished in this time and raised
        // the count or replaced the callback.
        Run(stack, 3.0f);
        EXPECT_EQ(state->FinishCount(), 1);
        EXPECT_EQ(loading->GetOnLoaded(), held);
        EXPECT_EQ(state->destination, r.destination);
        // The hub takes the exterior's place.
        held->Run();
        EXPECT_NE(dynamic_cast<BetweenState*>(stack.GetPending()), nullptr);
        Run(stack, 1.0f);
    }
}

TEST_F(FactoryStateTest, FinishThenExitThenDestroyTouchesNothingTwice) {
    StateManager stack;
    FactoryState* state = Start(stack, 99, "f2");
    // With the 1.2 s of Start this reaches 24.2 s, past the 22 s of this end, so the factory has
    // finished once before its teardown begins.
    Run(stack, 23.0f);
    ASSERT_EQ(state->FinishCount(), 1);
    // The exit is reported twice, with both values of the flag, on a factory that is already
    // finished. The end of the test then destroys the state itself, so the cleanup has to bear
    // being repeated.
    state->OnExitDone(true);
    state->OnExitDone(false);
    EXPECT_TRUE(state->GetFactory()->GetPorts().empty());
    EXPECT_EQ(state->GetFactory()->GetRoot(), nullptr);
    state->FinishFactory();  // nothing left to finish
    EXPECT_EQ(state->FinishCount(), 1);
}

TEST_F(FactoryStateTest, DestroyedAtEverySecondOfAnIntroChainOrTripNothingRunsOn) {
    struct Case {
        const char* file;
        int arrival;
        int trip;  // 0 none, 1 departure, 2 return
        int seconds;
    };
    // The seconds go past the length of each intro, end or trip, 20 for the 19 s intro of f0 for
    // instance, so the states are destroyed before, during and after the finish. At 0 s a state
    // goes without a single step.
    const Case cases[] = {{"f0", -1, 0, 20}, {"f1", -1, 0, 14}, {"f2", -1, 0, 16}, {"f3", -1, 0, 16},
                          {"f4", -1, 0, 16}, {"f0", 99, 0, 26}, {"f1", 99, 0, 27}, {"f2", 99, 0, 23},
                          {"f3", 99, 0, 26}, {"f0", 1, 1, 6},   {"f1", 1, 2, 6}};
    for (const Case& c : cases) {
        for (int s = 0; s <= c.seconds; ++s) {
            SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.arrival) + " trip " + std::to_string(c.trip) +
                         " at " + std::to_string(s) + " s");
            {
                StateManager stack;
                auto* state = new FactoryState(c.arrival, c.file, false);
                stack.PushState(state);
                // Trips start right after the push and not after the 1.2 s of Start, so s counts
                // from the beginning of the trip.
                if (c.trip == 1) state->StartVehicleDeparture();
                if (c.trip == 2) state->StartVehicleReturn();
                Run(stack, static_cast<float>(s), 0.25f);
            }
            // Whatever the state scheduled went with it.
            AdvanceTweenClock(30.0);
        }
    }
}

TEST_F(FactoryStateTest, LeavingDuringTheCinematicReturnsTheContinueToTheRoomLeftLast) {
    GameIO* save = GameIO::GetInstance();
    save->SetString("lastStateID", "room_factory0_c3", false);
    {
        StateManager stack;
        Start(stack, 99, "f0");
        // The scene is 6.2 s into its 25 s when the block ends and the stack goes with it, so the
        // save is checked for what the state writes when it is torn down in mid cinematic.
        Run(stack, 5.0f);
    }
    EXPECT_EQ(save->GetString("lastState"), "RoomNavigationState");
    EXPECT_EQ(save->GetString("lastStateID"), "room_factory0_c3");
    EXPECT_EQ(save->GetString("lastStateSection"), "testFactory");
}

TEST_F(FactoryStateTest, SetActiveHaltsAndRestartsTheLoops) {
    StateManager stack;
    FactoryState* state = Start(stack, -1, "f3");
    // Each loop is checked after a halt and again after a restart, with no time stepped between,
    // so both must take effect within the call itself.
    for (int role : {FactoryState::DYNAMIC_WIND, FactoryState::STATIC_WIND, FactoryState::FAN}) {
        ASSERT_NE(state->GetLoop(role), nullptr) << role;
        state->SetActive(false);
        EXPECT_FALSE(state->GetLoop(role)->playing) << role;
        state->SetActive(true);
        EXPECT_TRUE(state->GetLoop(role)->playing) << role;
    }
    EXPECT_EQ(state->GetLoop(FactoryState::BIRDS), nullptr);
}

TEST_F(FactoryStateTest, BadFilesAndNamesGiveAnEmptyExteriorThatRuns) {
    files.Write("empty.json", "");
    files.Write("array.json", "[1, 2]");
    // Built with no sides, no ports and no building, so whatever is worked out from the side count
    // or the root has nothing to go on. The end of the test counts the messages for this file.
    files.Write("nosides.json", FactoryFile("FACTORY0", 0, {}, false));
    files.Write("huge.json", FactoryFile("FACTORY1", 10000, {"DOOR:0:9999"}));
    files.Write("zero.json", FactoryFile("FACTORY2", 4, {"HEX_DOOR:0:0"}, true,
                                         ", \"normalOffset\": 0.0").replace(0, 0, ""));
    files.Write("odd.json", FactoryFile("FACTORY7", 3, {"DOOR:0:0"}));
    // A negative music length, a side whose normal has no length to divide by when normalized, and
    // no ports, lights or objects at all.
    files.Write("badmusic.json", "{\"label\": \"FACTORY0\", \"musicLength\": -5, \"normals\": [[0, 0, 0]]}");
    // 1e38 still fits a float, whose largest value is about 3.4e38, so it reads as a finite
    // number; multiplying it by 4 would already give infinity.
    files.Write("hugemusic.json", "{\"label\": \"FACTORY0\", \"musicLength\": 1e38, \"normals\": []}");
    const char* names[] = {"../rooms/room_factory0_a3", "nowhere", "a/b", "", "empty", "array", "nosides", "huge",
                           "zero", "odd", "badmusic", "hugemusic"};
    // These go straight to the stack's update while the tween clock keeps its ordinary steps, so
    // the state itself has to cope with time that is not a number, runs backwards or never ends.
    const float dts[] = {0.016f, std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e9f,
                         std::numeric_limits<float>::infinity()};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (int arrival : {-1, 0, 99, 42}) {
            StateManager stack;
            auto* state = new FactoryState(arrival, name, false);
            stack.PushState(state);
            for (float dt : dts) {
                AdvanceTweenClock(0.05);
                stack.Update(dt);
            }
            // Ordinary steps follow the bad ones because a NaN stays in a sum once it is there: a
            // value spoiled earlier would still show in the checks below.
            Run(stack, 2.0f, 0.25f);
            const Camera3D& camera = state->GetScene()->camera3D;
            for (const glm::vec3& v : {camera.position, camera.targetPosition, camera.lookTarget})
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            EXPECT_TRUE(std::isfinite(state->viewAngle));
            EXPECT_TRUE(std::isfinite(state->musicPosition));
        }
    }
    // A part missing is said once per state, not every frame.
    const std::string text = log.Text();
    size_t count = 0;
    for (size_t at = text.find("\"nosides\" has no sides"); at != std::string::npos;
         at = text.find("\"nosides\" has no sides", at + 1))
        ++count;
    // One message for each of the four arrivals, although each of those states was updated 13
    // times: five times with the odd steps and eight in the run after them.
    EXPECT_EQ(count, 4u) << text;
}

TEST_F(FactoryStateTest, ATinyWindowKeepsTheCameraFinite) {
    WindowWidth = 1;
    WindowHeight = 1;
    StateManager stack;
    FactoryState* state = Start(stack, -1, "f0");
    // Together with Start this is 21.2 s, so the 19 s intro plays to its end at this size and the
    // camera is checked after it. The zoom must also stay above zero, not just finite.
    Run(stack, 20.0f, 0.25f);
    const Camera3D& camera = state->GetScene()->camera3D;
    EXPECT_TRUE(std::isfinite(camera.position.x) && std::isfinite(camera.position.y) &&
                std::isfinite(camera.position.z));
    EXPECT_GT(camera.zoom, 0.0f);
}

}  // namespace
