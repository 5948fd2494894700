// Emitter files without a window: every key and its default, the curve and
// ease names, the cache by name and what broken files do.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "app/JsonFile.h"
#include "scene/PathNodes.h"
#include "scene/EmitterDefinition.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleTestSupport.h"
#include "support/HostileNames.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Turns JSON text into an EmitterDefinition, which the tests compare field by field, and follows
// the same data from file to cache to live emitter. The parsing tests need no file of their own:
// they pass text to ParseDefinition and read the result and the captured log. The fixture tests
// write emitter files, construct a ParticleEmitter by name and check the values copied into it.
// Bad input is expected to end in defaults and a log line, never in a failure to construct. The
// last test runs the shipped files through the same parser.
EmitterDefinition Parse(const std::string& text) {
    rapidjson::Document doc;
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ParseJsonText(text, doc, "test"));
    // The path names no file that is read here; it is the name that complaints in the log must
    // carry.
    return ParticleEmitter::ParseDefinition(doc, "res/json/emitters/test.json");
}

// The label tells the vectors apart in a failure, as the reported line is the same for all
// callers.
void ExpectVec(const glm::vec3& v, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

void ExpectColor(const Color& c, float r, float g, float b, float a, const char* what) {
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

// The single list of defaults, shared by the tests for an empty object and for a missing one.
// Scales start at zero while drag starts at 1 on each axis, so a definition without scale keys has
// zero scale at both start and end.
void ExpectDefaults(const EmitterDefinition& d) {
    EXPECT_FLOAT_EQ(d.lifetime, 1.0f);
    EXPECT_FLOAT_EQ(d.lifetimeRange, 0.0f);
    for (const glm::vec3* v : {&d.offset, &d.range, &d.angles, &d.angleRange, &d.startScale, &d.startScaleRange,
                               &d.endScale, &d.endScaleRange, &d.startVelocity, &d.startVelocityRange,
                               &d.startAngularVelocity, &d.startAngularVelocityRange, &d.gravity})
        ExpectVec(*v, 0, 0, 0, "zero vector");
    ExpectVec(d.drag, 1, 1, 1, "drag");
    EXPECT_FLOAT_EQ(d.angularDrag, 1.0f);
    ExpectColor(d.startColor, 1, 1, 1, 1, "startColor");
    ExpectColor(d.endColor, 1, 1, 1, 1, "endColor");
    ExpectColor(d.startColorRange, 0, 0, 0, 0, "startColorRange");
    ExpectColor(d.endColorRange, 0, 0, 0, 0, "endColorRange");
    // Alpha is 0 only while the key is absent; a given specularValue gets alpha 1.
    ExpectColor(d.specularValue, 0, 0, 0, 0, "specularValue");
    EXPECT_FLOAT_EQ(d.chanceOfParticle, 1.0f);
    EXPECT_FLOAT_EQ(d.frequency, 1.0f);
    EXPECT_EQ(d.burstCount, 1);
    EXPECT_FLOAT_EQ(d.specularIntensity, 1.0f);
    EXPECT_FLOAT_EQ(d.envStrength, 0.0f);
    EXPECT_EQ(d.blend, 0);
    EXPECT_FALSE(d.unlit || d.rotateOnVelocity || d.billboard || d.parentTransform);
    EXPECT_TRUE(d.fog);
    for (const std::string* s : {&d.scaleTween, &d.scaleEase, &d.colorTween, &d.colorEase, &d.model,
                                 &d.diffuseTexture, &d.normalTexture, &d.specularTexture, &d.envMap})
        EXPECT_TRUE(s->empty()) << *s;
}

TEST(EmitterDefinitionTest, AnEmptyPropertiesObjectGivesEveryDefault) {
    LogCapture log;
    // An empty properties object is valid input: absent keys take their defaults without a log
    // line, unlike an absent object, which is logged.
    ExpectDefaults(Parse(ReadWholeFile(EmitterFiles::FixturePath("emitters/empty_properties.json"))));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST(EmitterDefinitionTest, EveryKeyIsRead) {
    LogCapture log;
    // Each key has a value that differs from its default, so a key that is never read shows up as
    // a failed check below.
    const EmitterDefinition d = Parse(R"({"properties": {
        "lifetime": 2, "lifetimeRange": 0.5, "offset": [1, 2, 3], "range": [4, 5, 6], "angles": [0.1, 0.2, 0.3],
        "angleRange": [0.4, 0.5, 0.6], "startScale": [1, 1, 2], "startScaleRange": [0.1, 0.1, 0.2],
        "endScale": [3, 3, 4], "endScaleRange": [0.3, 0.3, 0.4], "scaleTween": "Sine", "scaleEase": "easeOut",
        "colorTween": "Back", "colorEase": "easeIn", "startVelocity": [0, 1, 0, 99], "startVelocityRange": [1, 0, 1],
        "startAngularVelocity": [0, 0, 3], "startAngularVelocityRange": [0, 0, 1], "gravity": [0, -9.5, 0],
        "drag": [0.5, 0.6, 0.7], "angularDrag": 0.25, "startColor": [1, 0.5, 0.25, 0.75],
        "startColorRange": [0.1, 0.2, 0.3, 0.4], "endColor": [0, 0.1, 0.2, 0], "endColorRange": [0.5, 0.5, 0.5, 0.5],
        "chanceOfParticle": 0.5, "frequency": 0.1, "model": "centeredCube", "diffuseTexture": "d",
        "normalTexture": "n", "specularTexture": "s", "envMap": "e", "specularValue": [0.5, 0.5, 0.5],
        "specularIntensity": 4, "envStrength": 0.3, "unlit": true, "blend": 2, "burstCount": 12,
        "rotateOnVelocity": true, "billboard": true, "parentTransform": true, "fog": false}})");
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    EXPECT_FLOAT_EQ(d.lifetime, 2.0f);
    EXPECT_FLOAT_EQ(d.lifetimeRange, 0.5f);
    ExpectVec(d.offset, 1, 2, 3, "offset");
    ExpectVec(d.range, 4, 5, 6, "range");
    ExpectVec(d.angles, 0.1f, 0.2f, 0.3f, "angles");
    ExpectVec(d.angleRange, 0.4f, 0.5f, 0.6f, "angleRange");
    ExpectVec(d.startScale, 1, 1, 2, "startScale");
    ExpectVec(d.startScaleRange, 0.1f, 0.1f, 0.2f, "startScaleRange");
    ExpectVec(d.endScale, 3, 3, 4, "endScale");
    ExpectVec(d.endScaleRange, 0.3f, 0.3f, 0.4f, "endScaleRange");
    EXPECT_EQ(d.scaleTween, "Sine");
    EXPECT_EQ(d.scaleEase, "easeOut");
    EXPECT_EQ(d.colorTween, "Back");
    EXPECT_EQ(d.colorEase, "easeIn");
    // Extra numbers are dropped without a complaint, as the empty log above shows, whereas an
    // array that is too short is refused.
    ExpectVec(d.startVelocity, 0, 1, 0, "startVelocity (a fourth number is ignored)");
    ExpectVec(d.startVelocityRange, 1, 0, 1, "startVelocityRange");
    ExpectVec(d.startAngularVelocity, 0, 0, 3, "startAngularVelocity");
    ExpectVec(d.startAngularVelocityRange, 0, 0, 1, "startAngularVelocityRange");
    ExpectVec(d.gravity, 0, -9.5f, 0, "gravity");
    ExpectVec(d.drag, 0.5f, 0.6f, 0.7f, "drag");
    EXPECT_FLOAT_EQ(d.angularDrag, 0.25f);
    ExpectColor(d.startColor, 1, 0.5f, 0.25f, 0.75f, "startColor");
    ExpectColor(d.startColorRange, 0.1f, 0.2f, 0.3f, 0.4f, "startColorRange");
    ExpectColor(d.endColor, 0, 0.1f, 0.2f, 0, "endColor");
    ExpectColor(d.endColorRange, 0.5f, 0.5f, 0.5f, 0.5f, "endColorRange");
    EXPECT_FLOAT_EQ(d.chanceOfParticle, 0.5f);
    EXPECT_FLOAT_EQ(d.frequency, 0.1f);
    EXPECT_EQ(d.model, "centeredCube");
    EXPECT_EQ(d.diffuseTexture, "d");
    EXPECT_EQ(d.normalTexture, "n");
    EXPECT_EQ(d.specularTexture, "s");
    EXPECT_EQ(d.envMap, "e");
    // Three numbers are enough here. For startColor, which has an alpha of its own, three numbers
    // count as too short.
    ExpectColor(d.specularValue, 0.5f, 0.5f, 0.5f, 1.0f, "specularValue: present means alpha 1");
    EXPECT_FLOAT_EQ(d.specularIntensity, 4.0f);
    EXPECT_FLOAT_EQ(d.envStrength, 0.3f);
    EXPECT_TRUE(d.unlit);
    EXPECT_EQ(d.blend, 2);
    EXPECT_EQ(d.burstCount, 12);
    EXPECT_TRUE(d.rotateOnVelocity && d.billboard && d.parentTransform);
    EXPECT_FALSE(d.fog);
}

TEST(EmitterDefinitionTest, CurveAndEaseNamesAreExactAndCaseSensitive) {
    const char* curves[] = {"Sine", "Quint", "Quart", "Quad", "Expo", "Elastic", "Cubic", "Circ", "Bounce", "Back"};
    // The array order is the numbering, starting at 1: Sine is 1, Quad is 4 and Back is 10. That
    // leaves 0 for no curve.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(EmitterDefinition::CurveIndex(curves[i]), i + 1) << curves[i];
    // Nothing is trimmed or case-folded, so a trailing space alone turns a known name into 0.
    for (const char* other : {"", "sine", "Linear", "Sine ", "BACK"}) EXPECT_EQ(EmitterDefinition::CurveIndex(other), 0) << other;
    EXPECT_EQ(EmitterDefinition::EaseMode("easeIn"), 0);
    EXPECT_EQ(EmitterDefinition::EaseMode("easeOut"), 1);
    // Mode 2 is the fallback: easeInOut, an empty name and a misspelt one all end there.
    for (const char* other : {"", "easeInOut", "EaseIn", "easeout"}) EXPECT_EQ(EmitterDefinition::EaseMode(other), 2) << other;
}

// Each broken key is named in the log with its file, keeps its default, and
// leaves the good keys around it read.
TEST(EmitterDefinitionTest, KeysOfTheWrongTypeOrShapeKeepTheirDefaultsAndAreLogged) {
    // The value is raw JSON, which is why strings carry their own quotes. Besides wrong types and
    // short arrays, some numbers are well formed but do not fit: 1e300 and 1e39 exceed a float's
    // maximum of about 3.4e38, 3000000000 exceeds the int maximum of 2147483647, and 2.5 is no
    // integer.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"lifetime", "\"2\""},         {"lifetime", "1e300"},        {"offset", "[1, 2]"},
        {"range", "5"},                {"drag", "[1, \"a\", 1]"},    {"startColor", "[1, 0, 0]"},
        {"endColorRange", "{}"},       {"specularValue", "[1, 1]"},  {"burstCount", "2.5"},
        {"burstCount", "3000000000"},  {"blend", "\"1\""},           {"unlit", "1"},
        {"billboard", "\"true\""},     {"model", "5"},               {"scaleTween", "null"},
        {"frequency", "-1e39"},        {"gravity", "[0, 1e39, 0]"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for an earlier key cannot satisfy this
        // one.
        LogCapture log;
        // The broken key sits between two good ones. For range the text is {"properties":
        // {"lifetimeRange": 3, "range": 5, "fog": false}}, so both earlier and later keys are seen
        // to survive.
        const EmitterDefinition d =
            Parse(std::string(R"({"properties": {"lifetimeRange": 3, ")") + c.key + "\": " + c.value + R"(, "fog": false}})");
        // The field to compare differs with the key, so the loop checks only lifetime's default;
        // three more are checked after it.
        if (std::string(c.key) == "lifetime") {
            EXPECT_FLOAT_EQ(d.lifetime, 1.0f) << c.value;
        }
        EXPECT_FLOAT_EQ(d.lifetimeRange, 3.0f) << c.key;
        EXPECT_FALSE(d.fog) << c.key << ": a later good key is still read";
        EXPECT_TRUE(log.Contains("res/json/emitters/test.json")) << c.key << " " << c.value << ": " << log.Text();
        // The quotes matter: without them a complaint about "lifetimeRange" would also count as
        // one about lifetime.
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << c.key << ": " << log.Text();
    }
    // A refused value leaves no trace: the offset does not become 1, 2, 0, and a burst count of
    // 2.5 is not cut down to 2.
    const EmitterDefinition d = Parse(R"({"properties": {"offset": [1, 2], "startColor": [0, 0, 0], "burstCount": 2.5}})");
    ExpectVec(d.offset, 0, 0, 0, "short offset");
    ExpectColor(d.startColor, 1, 1, 1, 1, "short colour");
    EXPECT_EQ(d.burstCount, 1);
}

TEST(EmitterDefinitionTest, ADocumentWithoutAPropertiesObjectGivesTheDefaults) {
    // Covers roots that are not objects as well as a properties member of the wrong type.
    // RapidJSON asserts when a member is looked up on a value that is not an object, so the root's
    // type has to be checked before the lookup.
    for (const char* text : {"[]", "{}", R"({"properties": []})", R"({"properties": 1})", "\"text\""}) {
        LogCapture log;
        ExpectDefaults(Parse(text));
        EXPECT_TRUE(log.Contains("\"properties\"")) << text << ": " << log.Text();
    }
}

// Emitters are locals of the test bodies, so they are gone before these members are destroyed. gl
// is declared first and therefore goes last.
class EmitterFileTest : public ::testing::Test {
protected:
    RecordingGL gl;  // nothing here draws; the resource manager is asked for models
    EmitterFiles files;
    LogCapture log;
};

// A file that cannot be read leaves a usable emitter with the defaults,
// logged with the path.
TEST_F(EmitterFileTest, MissingEmptyTruncatedOrNonJsonFilesGiveTheDefaultDefinition) {
    files.Emitter("fileEmpty", "");
    files.Emitter("fileTruncated", R"({"properties": {"lifetime": 5,)");
    files.Emitter("fileNotJson", "lifetime = 5");
    // The brackets balance, so only the depth is unusual: a parser that calls itself once per
    // level would go 100000 calls deep and could exhaust the stack.
    files.Emitter("fileDeep", std::string(100000, '[') + std::string(100000, ']'));
    // fileMissing is the one name that was never written.
    for (const char* name : {"fileMissing", "fileEmpty", "fileTruncated", "fileNotJson", "fileDeep"}) {
        ParticleEmitter emitter(name);
        EXPECT_FLOAT_EQ(emitter.lifetime, 1.0f) << name;
        // The interval comes from the definition's frequency and the chance from chanceOfParticle,
        // so these checks show that the defaults were applied to the emitter and not merely
        // parsed.
        EXPECT_FLOAT_EQ(emitter.interval, 1.0f) << name;
        EXPECT_FLOAT_EQ(emitter.chance, 1.0f) << name;
        EXPECT_EQ(emitter.scaleCurve, 0) << name;
        // The log collects across the loop, but the path contains the emitter's name, so each
        // check finds only its own complaint.
        EXPECT_TRUE(log.Contains(std::string("res/json/emitters/") + name + ".json")) << name << ": " << log.Text();
    }
}

TEST_F(EmitterFileTest, ApplyingMapsNamesAndCopiesTheValues) {
    files.Emitter("applied", R"({"properties": {"frequency": 0.1, "chanceOfParticle": 0.5, "burstCount": 7,
        "scaleTween": "Quad", "scaleEase": "easeIn", "colorEase": "easeInOut", "angles": [0, 1, 0], "fog": false,
        "specularValue": [0.5, 0.5, 0.5], "blend": 2, "unlit": true}})");
    ParticleEmitter emitter("applied");
    // Despite its key, frequency is used as the interval itself and not inverted: 0.1 stays 0.1
    // and does not become 10.
    EXPECT_FLOAT_EQ(emitter.interval, 0.1f);
    EXPECT_FLOAT_EQ(emitter.chance, 0.5f);
    EXPECT_EQ(emitter.burstCount, 7);
    // Quad is the fourth curve name, hence 4.
    EXPECT_EQ(emitter.scaleCurve, 4);
    EXPECT_EQ(emitter.scaleMode, 0);
    // No colorTween was given, so the curve is 0 even though an ease was named; the ease is still
    // mapped, to 2.
    EXPECT_EQ(emitter.colorCurve, 0);
    EXPECT_EQ(emitter.colorMode, 2);
    // The angles go into the emitter's rotation unconverted: 1 in the file is 1 here.
    EXPECT_FLOAT_EQ(emitter.rotation.y, 1.0f);
    EXPECT_FALSE(emitter.fogEnabled);
    EXPECT_FALSE(emitter.visible) << "only the particles show";
    ExpectColor(emitter.particleMaterial.specularValue, 0.5f, 0.5f, 0.5f, 1.0f, "particle specular");
    EXPECT_EQ(emitter.particleMaterial.blendMode, 2);
    EXPECT_TRUE(emitter.particleMaterial.unlit);
}

// A name from a scene file reads only a file of the emitters' folder: any
// other is logged and gives the defaults, whatever lies where it would
// lead. An empty name means no definition at all.
TEST_F(EmitterFileTest, NamesThatAreNotPlainReadNoFile) {
    for (const HostileName& hostile : HostileNames()) {
        SCOPED_TRACE(Printable(hostile.name));
        // Puts a readable definition where simply joining folder, name and extension would lead.
        // Its lifetime of 7 differs from the default of 1, so reading it would show.
        PlantWhereUncheckedReads("res/json/emitters/", hostile.name, ".json", R"({"properties": {"lifetime": 7}})");
        // The log is shared by all names, so the search below starts where this name's lines
        // begin.
        const size_t before = log.Text().size();
        ParticleEmitter emitter(hostile.name);
        EXPECT_NE(emitter.lifetime, 7.0f);
        // Compares two booleans: the message must appear for a name with characters in it and must
        // not appear for the empty one.
        EXPECT_EQ(log.Text().find("is not a plain name; the default definition is used.", before) != std::string::npos,
                  !hostile.name.empty())
            << log.Text();
    }
}

// One read per name; a reload refreshes the cache for emitters made later
// and for the one that reloaded, while the others keep what they have.
TEST_F(EmitterFileTest, TheCacheReadsAFileOnceAndAReloadRefreshesIt) {
    files.Emitter("cached", R"({"properties": {"lifetime": 2}})");
    ParticleEmitter first("cached");
    // Rewritten while the first definition is cached, so a lifetime of 2 in the second emitter can
    // only come from the cache.
    files.Emitter("cached", R"({"properties": {"lifetime": 5}})");
    ParticleEmitter second("cached");
    EXPECT_FLOAT_EQ(second.lifetime, 2.0f) << "the file was read once";

    // The flag forces a new read, which replaces the cache entry as well as this emitter's values.
    second.LoadDefinition(true, "cached");
    EXPECT_FLOAT_EQ(second.lifetime, 5.0f);
    // Emitters hold copied values, so replacing the cache entry does not reach the ones already
    // made.
    EXPECT_FLOAT_EQ(first.lifetime, 2.0f) << "an existing emitter keeps its definition";
    ParticleEmitter third("cached");
    EXPECT_FLOAT_EQ(third.lifetime, 5.0f);
    EXPECT_FLOAT_EQ(EmitterDefinition::Cache().at("cached").lifetime, 5.0f);

    // A file broken while being edited does not wipe out the emitter.
    files.Emitter("cached", R"({"properties": {"lifetime": )");
    // A failed reload differs from a failed first load: the emitter keeps its 5 and does not fall
    // back to the default of 1.
    third.LoadDefinition(true, "cached");
    EXPECT_FLOAT_EQ(third.lifetime, 5.0f);
    EXPECT_TRUE(log.Contains("keeps its definition")) << log.Text();
}

// The shipped files: each parses without a complaint, emits at an interval
// above 0, names only known curves and a model of the manifest; each path
// has at least two nodes and no segment without length.
TEST(EmitterContentTest, ShippedEmitterAndPathFilesAreSound) {
    // The relative res/ paths below resolve against the source tree, wherever the test is started.
    ScopedWorkingDirectory cwd(HARROWTONE_SOURCE_DIR);
    rapidjson::Document manifest;
    ASSERT_TRUE(ParseJsonFile("res/manifest.json", manifest));
    std::set<std::string> models;
    for (const auto& entry : manifest["models"].GetArray()) models.insert(entry["name"].GetString());

    std::set<std::string> emitters;
    // Does not descend into subfolders, so the path files are not mistaken for emitters; the
    // extension check passes over the paths folder itself.
    for (const auto& entry : std::filesystem::directory_iterator("res/json/emitters")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = "res/json/emitters/" + entry.path().filename().string();
        emitters.insert(entry.path().stem().string());
        // One capture per file, so a complaint is pinned to the file that caused it.
        LogCapture log;
        rapidjson::Document doc;
        ASSERT_TRUE(ParseJsonFile(path, doc)) << path;
        const EmitterDefinition d = ParticleEmitter::ParseDefinition(doc, path);
        EXPECT_TRUE(log.Text().empty()) << path << ": " << log.Text();
        EXPECT_GT(d.frequency, 0.0f) << path;
        EXPECT_EQ(models.count(d.model), 1u) << path << " names " << d.model;
        for (const std::string* curve : {&d.scaleTween, &d.colorTween}) {
            // CurveIndex gives 0 for an empty name as well as for an unknown one. An empty name is
            // allowed, so only names that are present are checked.
            if (!curve->empty()) {
                EXPECT_NE(EmitterDefinition::CurveIndex(*curve), 0) << path << " " << *curve;
            }
        }
    }
    for (const char* name : {"dust", "logo", "sparkBurst"}) EXPECT_EQ(emitters.count(name), 1u) << name;

    int paths = 0;
    for (const auto& entry : std::filesystem::directory_iterator("res/json/emitters/paths")) {
        rapidjson::Document doc;
        ASSERT_TRUE(ParseJsonFile(entry.path().string(), doc));
        // There is no extension filter here: each entry of this folder has to parse as JSON and
        // yield nodes.
        const std::vector<glm::vec3> nodes = LoadPathNodes(doc);
        EXPECT_GE(nodes.size(), 2u) << entry.path();
        // The node count check above does not stop the test, so the loop must cope with an empty
        // list. Writing i + 1 < size() does; size() - 1 would wrap to a huge number. Three nodes
        // give two comparisons, 0 with 1 and 1 with 2.
        for (size_t i = 0; i + 1 < nodes.size(); ++i) EXPECT_GT(glm::distance(nodes[i], nodes[i + 1]), 0.0f) << entry.path();
        ++paths;
    }
    EXPECT_TRUE(std::filesystem::exists("res/json/emitters/paths/stream_drift.json"));
    // Without the count, an empty folder would pass with nothing checked.
    EXPECT_GE(paths, 1);
}

}  // namespace
