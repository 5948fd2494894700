#pragma once
#include <map>
#include <string>
#include <vector>

#include "scene/Entity3D.h"

class Door;
class Factory;
class RoomNavigationState;
class UsableEntity;

// Placeholder until room loading lands: the parts of a room that its doors
// read. The room owns its doors as children; the lists only point at them.
class Room : public Entity3D {
public:
    Room() = default;

    std::string GetName() const { return name; }
    std::vector<Door*> GetDoors() const { return doors; }
    std::vector<UsableEntity*> GetLocks() const { return usables; }
    Factory* GetFactory() const { return factory; }

    std::string name;
    std::vector<Door*> doors;
    std::map<std::string, std::string> scripts;
    RoomNavigationState* navigationState = nullptr;  // not owned
    Factory* factory = nullptr;                      // not owned
    std::vector<UsableEntity*> usables;
};
