#pragma once

// The world map of the places visited. Placeholder until the map lands.
class WorldMap {
public:
    virtual ~WorldMap() = default;
};
