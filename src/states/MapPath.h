#pragma once
#include <string>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

// A short textured piece of corridor beside a room, as wide and high as its
// texture scaled by the factory's radius, kept upright against the
// factory's turn. Shows while its room shows.
class MapPath : public Entity3D {
public:
    explicit MapPath(const rapidjson::Value* element, const std::string& where = "res/map.json");
    ~MapPath() override;

    void Update(float dt) override;
    // Rebuilt on every call, as its rotation and scale follow the factory.
    void UpdateMatrix() override;

    std::string name;
};
