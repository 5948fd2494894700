/*
 * Toggles wall switches in rooms built in code and checks what the wiring does to the things
 * around them. The fixture installs the wiring with ConnectSwitchWiring and sends sounds to a
 * recorder; a test then makes a named room, fills it, and calls Toggle directly. The names of the
 * room and of the switch's scripts select the effect, which is read back from doors, lights,
 * vines, magnets, the save file, the log and the scene's flash. MakeRoom has to come first because
 * the other helpers work on r, and lights go in before Show hands the room to the scene. Delayed
 * effects need Advance before they can be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/GearPickup.h"
#include "items/ItemsTestSupport.h"
#include "nature/Vine.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroSwitch.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/WallSwitch.h"
#include "scene/AmbientLight.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "effects/OutdoorDisplay.h"
#include "world/Door.h"
#include "world/Room.h"
#include "world/SwitchWiring.h"

namespace {

namespace ED = EnumDefinitions;

// Rooms built in code: a named room with doors, children and lights, in the
// scene, shown by the fake room state.
class SwitchWiringTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ConnectSwitchWiring();
        // These sound hooks are static, so they outlast the fixture; TearDown has to put the real
        // player back or later tests in the same binary would go on using the recorder.
        Door::playSound = &RecordSound;
        BlastDoor::playSound = &RecordSound;
        Vine::playSound = &RecordSound;
    }
    void TearDown() override {
        if (r) {
            // Taken out of the scene before the delete, so that the scene is not left holding a
            // pointer to a freed room.
            scene.RemoveEntity3D(r);
            delete r;
        }
        Door::playSound = &AudioManager::PlaySound;
        BlastDoor::playSound = &AudioManager::PlaySound;
        Vine::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }

    // Overwrites r without freeing the room it pointed to, so a test that builds several rooms
    // deletes the old one first. The new room is known to the fake room state but not yet to the
    // scene; that takes Show.
    Room* MakeRoom(const std::string& name, int doors) {
        r = new Room();
        r->name = name;
        r->navigationState = &room;
        room.shownRoom = r;
        for (int i = 0; i < doors; ++i) {
            auto* door = new Door("");
            door->Setup(ED::SWING_LEFT_IN, i, r, -1, 0, 0, 0, "");
            // Doors join before anything else, so door i is also child i, and whatever a test adds
            // next starts at index doors. Tests that look things up by child index depend on this.
            r->AddChild(door);
            r->doors.push_back(door);
        }
        return r;
    }
    // Adds the lights to the room before it enters the scene.
    void AddLights(int ambients, int points, int spots) {
        for (int i = 0; i < ambients; ++i) r->AddAmbientLight(new AmbientLight(-1));
        for (int i = 0; i < points; ++i) r->AddPointLight(new PointLight(-1));
        for (int i = 0; i < spots; ++i) r->AddSpotLight(new SpotLight(-1));
    }
    Entity3D* AddProp(float x, const char* model = "") {
        auto* prop = new Entity3D();
        prop->typeName = "ENTITY3D";
        prop->position.x = x;
        prop->modelName = model;
        r->AddChild(prop);
        return prop;
    }
    // The id is the child count plus one: the first switch in a room with three doors gets 4, and
    // the three switches of a doorless room get 1, 2 and 3. A script's source is the placeholder
    // "run" when it has a name and empty when it has none, so passing "" gives a switch with no
    // script on that side.
    WallSwitch* AddSwitch(const std::string& onScript, const std::string& offScript, float x = 0.0f) {
        auto* s = new WallSwitch(static_cast<int>(r->children.size()) + 1, true);
        s->position.x = x;
        s->onScriptName = onScript;
        s->offScriptName = offScript;
        s->onScriptSource = onScript.empty() ? "" : "run";
        s->offScriptSource = offScript.empty() ? "" : "run";
        s->SetRoomName(r->name);
        s->room = r;
        r->AddChild(s);
        return s;
    }
    // Hands the child back with its own type, so a test can set up and inspect a Vine or a
    // BlastDoor without a cast. The position is set before the child joins the room.
    template <typename T>
    T* Add(T* child, float x) {
        child->position.x = x;
        r->AddChild(child);
        return child;
    }
    void Show() { scene.AddEntity3D(r); }
    // Counts messages, not occurrences: a message holding the text twice still adds one.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const std::string& m : log.Messages()) n += m.find(part) != std::string::npos;
        return n;
    }

    // Owned by the test even while the scene shows it. A test that deletes it early must set it to
    // null or call MakeRoom again, or TearDown would delete it a second time.
    Room* r = nullptr;
};

TEST_F(SwitchWiringTest, FlagRoomsSaveTheirFlagAtOnceAndOtherRoomsNothing) {
    struct Row { const char* room; const char* key; };
    const Row rows[] = {
        {"room_factory2_b3", "HEX_LOCK_SWITCH"},        {"room_factory3_a2", "CYLINDER_LOCK_SWITCH_1"},
        {"room_factory3_b3", "CYLINDER_LOCK_SWITCH_2"}, {"room_factory3_c2", "CYLINDER_LOCK_SWITCH_3"},
        {"room_factory3_d3", "CYLINDER_LOCK_SWITCH_4"}, {"room_factory3_e4", "CYLINDER_LOCK_SWITCH_5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.room);
        MakeRoom(row.room, 0);
        // Even the hex room gets cylOn and cylOff here, so the key that is saved follows from the
        // room's name, not from the script's.
        WallSwitch* s = AddSwitch("cylOn", "cylOff");
        // Keeps the switch's own state out of the saving, so the text looked for in the file has
        // to come from the flag's row.
        s->saveState = false;
        s->Toggle(true, false);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool(row.key));
        EXPECT_NE(ReadWholeFile("user/save").find(std::string(row.key) + " true"), std::string::npos);
        s->Toggle(true, false);
        EXPECT_FALSE(GameIO::GetInstance()->GetBool(row.key));
        EXPECT_NE(ReadWholeFile("user/save").find(std::string(row.key) + " false"), std::string::npos);
        delete r;
        r = nullptr;
    }
    // Empty scripts, another room or no room at all: nothing.
    GameIO::GetInstance()->Erase();
    MakeRoom("room_factory3_d3", 0);
    AddSwitch("", "")->Toggle(true, false);
    // Asks whether the key exists, not what it holds: the loop above left it stored as false, and
    // after the Erase a row that wrongly ran would bring it back.
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("CYLINDER_LOCK_SWITCH_4"));
    delete r;
    MakeRoom("room_factory9_z9", 0);
    AddSwitch("on", "off")->Toggle(true, false);
    WallSwitch loose(1, true);
    loose.onScriptSource = "run";
    loose.Toggle(true, false);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("HEX_LOCK_SWITCH"));
}

TEST_F(SwitchWiringTest, DisplayRoomSwitchesItsDisplay) {
    MakeRoom("room_factory1_b1", 0);
    WallSwitch* s = AddSwitch("displayOn", "displayOff");
    auto* display = Add(new OutdoorDisplay(), 0.0f);
    display->on = false;
    s->Toggle(true, false);
    EXPECT_TRUE(display->on);
    s->Toggle(true, false);
    EXPECT_FALSE(display->on);
    // Without a room state the row does nothing.
    r->navigationState = nullptr;
    // The display is off and the switch is too, so this toggle would turn the display on if the
    // row still ran.
    s->Toggle(true, false);
    EXPECT_FALSE(display->on);
}

TEST_F(SwitchWiringTest, EntryRoomLightsUpFlashesAndOpensItsWayOn) {
    MakeRoom("room_factory0_b0", 3);
    WallSwitch* s = AddSwitch("lightsOn", "lightsOff");
    std::vector<Entity3D*> lamps;
    for (int i = 0; i < 3; ++i) lamps.push_back(AddProp(-10.0f * i, "domelight"));
    AddLights(1, 5, 3);
    Show();
    Door* door1 = r->doors[1];
    *scene.GetBrightnessPtr() = 1.0f;
    // Off: dark, the way on shut.
    s->on = true;
    // Toggle flips the switch, and it was just set to on, so this call runs the off row.
    s->Toggle(true, false);
    EXPECT_FALSE(door1->enabled);
    // Three doors are children 0 to 2, the switch is 3 and the lamps are 4 to 6, so these two are
    // lamps[1] and lamps[2].
    for (int child : {5, 6}) EXPECT_EQ(dynamic_cast<Entity3D*>(r->children[child])->material.color.r, 0.0f);
    EXPECT_FLOAT_EQ(r->ambientLights[0]->intensity, 0.1f);
    for (int k : {1, 2, 3, 4}) EXPECT_EQ(r->pointLights[k]->intensity, 0.0f);
    for (int k : {1, 2}) EXPECT_EQ(r->spotLights[k]->intensity, 0.0f);
    EXPECT_EQ(r->pointLights[0]->intensity, 1.0f);

    s->Toggle(false, false);
    EXPECT_TRUE(door1->enabled);
    // The flash is delayed: nothing yet after 0.3 seconds, about 1.5 after 0.4. The lights are
    // read once 0.7 seconds have passed in all.
    Advance(0.3f);
    EXPECT_EQ(scene.brightnessFlash, 0.0f);
    Advance(0.1f);
    EXPECT_NEAR(scene.brightnessFlash, 1.5f, 0.05f);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(scene.ambientLights[0]->intensity, 0.2f);
    const float expected[] = {1.0f, 0.5f, 0.5f, 0.25f, 0.25f};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(scene.pointLights[k]->intensity, expected[k]);
    EXPECT_FLOAT_EQ(scene.spotLights[1]->intensity, 1.25f);
    EXPECT_FLOAT_EQ(scene.spotLights[2]->intensity, 1.25f);
    for (Entity3D* lamp : {lamps[1], lamps[2]}) EXPECT_FLOAT_EQ(lamp->material.color.g, 1.0f);
    EXPECT_EQ(log.Text(), "");

    // Without a room state or a shown room: the on-row does nothing.
    room.shownRoom = nullptr;
    s->Toggle(true, false);
    // The toggle before this brought the switch back to off. With the door now shut by hand, the
    // next toggle is an on, and a row that still ran would open it.
    door1->enabled = false;
    s->Toggle(true, false);
    EXPECT_FALSE(door1->enabled);
}

// A room short of what the row wants: each step skips, once logged.
TEST_F(SwitchWiringTest, RoomsShortOfObjectsSkipAndLogOnce) {
    struct Row { const char* room; const char* on; const char* off; const char* missing; };
    const Row rows[] = {
        {"room_factory0_b0", "lightsOn", "lightsOff", "finds no door 1"},
        {"room_factory0_c1", "switchOnB", "switchOffA", "finds no ambient light"},
        {"room_factory2_a2", "lightsOn1", "lightsOff1", "finds no door 4"},
        {"room_factory2_a6", "a6On", "a6Off", "finds no spot light 0"},
        {"room_factory2_c3", "c3On", "c3Off", "finds no blast door"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.room);
        // One door means index 1 is already missing, which is what the first row needs; the third
        // row looks for door 4.
        MakeRoom(row.room, 1);
        AddSwitch(row.on, row.off, -23.0f);
        WallSwitch* s = AddSwitch(row.on, row.off, -21.0f);
        AddSwitch(row.on, row.off, -18.0f);
        r->AddPointLight(new PointLight(272118));
        Show();
        // From off, four toggles go on, off, on, off, so both scripts run twice and a message
        // logged per run would be counted more than once.
        for (int i = 0; i < 4; ++i) s->Toggle(false, false);
        Advance(1.0f);
        // The log is not cleared between rows; the room's name at the front of the text keeps
        // their counts apart.
        EXPECT_EQ(Logged(std::string(row.room) + " " + row.missing), 1);
        if (r->name == "room_factory0_b0") {
            // One door and three switches make children 0 to 3, so there is no child 6 to light.
            EXPECT_EQ(Logged("room_factory0_b0 finds no child 6"), 1);
        }
        scene.RemoveEntity3D(r);
        delete r;
        r = nullptr;
    }
}

// The three switches of the bulb room: right on, middle on, right off opens
// the door; other orders reset it.
TEST_F(SwitchWiringTest, BulbRoomSolvesOnlyInItsOrder) {
    struct Row { std::vector<int> clicks; bool solved; };
    // 0 left, 1 middle, 2 right.
    const Row rows[] = {
        {{2, 1, 2}, true},
        {{2}, false},
        {{2, 1}, false},
        {{0, 2, 1}, false},  // switchOnB with the left already on: reset
        {{2, 1, 0}, false},
        {{2, 1, 2, 0}, false},
    };
    for (const Row& row : rows) {
        MakeRoom("room_factory0_c1", 0);
        WallSwitch* left = AddSwitch("switchOnC", "switchOffC", -24.0f);
        WallSwitch* middle = AddSwitch("switchOnB", "switchOffB", -21.0f);
        WallSwitch* right = AddSwitch("switchOnA", "switchOffA", -18.0f);
        Entity3D* bulbA = AddProp(-22.0f, "lightbulb");
        Entity3D* bulbB = AddProp(-3.5f, "lightbulb");
        // Unlike the doors MakeRoom adds, this one is a child without being listed in r->doors. It
        // starts disabled, so finding it enabled means the puzzle opened it.
        auto* door = new Door("");
        door->Setup(ED::SWING_LEFT_IN, 1, r, -1, 0, 0, 0, "");
        door->enabled = false;
        r->AddChild(door);
        r->AddAmbientLight(new AmbientLight(-1));
        r->AddSpotLight(new SpotLight(788135));
        r->AddPointLight(new PointLight(808791));
        r->AddPointLight(new PointLight(272118));
        Show();
        WallSwitch* switches[] = {left, middle, right};
        // Toggle is called directly, so a switch made unusable by the solution still acts. In the
        // last row 2, 1, 2 solves the room and the 0 after it takes the solution back.
        for (int k : row.clicks) switches[k]->Toggle(true, false);
        SCOPED_TRACE(testing::PrintToString(row.clicks));
        EXPECT_EQ(door->enabled, row.solved);
        EXPECT_EQ(bulbB->material.unlit, row.solved);
        // Index 1 is the light made with 272118, the second one added.
        EXPECT_FLOAT_EQ(r->pointLights[1]->intensity, row.solved ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(r->ambientLights[0]->intensity, row.solved ? 0.2f : 0.0f);
        if (row.solved) {
            for (WallSwitch* w : switches) EXPECT_FALSE(w->usable);
            EXPECT_TRUE(bulbA->material.unlit);
            EXPECT_FLOAT_EQ(r->spotLights[0]->intensity, 0.88f);
            // Read without an Advance: this flash is there at once, unlike the entry room's
            // delayed one.
            EXPECT_FLOAT_EQ(scene.brightnessFlash, 2.0f);
        }
        EXPECT_EQ(log.Text(), "");
        scene.RemoveEntity3D(r);
        delete r;
        r = nullptr;
    }
}

TEST_F(SwitchWiringTest, VineRoomGrowsVinesHoldsDoorsAndDropsTheCogOnce) {
    MakeRoom("room_factory2_a2", 5);
    WallSwitch* first = AddSwitch("lightsOn0", "lightsOff0");
    WallSwitch* second = AddSwitch("lightsOn1", "lightsOff1");
    Entity3D* domeA = AddProp(-25.0f, "domelight");
    Entity3D* domeB = AddProp(-60.0f, "domelight");
    Vine* vines[4];
    // The first two vines and domeA belong to the first switch, the last two with domeB and the
    // cog to the second. The checks below rely on neither switch touching the other's group.
    const float xs[] = {-20.0f, -35.0f, -55.0f, -65.0f};
    for (int i = 0; i < 4; ++i) {
        vines[i] = Add(new Vine(i + 1), xs[i]);
        vines[i]->SetRoom(r, r->name);
    }
    auto* cog = Add(new InteractiveCog(11049, false, 0.6981317f, "gearLarge", 0.0f), -60.0f);
    cog->position.y = -10.0f;
    AddLights(1, 4, 3);
    Show();

    first->Toggle(true, false);
    EXPECT_TRUE(vines[0]->growing && vines[1]->growing);
    EXPECT_TRUE(Played("vegetation//vine_grow0") || Played("vegetation//vine_grow1") ||
                Played("vegetation//vine_grow2") || Played("vegetation//vine_grow3"));
    EXPECT_FALSE(vines[2]->growing || vines[3]->growing);
    Advance(0.7f);
    EXPECT_FLOAT_EQ(domeA->material.color.b, 1.0f);
    EXPECT_FLOAT_EQ(r->spotLights[0]->intensity, 4.0f);
    // The off-row picks its branch by the on-script's name.
    first->offScriptName = "lightsOff1";
    // The off script now carries the second switch's name, yet domeA dims, the first two vines
    // shrink and the cog stays, so the first switch's branch ran.
    first->Toggle(true, false);
    EXPECT_FLOAT_EQ(domeA->material.color.r, 0.15f);
    EXPECT_TRUE(vines[0]->shrinking && vines[1]->shrinking);
    EXPECT_TRUE(cog->visible);

    second->Toggle(true, false);
    EXPECT_TRUE(vines[2]->growing && vines[3]->growing);
    second->Toggle(false, false);
    EXPECT_FLOAT_EQ(domeB->material.color.r, 0.15f);
    EXPECT_FALSE(cog->visible);
    // Relies on the dropped gear being the newest child; the assertion after it stops the test
    // before a null pointer is used.
    auto* pickup = dynamic_cast<GearPickup*>(r->children.back());
    ASSERT_NE(pickup, nullptr);
    Advance(1.1f);
    EXPECT_FLOAT_EQ(pickup->position.y, -16.0f);
    const std::size_t count = r->children.size();
    second->Toggle(true, false);
    // Another on and off must not drop a second gear, so the child count has to stay as it was.
    second->Toggle(false, false);
    EXPECT_EQ(r->children.size(), count);

    // A saved false presence (the gear already taken) keeps the cog.
    scene.RemoveEntity3D(r);
    delete r;
    MakeRoom("room_factory2_a2", 5);
    second = AddSwitch("lightsOn1", "lightsOff1");
    cog = Add(new InteractiveCog(11049, false, 0.6981317f, "gearLarge", 0.0f), -60.0f);
    Show();
    // The key is built from the room's name and the cog's number, 11049, so it must match the cog
    // added above.
    GameIO::GetInstance()->SetBool("room_factory2_a2_INTERACTIVECOG11049_PRESENT", false, false);
    second->on = true;
    second->Toggle(true, false);
    EXPECT_TRUE(cog->visible);
}

TEST_F(SwitchWiringTest, BlastDoorRoomsAndMagnetRoom) {
    // a6 at load, blast door powered: the vine shrinks at once, the door is usable, not ajar.
    for (bool powered : {true, false}) {
        MakeRoom("room_factory2_a6", 2);
        WallSwitch* s = AddSwitch("a6On", "a6Off");
        Entity3D* dome = AddProp(-22.0f, "domelight");
        Vine* vine = Add(new Vine(1), -30.0f);
        vine->SetRoom(r, r->name);
        auto* blast = Add(new BlastDoor(1, false, 10, 10, 1, 0, 0.5f), 0.0f);
        blast->powered = powered;
        AddLights(1, 1, 1);
        Show();
        r->doors[1]->enabled = false;
        s->Toggle(true, false);
        // Unpowered, the vine grows to hold the door.
        if (powered)
            EXPECT_EQ(vine->growth, 0.0f);
        else
            EXPECT_TRUE(vine->growing);
        // The same switch gives two outcomes: with power the blast door is locked and the vine is
        // gone, without it the vine grows and the blast door stays unlocked. The ordinary door 1
        // becomes usable in both.
        EXPECT_EQ(blast->locked, powered);
        EXPECT_TRUE(r->doors[1]->enabled);
        EXPECT_FLOAT_EQ(dome->material.color.r, 1.0f);
        EXPECT_FLOAT_EQ(r->spotLights[0]->intensity, 4.0f);
        EXPECT_FLOAT_EQ(r->pointLights[0]->intensity, powered ? 1.0f : 0.75f);
        s->Toggle(true, false);
        EXPECT_FALSE(r->doors[1]->enabled);
        EXPECT_FLOAT_EQ(r->ambientLights[0]->intensity, 0.15f);
        scene.RemoveEntity3D(r);
        delete r;
        r = nullptr;
    }

    MakeRoom("room_factory2_c3", 0);
    WallSwitch* c3 = AddSwitch("c3On", "c3Off");
    auto* blast = Add(new BlastDoor(1, false, 10, 10, 1, 0, 0.5f), 0.0f);
    c3->Toggle(true, false);
    EXPECT_EQ(blast->state, BlastDoor::OPENING);
    delete r;

    // a1: switching off toggles every lever when some magnet is still on its
    // way down; the head counts as arrived once within a step of its offset.
    // The off state restored at entry, the magnet never lowered, throws none.
    struct A1Case { bool switchedOn; float descent; bool toggled; };
    // The head counts as arrived somewhere between 4.9 and 5.0 seconds of updates. Switching off
    // at 0 or 4.9 catches it on its way and throws the levers; at 5.0 it does not. The last case
    // has no descent to interrupt.
    for (const A1Case& c : {A1Case{true, 0.0f, true}, A1Case{true, 4.9f, true}, A1Case{true, 5.0f, false},
                            A1Case{false, 0.0f, false}}) {
        SCOPED_TRACE(c.descent);
        MakeRoom("room_factory4_a1", 0);
        WallSwitch* s = AddSwitch("magOn", "magOff");
        auto* magnet = Add(new ElectroMagnet(), 0.0f);
        ElectroSwitch* levers[] = {Add(new ElectroSwitch(), 1.0f), Add(new ElectroSwitch(), 2.0f)};
        // Made unusable first, so that finding the levers usable after the toggle shows the on row
        // did it.
        for (ElectroSwitch* lever : levers) lever->usable = false;
        if (c.switchedOn) {
            s->Toggle(true, false);
            EXPECT_TRUE(magnet->lowered);
            for (ElectroSwitch* lever : levers) EXPECT_TRUE(lever->usable);
        } else {
            // Sets the state without running the on row, so the magnet stays up and the levers
            // stay unusable until the off row runs.
            s->on = true;
        }
        // Adding 0.5 before the cast rounds to the nearest step, so 4.9 gives 490 updates of 0.01
        // and not 489 if the product falls a hair short.
        for (int i = 0; i < static_cast<int>(c.descent * 100.0f + 0.5f); ++i) magnet->Update(0.01f);
        // Set by hand so that the check after the toggle can tell whether raising the magnet
        // clears it.
        magnet->energised = true;
        s->Toggle(true, false);
        EXPECT_FALSE(magnet->lowered);
        EXPECT_FALSE(magnet->arrived);
        EXPECT_EQ(magnet->targetOffset, magnet->raisedOffset);
        EXPECT_FLOAT_EQ(magnet->energiseCountdown, 0.0f);
        EXPECT_TRUE(magnet->energised) << "raising lets nothing go";
        for (ElectroSwitch* lever : levers) {
            EXPECT_EQ(lever->isOn, c.toggled);
            EXPECT_FALSE(lever->usable);
        }
        delete r;
        r = nullptr;
    }
}

// The scene's flash slot owns the pending flash: a newer one replaces (and
// frees) it, a quiet flash cancels it, and neither switch nor scene going
// early leaves it to run into freed memory (the sanitizers watch).
TEST_F(SwitchWiringTest, FlashesBelongToTheScene) {
    MakeRoom("room_factory2_a6", 2);
    WallSwitch* s = AddSwitch("a6On", "a6Off");
    AddProp(-22.0f, "domelight");
    AddLights(1, 1, 1);
    Show();
    *scene.GetBrightnessPtr() = 1.0f;
    s->Toggle(false, false);
    Callback* firstFlash = scene.GetFlashCallback();
    ASSERT_NE(firstFlash, nullptr);
    s->Toggle(false, false);
    s->Toggle(false, false);
    // Asks only for a pending flash. Comparing with firstFlash would prove nothing, since a new
    // callback may be given the freed one's address.
    EXPECT_NE(scene.GetFlashCallback(), nullptr);
    Advance(0.4f);
    EXPECT_NEAR(scene.brightnessFlash, 2.0f, 0.1f);

    // The switch goes before its flash is due: the flash still runs, once.
    s->Toggle(false, false);
    s->Toggle(false, false);
    // Taken out of the children before the delete, so the room keeps no pointer to the freed
    // switch while the flash runs and when TearDown deletes the room.
    r->children.erase(std::find(r->children.begin(), r->children.end(), s));
    delete s;
    Advance(0.4f);
    EXPECT_NEAR(scene.brightnessFlash, 2.0f, 0.1f);
}

}  // namespace
