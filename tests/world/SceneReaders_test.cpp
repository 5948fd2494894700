// The readers of a scene file's "objects", "emitters" and "lights", on a
// recording GL backend (lights load their marker model).
#include <gtest/gtest.h>

#include <set>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/EnumDefinitions.h"
#include "items/Deck.h"
#include "items/Pickup.h"
#include "items/Tape.h"
#include "nature/Cloth.h"
#include "app/JsonFile.h"
#include "scene/LightIntensityFunc.h"
#include "effects/TwinkleBudget.h"
#include "effects/TwinkleVolume.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SpotLight.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity2D.h"
#include "scene/ParticleEmitter.h"
#include "scene/PathParticleEmitter.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/WorldTestSupport.h"
#include "world/Room.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "world/SceneReaders.h"

namespace {

// Takes ownership of the raw pointers the readers return, so the loaded objects are deleted when
// the test ends, also when an ASSERT leaves it early. Deletion goes through T, the base type,
// while the objects may be of derived classes. Holding unique_ptr makes the struct movable but not
// copyable.
template <typename T>
struct Owned {
    std::vector<std::unique_ptr<T>> items;
    // Each pointer must come from new and belong to nobody else. Wrapping the same raw vector
    // twice would delete every object twice.
    explicit Owned(const std::vector<T*>& raw) {
        for (T* p : raw) items.emplace_back(p);
    }
    size_t size() const { return items.size(); }
    // The index is not checked, as with the vector's own operator. Assert the size first, with
    // ASSERT rather than EXPECT, so that a short result stops the test before an element past the
    // end is read.
    T* operator[](size_t i) const { return items[i].get(); }
};

// Each helper runs the same steps: parse the text into the shared document, hand it to one reader,
// and wrap the raw result in Owned. The objects outlive the next parse, so a test can load several
// texts in turn and keep what it got.
class SceneReadersTest : public RecordedWorldTest {
protected:
    // Returns the fixture's own document, which the next call overwrites. A reference kept from an
    // earlier call would then show the newer text.
    const rapidjson::Document& Parse(const std::string& json) {
        doc.Parse(json.c_str());
        // EXPECT, because ASSERT needs a function returning void. A broken text is reported here
        // and the reader still runs afterwards.
        EXPECT_FALSE(doc.HasParseError()) << json;
        return doc;
    }
    Owned<Entity> Objects(const std::string& json) { return Owned<Entity>(LoadSceneObjects(Parse(json))); }
    Owned<ParticleEmitter> Emitters(const std::string& json) {
        return Owned<ParticleEmitter>(LoadSceneEmitters(Parse(json)));
    }
    Owned<Light> Lights(const std::string& json) { return Owned<Light>(LoadSceneLights(Parse(json))); }

    rapidjson::Document doc;
};

TEST_F(SceneReadersTest, MissingOrEmptyArraysGiveNothing) {
    // Four shapes of nothing to read: no keys at all, empty arrays, keys holding something other
    // than an array, and a root that is itself an array. The last checks that a reader does not
    // look up a member on a root that is not an object.
    for (const char* json : {R"({})", R"({"objects": [], "emitters": [], "lights": []})",
                             R"({"objects": 5, "emitters": {}, "lights": "none"})", R"([1, 2])"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(Objects(json).size(), 0u);
        EXPECT_EQ(Emitters(json).size(), 0u);
        EXPECT_EQ(Lights(json).size(), 0u);
    }
    // The captured log spans the whole loop, and this line stems from the third text, where
    // "objects" is 5.
    EXPECT_TRUE(log.Contains("The scene's \"objects\" is not an array; none is read.")) << log.Text();
}

// The points a twinkle volume made; none for anything else.
size_t Twinkles(const Entity* entity) {
    // The cast yields null both for another class and for a null entity, so either one counts as
    // 0.
    const auto* volume = dynamic_cast<const TwinkleVolume*>(entity);
    return volume ? volume->TwinkleCount() : 0;
}

// Of the five elements, 0 and 2 are dropped, so results 0, 1 and 2 are file elements 1, 3 and 4.
// The log lines use the index in the file, not the index in the result.
TEST_F(SceneReadersTest, ObjectsKeepFileOrderTheirTagAndGenerateTwinklesOnce) {
    Owned<Entity> objects = Objects(R"({"objects": [
        {"position": [1, 2, 3]},
        {"name": "TWINKLE_VOLUME", "width": 2, "height": 3, "depth": 1, "density": 0.5},
        "not an object",
        {"name": "POINT_LIGHT", "position": [0, 1, 0], "radius": 4},
        {"name": "TWINKLE_VOLUME", "density": 2}]})");
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->GetTypeName(), "TWINKLE_VOLUME");
    EXPECT_EQ(objects[1]->GetTypeName(), "POINT_LIGHT");
    EXPECT_NE(dynamic_cast<PointLight*>(objects[1]), nullptr);
    EXPECT_EQ(objects[2]->GetTypeName(), "TWINKLE_VOLUME");
    // 2 * 3 * 1 cells at density 0.5 make 3 twinkles. Generating twice would show here as a count
    // of 6.
    EXPECT_EQ(Twinkles(objects[0]), 3u);
    // This volume gives a density of 2 and no size, and must make 2, which fits a default size of
    // 1 in each direction.
    EXPECT_EQ(Twinkles(objects[2]), 2u);
    EXPECT_TRUE(log.Contains("In objects[0], the object has no \"name\"; it is skipped.")) << log.Text();
    EXPECT_TRUE(log.Contains("In objects[2], the element is not an object; it is skipped.")) << log.Text();
}

// One file's volumes share one bound, whatever each asks for; the next
// file has a bound of its own.
TEST_F(SceneReadersTest, TwinkleVolumesOfOneFileMakeAtMostTheBoundInAll) {
    // The first volume asks for 100 * 100 * 3 = 30000 twinkles and is cut at the bound. That
    // leaves nothing for the second, which asks for only 8 yet gets 0. It is still loaded, just
    // empty.
    Owned<Entity> objects = Objects(R"({"objects": [
        {"name": "TWINKLE_VOLUME", "width": 100, "height": 100, "depth": 3},
        {"name": "TWINKLE_VOLUME", "width": 2, "height": 2, "depth": 2}]})");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Twinkles(objects[0]), static_cast<size_t>(TwinkleBudget::kPerSceneFile));
    EXPECT_EQ(Twinkles(objects[1]), 0u);
    // The message is matched with the bound written out as a number, while the count above uses
    // the constant. Changing the bound means looking at both.
    EXPECT_TRUE(log.Contains("The scene's twinkle volumes ask for more than 20000 twinkles in all; the rest are not "
                             "made.")) << log.Text();

    // The first file's volumes are still alive here, so the full 2 * 2 * 2 = 8 shows that the
    // bound is counted per load and not over all existing volumes.
    Owned<Entity> next = Objects(R"({"objects": [{"name": "TWINKLE_VOLUME", "width": 2, "height": 2, "depth": 2}]})");
    EXPECT_EQ(Twinkles(next[0]), 8u);
}

// Every kind loads as its own class (each record is tested beside its
// class), the light tags as lights.
TEST_F(SceneReadersTest, EveryTagLoads) {
    rapidjson::Document fixture;
    ASSERT_TRUE(ParseJsonFile(std::string(HARROWTONE_SOURCE_DIR) + "/tests/world/fixtures/every_kind.json", fixture));
    Owned<Entity> objects(LoadSceneObjects(fixture));
    // 131 entity kinds, numbered 0 to 130, followed by the 4 light kinds. A new kind needs a
    // fixture entry, and this count, the loop's end and the light offset below must move with it.
    ASSERT_EQ(objects.size(), 135u);
    // Since the readers keep file order, the fixture must list its entries by enum value: the
    // element at index n is the kind numbered n.
    for (int type = 0; type <= 130; ++type) {
        Entity* entity = objects[type];
        const std::string tag = entity->GetTypeName();
        SCOPED_TRACE(tag);
        EXPECT_EQ(EnumDefinitions::ValueOf(tag), type);
        // Handled before the cast to Entity3D below, which this kind would fail. The typeid of the
        // dereferenced pointer demands the exact class, where dynamic_cast would also accept a
        // subclass.
        if (type == EnumDefinitions::ENTITY2D) {
            EXPECT_EQ(typeid(*entity), typeid(Entity2D));
            continue;
        }
        auto* entity3D = dynamic_cast<Entity3D*>(entity);
        ASSERT_NE(entity3D, nullptr);
        // The fixture places the kinds on a grid ten wide, so each has its own position: kind 57
        // stands at (7, 0, 5). A swapped or missing entry shows up here as well.
        EXPECT_EQ(entity3D->position, glm::vec3(type % 10, 0, type / 10));
        if (type == EnumDefinitions::PARTICLE_EMITTER) {
            EXPECT_EQ(typeid(*entity), typeid(ParticleEmitter));
        } else if (type == EnumDefinitions::TWINKLE_VOLUME) {
            EXPECT_EQ(typeid(*entity), typeid(TwinkleVolume));
            EXPECT_EQ(Twinkles(entity), 1u);
        } else if (type == EnumDefinitions::BIG_DOOR) {
            EXPECT_EQ(typeid(*entity), typeid(Door));
        } else if (type == EnumDefinitions::ROOM_SURROGATE) {
            EXPECT_EQ(typeid(*entity), typeid(Room));
        } else if (type == EnumDefinitions::CUBEMAP_PROBE) {
            // ASSERT, because the static_cast below is only valid once the exact class is known.
            ASSERT_EQ(typeid(*entity), typeid(CubemapProbe));
            // Built without an id, the probe picks one that is never negative.
            auto* probe = static_cast<CubemapProbe*>(entity);
            EXPECT_GE(probe->id, 0);
            EXPECT_LE(probe->id, 1048576);
            EXPECT_EQ(probe->resolution, 128);
        } else if (type == EnumDefinitions::TAPE) {
            EXPECT_EQ(typeid(*entity), typeid(Tape));
        } else if (type == EnumDefinitions::DECK) {
            EXPECT_EQ(typeid(*entity), typeid(Deck));
        } else if (type == EnumDefinitions::CLOTH) {
            EXPECT_EQ(typeid(*entity), typeid(Cloth));
        } else if (type == EnumDefinitions::GEM || type == EnumDefinitions::GEAR_PICKUP ||
                   type == EnumDefinitions::LENS || type == EnumDefinitions::LIGHTBULBPICKUP ||
                   type == EnumDefinitions::WRENCHPICKUP || type == EnumDefinitions::FIRSTPERSONCOG ||
                   type == EnumDefinitions::FIRSTPERSONGEM) {
            // These seven kinds may each have a class of their own, so only the common base is
            // required.
            EXPECT_NE(dynamic_cast<Pickup*>(entity), nullptr) << tag;
        } else if (type != EnumDefinitions::ENTITY3D) {
            // Every kind has its own builder now: none falls back to a plain entity.
            EXPECT_NE(typeid(*entity), typeid(Entity3D)) << tag;
            // The tag is searched with its closing quote, so a tag that merely begins with the
            // same letters does not match.
            EXPECT_FALSE(log.Contains("No builder for type \"" + tag + "\""));
        }
    }
    // The order must match the last four fixture entries, at indices 131 to 134.
    const int lightTypes[] = {EnumDefinitions::POINT_LIGHT, EnumDefinitions::SPOT_LIGHT,
                              EnumDefinitions::DIRECTIONAL_LIGHT, EnumDefinitions::AMBIENT_LIGHT};
    for (int i = 0; i < 4; ++i) {
        auto* light = dynamic_cast<Light*>(objects[131 + i]);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->lightType, lightTypes[i]);
    }
}

TEST_F(SceneReadersTest, EmittersArePlainOrFollowAPath) {
    // Fetched from the same library the reader uses, so the emitter's shader can be compared by
    // pointer further down.
    const Shader* warp = ShaderLibrary::GetInstance()->GetShader("WarpColor");
    Owned<ParticleEmitter> emitters = Emitters(R"({"emitters": [
        {"name": "dust", "position": [1, 2, 3]},
        {"name": "mist", "path": "stream_drift", "position": [0, 0, 0], "rotation": [0.5, 0, 1],
         "stream": true, "drawFirst": false, "overrideShader": "WarpColor"},
        {"name": "motes", "position": [0, 0, 0], "overrideShader": "NoSuchShader"}]})");
    ASSERT_EQ(emitters.size(), 3u);
    // Without a "path" key the emitter must be the plain class, and the checks after this one pin
    // the defaults of the keys it leaves out.
    EXPECT_EQ(typeid(*emitters[0]), typeid(ParticleEmitter));
    EXPECT_EQ(emitters[0]->definitionName, "dust");
    EXPECT_EQ(emitters[0]->position, glm::vec3(1, 2, 3));
    EXPECT_FALSE(emitters[0]->stream);
    EXPECT_TRUE(emitters[0]->drawFirst);
    EXPECT_EQ(emitters[0]->overrideShader, nullptr);

    // The "path" key alone is what turns an entry into the path-following class; "name" still
    // selects the definition.
    auto* path = dynamic_cast<PathParticleEmitter*>(emitters[1]);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->definitionName, "mist");
    EXPECT_EQ(path->pathName, "stream_drift");
    EXPECT_EQ(path->rotation, glm::vec3(0.5f, 0, 1));
    // Streaming is marked; emitting is the loading state's to switch on.
    EXPECT_TRUE(path->stream);
    EXPECT_FALSE(path->emitting);
    EXPECT_FALSE(path->drawFirst);
    EXPECT_EQ(path->overrideShader, warp);

    // An unknown shader name costs the emitter only its override: it still loads, and the log says
    // why.
    EXPECT_EQ(emitters[2]->overrideShader, nullptr);
    EXPECT_TRUE(log.Contains("In emitters[2], \"overrideShader\" names no shader")) << log.Text();
}

TEST_F(SceneReadersTest, LightsTakeTheirKindColourFunctionAndParent) {
    Owned<Light> lights = Lights(R"({"lights": [
        {"type": "POINT_LIGHT", "position": [0, 2, 0], "radius": 5, "intensity": 1, "color": [255, 128, 0]},
        {"type": "SPOT_LIGHT", "id": 4, "parentID": 9, "position": [0, 0, 0], "direction": [0, 1, 0], "radius": 3,
         "innerCutoff": 0.2, "outerCutoff": 0.3, "intensity": 2.5, "color": [0, 0, 255, 7], "spinSpeed": 0.5,
         "intensityFunc": "FLICKER", "intensityFuncSpeed": 3},
        {"type": "AMBIENT_LIGHT", "intensity": 0.25, "color": [255, 255, 255], "intensityFunc": "PULSE_SLOW",
         "intensityFuncSpeed": 0.5},
        {"type": "DIRECTIONAL_LIGHT", "direction": [1, 0, 0], "intensity": 1, "color": [0, 255, 0],
         "intensityFunc": "WOBBLE", "intensityFuncSpeed": 1}]})");
    ASSERT_EQ(lights.size(), 4u);

    auto* point = dynamic_cast<PointLight*>(lights[0]);
    ASSERT_NE(point, nullptr);
    // The file gives this light no id, so one is chosen for it, and it must not be negative.
    EXPECT_GE(point->id, 0);
    EXPECT_EQ(point->position, glm::vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(point->radius, 5.0f);
    // File colours run from 0 to 255 and are stored as 0 to 1, so 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(point->color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(point->color.a, 1.0f);
    EXPECT_EQ(point->intensityFunc, nullptr);

    auto* spot = dynamic_cast<SpotLight*>(lights[1]);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->id, 4);
    EXPECT_EQ(spot->parentId, 9);
    // The reader records the parent's id but links nothing.
    EXPECT_EQ(spot->linkedLight, nullptr);
    EXPECT_FLOAT_EQ(spot->intensity, 2.5f);
    // The file's colour has a fourth number, 7, which is ignored: alpha stays 1.
    EXPECT_FLOAT_EQ(spot->color.a, 1.0f);
    EXPECT_TRUE(spot->spinning);
    // The direction (0, 1, 0) lies a quarter turn from the x axis, atan2(1, 0) = pi / 2, and the
    // spin has to start from there.
    EXPECT_FLOAT_EQ(spot->spinStartAngle, static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(spot->innerCutoff, 0.2f);
    ASSERT_NE(dynamic_cast<LightIntensityFunc_Flicker*>(spot->intensityFunc), nullptr);
    EXPECT_FLOAT_EQ(spot->intensityFunc->speed, 3.0f);
    EXPECT_FLOAT_EQ(spot->intensityFunc->value, 1.0f);
    EXPECT_EQ(spot->intensityFuncName, "FLICKER");

    EXPECT_EQ(lights[2]->lightType, EnumDefinitions::AMBIENT_LIGHT);
    EXPECT_NE(dynamic_cast<LightIntensityFunc_PulseSlow*>(lights[2]->intensityFunc), nullptr);
    // "WOBBLE" names no known function. The light is kept without one, and the unknown name is not
    // stored either.
    EXPECT_EQ(lights[3]->intensityFunc, nullptr);
    EXPECT_EQ(lights[3]->intensityFuncName, "");
}

struct DamagedElement {
    const char* json;  // one element of the array
    // A piece of the expected log line; the part naming the element's index is checked separately.
    const char* logged;
};

// A damaged element is skipped with a line naming where and why; the
// elements around it still load.
TEST_F(SceneReadersTest, DamagedLightsAndEmittersAreSkippedAndTheRestLoads) {
    // Each row spoils or leaves out one thing in an otherwise complete element, so the logged
    // reason can only come from that. The 1e300 is valid JSON and a valid double, but too large
    // for a float.
    const DamagedElement lights[] = {
        {R"({"type": "POINT_LIHGT", "position": [0, 0, 0], "radius": 1, "intensity": 1, "color": [1, 1, 1]})",
         R"("type" is "POINT_LIHGT", which is no kind of light)"},
        // Another enum's value name numbered like a light kind.
        {R"({"type": "DIALOGBOX_OPEN", "direction": [0, 1, 0], "intensity": 1, "color": [1, 1, 1]})",
         R"("type" is "DIALOGBOX_OPEN")"},
        {R"({"type": 2, "intensity": 1, "color": [1, 1, 1]})", R"("type" is not a string)"},
        {R"({"intensity": 1, "color": [1, 1, 1]})", R"("type" is missing)"},
        {R"({"type": "AMBIENT_LIGHT", "color": [1, 1, 1]})", R"("intensity" is missing)"},
        {R"({"type": "AMBIENT_LIGHT", "intensity": 1, "color": [1, 1]})", R"("color" is not three usable numbers; the element is skipped)"},
        {R"({"type": "POINT_LIGHT", "intensity": 1, "color": [1, 1, 1], "radius": 2})", R"("position" is missing)"},
        {R"({"type": "POINT_LIGHT", "intensity": 1, "color": [1, 1, 1], "position": [0, 0, 0]})",
         R"("radius" is missing)"},
        {R"({"type": "SPOT_LIGHT", "intensity": 1, "color": [1, 1, 1], "position": [0, 0, 0], "radius": 1,
             "direction": [0, 1e300, 0], "innerCutoff": 0.1, "outerCutoff": 0.2})",
         R"("direction" is not three usable numbers; the element is skipped)"},
        {R"({"type": "SPOT_LIGHT", "intensity": 1, "color": [1, 1, 1], "position": [0, 0, 0], "radius": 1,
             "direction": [0, 1, 0], "innerCutoff": 0.1})",
         R"("outerCutoff" is missing)"},
        {R"({"type": "DIRECTIONAL_LIGHT", "intensity": 1, "color": [1, 1, 1]})", R"("direction" is missing)"},
        {"7", "the element is not an object"},
    };
    const char* goodLight = R"({"type": "AMBIENT_LIGHT", "intensity": 1, "color": [1, 2, 3]})";
    for (const DamagedElement& c : lights) {
        SCOPED_TRACE(c.json);
        // A fresh capture for each row, so a message logged for an earlier row cannot satisfy this
        // one.
        LogCapture local;
        // The damaged element sits between two good ones, at index 1. Two survivors show that
        // reading goes on past it.
        Owned<Light> loaded = Lights(std::string(R"({"lights": [)") + goodLight + "," + c.json + "," + goodLight + "]}");
        EXPECT_EQ(loaded.size(), 2u);
        EXPECT_TRUE(local.Contains("In lights[1], ")) << local.Text();
        EXPECT_TRUE(local.Contains(c.logged)) << local.Text();
    }

    // Damaged optional keys keep the light with its defaults.
    LogCapture local;
    // Unlike the required keys above, a bad optional key is logged and dropped while the light
    // stays. An intensity function counts as bad when its speed is missing.
    Owned<Light> kept = Lights(R"({"lights": [{"type": "AMBIENT_LIGHT", "intensity": 1, "color": [1, 1, 1],
        "id": "seven", "parentID": 2.5, "intensityFunc": "FLICKER"}]})");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->parentId, -1);
    EXPECT_EQ(kept[0]->intensityFunc, nullptr);
    for (const char* line : {R"(In lights[0], "id" is not a 32-bit integer; it is not used.)", R"("parentID" is not a 32-bit integer)",
                             R"("intensityFunc" has no "intensityFuncSpeed")"})
        EXPECT_TRUE(local.Contains(line)) << line << "\n" << local.Text();

    // Both "name" and "position" are required of an emitter, and each is tried missing and with
    // the wrong type. The last row is a JSON null in place of the object.
    const DamagedElement emitters[] = {
        {R"({"position": [0, 0, 0]})", R"("name" is missing)"},
        {R"({"name": "dust"})", R"("position" is missing)"},
        {R"({"name": "dust", "position": [0, "up", 0]})", R"("position" is not three usable numbers; the element is skipped)"},
        {R"({"name": ["dust"], "position": [0, 0, 0]})", R"("name" is not a string; the element is skipped)"},
        {"null", "the element is not an object"},
    };
    const char* goodEmitter = R"({"name": "dust", "position": [0, 0, 0]})";
    // Same arrangement as for the lights: good, damaged, good, with a log of its own for each row.
    for (const DamagedElement& c : emitters) {
        SCOPED_TRACE(c.json);
        LogCapture emitterLog;
        Owned<ParticleEmitter> loaded =
            Emitters(std::string(R"({"emitters": [)") + goodEmitter + "," + c.json + "," + goodEmitter + "]}");
        EXPECT_EQ(loaded.size(), 2u);
        EXPECT_TRUE(emitterLog.Contains("In emitters[1], ")) << emitterLog.Text();
        EXPECT_TRUE(emitterLog.Contains(c.logged)) << emitterLog.Text();
    }
}

}  // namespace
