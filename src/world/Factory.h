#pragma once
#include <string>
#include <vector>

class Room;

// One factory level. Placeholder until level loading lands: the cache that
// shutdown empties, and the rooms and section its doors read.
class Factory {
public:
    virtual ~Factory() = default;
    static void ClearCache();

    std::vector<Room*> GetRooms() const { return rooms; }
    std::string& GetSection() { return section; }

    std::vector<Room*> rooms;  // not owned by the placeholder
    std::string section;
};
