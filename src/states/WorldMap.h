#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scene/Entity3D.h"

class MapDrawingBudget;
class MapFactory;

// The world map: every factory of the map file, read once, of which it shows
// one at a time. One is shared by every map state of a run (SharedWorldMap);
// it outlives them and goes at shutdown. Owns all its factories, shown or
// not.
class WorldMap : public Entity3D {
public:
    // Reads the file (res/map.json in the game) and shows the factory of the
    // label.
    explicit WorldMap(const std::string& label, const std::string& file = "res/map.json");
    ~WorldMap() override;

    // Reads the file; a missing or broken file is logged and leaves the map
    // empty. The map's drawings are sized for the window of the time.
    void LoadMap();
    // Shows the first factory with that label as the only child (the others
    // are kept as they are); with none, the map shows nothing (logged).
    void ShowFactory(const std::string& label);
    std::vector<MapFactory*> GetFactories() const { return factories; }
    const std::string& GetLabel() const { return label; }
    // How many times the file was read.
    int GetLoadCount() const { return loadCount; }
    // What the map's drawings have taken; null before the file is read.
    const MapDrawingBudget* GetDrawingBudget() const { return budget.get(); }

    // Shutdown: takes the shared map out of the scene that shows it (that
    // scene would otherwise delete it again when its state goes), deletes it
    // and empties the pointer.
    static void DeleteShared();

private:
    std::vector<MapFactory*> factories;  // owned
    std::string label;
    std::string file;
    int loadCount = 0;
    std::unique_ptr<MapDrawingBudget> budget;
};

// The shared world map's factories; none before the map was first opened.
std::vector<MapFactory*> GetWorldMapFactories();
