// The scene files under res/json: every object's tag is a name of the enum
// table and every resource it names is in the manifest, so a typo in a
// level cannot ship as a silent plain entity or a missing model.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/JsonFile.h"

namespace {

// Walks the JSON files below res/json and looks up each object's type tag in the enum table and
// its resource names in the manifest. ManifestNames gathers one group of the manifest into a set,
// passing over entries without a string name. A missing group gives an empty set, so every
// reference into it then fails. The table must be registered and the manifest parsed before the
// walk starts.
std::set<std::string> ManifestNames(const rapidjson::Document& manifest, const char* group) {
    std::set<std::string> names;
    if (manifest.HasMember(group) && manifest[group].IsArray())
        for (const auto& entry : manifest[group].GetArray())
            if (entry.IsObject() && entry.HasMember("name") && entry["name"].IsString())
                names.insert(entry["name"].GetString());
    return names;
}

TEST(ShippedScenes, TagsAreKnownAndResourcesListed) {
    EnumDefinitions::Register();
    rapidjson::Document manifest;
    // The path is relative, so the test has to run from the folder that holds res.
    ASSERT_TRUE(ParseJsonFile("res/manifest.json", manifest));
    const std::set<std::string> models = ManifestNames(manifest, "models");
    const std::set<std::string> textures = ManifestNames(manifest, "textures");
    const std::set<std::string> cubemaps = ManifestNames(manifest, "cubemaps");
    // Holds references to the sets above, which must outlive it. Several keys share a set: normal
    // and gloss are both looked up among the textures.
    const struct {
        const char* key;
        const std::set<std::string>& names;
    } resourceKeys[] = {{"model", models},      {"texture", textures},        {"specular", textures},
                        {"normal", textures},   {"displaceTexture", textures}, {"gloss", textures},
                        {"envMap", cubemaps},   {"ambientCubeMap", cubemaps}};

    int objectsSeen = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator("res/json")) {
        if (file.path().extension() != ".json") continue;
        const std::string path = file.path().string();
        SCOPED_TRACE(path);
        rapidjson::Document doc;
        ASSERT_TRUE(ParseJsonFile(path, doc));
        // Files without objects only have to parse.
        if (!doc.IsObject() || !doc.HasMember("objects")) continue;
        ASSERT_TRUE(doc["objects"].IsArray());
        for (const auto& object : doc["objects"].GetArray()) {
            ASSERT_TRUE(object.IsObject() && object.HasMember("name") && object["name"].IsString());
            const std::string tag = object["name"].GetString();
            EXPECT_TRUE(EnumDefinitions::NameTable().count(tag)) << "unknown type tag " << tag;
            for (const auto& resource : resourceKeys) {
                // An absent key or a value that is not a string is passed over, not reported.
                if (!object.HasMember(resource.key) || !object[resource.key].IsString()) continue;
                EXPECT_TRUE(resource.names.count(object[resource.key].GetString()))
                    << tag << " " << resource.key << " " << object[resource.key].GetString();
            }
            ++objectsSeen;
        }
    }
    // Guards against a walk that found no objects and so checked nothing.
    EXPECT_GT(objectsSeen, 0);
}

}  // namespace
