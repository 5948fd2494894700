#pragma once
#include <string>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

class Framebuffer;

// A gap in a room's white border where a door is: a small grey mark, drawn
// once, that shows while its room shows.
class MapDoorway : public Entity3D {
public:
    explicit MapDoorway(const rapidjson::Value* element, const std::string& where = "res/map.json");
    ~MapDoorway() override;

    void Update(float dt) override;
    // Rebuilt on every call: the room above it may be redrawn at another
    // scale at any time.
    void UpdateMatrix() override;

    Framebuffer* framebuffer = nullptr;  // owned
};
