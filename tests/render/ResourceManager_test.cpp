/*
 * Drives ResourceManager over a small content pack written to a temporary directory, with GL calls
 * recorded instead of sent to a context. Sections are loaded either in one blocking call or by a
 * worker thread, whose results reach the cache, the GL and the completion callback when the main
 * thread calls Update. The tests check what ends up cached, which pointers stay the same, what is
 * logged and how often a callback holder runs and is deleted. A threaded test has to keep calling
 * into the manager, since nothing finishes by waiting alone.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Callback.h"
#include "app/Log.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

namespace {

// A completion holder that counts its own deletion, so a test sees that the
// manager deleted it exactly once.
class CountedCallback : public Callback {
public:
    // The counter is borrowed from the test and has to outlive the holder.
    CountedCallback(std::function<void()> f, int* deletions) : Callback(std::move(f)), deletions(deletions) {}
    // Callback's destructor is virtual, so a delete through a Callback pointer is counted too.
    ~CountedCallback() override { ++*deletions; }

private:
    int* deletions;
};

// Replaces each occurrence from left to right. The search goes on behind the inserted text, so a
// replacement that contains the pattern is not expanded again: "$D/$D" with "/t" becomes "/t/$D",
// then "/t//t". The pattern must not be empty, or the search would match at the new position again
// and again.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A temporary content pack: small PNGs and OBJs, and manifest and sections
// files that name them by absolute path ("$D" in the JSON stands for the
// directory). The log is captured.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The widths differ on purpose: 4 for red and 8 for green, so a test can tell from a
        // texture's width which file it came from.
        WritePng("red.png", 4, 2, 255, 0, 0);
        WritePng("green.png", 8, 8, 0, 255, 0);
        WritePng("cross.png", 8, 6, 0, 0, 255);
        WritePng("face.png", 2, 2, 255, 255, 0);
        // One triangle whose corners give position and texture coordinate indices, counted from 1,
        // and no normals.
        WriteWholeFile(dir.File("tri.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
        // The file exists and can be opened, so the load fails at decoding and not at finding the
        // file.
        WriteWholeFile(dir.File("broken.png"), "not a png");
    }
    // Runs after a failed ASSERT as well, so a worker still busy at that point is dealt with
    // before the fixture's members are destroyed.
    void TearDown() override { manager.Release(); }

    void WritePng(const std::string& name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        IMG_SavePNG(s, dir.File(name).c_str());
        SDL_FreeSurface(s);
    }
    // Writes both files over those of the previous call and reads them into the same manager,
    // which lets one test go through many packs.
    void Read(const std::string& manifest, const std::string& sections) {
        WriteWholeFile(dir.File("manifest.json"), Replace(manifest, "$D", dir.Path()));
        WriteWholeFile(dir.File("sections.json"), Replace(sections, "$D", dir.Path()));
        manager.ReadManifest(dir.File("manifest.json"));
        manager.ReadSections(dir.File("sections.json"));
    }
    // The standard pack: two sections sharing "red", a model, a cross cube
    // map, a cube map of faces and one name the manifest lacks.
    void ReadStandardPack() {
        // "red" is named twice with different files, to show which entry wins. "Mixed" is not in
        // upper case, so a lookup by the upper-cased name cannot find it.
        Read(R"({
  "textures": [{"name": "red", "path": "$D/green.png"}, {"name": "red", "path": "$D/red.png"},
               {"name": "green", "path": "$D/green.png"}, {"name": "broken", "path": "$D/broken.png"}],
  "models": [{"name": "tri", "path": "$D/tri.obj"}],
  "cubemaps": [{"name": "sky", "path": "$D/cross.png"},
               {"name": "box", "front": "$D/face.png", "back": "$D/face.png", "top": "$D/face.png",
                "bottom": "$D/face.png", "left": "$D/face.png", "right": "$D/face.png"}]})",
             R"({"sections": [
  {"name": "GLOBAL", "textureItems": ["red", "broken"], "modelItems": ["tri"], "cubemapItems": ["sky", "box"]},
  {"name": "A", "textureItems": ["red", "green"], "modelItems": ["nowhere"]},
  {"name": "B", "textureItems": ["green"]},
  {"name": "Mixed"}]})");
    }
    // The separator in front and the newline behind make this match the whole message, so a longer
    // message that merely contains the text does not count.
    bool Logged(const std::string& line) const { return logCapture.Contains(" --- " + line + "\n"); }
    size_t CountLogged(const std::string& text) const {
        const std::string log = logCapture.Text();
        size_t n = 0;
        // Moves on by one character, so overlapping matches count as well: "aa" is found twice in
        // "aaa".
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // Calls Update until the condition holds; gives up after about ten seconds.
    bool PumpUntil(const std::function<bool()>& condition) {
        // Update comes before the check, so at least one Update runs even if the condition already
        // holds. The sleep leaves the worker time to get on.
        for (int i = 0; i < 10000; ++i) {
            manager.Update();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Declared first and so destroyed last: the files are there for as long as the manager exists.
    TempDir dir;
    // Installed for every test: uploads get names without a context, and
    // the manager's release at tear-down still finds it.
    RecordingGL gl;
    // Declared after the recorder and so destroyed before it, which keeps the recorder in place
    // for the manager's whole life.
    ResourceManager manager;
    LogCapture logCapture;
};

// --- Synchronous sections ----------------------------------------------------

TEST_F(ResourceManagerTest, LoadsASectionByItsUpperCaseNameWithoutTouchingTheGL) {
    ReadStandardPack();
    // Empties the record, so that the next Take shows just the calls made by the load.
    gl.Take();
    // The name is given in lower case here and in mixed case below; both have to lead to "GLOBAL".
    manager.LoadSection("global", false);
    EXPECT_TRUE(gl.Take().empty()) << "a load without upload must make no GL call";

    EXPECT_TRUE(manager.IsSectionLoaded("Global"));
    Texture2D* red = manager.GetTexture("red", false);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name, "red");
    EXPECT_EQ(red->width, 4) << "the later manifest entry replaces the earlier path";
    EXPECT_EQ(red->GetTextureId(), 0u);
    // An unreadable file still leaves an (empty) texture in the cache.
    ASSERT_NE(manager.GetTexture("broken", false), nullptr);
    EXPECT_EQ(manager.GetTexture("broken", false)->width, 0);
    ModelData* tri = manager.GetModel("tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->shapes.size(), 1u);
    // Without an upload the model has its parsed shapes but no mesh; the mesh appears with
    // UploadPending below.
    EXPECT_EQ(tri->mesh, nullptr);
    ASSERT_NE(manager.GetCubemap("sky", false), nullptr);
    // A cube map of faces needs the GL, so only GetCubemap makes it.
    EXPECT_EQ(manager.GetCubemap("box", false), nullptr);

    EXPECT_TRUE(Logged("ResourceManager loading section \"GLOBAL\"."));
    EXPECT_TRUE(Logged("ResourceManager section \"GLOBAL\" loaded."));

    // The pointers fetched before this call are checked again after it: the upload has to fill in
    // the cached objects in place and not replace them.
    manager.UploadPending();
    EXPECT_NE(red->GetTextureId(), 0u);
    EXPECT_NE(tri->mesh, nullptr);
    EXPECT_NE(manager.GetCubemap("sky", false)->GetTextureId(), 0u);
    // The same name gave null above with false. With true the getter builds the cube map from its
    // six face files and uploads it in the same call.
    TextureCubemap* box = manager.GetCubemap("box", true);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetTextureId(), 0u);
    EXPECT_EQ(box->name, "box");
}

TEST_F(ResourceManagerTest, ReportsMissingRepeatedAndUnknownAsTheLogSays) {
    ReadStandardPack();
    // The argument becomes "MIXED", while the file says "Mixed". The comparison is exact, so the
    // section counts as not found.
    manager.LoadSection("mixed", false);
    EXPECT_TRUE(Logged("ResourceManager section \"MIXED\" was not found."));
    EXPECT_FALSE(manager.IsSectionLoaded("Mixed"));

    manager.LoadSection("a", false);
    Texture2D* red = manager.GetTexture("red", false);
    // The repeated load has to stop at the report. If it went through the list again, "nowhere"
    // would be logged a second time and the count below would be 2; the pointer to "red" would
    // also be at risk.
    manager.LoadSection("A", false);
    EXPECT_TRUE(Logged("ResourceManager section \"A\" has already been loaded."));
    EXPECT_EQ(manager.GetTexture("red", false), red);
    EXPECT_TRUE(Logged("ResourceManager section \"A\" lists \"nowhere\", which the manifest does not name; skipped."));
    EXPECT_EQ(CountLogged("\"nowhere\""), 1u);
}

TEST_F(ResourceManagerTest, UnloadKeepsWhatAnotherLoadedSectionListsAndNeverCubeMaps) {
    ReadStandardPack();
    manager.LoadSection("GLOBAL", false);
    manager.LoadSection("A", false);
    manager.LoadSection("B", false);

    // A lists "red" and "green". GLOBAL still holds the first and B the second, so this unload may
    // delete neither.
    manager.UnloadSection("a");
    EXPECT_FALSE(manager.IsSectionLoaded("A"));
    EXPECT_NE(manager.GetTexture("red", false), nullptr) << "GLOBAL lists it too";
    EXPECT_NE(manager.GetTexture("green", false), nullptr) << "B lists it too";

    // With A already gone, B was the last loaded section to list "green", so now it goes.
    manager.UnloadSection("B");
    EXPECT_EQ(manager.GetTexture("green", false), nullptr);

    // Not loaded: nothing happens, although "green" is cached again.
    ASSERT_NE(manager.LoadTexture("green", dir.File("green.png"), false), nullptr);
    // The texture was loaded directly and belongs to no loaded section. Unloading B must look at
    // whether B is loaded before it deletes what B lists.
    manager.UnloadSection("B");
    EXPECT_NE(manager.GetTexture("green", false), nullptr);

    // Two sections after GLOBAL: unloading one must not skip the next.
    manager.LoadSection("A", false);
    manager.LoadSection("B", false);
    // Both A and B have to go in one pass, although the set of loaded sections shrinks while it is
    // being walked.
    manager.UnloadNonGlobalSections();
    EXPECT_TRUE(manager.IsSectionLoaded("GLOBAL"));
    EXPECT_FALSE(manager.IsSectionLoaded("A"));
    EXPECT_FALSE(manager.IsSectionLoaded("B"));
    // GLOBAL is the last loaded section that lists "red", so its textures are released now, unlike
    // its cube maps.
    manager.UnloadSection("GLOBAL");
    EXPECT_EQ(manager.GetTexture("red", false), nullptr);
    EXPECT_NE(manager.GetCubemap("sky", false), nullptr) << "cube maps stay until Release";
}

TEST_F(ResourceManagerTest, GettersLoadOnlyWhatTheManifestNamesAndOnlyWhenAllowed) {
    ReadStandardPack();
    // With false the getter just looks into the cache: a name that the manifest knows still gives
    // null, and no GL call is made.
    EXPECT_EQ(manager.GetTexture("green", false), nullptr);
    EXPECT_TRUE(gl.Take().empty());
    Texture2D* green = manager.GetTexture("green", true);
    ASSERT_NE(green, nullptr);
    EXPECT_NE(green->GetTextureId(), 0u) << "a getter uploads at once";
    // The second request is served from the cache; a new object here would leave earlier callers
    // with a different pointer.
    EXPECT_EQ(manager.GetTexture("green", true), green);
    EXPECT_EQ(manager.GetTexture("absent", true), nullptr);
    EXPECT_EQ(manager.GetModel("absent"), nullptr);
    EXPECT_EQ(manager.GetCubemap("absent", true), nullptr);
    // GetModel takes no flag and loads what is missing. Nothing was cached here, so the model
    // comes back with its mesh, whereas one that a section load left waiting for its upload comes
    // back without.
    ModelData* tri = manager.GetModel("tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_NE(tri->mesh, nullptr);
}

// --- Bad files -------------------------------------------------------------------

struct BadFileCase {
    // Shown in the trace of a failure, since all cases run through one test body.
    const char* label;
    // JSON text in which "$D" is replaced by the pack's directory before it is written.
    const char* manifest;
    // Null stands for the deeply nested text, which the test builds at run time.
    const char* sections;
    const char* logged;  // a text the log must hold
    bool goodLoads;      // whether section "OK" still brings texture "good"
};

// Each bad file is logged; the sound parts of the same file still work and
// nothing crashes. Texture "good" in section "OK" loads unless the case
// breaks a whole file.
const BadFileCase kBadFiles[] = {
    {"malformed manifest", R"({"textures": [)", R"({"sections": [{"name": "OK"}]})", "manifest.json at offset", false},
    {"manifest not an object", R"([1, 2])", R"({"sections": [{"name": "OK"}]})",
     "the manifest is an array, not an object", false},
    {"group not an array", R"({"models": {"name": "m"}, "textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good"]}]})",
     "\"models\" is an object, not an array; ignored.", true},
    {"entry not an object", R"({"textures": [7, {"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good"]}]})",
     "\"textures\" entry 0 is a number, not an object", true},
    {"name not a string", R"({"textures": [{"name": 3, "path": "x"}, {"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good"]}]})",
     "\"textures\" entry 0 has no string \"name\"", true},
    {"path not a string", R"({"textures": [{"name": "bad", "path": ["x"]}, {"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good", "bad"]}]})", "(\"bad\") has no string \"path\"", true},
    {"five faces", R"({"textures": [{"name": "good", "path": "$D/red.png"}],
       "cubemaps": [{"name": "c", "front": "a", "back": "b", "top": "c", "bottom": "d", "left": "e"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good"]}]})",
     "needs a string \"path\" or all six face strings", true},
    {"unknown group", R"({"texture": [], "textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": ["good"]}]})", "unknown member \"texture\" ignored.", true},
    // The sections text is made below: an array nested 100000 deep, then OK.
    {"deep nesting", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})", nullptr,
     "section 0 is an array, not an object; skipped.", true},
    {"sections not an array", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})", R"({"sections": {}})",
     "no \"sections\" array; nothing read.", false},
    {"section without name", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"textureItems": ["good"]}, "OK", {"name": "OK", "textureItems": ["good"]}]})",
     "section 0 has no string \"name\"; skipped.", true},
    {"items not an array", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "modelItems": "tri", "textureItems": ["good"]}]})",
     "section \"OK\": \"modelItems\" is a string, not an array; ignored.", true},
    {"item not a string", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItems": [null, "good", 5]}]})",
     "\"textureItems\" element 0 is null, not a string; skipped.", true},
    {"unknown section key", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "OK", "textureItem": ["x"], "textureItems": ["good"]}]})",
     "section \"OK\": unknown member \"textureItem\" ignored.", true},
    {"lower-case section", R"({"textures": [{"name": "good", "path": "$D/red.png"}]})",
     R"({"sections": [{"name": "Ok", "textureItems": ["good"]}, {"name": "OK", "textureItems": ["good"]}]})",
     "section \"Ok\" is not spelled in upper case and cannot be loaded.", true},
};

// Runs all cases through one manager, so what a case leaves behind must be cleared before the
// next. Most checks are EXPECTs and let the remaining cases run; the ASSERT on a missing texture
// ends the whole test.
TEST_F(ResourceManagerTest, BadFilesAreLoggedAndTheSoundPartsStillLoad) {
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.label);
        Log::Open();  // a fresh log for each case
        // The nested array is complete, valid JSON and forms element 0, so the reader has to get
        // through it to reach section "OK" behind it. A parser that recursed once per level would
        // need 100000 nested calls.
        const std::string sections =
            c.sections ? c.sections
                       : R"({"sections": [)" + std::string(100000, '[') + std::string(100000, ']') +
                             R"(, {"name": "OK", "textureItems": ["good"]}]})";
        Read(c.manifest, sections);
        // A part of the message is enough here, because some messages hold a path or an offset
        // that the table cannot know.
        EXPECT_NE(logCapture.Text().find(c.logged), std::string::npos) << logCapture.Text();
        manager.LoadSection("ok", false);
        Texture2D* good = manager.GetTexture("good", false);
        if (c.goodLoads) {
            ASSERT_NE(good, nullptr);
            // Width 4 is that of red.png, so the entry was read with its right path.
            EXPECT_EQ(good->width, 4);
        } else {
            EXPECT_EQ(good, nullptr);
        }
        // Without this, "OK" would still count as loaded and "good" would still be cached, and a
        // later case that expects null would find the texture of an earlier one.
        manager.Release();
    }
}

// --- Threaded sections -----------------------------------------------------------
// These run under ThreadSanitizer in CI (tools/test.sh): any access of the
// worker to what the main thread reads shows up there as a race.

TEST_F(ResourceManagerTest, ThreadedLoadUploadsAndCallsBackOnTheMainThreadInUpdate) {
    ReadStandardPack();
    int runs = 0, deletions = 0;
    std::thread::id calledOn;
    Texture2D* redAtCallback = nullptr;
    // The manager takes over the holder and deletes it. The lambda notes its thread and the cached
    // texture, which are checked once the pumping ends.
    manager.LoadSectionMultithreaded("global", new CountedCallback([&] {
        ++runs;
        calledOn = std::this_thread::get_id();
        redAtCallback = manager.GetTexture("red", false);
    }, &deletions));

    ASSERT_TRUE(PumpUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    // Checked straight after the Update that ran the callback, so the holder has to be deleted
    // before that Update returns.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    ASSERT_NE(redAtCallback, nullptr);
    EXPECT_NE(redAtCallback->GetTextureId(), 0u) << "uploaded before the callback";
    EXPECT_NE(manager.GetModel("tri")->mesh, nullptr);
    EXPECT_TRUE(manager.IsSectionLoaded("GLOBAL"));
    EXPECT_TRUE(Logged("ResourceManager section \"GLOBAL\" loaded."));
    // The holder is gone by now, so a further run of the callback would show here as a second
    // count or as a use of deleted memory.
    for (int i = 0; i < 5; ++i) manager.Update();
    EXPECT_EQ(runs, 1);
}

TEST_F(ResourceManagerTest, ThreadedUploadsSpreadOverUpdatesAndCallBackAfterTheLast) {
    ReadStandardPack();
    manager.uploadBudgetMilliseconds = 0.0;  // one upload per Update
    int runs = 0, deletions = 0;
    bool allUploadedAtCallback = false;
    manager.LoadSectionMultithreaded("GLOBAL", new CountedCallback([&] {
        ++runs;
        // Evaluated inside the callback, so it records the state at that moment; a check after the
        // loop could not tell an upload made before the callback from one made after it.
        allUploadedAtCallback = manager.GetTexture("red", false)->GetTextureId() != 0 &&
                                manager.GetModel("tri")->mesh != nullptr;
    }, &deletions));
    // A request made meanwhile waits for the callback of the first.
    bool second = false;
    manager.LoadSectionMultithreaded("B", new CountedCallback([&] { second = true; }, &deletions));

    // The loop is written out instead of using PumpUntil because it compares the GL call count
    // before and after each Update. An Update that just waits for the worker adds nothing.
    int updatesWithUploads = 0;
    for (int i = 0; i < 10000 && runs == 0; ++i) {
        const size_t before = gl.callCount;
        manager.Update();
        if (gl.callCount != before) ++updatesWithUploads;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(allUploadedAtCallback);
    // A lower bound: the section has other items besides these two, so the exact number of Updates
    // is left open.
    EXPECT_GE(updatesWithUploads, 2) << "red and tri each take an Update";
    // The loop stops with the Update that ran the first callback, so this also says that the
    // second request was not finished in that same Update.
    EXPECT_FALSE(second);
    ASSERT_TRUE(PumpUntil([&] { return second; }));
    // Both holders share the counter, so 2 means one deletion for each.
    EXPECT_EQ(deletions, 2);
}

TEST_F(ResourceManagerTest, RequestsMadeWhileBusyWaitTheirTurnInOrder) {
    ReadStandardPack();
    std::vector<std::string> order;
    int deletions = 0;
    // The inner lambda refers to the test's own locals, not to the outer lambda, so it stays valid
    // after the outer holder is deleted.
    manager.LoadSectionMultithreaded("A", new CountedCallback([&] {
        order.push_back("A");
        // Asked from a callback, behind the request already waiting.
        manager.LoadSectionMultithreaded("GLOBAL", new CountedCallback([&] { order.push_back("GLOBAL"); }, &deletions));
    }, &deletions));
    manager.LoadSectionMultithreaded("B", new CountedCallback([&] { order.push_back("B"); }, &deletions));
    // A section that does not exist still gets its callback and its turn, so a caller is not left
    // waiting and the queue moves on.
    manager.LoadSectionMultithreaded("nothing", new CountedCallback([&] { order.push_back("nothing"); }, &deletions));

    ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; })) << order.size();
    // When A finishes, "B" and "nothing" are already waiting, so the request made in A's callback
    // becomes the last of the four.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "nothing", "GLOBAL"}));
    EXPECT_EQ(deletions, 4);
    EXPECT_TRUE(manager.IsSectionLoaded("A"));
    EXPECT_TRUE(manager.IsSectionLoaded("B"));
    EXPECT_TRUE(manager.IsSectionLoaded("GLOBAL"));
    EXPECT_TRUE(Logged("ResourceManager section \"NOTHING\" was not found."));
}

TEST_F(ResourceManagerTest, TheMainThreadMayUseTheManagerWhileAWorkerLoads) {
    // Enough files that the worker is still reading while the main thread
    // asks, loads and unloads.
    std::string textures, items;
    // Each entry starts with a comma because the lists are appended behind entries that are
    // already written in the JSON below.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        WritePng("big" + n + ".png", 256, 256, static_cast<Uint8>(i), 0, 0);
        textures += ",{\"name\": \"big" + n + "\", \"path\": \"$D/big" + n + ".png\"}";
        items += ",\"big" + n + "\"";
    }
    Read(R"({"textures": [{"name": "red", "path": "$D/red.png"}, {"name": "green", "path": "$D/green.png"})" +
             textures + R"(], "models": [{"name": "tri", "path": "$D/tri.obj"}]})",
         R"({"sections": [{"name": "BIG", "textureItems": ["red")" + items +
             R"(], "modelItems": ["tri"]}, {"name": "SMALL", "textureItems": ["green"]}]})");
    bool loaded = false;
    int deletions = 0;
    manager.LoadSectionMultithreaded("BIG", new CountedCallback([&] { loaded = true; }, &deletions));

    // The same texture asked for at once on the main thread is the one that
    // stays cached: pointers handed out before the merge remain valid.
    Texture2D* red = manager.GetTexture("red", true);
    ASSERT_NE(red, nullptr);
    int rounds = 0;
    // The limit keeps a load that does not finish from hanging the test; 5000 rounds take at least
    // a second in sleeps alone.
    while (!loaded && rounds < 5000) {
        // "SMALL" shares no item with "BIG", so loading and unloading it changes the cache without
        // taking anything from the section being loaded.
        manager.LoadSection("SMALL", false);
        // Holds in each round, before and after the merge: the worker's own copy of "red" must not
        // replace the cached one.
        EXPECT_EQ(manager.GetTexture("red", false), red);
        // The results of the next calls are not checked, as they depend on how far the worker is.
        // They are made so that lookups overlap with its work.
        manager.GetTexture("big3", false);
        manager.GetModel("absent");
        manager.IsSectionLoaded("BIG");
        manager.UnloadSection("SMALL");
        manager.Update();
        ++rounds;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(manager.GetTexture("red", false), red);
    // "big39" is the last texture on the list, so finding it uploaded shows that the load got to
    // the end.
    ASSERT_NE(manager.GetTexture("big39", false), nullptr);
    EXPECT_NE(manager.GetTexture("big39", false)->GetTextureId(), 0u);
}

TEST_F(ResourceManagerTest, ASectionUnloadedDuringAThreadedLoadIsCompleteAfterTheMerge) {
    ReadStandardPack();
    manager.LoadSection("B", false);  // caches "green", which A lists as well
    bool loaded = false;
    int deletions = 0;
    manager.LoadSectionMultithreaded("A", new CountedCallback([&] { loaded = true; }, &deletions));
    manager.UnloadSection("B");  // deletes "green" while A's worker counts on it being cached
    ASSERT_TRUE(PumpUntil([&] { return loaded; }));
    // That the section counts as loaded would not be enough: "green" was deleted on the way, so
    // finishing the load has to leave it cached and uploaded again.
    ASSERT_NE(manager.GetTexture("green", false), nullptr);
    EXPECT_NE(manager.GetTexture("green", false)->GetTextureId(), 0u);
}

TEST_F(ResourceManagerTest, AResetHolderIsDeletedWithoutACallAndReleaseDropsWaitingRequests) {
    ReadStandardPack();
    int calls = 0, deletions = 0;
    // The manager owns the holder once it is passed on; this pointer may be used just until the
    // load finishes.
    auto* holder = new CountedCallback([&] { ++calls; }, &deletions);
    manager.LoadSectionMultithreaded("A", holder);
    // No Update has run since the request, so the holder has not been finished and deleted yet.
    holder->Reset();  // its owner went away first
    // Waits for the deletion, since the call count is expected to stay at 0 and would give no sign
    // of the end.
    ASSERT_TRUE(PumpUntil([&] { return deletions == 1; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(manager.IsSectionLoaded("A"));

    // Shutdown with one load running and one waiting: both holders go,
    // neither runs, and the worker is joined before its batch is dropped.
    manager.LoadSectionMultithreaded("GLOBAL", new CountedCallback([&] { ++calls; }, &deletions));
    manager.LoadSectionMultithreaded("B", new CountedCallback([&] { ++calls; }, &deletions));
    manager.Release();
    EXPECT_EQ(calls, 0);
    // One deletion from the reset holder above and two from Release.
    EXPECT_EQ(deletions, 3);
    EXPECT_FALSE(manager.IsSectionLoaded("A"));
    // Nothing may be left over from the dropped requests that this Update could still finish.
    manager.Update();
    EXPECT_EQ(calls, 0);
}

TEST_F(ResourceManagerTest, ASynchronousLoadFinishesAThreadedLoadThatIsDone) {
    ReadStandardPack();
    int calls = 0, deletions = 0;
    manager.LoadSectionMultithreaded("B", new CountedCallback([&] { ++calls; }, &deletions));
    // No Update: a synchronous load, once the worker is done, finishes the
    // threaded one itself (join, upload, callback).
    for (int i = 0; i < 10000 && calls == 0; ++i) {
        manager.LoadSection("A", false);
        // Makes the next round a real load again; otherwise LoadSection would find A already
        // loaded and just report it.
        manager.UnloadSection("A");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends after 10000 rounds without a callback, so this check is what tells the
    // two endings apart.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(manager.IsSectionLoaded("B"));
}

}  // namespace
