#pragma once
// The content a factory's exterior draws, loaded as the game loads it for
// that factory: its kinds registered, the manifest and the sections read,
// the global section and the factory's own loaded.
#include <string>

#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"

inline void LoadFactoryContent(const std::string& factory) {
    EnumDefinitions::Register();
    ResourceManager* resources = ResourceManager::GetInstance();
    resources->ReadManifest("res/manifest.json");
    resources->ReadSections("res/sections.json");
    resources->LoadSection("global", true);
    resources->LoadSection(factory, true);
}
