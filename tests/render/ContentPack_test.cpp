/*
 * Reads the manifest and the sections as plain JSON and holds them against what the game's own
 * loaders make of the same files. The tests go from names to single files to whole sections, then
 * open the fonts and rerun the content generators. The fixture parses both documents before each
 * test and captures the log, which several tests search for complaints. Relative paths count from
 * the repository root, which the fixture makes the working directory.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/JsonFile.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The shipped content: every manifest entry must name a readable file and
// every section item a manifest entry, so no change can ship a name without
// its file. Reads the repository's res/ without a GL context.
namespace {

// One file to check. For a cube map given as separate faces the name gets a space and the face
// appended, and the cube map check relies on that space.
struct Entry {
    std::string group, name, path;
};

class ContentPackTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can index
    // sections["sections"] without checking it again. Manifest groups are not checked here, which
    // is why their readers ask HasMember first.
    void SetUp() override {
        ASSERT_TRUE(ParseJsonFile("res/manifest.json", manifest));
        ASSERT_TRUE(ParseJsonFile("res/sections.json", sections));
        ASSERT_TRUE(manifest.IsObject());
        ASSERT_TRUE(sections.IsObject() && sections.HasMember("sections") && sections["sections"].IsArray());
    }
    // Entries of one manifest group; cube maps of faces give one entry per face.
    std::vector<Entry> Entries(const char* group) const {
        std::vector<Entry> out;
        if (!manifest.HasMember(group)) return out;
        for (const auto& e : manifest[group].GetArray()) {
            if (e.HasMember("path")) {
                out.push_back({group, e["name"].GetString(), e["path"].GetString()});
                continue;
            }
            // An entry without a path must carry all six keys, as RapidJSON's operator[] expects
            // the member to exist. An entry named sky would give "sky front", "sky back" and so
            // on.
            for (const char* face : {"front", "back", "top", "bottom", "left", "right"})
                out.push_back({group, std::string(e["name"].GetString()) + " " + face, e[face].GetString()});
        }
        return out;
    }
    // The three groups share one set, so finding a name here proves that it exists but not of
    // which kind it is. EverySectionLoadsCompletely asks for each item by kind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const char* group : {"textures", "models", "cubemaps"})
            if (manifest.HasMember(group))
                for (const auto& e : manifest[group].GetArray()) names.insert(e["name"].GetString());
        return names;
    }

    // Constructed with the fixture and so before SetUp, which already opens res/ by relative path.
    ScopedWorkingDirectory cwd{HARROWTONE_SOURCE_DIR};
    rapidjson::Document manifest, sections;
    LogCapture logCapture;
};

TEST_F(ContentPackTest, TheFilesAreWellFormedAndHoldEveryNameTheGameAsksFor) {
    ResourceManager manager;
    manager.ReadManifest("res/manifest.json");
    manager.ReadSections("res/sections.json");
    EXPECT_EQ(logCapture.Text(), "") << "the manager found fault with the shipped files";

    const std::set<std::string> names = Names();
    for (const char* name : {"warp_displace", "outline_mask", "displace", "noisePattern", "scanline", "unifiedCube",
                             "lightCube", "centeredCube", "pathArrow", "pathCube", "fpsTest", "plateau_walls_outer"})
        EXPECT_TRUE(names.count(name)) << name << " is not in the manifest";

    std::set<std::string> sectionNames;
    for (const auto& s : sections["sections"].GetArray()) {
        const std::string section = s["name"].GetString();
        sectionNames.insert(section);
        EXPECT_EQ(section, ResourceManager::UpperCase(section)) << "a section spelled so can never be loaded";
        for (const char* list : {"textureItems", "modelItems", "cubemapItems"}) {
            if (!s.HasMember(list)) continue;
            for (const auto& item : s[list].GetArray())
                EXPECT_TRUE(names.count(item.GetString())) << section << " lists " << item.GetString()
                                                           << ", which the manifest lacks";
        }
    }
    // The sections start-up and the first states load.
    for (const char* section : {"global", "hexFactory", "spiralFactory", "firstPerson"})
        EXPECT_TRUE(sectionNames.count(ResourceManager::UpperCase(section))) << section;
}

TEST_F(ContentPackTest, EveryFileTheManifestNamesIsReadable) {
    for (const Entry& e : Entries("textures")) {
        Texture2D texture;
        EXPECT_TRUE(texture.LoadFromFile(e.path, false)) << e.name << ": " << e.path;
        EXPECT_GT(texture.width * texture.height, 0) << e.name;
    }
    for (const Entry& e : Entries("cubemaps")) {
        TextureCubemap cubemap;
        ASSERT_TRUE(cubemap.LoadFromFile(e.path, false)) << e.name << ": " << e.path;
        // No space means a single image holding all six faces as a cross of 4 x 3 square cells.
        // 1024 x 768 passes, since 768 * 4 = 1024 * 3 and the cell is 256 wide. Names in the
        // manifest must be free of spaces for this check to apply.
        if (e.name.find(' ') == std::string::npos) {
            EXPECT_TRUE(cubemap.width > 0 && cubemap.width % 4 == 0 && cubemap.height * 4 == cubemap.width * 3)
                << e.name << " is " << cubemap.width << " x " << cubemap.height << ", not a 4 x 3 cross";
        }
    }
    for (const Entry& e : Entries("models")) {
        ModelData model;
        model.Load(false, e.path);
        // Fatal, because shapes[0] is read next.
        ASSERT_FALSE(model.shapes.empty()) << e.name << ": " << e.path;
        const ObjMesh& mesh = model.shapes[0].mesh;
        EXPECT_FALSE(mesh.indices.empty()) << e.name;
        if (mesh.normals.empty() && mesh.texcoords.empty()) {
            // A collision outline: its corners count in vertex order, which
            // the reader keeps only for a fan from the first corner.
            for (const ObjShape& shape : model.shapes) {
                const auto corners = static_cast<unsigned>(shape.mesh.positions.size() / 3);
                EXPECT_GE(corners, 3u) << e.name << " " << shape.name;
                std::vector<unsigned> fan;
                // Four corners give 0 1 2, 0 2 3. Writing the limit as i + 1 < corners avoids an
                // unsigned wrap when a shape has no corners.
                for (unsigned i = 1; i + 1 < corners; ++i) fan.insert(fan.end(), {0, i, i + 1});
                EXPECT_EQ(shape.mesh.indices, fan) << e.name << " " << shape.name << " is not a fan";
            }
            continue;
        }
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size()) << e.name << " lacks normals";
        // Positions hold three floats per vertex and texture coordinates two, so both are reduced
        // to vertex counts: 24 vertices mean 72 and 48 floats.
        EXPECT_EQ(mesh.texcoords.size() / 2, mesh.positions.size() / 3) << e.name << " lacks texture coordinates";
    }
    EXPECT_EQ(logCapture.Text(), "");
}

TEST_F(ContentPackTest, EverySectionLoadsCompletely) {
    ResourceManager manager;
    manager.ReadManifest("res/manifest.json");
    manager.ReadSections("res/sections.json");
    for (const auto& s : sections["sections"].GetArray()) {
        const std::string section = s["name"].GetString();
        manager.LoadSection(section, false);
        EXPECT_TRUE(manager.IsSectionLoaded(section)) << section;
        if (s.HasMember("textureItems"))
            for (const auto& item : s["textureItems"].GetArray()) {
                Texture2D* t = manager.GetTexture(item.GetString(), false);
                EXPECT_TRUE(t && t->width > 0) << section << ": " << item.GetString();
            }
        if (s.HasMember("modelItems"))
            for (const auto& item : s["modelItems"].GetArray()) {
                ModelData* m = manager.GetModel(item.GetString());
                EXPECT_TRUE(m && !m->shapes.empty()) << section << ": " << item.GetString();
            }
        if (s.HasMember("cubemapItems"))
            for (const auto& item : s["cubemapItems"].GetArray()) {
                TextureCubemap* c = manager.GetCubemap(item.GetString(), false);
                EXPECT_TRUE(c && c->width > 0) << section << ": " << item.GetString();
            }
    }
    const std::string log = logCapture.Text();
    // Only these two phrases count as failures; other messages written while loading are
    // tolerated, unlike in the tests that want an empty log. The text is copied before Release, so
    // nothing logged there is included.
    EXPECT_EQ(log.find("Could not"), std::string::npos) << log;
    EXPECT_EQ(log.find("which the manifest does not name"), std::string::npos) << log;
    manager.Release();
}

TEST_F(ContentPackTest, BothFontsOpenAndRenderText) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* name : {"PoetsenOne", "BebasNeueBold"}) {
        const std::string path = std::string("res/fonts/") + name + ".ttf";
        TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
        ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Harrowtone 0123", SDL_Color{255, 255, 255, 255});
        EXPECT_NE(text, nullptr) << name;
        if (text) {
            EXPECT_GT(text->w, 0);
        }
        // SDL_FreeSurface accepts null, so a failed render needs no branch here. The font has to
        // be closed before TTF_Quit.
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}


// The generated content is committed, so the generators must still make
// exactly what is committed: a generator changed and not rerun, or one that
// makes different bytes on each run, would leave res/ that no one can
// reproduce. They run into an empty directory and every file they write is
// compared with the repository's.
TEST_F(ContentPackTest, TheGeneratorsMakeTheCommittedFilesByteForByte) {
    ASSERT_EQ(std::system("command -v python3 >/dev/null && command -v oggenc >/dev/null"), 0)
        << "python3 and oggenc are needed (tools/install-deps.sh)";
    TempDir out;
    const std::string command = "python3 '" + std::string(HARROWTONE_SOURCE_DIR) + "/tools/gen_content.py' --into '" +
                                out.Path() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The pipe is read to its end before pclose, since a generator with much to say would
    // otherwise block on a full pipe. Standard error is merged in, so a Python traceback appears
    // in the failure message.
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    ASSERT_EQ(pclose(pipe), 0) << output;

    namespace fs = std::filesystem;
    // Counted so that a run which writes little or nothing cannot pass just because there was
    // nothing to compare.
    int compared = 0;
    std::vector<std::string> differing;
    for (const auto& entry : fs::recursive_directory_iterator(out.Path())) {
        if (!entry.is_regular_file()) continue;
        // The output tree mirrors the repository: with the output folder cut off, the same
        // relative path names the committed file under the working directory.
        const std::string relative = fs::relative(entry.path(), out.Path()).string();
        ++compared;
        // The existence test comes first, so a file missing from the repository is listed as
        // differing without being read.
        if (!FileExists(relative) || ReadWholeFile(relative) != ReadWholeFile(entry.path().string()))
            differing.push_back(relative);
    }
    EXPECT_GT(compared, 150) << output;
    // Reported after the walk and without stopping, so one run names every file that differs.
    for (const std::string& file : differing) ADD_FAILURE() << file << " is not what the generators make.";
}

}  // namespace
