/*
 * Reads a map file into a list of factories and makes one of them at a time its child. The
 * destructor, ShowFactory and DeleteShared each work around the deletion that the entity tree
 * would otherwise do, so that no factory and no shared map is deleted twice.
 */
#include "states/WorldMap.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "app/AppGlobals.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "scene/SceneManager.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFactory.h"
#include "states/MapQuad.h"

namespace {

// Five are shipped; a file with thousands would only cost memory.
const size_t kMaxFactories = 64;

}  // namespace

WorldMap::WorldMap(const std::string& label, const std::string& file) : label(label), file(file) {
    LoadMap();
    ShowFactory(label);
}

WorldMap::~WorldMap() {
    // The factories not shown are not children: only the shown one goes
    // with the children.
    for (MapFactory* factory : factories)
        if (std::find(children.begin(), children.end(), factory) == children.end()) delete factory;
    factories.clear();
}

void WorldMap::LoadMap() {
    ++loadCount;
    // Made before the file is parsed, because every factory is given a pointer to it.
    budget = std::make_unique<MapDrawingBudget>(WindowWidth, WindowHeight, MapQuad::MaxDrawingSide());
    rapidjson::Document doc;
    if (!ParseJsonFile(file, doc)) return;  // logged by the reader
    if (!doc.IsObject()) {
        Log::Write("The world map file " + file + " is not a JSON object; the map is empty.");
        return;
    }
    auto it = doc.FindMember("factories");
    if (it == doc.MemberEnd()) return;
    if (!it->value.IsArray()) {
        Log::Write("The world map file " + file + ": \"factories\" is not an array; the map is empty.");
        return;
    }
    const rapidjson::Value& list = it->value;
    if (list.Size() > kMaxFactories)
        Log::Write("The world map file " + file + " has " + std::to_string(list.Size()) +
                   " factories; only the first " + std::to_string(kMaxFactories) + " are read.");
    // The limit is on the index, so an element that is left out still uses one of the 64 places.
    for (rapidjson::SizeType i = 0; i < list.Size() && i < kMaxFactories; ++i) {
        if (!list[i].IsObject()) {
            Log::Write("The world map file " + file + ": factory " + std::to_string(i) +
                       " is not an object; it is left out.");
            continue;
        }
        // The JSON value lives in doc, which ends with this method, so a factory must not keep the
        // pointer.
        factories.push_back(new MapFactory(&list[i], file, budget.get()));
    }
}

void WorldMap::ShowFactory(const std::string& wanted) {
    label = wanted;
    // Taken off without being deleted: the factories list still owns them.
    for (Entity* child : children) child->MarkForRemoval();
    // Copied first, because the purge takes the children off the list. The mark and parent are
    // then cleared so that a factory can be shown again later.
    std::vector<Entity*> taken = children;
    PurgeRemovedChildren();
    for (Entity* child : taken) {
        child->markedForRemoval = false;
        child->parent = nullptr;
    }
    for (MapFactory* factory : factories)
        if (factory->GetLabel() == wanted) {
            AddChild(factory);
            // A child added after the map joined a scene must learn of it.
            if (scene) factory->OnAddedToScene(scene);
            return;
        }
    Log::Write("The world map file " + file + " has no factory \"" + LogValue(wanted) + "\"; the map shows nothing.");
}

void WorldMap::DeleteShared() {
    WorldMap* map = SharedWorldMap;
    // Emptied before the delete, so that nothing run by it can reach a half-destroyed map through
    // the pointer.
    SharedWorldMap = nullptr;
    if (!map) return;
    if (map->scene) map->scene->RemoveEntity3D(map);
    delete map;
}

std::vector<MapFactory*> GetWorldMapFactories() {
    return SharedWorldMap ? SharedWorldMap->GetFactories() : std::vector<MapFactory*>();
}
