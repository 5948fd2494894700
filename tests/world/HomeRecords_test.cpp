// The scene records of the home room's kinds, and the proto gem they build.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "app/Tween.h"
#include "effects/ProtoGem.h"
#include "puzzles/HomeLensSlide.h"
#include "puzzles/HomeLightSwitch.h"
#include "puzzles/HomeLightbulbHolder.h"
#include "puzzles/HomeLightcone.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "puzzles/LensHolder.h"
#include "scene/ParticleTestSupport.h"
#include "world/EntityFactory.h"
#include "world/FlattenJson.h"
#include "world/WorldTestSupport.h"

namespace {

// Build wraps the inherited BuildRecord, and the caller owns the entity it returns.
class HomeRecordsTest : public RecordedWorldTest {
protected:
    std::unique_ptr<Entity> Build(const std::string& json) { return BuildRecord(json); }
};

TEST_F(HomeRecordsTest, EachTagBuildsItsClassWithTheCommonKeys) {
    // A lambda without captures converts to a plain function pointer, so each row can carry its
    // own dynamic_cast. The cast tests the class of the object built, independently of the type
    // name it reports.
    struct Row { const char* tag; bool (*is)(Entity*); };
    const Row rows[] = {
        {"HOMERADIO", [](Entity* e) { return dynamic_cast<HomeRadio*>(e) != nullptr; }},
        {"HOMELIGHTSWITCH", [](Entity* e) { return dynamic_cast<HomeLightSwitch*>(e) != nullptr; }},
        {"HOMELIGHTBULBHOLDER", [](Entity* e) { return dynamic_cast<HomeLightbulbHolder*>(e) != nullptr; }},
        {"HOMELENSSLIDE", [](Entity* e) { return dynamic_cast<HomeLensSlide*>(e) != nullptr; }},
        {"HOMELIGHTCONE", [](Entity* e) { return dynamic_cast<HomeLightcone*>(e) != nullptr; }},
        {"LENSHOLDER", [](Entity* e) { return dynamic_cast<LensHolder*>(e) != nullptr; }},
        {"LASER", [](Entity* e) { return dynamic_cast<Laser*>(e) != nullptr; }},
        {"PROTOGEM", [](Entity* e) { return dynamic_cast<ProtoGem*>(e) != nullptr; }},
    };
    for (const Row& r : rows) {
        // The raw strings close around the tag, so the LASER row gives {"name": "LASER",
        // "position": [1, 2, 3]}.
        std::unique_ptr<Entity> entity = Build(std::string(R"({"name": ")") + r.tag + R"(", "position": [1, 2, 3]})");
        // Stops the test on null, because the lines below dereference the entity.
        ASSERT_NE(entity, nullptr) << r.tag;
        EXPECT_TRUE(r.is(entity.get())) << r.tag;
        EXPECT_EQ(entity->GetTypeName(), r.tag);
        // The static_cast relies on each kind in the table deriving from Entity3D; a kind that
        // does not would need a check of its own.
        EXPECT_EQ(static_cast<Entity3D*>(entity.get())->position, glm::vec3(1.0f, 2.0f, 3.0f)) << r.tag;
    }
}

TEST_F(HomeRecordsTest, TheBeamIsWhiteWithoutAColourAndAlwaysOpaque) {
    struct Row { const char* json; Color colour; };
    // Channels in a record run from 0 to 255, so 51 becomes 51 / 255 = 0.2. The second row gives
    // an alpha of 10, which must be ignored, and the third gives none.
    const Row rows[] = {
        {R"({"name": "LASER"})", Color(1.0f, 1.0f, 1.0f, 1.0f)},
        {R"({"name": "LASER", "beamColor": [255, 0, 0, 10]})", Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {R"({"name": "LASER", "beamColor": [0, 51, 255]})", Color(0.0f, 0.2f, 1.0f, 1.0f)},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Entity> entity = Build(r.json);
        auto* laser = dynamic_cast<Laser*>(entity.get());
        ASSERT_NE(laser, nullptr) << r.json;
        EXPECT_FLOAT_EQ(laser->beamColor.r, r.colour.r) << r.json;
        EXPECT_FLOAT_EQ(laser->beamColor.g, r.colour.g) << r.json;
        EXPECT_FLOAT_EQ(laser->beamColor.b, r.colour.b) << r.json;
        EXPECT_FLOAT_EQ(laser->beamColor.a, 1.0f) << r.json;
    }
}

TEST_F(HomeRecordsTest, TheProtoGemTurnsAtItsRateAndWakesOnce) {
    std::unique_ptr<Entity> plain = Build(R"({"name": "PROTOGEM"})");
    // Without the key the rate is 1 on each axis.
    EXPECT_EQ(static_cast<ProtoGem*>(plain.get())->rotateRate, glm::vec3(1.0f));
    std::unique_ptr<Entity> entity = Build(R"({"name": "PROTOGEM", "rotateRate": [0.2, 0.5, 0.1]})");
    auto* gem = static_cast<ProtoGem*>(entity.get());
    EXPECT_EQ(gem->rotateRate, glm::vec3(0.2f, 0.5f, 0.1f));
    gem->Update(2.0f);
    // Rotation is rate times elapsed time: (0.2, 0.5, 0.1) * 2 = (0.4, 1.0, 0.2). The small
    // distance allows for float rounding.
    EXPECT_LT(glm::distance(gem->rotation, glm::vec3(0.4f, 1.0f, 0.2f)), 1e-5f);

    TweenClockSync clock;
    gem->Activate();
    EXPECT_TRUE(gem->IsActivated());
    // Activation drops the multiplier to 0 at once; the tween then brings it up to the 0.2 checked
    // below.
    EXPECT_EQ(gem->breathingMultiplier, 0.0f);
    AdvanceTweenClock(5.0);
    gem->Activate();  // does nothing: the tween runs on from where it is
    // This makes 10.1 on the clock since the first Activate but only 5.1 since the second. The end
    // values below therefore belong to the first tween, not to a restarted one.
    AdvanceTweenClock(5.1);
    EXPECT_NEAR(gem->material.color.r, 0.0f, 1e-4f);
    EXPECT_NEAR(gem->material.color.g, 1.0f, 1e-4f);
    EXPECT_NEAR(gem->material.color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(gem->breathingMultiplier, 0.2f, 1e-4f);

    // Deleted mid-tween, nothing writes into it afterwards.
    std::unique_ptr<Entity> other = Build(R"({"name": "PROTOGEM"})");
    static_cast<ProtoGem*>(other.get())->Activate();
    AdvanceTweenClock(1.0);
    // The tween is still running when its target is freed. If the destructor left it registered,
    // the next advance would write into freed memory.
    other.reset();
    AdvanceTweenClock(1.0);
}

}  // namespace
