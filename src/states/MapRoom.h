#pragma once
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

class Framebuffer;
class MapDoorway;
class MapDrawingBudget;
class MapPath;

// One room of a factory on the world map: a rectangle drawn into its own
// framebuffer, green while it is the player's room and dark grey otherwise,
// with a white border, carrying its doorways and path pieces. Drawn at
// construction and then only when its highlight or size changes.
class MapRoom : public Entity3D {
public:
    // With a budget the drawings of the room and its doorways take their
    // sizes from it (the room's extent scaled by its factory's zoom);
    // without one only the GL bounds them.
    MapRoom(float roomOutlineWidth, const rapidjson::Value* element, const std::string& where = "res/map.json",
            MapDrawingBudget* budget = nullptr, float factoryZoom = 1.0f);
    ~MapRoom() override;

    void Update(float dt) override;

    // Draws the rectangle at the current highlight and size.
    void Redraw();
    // How many drawings were made, the first one included.
    int GetDrawCount() const { return drawCount; }

    float width = 10.0f;
    float height = 10.0f;
    float borderFactor = 1.0f;
    std::string id;
    float drawnWidth = 0.0f;
    float drawnHeight = 0.0f;
    bool highlighted = false;
    bool drawnHighlighted = false;
    std::vector<MapDoorway*> doorways;  // children
    std::vector<MapPath*> paths;        // children
    Framebuffer* framebuffer = nullptr;  // owned, made by the first drawing

private:
    int drawCount = 0;
    // The framebuffer's sides, settled when the room is built.
    int drawingWidth = 1;
    int drawingHeight = 1;
};
