/*
 * Loads, caches and frees textures, models and cube maps by name. The manifest maps names to files
 * and the sections file groups names into sections; both are read when the single instance is
 * made. A section load is a job: prepared from the tables, decoded without the GL, merged into the
 * caches, then uploaded. LoadSection does this in one call, while LoadSectionMultithreaded decodes
 * on a worker and leaves merging, uploading and the callback to Update. The worker gets only the
 * job and the done flag; the tables and caches stay with the main thread.
 */
#include "render/ResourceManager.h"

#include <SDL2/SDL.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>
#include <thread>

#include "app/Callback.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "render/ModelData.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"

namespace {

// Manifest keys of the six face files, in the order LoadFaces takes them,
// with the suffix each is stored under.
struct FaceKey {
    const char* key;
    const char* suffix;
};
// A row's position is also its argument position in LoadFaces, so the rows cannot be reordered
// alone. The first suffix doubles as the mark of a six-face cube map: GetCubemap takes it from
// here, and CollectMissingItems spells it out.
const FaceKey kFaces[6] = {
    {"front", "_negZ"}, {"back", "_posZ"}, {"top", "_negY"},
    {"bottom", "_posY"}, {"left", "_negX"}, {"right", "_posX"},
};

// Threads that decode one section's files at once.
const size_t kMaxDecoders = 8;

// Names and paths come from the manifest, the sections and the settings.
std::string Quoted(const std::string& text) { return "\"" + LogValue(text) + "\""; }

// Only the path goes through LogValue here, so callers pass text taken from the file through
// Quoted first.
void LogFileProblem(const std::string& path, const std::string& problem) {
    Log::Write("ResourceManager: " + LogValue(path) + ": " + problem);
}

const char* TypeName(const rapidjson::Value& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType: return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType: return "a bool";
        case rapidjson::kObjectType: return "an object";
        case rapidjson::kArrayType: return "an array";
        case rapidjson::kStringType: return "a string";
        case rapidjson::kNumberType: return "a number";
    }
    return "unknown";
}

// The string member, or null when it is absent or not a string.
const rapidjson::Value* StringMember(const rapidjson::Value& object, const char* key) {
    // The result points into the document and lasts only as long as the document does.
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return nullptr;
    return &it->value;
}

// The length is passed along because a JSON string may contain a zero character, where a plain C
// string would end.
std::string AsString(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

template <typename T>
T* Find(const std::map<std::string, T*>& cache, const std::string& name) {
    // Indexing with [] would add a null entry for an unknown name, and later count checks would
    // take that name as cached.
    auto it = cache.find(name);
    return it == cache.end() ? nullptr : it->second;
}

}  // namespace

// Defined here because destroying the job's owned textures, models and cube maps needs their
// complete types.
ResourceManager::LoadJob::LoadJob() = default;
ResourceManager::LoadJob::~LoadJob() = default;

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() { Release(); }

ResourceManager* ResourceManager::GetInstance() {
    // The language runs this initialiser once even when several threads call together, so nobody
    // gets the pointer before both files have been read.
    static ResourceManager* instance = [] {
        static ResourceManager manager;
        manager.ReadManifest("res/manifest.json");
        manager.ReadSections("res/sections.json");
        return &manager;
    }();
    return instance;
}

std::string ResourceManager::UpperCase(const std::string& name) {
    std::string upper = name;
    // Changes only a to z and leaves other bytes alone, so the result does not depend on the
    // locale and multi-byte characters survive.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// --- Files -------------------------------------------------------------------

void ResourceManager::ReadManifest(const std::string& path) {
    // Cleared before parsing, so a file that cannot be read leaves the tables empty instead of
    // keeping old entries.
    texturePaths.clear();
    modelPaths.clear();
    cubemapPaths.clear();

    rapidjson::Document doc;
    if (!ParseJsonFile(path, doc)) return;
    if (!doc.IsObject()) {
        LogFileProblem(path, std::string("the manifest is ") + TypeName(doc) + ", not an object; nothing read.");
        return;
    }
    for (auto member = doc.MemberBegin(); member != doc.MemberEnd(); ++member) {
        const std::string group = AsString(member->name);
        if (group != "textures" && group != "models" && group != "cubemaps") {
            LogFileProblem(path, "unknown member " + Quoted(group) + " ignored.");
            continue;
        }
        if (!member->value.IsArray()) {
            LogFileProblem(path, Quoted(group) + " is " + TypeName(member->value) + ", not an array; ignored.");
            continue;
        }
        const rapidjson::Value& list = member->value;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const rapidjson::Value& entry = list[i];
            const std::string where = Quoted(group) + " entry " + std::to_string(i);
            if (!entry.IsObject()) {
                LogFileProblem(path, where + " is " + TypeName(entry) + ", not an object; skipped.");
                continue;
            }
            const rapidjson::Value* name = StringMember(entry, "name");
            if (!name) {
                LogFileProblem(path, where + " has no string \"name\"; skipped.");
                continue;
            }
            // A name listed twice within textures or within models keeps the path of the later
            // entry.
            const std::string resource = AsString(*name);
            const rapidjson::Value* file = StringMember(entry, "path");
            if (group != "cubemaps") {
                if (!file) {
                    LogFileProblem(path, where + " (" + Quoted(resource) + ") has no string \"path\"; skipped.");
                    continue;
                }
                (group == "textures" ? texturePaths : modelPaths)[resource] = AsString(*file);
                continue;
            }
            // A cube map is one cross image, or six face files.
            if (file) {
                cubemapPaths[resource] = AsString(*file);
                continue;
            }
            // Here the entry has no usable "path". If the member exists all the same, it has the
            // wrong type, and the entry is reported instead of being tried as six faces.
            if (entry.HasMember("path")) {
                LogFileProblem(path,
                               where + " (" + Quoted(resource) + ") has a \"path\" that is not a string; skipped.");
                continue;
            }
            std::vector<std::string> faces;
            for (const FaceKey& face : kFaces) {
                const rapidjson::Value* facePath = StringMember(entry, face.key);
                // Stopping at the first gap leaves fewer than six faces, so the size check below
                // catches a missing face wherever it is.
                if (!facePath) break;
                faces.push_back(AsString(*facePath));
            }
            if (faces.size() != 6) {
                LogFileProblem(path, where + " (" + Quoted(resource) +
                                         ") needs a string \"path\" or all six face strings; skipped.");
                continue;
            }
            // The faces become six separate entries: "sky" is stored as "sky_negZ", "sky_posZ" and
            // so on to "sky_posX", with no entry for "sky" itself. They are written only once all
            // six are known.
            for (int f = 0; f < 6; ++f) cubemapPaths[resource + kFaces[f].suffix] = faces[f];
        }
    }
}

void ResourceManager::ReadSections(const std::string& path) {
    sections.clear();

    rapidjson::Document doc;
    if (!ParseJsonFile(path, doc)) return;
    if (!doc.IsObject()) {
        LogFileProblem(path, std::string("the sections file is ") + TypeName(doc) + ", not an object; nothing read.");
        return;
    }
    auto list = doc.FindMember("sections");
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        LogFileProblem(path, "no \"sections\" array; nothing read.");
        return;
    }
    for (auto member = doc.MemberBegin(); member != doc.MemberEnd(); ++member)
        if (AsString(member->name) != "sections")
            LogFileProblem(path, "unknown member " + Quoted(AsString(member->name)) + " ignored.");

    static const char* const kItemLists[] = {"textureItems", "modelItems", "cubemapItems"};
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i) {
        const rapidjson::Value& entry = list->value[i];
        const std::string where = "section " + std::to_string(i);
        if (!entry.IsObject()) {
            LogFileProblem(path, where + " is " + TypeName(entry) + ", not an object; skipped.");
            continue;
        }
        const rapidjson::Value* name = StringMember(entry, "name");
        if (!name) {
            LogFileProblem(path, where + " has no string \"name\"; skipped.");
            continue;
        }
        const std::string section = AsString(*name);
        if (UpperCase(section) != section) {
            // Lookups upper-case the name they are given, so this spelling
            // can never be found.
            LogFileProblem(path, "section " + Quoted(section) + " is not spelled in upper case and cannot be loaded.");
        }
        for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member) {
            const std::string key = AsString(member->name);
            if (key != "name" && std::find(std::begin(kItemLists), std::end(kItemLists), key) == std::end(kItemLists))
                LogFileProblem(path, "section " + Quoted(section) + ": unknown member " + Quoted(key) + " ignored.");
        }
        std::vector<std::string> items;
        // The three lists run together into one. The kind of an item is looked up in the manifest
        // tables when the section loads, so it does not matter which list named it.
        for (const char* key : kItemLists) {
            auto array = entry.FindMember(key);
            if (array == entry.MemberEnd()) continue;
            if (!array->value.IsArray()) {
                LogFileProblem(path, "section " + Quoted(section) + ": " + Quoted(key) + " is " +
                                         TypeName(array->value) + ", not an array; ignored.");
                continue;
            }
            for (rapidjson::SizeType k = 0; k < array->value.Size(); ++k) {
                const rapidjson::Value& item = array->value[k];
                if (!item.IsString()) {
                    LogFileProblem(path, "section " + Quoted(section) + ": " + Quoted(key) + " element " +
                                             std::to_string(k) + " is " + TypeName(item) + ", not a string; skipped.");
                    continue;
                }
                items.push_back(AsString(item));
            }
        }
        // A section that appears twice keeps only the items of its later entry. One without item
        // lists is stored empty and can still be loaded.
        sections[section] = std::move(items);
    }
}

// --- Section loads -------------------------------------------------------------

std::unique_ptr<ResourceManager::LoadJob> ResourceManager::PrepareJob(const std::string& upperName) const {
    auto job = std::make_unique<LoadJob>();
    job->section = upperName;
    // Reads the tables and caches on the calling thread, so that the job holds all that decoding
    // needs. The name must already be in upper case, since the sections table is searched with it
    // as it is.
    if (IsSectionLoaded(upperName)) {
        job->outcome = Outcome::AlreadyLoaded;
    } else if (sections.count(upperName) == 0) {
        job->outcome = Outcome::NotFound;
    } else {
        job->outcome = Outcome::Load;
        CollectMissingItems(*job);
    }
    return job;
}

void ResourceManager::CollectMissingItems(LoadJob& job) const {
    auto section = sections.find(job.section);
    if (section == sections.end()) return;
    // A name may stand in several of the section's lists; without this set it would be decoded
    // twice.
    std::set<std::string> seen;
    for (const std::string& name : section->second) {
        if (!seen.insert(name).second) continue;
        // The first table that holds the name decides its kind.
        if (auto t = texturePaths.find(name); t != texturePaths.end()) {
            // A name that is already cached is left out, so a section that shares items with a
            // loaded one reads only the rest.
            if (!textures.count(name)) job.items.push_back({Kind::Texture, name, t->second});
        } else if (auto m = modelPaths.find(name); m != modelPaths.end()) {
            if (!models.count(name)) job.items.push_back({Kind::Model, name, m->second});
        } else if (auto c = cubemapPaths.find(name); c != cubemapPaths.end()) {
            if (!cubemaps.count(name)) job.items.push_back({Kind::Cubemap, name, c->second});
        } else if (cubemapPaths.count(name + "_negZ") == 0) {
            // A cube map of six faces is made by GetCubemap on first use,
            // since making it needs the GL; anything else is unknown.
            job.unknownNames.push_back(name);
        }
    }
}

// Works on the job alone and touches neither tables nor caches, which is what allows it to run on
// the worker. For a section that is already loaded or not found it only logs, and the job stays
// without results.
void ResourceManager::RunJob(LoadJob& job) {
    Log::Write("ResourceManager loading section " + Quoted(job.section) + ".");
    if (job.outcome == Outcome::AlreadyLoaded) {
        Log::Write("ResourceManager section " + Quoted(job.section) + " has already been loaded.");
        return;
    }
    if (job.outcome == Outcome::NotFound) {
        Log::Write("ResourceManager section " + Quoted(job.section) + " was not found.");
        return;
    }
    for (const std::string& name : job.unknownNames)
        Log::Write("ResourceManager section " + Quoted(job.section) + " lists " + Quoted(name) +
                   ", which the manifest does not name; skipped.");
    DecodeItems(job);
}

void ResourceManager::DecodeItems(LoadJob& job) {
    // Files are read and decoded side by side, since a section's decoding
    // is most of its load. Each item keeps its log lines, which are written
    // afterwards in the section's order, as if read one by one.
    struct Decoded {
        std::unique_ptr<Texture2D> texture;
        std::unique_ptr<ModelData> model;
        std::unique_ptr<TextureCubemap> cubemap;
        std::vector<std::string> lines;
    };
    const size_t count = job.items.size();
    // One slot per item, sized before any thread starts: each thread writes only to the slots it
    // has drawn, so the slots need no lock and never move.
    std::vector<Decoded> decoded(count);
    std::atomic<size_t> next{0};
    const auto work = [&job, &decoded, &next, count]() {
        // fetch_add gives every index to exactly one thread. A thread that draws a number at or
        // past count is finished, so a slow file does not hold up the others.
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            const LoadJob::Item& item = job.items[i];
            Decoded& out = decoded[i];
            // The calling thread runs this too and may already be holding lines for someone else,
            // so the previous target is kept and put back after each item.
            std::vector<std::string>* outer = Log::HoldLinesOfThisThread(&out.lines);
            switch (item.kind) {
                case Kind::Texture:
                    out.texture = std::make_unique<Texture2D>();
                    out.texture->LoadFromFile(item.path, false);
                    break;
                case Kind::Model:
                    out.model = std::make_unique<ModelData>();
                    out.model->Load(false, item.path);
                    break;
                case Kind::Cubemap:
                    out.cubemap = std::make_unique<TextureCubemap>();
                    out.cubemap->LoadFromFile(item.path, false);
                    break;
            }
            Log::HoldLinesOfThisThread(outer);
        }
    };
    // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1. With 16
    // hardware threads, 3 items want 3 threads and 20 items want 8; no items want none.
    const size_t wanted = std::min<size_t>({count, std::max(1u, std::thread::hardware_concurrency()), kMaxDecoders});
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread is one of the decoders: 8 wanted means 7 helpers.
    for (size_t i = 1; i < wanted; ++i) {
        try {
            // SDL keeps the error text of a file it could not read for each
            // thread it did not start, until the thread lets it go.
            helpers.emplace_back([&work] {
                work();
                SDL_TLSCleanup();
            });
        } catch (const std::system_error&) {
            break;  // fewer hands, same result
        }
    }
    work();
    // The helpers use this function's local variables by reference, so they have to end before the
    // slots are read and before the function returns.
    for (std::thread& helper : helpers) helper.join();

    for (size_t i = 0; i < count; ++i) {
        for (const std::string& line : decoded[i].lines) Log::Write(line);
        const std::string& name = job.items[i].name;
        if (decoded[i].texture) job.textures.emplace_back(name, std::move(decoded[i].texture));
        if (decoded[i].model) job.models.emplace_back(name, std::move(decoded[i].model));
        if (decoded[i].cubemap) job.cubemaps.emplace_back(name, std::move(decoded[i].cubemap));
    }
    job.items.clear();
}

void ResourceManager::MergeJob(LoadJob& job) {
    // The main thread may have cached a name while the worker read it; the
    // cached object is the one others already point at, so it stays and the
    // worker's copy (which has no GL object yet) goes.
    for (auto& [name, texture] : job.textures)
        if (!textures.count(name)) AddTexture(name, texture.release());
    // release is called only when the name is free. Otherwise the job still owns its copy, and the
    // clear calls below delete it.
    for (auto& [name, model] : job.models)
        if (!models.count(name)) AddModel(name, model.release());
    for (auto& [name, cubemap] : job.cubemaps)
        if (!cubemaps.count(name)) AddCubemap(name, cubemap.release());
    job.textures.clear();
    job.models.clear();
    job.cubemaps.clear();

    // A section that was already loaded when the job was prepared goes on from here: if it was
    // unloaded in the meantime, the check below reads its items again.
    if (job.outcome == Outcome::NotFound || sections.count(job.section) == 0) return;
    // Whatever went missing since the job was prepared (an unload on the
    // main thread of a section sharing its items) is read here, so a merged
    // section is always complete.
    LoadJob topUp;
    topUp.section = job.section;
    CollectMissingItems(topUp);
    if (!topUp.items.empty()) {
        DecodeItems(topUp);
        // This goes no deeper than needed: a file that failed to load is cached as well, so the
        // next collection finds nothing missing.
        MergeJob(topUp);
    }
    // The nested merge may have entered the section already, and it must stand in the list only
    // once, as must a section that was loaded before.
    if (!IsSectionLoaded(job.section)) loadedSections.push_back(job.section);
}

void ResourceManager::LoadSection(const std::string& name, bool upload) {
    std::unique_ptr<LoadJob> job = PrepareJob(UpperCase(name));
    RunJob(*job);
    // Nothing is merged or uploaded for a section that is unknown or already loaded.
    if (job->outcome != Outcome::Load) return;
    MergeJob(*job);
    if (upload) UploadPending();
    // A threaded load whose worker is done, or whose uploads are under way, is taken further here
    // instead of waiting for Update, so its callback may run inside this call. One that is still
    // reading is left alone.
    if (uploading || (done.load() && !joined)) FinishThreadedLoad();
    Log::Write("ResourceManager section " + Quoted(job->section) + " loaded.");
}

void ResourceManager::LoadSectionMultithreaded(const std::string& name, Callback* onLoaded) {
    // One worker at a time; a request made while one is busy (or not yet
    // finished by Update) waits its turn instead of being lost, since its
    // caller is waiting for the callback.
    if (done.load() && joined && !uploading && queuedLoads.empty()) {
        StartThreadedLoad(name, onLoaded);
        return;
    }
    // Requests are served first come, first served. The test for an empty queue above keeps a new
    // request from overtaking the waiting ones, for example when it comes from a callback.
    queuedLoads.emplace_back(name, onLoaded);
}

void ResourceManager::StartThreadedLoad(const std::string& name, Callback* onLoaded) {
    runningJob = PrepareJob(UpperCase(name));
    // The manager owns the callback from here on: it is deleted after it has run, or without
    // running in Release.
    pendingCallback = onLoaded;
    // Both flags have to be set before the thread starts. If done were cleared afterwards, a quick
    // worker's true could be overwritten, and Update would wait forever.
    joined = false;
    done.store(false);
    try {
        // The lambda captures the job and the flag but not this, so the worker cannot reach the
        // tables or caches. The raw job pointer stays good because runningJob is let go only after
        // the join.
        worker = std::thread([job = runningJob.get(), flag = &done] {
            LoadSectionThreadMain(job, flag);
            // As for the decoding helpers: the worker is no thread of SDL's.
            SDL_TLSCleanup();
        });
    } catch (const std::system_error& e) {
        // Without a worker the load still has to happen and call back, or a
        // loading screen would wait forever: read here, finish in Update.
        Log::Write("ResourceManager could not start its worker (" + std::string(e.what()) + "); loading section " +
                   Quoted(runningJob->section) + " on the main thread.");
        // Sets done just as the worker would, so Update finishes this load the same way; only the
        // join is skipped, as there is no thread.
        LoadSectionThreadMain(runningJob.get(), &done);
    }
}

void ResourceManager::LoadSectionThreadMain(LoadJob* job, std::atomic<bool>* doneFlag) {
    RunJob(*job);
    if (job->outcome == Outcome::Load) Log::Write("ResourceManager section " + Quoted(job->section) + " loaded.");
    // Stored last: once the main thread sees true, all that was written to the job before it is
    // visible there too.
    doneFlag->store(true);
}

// Moves a threaded load one step on and returns at once when there is nothing to do. While the
// worker reads, done is false; when it has finished, done is true and joined still false; after
// that, uploading stays true until the last item is through. When idle, done and joined are both
// true.
void ResourceManager::Update() {
    if (uploading) {
        FinishThreadedLoad(uploadBudgetMilliseconds);
        return;
    }
    if (!done.load() || joined) return;
    FinishThreadedLoad(uploadBudgetMilliseconds);
}

void ResourceManager::FinishThreadedLoad(double budgetMilliseconds) {
    if (!uploading) {
        // Returns almost at once, since the worker sets done as nearly its last act. A load that
        // ran on the main thread has nothing to join.
        if (worker.joinable()) worker.join();
        joined = true;
        std::unique_ptr<LoadJob> job = std::move(runningJob);
        MergeJob(*job);
        uploadQueue.clear();
        uploadNext = 0;
        // Looks through the whole caches, not just this job's items, so resources that a
        // LoadSection call left without upload get their GL objects here as well.
        for (auto& [name, texture] : textures)
            if (texture->GetTextureId() == 0) uploadQueue.emplace_back(UploadKind::Texture, name);
        for (auto& [name, model] : models)
            if (!model->mesh) uploadQueue.emplace_back(UploadKind::Model, name);
        for (auto& [name, cubemap] : cubemaps)
            if (cubemap->GetTextureId() == 0) uploadQueue.emplace_back(UploadKind::Cubemap, name);
        uploading = true;
    }
    // When the budget runs out, uploading stays true and uploadNext keeps its place; the next call
    // skips the merge and carries on from there.
    if (!UploadQueuedWithin(budgetMilliseconds)) return;
    // Cleared before the callback runs. If it were still true, a LoadSection call from the
    // callback would enter this function again, and a new threaded request would be queued instead
    // of started.
    uploading = false;
    uploadQueue.clear();
    // Cleared before the call: the callback may ask for the next load.
    Callback* callback = pendingCallback;
    pendingCallback = nullptr;
    if (callback) {
        callback->Run();
        delete callback;
    }
    // If the callback has just started a load of its own, this does nothing, and the queue waits
    // for that one to finish.
    StartNextQueued();
}

bool ResourceManager::UploadQueuedWithin(double budgetMilliseconds) {
    using Clock = std::chrono::steady_clock;
    // Time is checked between items, not within one, so a call can overrun. With a budget of 4 ms
    // and items of 3 ms, the second starts at 3 ms and the third is put off at 6 ms. A negative
    // budget sets no limit.
    const Clock::time_point start = Clock::now();
    for (bool first = true; uploadNext < uploadQueue.size(); ++uploadNext, first = false) {
        // Every call makes progress, however small the budget.
        if (!first && budgetMilliseconds >= 0.0 &&
            std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMilliseconds)
            return false;
        // Looked up again: an unload between frames may have taken the item.
        const auto& [kind, name] = uploadQueue[uploadNext];
        if (kind == UploadKind::Texture) {
            if (auto it = textures.find(name); it != textures.end()) it->second->Upload();
        } else if (kind == UploadKind::Model) {
            // The mesh is tested again because UploadPending may have made it since the queue was
            // filled. The cube map below is tested for the same reason.
            if (auto it = models.find(name); it != models.end() && !it->second->mesh) it->second->CreateMeshData();
        } else if (auto it = cubemaps.find(name); it != cubemaps.end() && it->second->GetTextureId() == 0) {
            it->second->BuildFromCross();
        }
    }
    return true;
}

void ResourceManager::StartNextQueued() {
    if (queuedLoads.empty() || !done.load() || !joined || uploading) return;
    // Copies the entry, since pop_front destroys the one in the queue before the name is used.
    auto [name, callback] = queuedLoads.front();
    queuedLoads.pop_front();
    StartThreadedLoad(name, callback);
}

// Does in one go, for everything in the caches, what UploadQueuedWithin spreads over several
// calls. It leaves the upload queue alone.
void ResourceManager::UploadPending() {
    for (auto& [name, texture] : textures)
        if (texture->GetTextureId() == 0) texture->Upload();
    for (auto& [name, model] : models)
        if (!model->mesh) model->CreateMeshData();
    for (auto& [name, cubemap] : cubemaps)
        if (cubemap->GetTextureId() == 0) cubemap->BuildFromCross();
}

bool ResourceManager::IsSectionLoaded(const std::string& name) const {
    // Sections are entered under their upper-case names. Names that are already in upper case pass
    // through unchanged, so internal callers can use this as well.
    const std::string upper = UpperCase(name);
    return std::find(loadedSections.begin(), loadedSections.end(), upper) != loadedSections.end();
}

bool ResourceManager::HasSection(const std::string& name) const { return sections.count(UpperCase(name)) > 0; }

// --- Unloading -----------------------------------------------------------------

bool ResourceManager::ListedByOtherLoadedSection(const std::string& item, const std::string& section) const {
    // If two loaded sections both list "rock", unloading the first keeps it, and unloading the
    // second, now the only one, deletes it.
    for (const std::string& other : loadedSections) {
        if (other == section) continue;
        auto list = sections.find(other);
        if (list == sections.end()) continue;
        if (std::find(list->second.begin(), list->second.end(), item) != list->second.end()) return true;
    }
    return false;
}

void ResourceManager::UnloadSection(const std::string& name) {
    const std::string upper = UpperCase(name);
    auto section = sections.find(upper);
    // The items of a section that is not loaded are left alone, even if some were cached one by
    // one through GetTexture or GetModel.
    if (section == sections.end() || !IsSectionLoaded(upper)) return;
    // Pointers that others still hold to these objects are invalid afterwards. An item listed
    // twice is simply not found the second time.
    for (const std::string& item : section->second) {
        if (ListedByOtherLoadedSection(item, upper)) continue;
        if (texturePaths.count(item)) {
            if (auto it = textures.find(item); it != textures.end()) {
                it->second->ReleaseGL();
                delete it->second;
                textures.erase(it);
            }
        }
        // Deleting the model deletes its mesh and the GL objects in it. Cube maps are not touched
        // here and stay cached until Release.
        if (modelPaths.count(item)) {
            if (auto it = models.find(item); it != models.end()) {
                delete it->second;
                models.erase(it);
            }
        }
    }
    // From here on the section counts as not loaded, so a later request collects its items again.
    loadedSections.erase(std::remove(loadedSections.begin(), loadedSections.end(), upper), loadedSections.end());
}

void ResourceManager::UnloadNonGlobalSections() {
    // A copy, because UnloadSection removes entries from loadedSections while this loop runs.
    // Items that GLOBAL lists too survive, as long as GLOBAL is loaded.
    const std::vector<std::string> loaded = loadedSections;
    for (const std::string& section : loaded)
        if (section != "GLOBAL") UnloadSection(section);
}

// --- Single resources ----------------------------------------------------------

Texture2D* ResourceManager::GetTexture(const std::string& name, bool loadIfMissing) {
    if (Texture2D* cached = Find(textures, name)) return cached;
    if (!loadIfMissing) return nullptr;
    auto path = texturePaths.find(name);
    // Null means that the name is unknown or loading was not wanted. A file that fails to load
    // still gives a texture object, which is cached, so it is not read again on the next call.
    if (path == texturePaths.end()) return nullptr;
    return LoadTexture(name, path->second, true);
}

TextureCubemap* ResourceManager::GetCubemap(const std::string& name, bool loadIfMissing) {
    if (TextureCubemap* cached = Find(cubemaps, name)) return cached;
    if (!loadIfMissing) return nullptr;
    if (auto path = cubemapPaths.find(name); path != cubemapPaths.end()) return LoadCubemap(name, path->second, true);
    // ReadManifest stores the six faces together or not at all, so looking for the first, such as
    // "sky_negZ" for "sky", is enough.
    if (cubemapPaths.count(name + kFaces[0].suffix) == 0) return nullptr;
    std::string faces[6];
    for (int f = 0; f < 6; ++f) {
        auto face = cubemapPaths.find(name + kFaces[f].suffix);
        if (face != cubemapPaths.end()) faces[f] = face->second;
    }
    auto* cubemap = new TextureCubemap();
    cubemap->LoadFaces(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    // Cached under the plain name, without a suffix, so the next call finds it at the top and does
    // not read the faces again.
    AddCubemap(name, cubemap);
    return cubemap;
}

// Has no switch to prevent loading: an uncached model is read and its mesh made before this
// returns, so it belongs on the main thread.
ModelData* ResourceManager::GetModel(const std::string& name) {
    if (ModelData* cached = Find(models, name)) return cached;
    auto path = modelPaths.find(name);
    if (path == modelPaths.end()) return nullptr;
    return LoadModel(name, path->second, true);
}

Texture2D* ResourceManager::LoadTexture(const std::string& name, const std::string& path, bool upload) {
    auto* texture = new Texture2D();
    // With upload false, the texture is cached without a GL object until UploadPending or the next
    // threaded load picks it up.
    texture->LoadFromFile(path, upload);
    AddTexture(name, texture);
    return texture;
}

TextureCubemap* ResourceManager::LoadCubemap(const std::string& name, const std::string& path, bool upload) {
    auto* cubemap = new TextureCubemap();
    cubemap->LoadFromFile(path, upload);
    AddCubemap(name, cubemap);
    return cubemap;
}

ModelData* ResourceManager::LoadModel(const std::string& name, const std::string& path, bool createMesh) {
    auto* model = new ModelData();
    model->Load(createMesh, path);
    AddModel(name, model);
    return model;
}

// The cache owns the object from here on. An entry of the same name would be replaced without
// being deleted, so callers look in the cache first.
void ResourceManager::AddTexture(const std::string& name, Texture2D* texture) {
    texture->name = name;
    textures[name] = texture;
}

void ResourceManager::AddCubemap(const std::string& name, TextureCubemap* cubemap) {
    cubemap->name = name;
    cubemaps[name] = cubemap;
}

void ResourceManager::AddModel(const std::string& name, ModelData* model) {
    model->name = name;
    models[name] = model;
}

// --- Shutdown ------------------------------------------------------------------

void ResourceManager::Release() {
    // The worker owns only its job, but that job is deleted below.
    if (worker.joinable()) worker.join();
    // Puts the flags back to idle, so that a later Update does not try to finish the load that is
    // dropped here.
    done.store(true);
    joined = true;
    uploading = false;
    uploadQueue.clear();
    // Only after the join, since the worker uses the job through a raw pointer. Results that were
    // not merged are deleted with it.
    runningJob.reset();
    // Deleted without being run, as are those still in the queue: a load cut short by the shutdown
    // is not reported.
    delete pendingCallback;
    pendingCallback = nullptr;
    for (auto& [name, callback] : queuedLoads) delete callback;
    queuedLoads.clear();

    for (auto& [name, texture] : textures) {
        texture->ReleaseGL();
        delete texture;
    }
    // Emptied after the deletes because the destructor calls Release again, and a second pass must
    // find nothing left to free.
    textures.clear();
    for (auto& [name, model] : models) delete model;
    models.clear();
    for (auto& [name, cubemap] : cubemaps) {
        cubemap->ReleaseGL();
        delete cubemap;
    }
    cubemaps.clear();
    loadedSections.clear();
    // No section can be loaded after this. The manifest's path tables are kept, so single
    // resources can still be found by name.
    sections.clear();
}
