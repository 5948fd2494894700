#pragma once
#include <string>

class Callback;

// Named textures, cube maps and models loaded in sections. Placeholder until
// the resource manager lands: sections "load" instantly and a threaded load
// completes in the next frame's poll, running its callback on the main
// thread as the real one will.
class ResourceManager {
public:
    static ResourceManager* GetInstance();
    void LoadSection(const std::string& name, bool uploadNow);
    // Takes ownership of the completion holder: it is run, then deleted.
    void LoadSectionMultithreaded(const std::string& name, Callback* onLoaded);
    void UnloadSection(const std::string& name);
    void UnloadNonGlobalSections();
    void Update();
    void Release();

private:
    Callback* pending = nullptr;
    bool pendingLoad = false;
};
