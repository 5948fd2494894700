#include "render/ResourceManager.h"

#include "app/Callback.h"
#include "app/Log.h"

ResourceManager* ResourceManager::GetInstance() {
    static ResourceManager instance;
    return &instance;
}

void ResourceManager::LoadSection(const std::string& name, bool) {
    Log::Write("Loading section " + name + ".");
}

void ResourceManager::LoadSectionMultithreaded(const std::string& name, Callback* onLoaded) {
    Log::Write("Loading section " + name + ".");
    pendingLoad = true;
    pending = onLoaded;
}

void ResourceManager::UnloadSection(const std::string&) {}
void ResourceManager::UnloadNonGlobalSections() {}

void ResourceManager::Update() {
    if (!pendingLoad) return;
    pendingLoad = false;
    Callback* done = pending;
    pending = nullptr;
    if (done) {
        done->Run();
        delete done;
    }
}

void ResourceManager::Release() {
    delete pending;
    pending = nullptr;
    pendingLoad = false;
}
