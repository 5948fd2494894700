#pragma once
#include <string>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

class Framebuffer;
class MapDrawingBudget;

// A gap in a room's white border where a door is: a small grey mark, drawn
// once, that shows while its room shows.
class MapDoorway : public Entity3D {
public:
    // With a budget the mark's drawing is taken from it (drawn smaller past
    // its end; a flat colour, it looks the same at any size).
    explicit MapDoorway(const rapidjson::Value* element, const std::string& where = "res/map.json",
                        MapDrawingBudget* budget = nullptr);
    ~MapDoorway() override;

    void Update(float dt) override;
    // Rebuilt on every call: the room above it may be redrawn at another
    // scale at any time.
    void UpdateMatrix() override;

    Framebuffer* framebuffer = nullptr;  // owned
};
