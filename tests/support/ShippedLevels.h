#pragma once
// What end-to-end tests read of the shipped level files (res/json/), so
// that they aim where the content puts a door, a port or a tape, and look
// for the colours it gives, rather than at pixels fixed when it was made.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// A factory file as the exterior and the rooms use it.
struct FactoryLayout {
    bool ok = false;
    std::string problem;  // why ok is false
    std::string label;
    std::array<int, 3> background{0, 0, 0};
    int sides = 0;  // the building's sides: the "normals" it lists
    std::vector<std::string> rooms;
    // The room the port of that id leads into; empty for no such port.
    std::string RoomOfPort(int portId) const;
    struct PortRecord {
        int id;
        int destinationRoom;
    };
    std::vector<PortRecord> ports;
};
// res/json/factories/<name>.json, the name in any case (the game lowers it).
FactoryLayout ReadFactoryLayout(const std::string& name);

// A room file: where the view rests, where its doors and objects stand.
struct RoomLayout {
    bool ok = false;
    std::string problem;
    // The middle of the outline, negated as the room stands in the world:
    // the point the view holds (rooms without a load hook that moves it).
    float cx = 0.0f, cy = 0.0f;
    struct DoorRecord {
        int id;
        std::string type;
        float x, y;
    };
    std::vector<DoorRecord> doors;
    struct ObjectRecord {
        std::string name;
        std::string id;  // "id" as text (a tape's world, an item's number)
        bool hasPosition;
        glm::vec3 position;
    };
    std::vector<ObjectRecord> objects;
};
RoomLayout ReadRoomLayout(const std::string& room);

// A point on the middle of the door's panel, shut, in world coordinates
// (the room stands 30 deep); false when the room has no door of that id.
bool DoorPanelPoint(const RoomLayout& room, int doorId, glm::vec3& point);
// Where the object of that name and "id" (a tape's world, a switch's
// number) stands, in world coordinates; false when the room holds none
// with a position.
bool ObjectPoint(const RoomLayout& room, const std::string& name, const std::string& id, glm::vec3& point);
// Where the TAPE of that world lies, in world coordinates; false when the
// room holds none.
bool TapePoint(const RoomLayout& room, const std::string& world, glm::vec3& point);

// "bgColor" of res/json/tapes/<world>.json; false (with why) when it has none.
bool WorldBackground(const std::string& world, std::array<int, 3>& rgb, std::string& problem);

// "bgColor" of res/json/plateau.json, the first-person area's sky; false
// (with why) when it has none.
bool PlateauBackground(std::array<int, 3>& rgb, std::string& problem);

// The hue in degrees (0..360) of a tape's skin: each tape wears its own
// saturated hue, forest's magenta first and on round the wheel in the
// order of the tapes (tools/gen_textures.py); -1 for no tape of that name.
double TapeHue(const std::string& world);
// The pixel's hue in degrees, its saturation and value 0..1.
void HueOf(int r, int g, int b, double& hue, double& saturation, double& value);
// A clearly coloured pixel whose hue lies within tolerance of hue.
bool OfHue(int r, int g, int b, double hue, double tolerance);
