// The room controller: its id picks one room's hard-wired behaviour, which
// runs only in that room. d2's dome lights and flashes the picture once per
// power-on and holds its lights dark while unpowered; b2 mirrors b1's wall
// switch onto its wires and power splitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <string>
#include <type_traits>
#include <vector>

#include "app/EnumDefinitions.h"
#include "effects/BannerDisplay.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/Dummy.h"
#include "puzzles/PowerIndicator.h"
#include "puzzles/PowerSplitter.h"
#include "puzzles/WallSwitch.h"
#include "scene/PointLight.h"
#include "scene/PowerLink.h"
#include "scene/SpotLight.h"
#include "world/EntityFactory.h"
#include "world/FlattenJson.h"
#include "world/SceneElement.h"
#include "world/Factory.h"
#include "world/Room.h"

namespace {

template <class T>
T* AddLight(Room* room, float x, float intensity) {
    auto* light = new T();
    light->position = glm::vec3(x, -2.0f, 18.0f);
    light->intensity = intensity;
    if constexpr (std::is_same_v<T, SpotLight>) room->AddSpotLight(light);
    else room->AddPointLight(light);
    return light;
}

Entity3D* AddProp(Room* room, float x, const char* model) {
    auto* prop = new Entity3D();
    prop->position.x = x;
    prop->modelName = model;
    room->AddChild(prop);
    return prop;
}

template <class T>
T* Add(Room* room, T* child) {
    room->AddChild(child);
    return child;
}

// What a wire hands its target.
struct PowerLog : Entity3D {
    void OnPowered(bool on) override { received.push_back(on); }
    std::vector<bool> received;
};

class DummyTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // The world gives the controller its room lookups with the records.
        ASSERT_NE(FindEntityBuilder(EnumDefinitions::DUMMY), nullptr);
    }
    void TearDown() override {
        factory.rooms.clear();  // the rooms are the test's
        rooms.clear();
        ItemsTest::TearDown();
    }
    Room* AddRoom(const std::string& name) {
        rooms.push_back(std::make_unique<Room>());
        Room* r = rooms.back().get();
        r->name = name;
        r->factory = &factory;
        r->scene = &scene;
        factory.rooms.push_back(r);
        return r;
    }
    // d2 as its file lays it out: the dome's spot, point and lamp right of
    // x -6; a spot, a point and a lamp further left, which it leaves alone.
    struct Dome {
        SpotLight *spot, *otherSpot;
        PointLight *point, *otherPoint;
        Entity3D *lamp, *otherLamp;
    };
    Dome AddDomeRoom(const std::string& name) {
        Room* r = AddRoom(name);
        Dome d;
        d.otherSpot = AddLight<SpotLight>(r, -20.0f, 0.6f);
        d.spot = AddLight<SpotLight>(r, -3.0f, 0.9f);
        d.otherPoint = AddLight<PointLight>(r, -22.0f, 0.8f);
        d.point = AddLight<PointLight>(r, -3.0f, 0.8f);
        d.otherLamp = AddProp(r, -20.0f, "domelight");
        AddProp(r, -2.0f, "cube");
        d.lamp = AddProp(r, -3.0f, "domelight");
        return d;
    }

    Factory factory;
    std::vector<std::unique_ptr<Room>> rooms;
};

TEST_F(DummyTest, TheDomeFlashesOncePerPowerOnAndStaysDarkWhileUnpowered) {
    const Dome d = AddDomeRoom("room_factory2_d2");
    Dummy* dummy = Add(rooms[0].get(), new Dummy(0));
    dummy->Update(0.01f);
    EXPECT_EQ(d.spot->intensity, 0.0f);
    EXPECT_EQ(d.point->intensity, 0.0f);
    EXPECT_FALSE(d.lamp->material.unlit);
    EXPECT_FLOAT_EQ(d.lamp->material.color.r, 0.7f);
    // Held dark every frame, whatever lit it meanwhile.
    d.spot->intensity = 3.0f;
    dummy->Update(0.01f);
    EXPECT_EQ(d.spot->intensity, 0.0f);

    struct Step { bool power; int frames; bool flashes; };
    const Step steps[] = {
        {true, 3, true},    // power arrives: lit, one flash
        {true, 3, false},   // still powered, the wires repeat it: no flash
        {false, 1, false},  // lost
        {true, 2, true},    // back: flashes again
    };
    for (const Step& s : steps) {
        Advance(2.5f);  // any flash has eased out
        ASSERT_EQ(scene.brightnessFlash, 0.0f);
        for (int frame = 0; frame < s.frames; ++frame) {
            dummy->OnPowered(s.power);
            dummy->Update(0.01f);
        }
        EXPECT_FLOAT_EQ(scene.brightnessFlash, s.flashes ? 2.0f * scene.colorBalanceContrast : 0.0f) << s.power;
        EXPECT_EQ(d.spot->intensity, s.power ? 4.0f : 0.0f);
        EXPECT_EQ(d.point->intensity, s.power ? 0.5f : 0.0f);
        EXPECT_EQ(d.lamp->material.unlit, s.power);
        EXPECT_FLOAT_EQ(d.lamp->material.color.g, s.power ? 1.0f : 0.7f);
    }
    // Only the dome's own lights and lamp.
    EXPECT_EQ(d.otherSpot->intensity, 0.6f);
    EXPECT_EQ(d.otherPoint->intensity, 0.8f);
    EXPECT_FALSE(d.otherLamp->material.unlit);
    EXPECT_EQ(d.otherLamp->material.color.r, 1.0f);
}

// Any id but 0 and 1, or a controller in a room not its own, does nothing:
// no light, no flash, no power to its wires.
TEST_F(DummyTest, OtherIdsAndOtherRoomsDoNothing) {
    struct Row { int id; const char* room; };
    const Row rows[] = {
        {2, "room_factory2_d2"}, {-1, "room_factory2_d2"}, {1, "room_factory2_d2"},
        {0, "room_factory1_b2"}, {0, "room_factory2_d3"},  {1, "room_factory1_b1"},
    };
    for (const Row& r : rows) {
        const Dome d = AddDomeRoom(r.room);
        Dummy* dummy = Add(rooms.back().get(), new Dummy(r.id));
        auto* splitter = Add(rooms.back().get(), new PowerSplitter());
        dummy->OnPowered(true);
        for (int frame = 0; frame < 3; ++frame) dummy->Update(0.01f);
        EXPECT_EQ(d.spot->intensity, 0.9f) << r.id << " " << r.room;
        EXPECT_FALSE(d.lamp->material.unlit) << r.id << " " << r.room;
        EXPECT_EQ(scene.brightnessFlash, 0.0f) << r.id << " " << r.room;
        EXPECT_FALSE(dummy->IsPowerSet()) << r.id << " " << r.room;
        EXPECT_FLOAT_EQ(splitter->upperValue, 0.9f) << r.id << " " << r.room;
        EXPECT_FALSE(splitter->poweredOut) << r.id << " " << r.room;
    }
    // Outside any room it does nothing either.
    Dummy loose(0);
    loose.OnPowered(true);
    loose.Update(0.01f);
    EXPECT_EQ(scene.brightnessFlash, 0.0f);
}

// b2 follows the last wall switch of b1: its wire, the door indicator it
// feeds and the splitter's meters; with no switch, or no b1, it reads on.
TEST_F(DummyTest, B2MirrorsTheLastWallSwitchOfB1) {
    struct Row { const char* name; bool hasB1; std::vector<bool> switches; bool on; };
    const std::vector<Row> rows = {
        {"one switch on", true, {true}, true},
        {"one switch off", true, {false}, false},
        {"the last of two decides", true, {true, false}, false},
        {"the last of two decides, on", true, {false, true}, true},
        {"no switch in b1", true, {}, true},
        {"no b1", false, {}, true},
    };
    for (const Row& r : rows) {
        factory.rooms.clear();
        rooms.clear();
        if (r.hasB1) {
            Room* b1 = AddRoom("room_factory1_b1");
            for (bool on : r.switches) Add(b1, new WallSwitch(-1, true))->on = on;
        }
        Room* b2 = AddRoom("room_factory1_b2");
        Dummy* dummy = Add(b2, new Dummy(1));
        auto* door = Add(b2, new PowerLog());
        auto* splitter = Add(b2, new PowerSplitter());
        PowerLink wire;
        wire.animated = false;
        wire.source = dummy;
        wire.target = door;
        dummy->outgoingWires.push_back(&wire);
        for (int frame = 0; frame < 3; ++frame) dummy->Update(0.01f);
        dummy->outgoingWires.clear();
        EXPECT_EQ(door->received, std::vector<bool>(3, r.on)) << r.name << ": every frame";
        EXPECT_FLOAT_EQ(splitter->upperValue, r.on ? 0.9f : 0.0f) << r.name;
        EXPECT_FLOAT_EQ(splitter->lowerValue, r.on ? 0.1f : 0.9f) << r.name;
        EXPECT_EQ(splitter->poweredOut, !r.on) << r.name;
    }
}

// b2's banner follows the mirrored switch, with or without a splitter:
// switched on from off it flashes (a fade of 2), once; held on, the fade
// it has eased to is left alone; off, it is only switched off.
TEST_F(DummyTest, B2sBannerFollowsTheMirror) {
    for (bool withSplitter : {true, false}) {
        SCOPED_TRACE(withSplitter ? "with a splitter" : "without a splitter");
        factory.rooms.clear();
        rooms.clear();
        WallSwitch* wallSwitch = Add(AddRoom("room_factory1_b1"), new WallSwitch(-1, true));
        Room* b2 = AddRoom("room_factory1_b2");
        Dummy* dummy = Add(b2, new Dummy(1));
        auto* banner = Add(b2, new BannerDisplay());
        if (withSplitter) Add(b2, new PowerSplitter());
        struct Step {
            bool switchOn;
            float fadeBefore;
            bool on;
            float fade;
        };
        const Step steps[] = {
            {false, 1.0f, false, 1.0f},  // off: the fade is left to ease out
            {false, 0.6f, false, 0.6f},
            {true, 0.6f, true, 2.0f},    // on from off: the flash
            {true, 1.4f, true, 1.4f},    // held on: no second flash
            {false, 1.2f, false, 1.2f},
            {true, 0.9f, true, 2.0f},    // on again: flashes again
        };
        for (const Step& step : steps) {
            wallSwitch->on = step.switchOn;
            banner->fade = step.fadeBefore;
            dummy->Update(0.01f);
            EXPECT_EQ(banner->on, step.on) << step.switchOn << " " << step.fadeBefore;
            EXPECT_FLOAT_EQ(banner->fade, step.fade) << step.switchOn << " " << step.fadeBefore;
        }
    }
}

// The shipped b2 behind the shipped b1: with b1's switch off, as a new
// player finds it, door 1 stays shut; switched on, the controller's wire
// reaches the door's indicator, which opens the door and saves its key.
TEST_F(DummyTest, ShippedB2sDoorOneFollowsB1sSwitch) {
    Room* b1 = AddRoom("");
    Room* b2 = AddRoom("");
    ASSERT_TRUE(b1->Load("room_factory1_b1", false));
    ASSERT_TRUE(b2->Load("room_factory1_b2", false));
    WallSwitch* wallSwitch = nullptr;
    for (Entity* child : b1->children)
        if (auto* found = dynamic_cast<WallSwitch*>(child)) wallSwitch = found;
    ASSERT_NE(wallSwitch, nullptr);
    ASSERT_GE(b2->doors.size(), 2u);
    const std::string key = "LOCK_room_factory1_b2_1_UNLOCKED";
    for (int frame = 0; frame < 300; ++frame) b2->Update(0.02f);
    EXPECT_TRUE(b2->doors[1]->locked) << "shut while b1's switch is off";
    BannerDisplay* banner = nullptr;
    for (Entity* child : b2->children)
        if (auto* found = dynamic_cast<BannerDisplay*>(child)) banner = found;
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->on);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool(key));

    wallSwitch->on = true;
    for (int frame = 0; frame < 1500 && !GameIO::GetInstance()->GetBool(key); ++frame) b2->Update(0.02f);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(key));
    EXPECT_FALSE(b2->doors[1]->locked);
    EXPECT_TRUE(banner->on);
}

// A room short of what the controller drives loses only those steps, each
// logged once however many frames run.
TEST_F(DummyTest, ARoomShortOfItsPartsIsLoggedOnce) {
    Room* d2 = AddRoom("room_factory2_d2");
    Dummy* dome = Add(d2, new Dummy(0));
    Room* b2 = AddRoom("room_factory1_b2");
    Dummy* mirror = Add(b2, new Dummy(1));
    for (int frame = 0; frame < 5; ++frame) {
        dome->OnPowered(frame % 2 == 0);
        dome->Update(0.01f);
        mirror->Update(0.01f);
    }
    EXPECT_EQ(scene.brightnessFlash, 0.0f);
    EXPECT_TRUE(mirror->IsPowerSet()) << "its wires are driven all the same";
    const std::vector<std::string> messages = log.Messages();
    for (const char* line :
         {"The room controller 0 finds no dome light; it skips what needs it.",
          "The room controller 1 finds room_factory1_b1 nowhere in its factory; it skips what needs it.",
          "The room controller 1 finds no power splitter; it skips what needs it."})
        EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;
}

// The record reads "id" whatever its kind: only a whole 0 or 1 gives a
// behaviour; anything else builds a controller that does nothing, said so.
TEST_F(DummyTest, TheRecordTakesOnlyAWholeIdAndLogsTheRest) {
    struct Row { const char* json; int id; const char* logged; };
    const Row rows[] = {
        {R"({"name": "DUMMY", "id": 0})", 0, nullptr},
        {R"({"name": "DUMMY", "id": 1})", 1, nullptr},
        {R"({"name": "DUMMY"})", -1, "A DUMMY's \"id\" is missing; the controller does nothing."},
        {R"({"name": "DUMMY", "id": 2})", 2, "A DUMMY's \"id\" is not 0 or 1; the controller does nothing."},
        {R"({"name": "DUMMY", "id": 1.0})", -1, "A DUMMY's \"id\" is not 0 or 1; the controller does nothing."},
        {R"({"name": "DUMMY", "id": "1"})", -1, "A DUMMY's \"id\" is not 0 or 1; the controller does nothing."},
        {R"({"name": "DUMMY", "id": 1e300})", -1, "A DUMMY's \"id\" is not 0 or 1; the controller does nothing."},
    };
    for (const Row& r : rows) {
        rapidjson::Document doc;
        doc.Parse(r.json);
        ASSERT_FALSE(doc.HasParseError()) << r.json;
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 0}));
        auto* dummy = dynamic_cast<Dummy*>(entity.get());
        ASSERT_NE(dummy, nullptr) << r.json;
        EXPECT_EQ(dummy->id, r.id) << r.json;
        if (r.logged) { EXPECT_TRUE(log.Contains(r.logged)) << r.json << "\n" << log.Text(); }
    }
}

// Its record is its tag and id only: a written controller loses its place,
// which it never used.
TEST_F(DummyTest, WritesOnlyItsTagAndId) {
    Dummy dummy(1);
    dummy.SetPosition(3.0f, 4.0f, 5.0f);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    dummy.WriteJSON(writer);
    EXPECT_STREQ(buffer.GetString(), "{\n    \"name\": \"DUMMY\",\n    \"id\": 1\n}");
    EXPECT_FALSE(dummy.visible);
}

}  // namespace
