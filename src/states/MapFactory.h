#pragma once
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

class Framebuffer;
class MapDrawingBudget;
class MapPort;
class MapRoom;

// One factory of the world map: a polygon outline drawn once into its own
// framebuffer, a translucent striped fill whose stripes drift, its ports,
// and its rooms (those not visited yet hidden). Turned by -offsetAngle, the
// fill and outline turned back, so the polygon keeps a corner at angle 0.
class MapFactory : public Entity3D {
public:
    // Its outline, ports and rooms take their drawings from the budget when
    // one is given; without one only the GL bounds them.
    explicit MapFactory(const rapidjson::Value* element, const std::string& file = "res/map.json",
                        MapDrawingBudget* budget = nullptr);
    ~MapFactory() override;

    void Update(float dt) override;

    std::vector<MapRoom*> GetRooms() const { return rooms; }
    std::vector<MapPort*> GetPorts() const { return ports; }
    const std::string& GetLabel() const { return label; }

    std::vector<MapRoom*> rooms;  // children
    std::vector<MapPort*> ports;  // children
    std::string label;
    int sides = 4;
    float radius = 1.0f;
    float zoom = 1.0f;
    float offsetAngle = 0.0f;
    float roomOutlineWidth = 1.0f;
    Framebuffer* outlineFramebuffer = nullptr;  // owned
    Entity3D* outline = nullptr;  // child
    Entity3D* fill = nullptr;     // child, owns its mesh

private:
    void BuildFill();
    void DrawOutline();
};
