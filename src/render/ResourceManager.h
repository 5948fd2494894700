#pragma once
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class Callback;
class ModelData;
class Texture2D;
class TextureCubemap;

// The one owner of every named texture, cube map and model. The manifest
// names each resource and its file; the sections file groups names into
// sections that states load and unload as a whole. Everyone else keeps
// plain pointers, valid until the section that holds the resource is
// unloaded or the manager is released.
//
// A section can be loaded on a worker thread. The worker decodes into a
// batch of its own and never touches the tables below; the main thread
// merges the batch when it joins the worker, then uploads and runs the
// caller's callback. So the main thread may go on asking for resources,
// and even load or unload other sections, while a worker runs. Threaded
// requests made while one is busy wait in line and run in order.
class ResourceManager {
public:
    // Empty tables, no files read. The game uses GetInstance; tests build
    // their own managers over their own files.
    ResourceManager();
    // Joins a worker still running and releases everything.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The game's manager, which reads "res/manifest.json" and
    // "res/sections.json" when it is first asked for.
    static ResourceManager* GetInstance();

    // Each empties its tables and fills them from the file. Malformed files,
    // wrong types and unknown keys are logged; what is sound is still read.
    void ReadManifest(const std::string& path);
    void ReadSections(const std::string& path);

    // Loads what the section needs and the caches lack. Without upload no GL
    // call is made (UploadPending or Update makes the GL objects later).
    void LoadSection(const std::string& name, bool upload);
    // Loads the section on the worker thread and takes the callback, which
    // Update runs once on the main thread after the upload and then deletes.
    // A holder whose owner died first should be Reset() by that owner.
    void LoadSectionMultithreaded(const std::string& name, Callback* onLoaded);
    // Once per frame on the main thread: finishes a threaded load whose
    // worker is done, then starts the next request in line.
    // Update stops starting uploads of a finished threaded load after this
    // long, going on at the next Update, so no frame stalls on a whole
    // section.
    double uploadBudgetMilliseconds = 12.0;
    void Update();
    void UploadPending();
    bool IsSectionLoaded(const std::string& name) const;
    // Whether the sections file names the section (in any case).
    bool HasSection(const std::string& name) const;
    // Deletes the section's textures and models that no other loaded
    // section lists. Cube maps stay until Release.
    void UnloadSection(const std::string& name);
    void UnloadNonGlobalSections();

    // Cached resource, or on a miss (when allowed) the one the manifest
    // names, loaded and uploaded on the spot; null when there is none.
    Texture2D* GetTexture(const std::string& name, bool loadIfMissing);
    TextureCubemap* GetCubemap(const std::string& name, bool loadIfMissing);
    ModelData* GetModel(const std::string& name);

    // New resource from the file, cached under the name whatever the file
    // gave (an unreadable file leaves an empty resource).
    Texture2D* LoadTexture(const std::string& name, const std::string& path, bool upload);
    TextureCubemap* LoadCubemap(const std::string& name, const std::string& path, bool upload);
    ModelData* LoadModel(const std::string& name, const std::string& path, bool createMesh);
    // Names the object and caches it, replacing (not deleting) any object
    // cached under that name.
    void AddTexture(const std::string& name, Texture2D* texture);
    void AddCubemap(const std::string& name, TextureCubemap* cubemap);
    void AddModel(const std::string& name, ModelData* model);

    // Shutdown, on the main thread with the GL context alive: waits for a
    // running worker, drops the waiting requests (their callbacks are
    // deleted, not run), deletes every resource and forgets the sections.
    // The path tables stay.
    void Release();

    // Section names as the manager looks them up: a to z become A to Z.
    static std::string UpperCase(const std::string& name);

private:
    enum class Kind { Texture, Model, Cubemap };
    enum class Outcome { Load, AlreadyLoaded, NotFound };

    // One section load: what to read, decided on the main thread, and what
    // was read, owned here until the main thread merges it into the caches.
    struct LoadJob {
        std::string section;  // upper-cased
        Outcome outcome = Outcome::NotFound;
        struct Item {
            Kind kind;
            std::string name;
            std::string path;
        };
        std::vector<Item> items;
        std::vector<std::string> unknownNames;
        std::vector<std::pair<std::string, std::unique_ptr<Texture2D>>> textures;
        std::vector<std::pair<std::string, std::unique_ptr<ModelData>>> models;
        std::vector<std::pair<std::string, std::unique_ptr<TextureCubemap>>> cubemaps;
        LoadJob();
        ~LoadJob();
    };

    std::unique_ptr<LoadJob> PrepareJob(const std::string& upperName) const;
    void CollectMissingItems(LoadJob& job) const;
    // Any thread: writes the section's log lines and reads the files. Touches
    // nothing but the job.
    static void RunJob(LoadJob& job);
    static void DecodeItems(LoadJob& job);
    static void LoadSectionThreadMain(LoadJob* job, std::atomic<bool>* doneFlag);
    // Main thread: moves the job's resources into the caches (keeping what
    // the caches gained meanwhile) and marks the section loaded.
    void MergeJob(LoadJob& job);
    void StartThreadedLoad(const std::string& name, Callback* onLoaded);
    // Uploads what the merged section brought, spread over the Updates that
    // follow when a budget in milliseconds is given (negative: all at once),
    // and runs the callback after the last upload.
    void FinishThreadedLoad(double budgetMilliseconds = -1.0);
    // True once every queued upload has been tried.
    bool UploadQueuedWithin(double budgetMilliseconds);
    void StartNextQueued();
    bool ListedByOtherLoadedSection(const std::string& item, const std::string& section) const;

    std::thread worker;
    std::atomic<bool> done{true};
    bool joined = true;
    // Between the merge of a threaded load and its callback.
    bool uploading = false;
    enum class UploadKind { Texture, Model, Cubemap };
    std::vector<std::pair<UploadKind, std::string>> uploadQueue;
    std::size_t uploadNext = 0;
    Callback* pendingCallback = nullptr;
    std::unique_ptr<LoadJob> runningJob;
    std::deque<std::pair<std::string, Callback*>> queuedLoads;

    std::map<std::string, Texture2D*> textures;
    std::map<std::string, TextureCubemap*> cubemaps;
    std::map<std::string, ModelData*> models;
    std::map<std::string, std::string> texturePaths;
    std::map<std::string, std::string> modelPaths;
    std::map<std::string, std::string> cubemapPaths;
    std::map<std::string, std::vector<std::string>> sections;
    std::vector<std::string> loadedSections;
};
