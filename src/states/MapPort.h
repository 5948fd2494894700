#pragma once
#include <string>

#include <rapidjson/fwd.h>

#include "scene/Entity3D.h"

class Framebuffer;
class MapDrawingBudget;

// A port of a factory on the world map: a short white bar across the
// doorway and a gradient reaching out along the port's +x. It draws nothing
// itself; the bar's picture is drawn once into a framebuffer of its own.
class MapPort : public Entity3D {
public:
    // With a budget the bar's drawing is taken from it (drawn smaller past
    // its end; all white, it looks the same at any size).
    explicit MapPort(const rapidjson::Value* element, const std::string& where = "res/map.json",
                     MapDrawingBudget* budget = nullptr);
    ~MapPort() override;

    int id = -1;  // kept from the file; nothing reads it
    Entity3D* bar = nullptr;       // child
    Entity3D* gradient = nullptr;  // child
    Framebuffer* barFramebuffer = nullptr;  // owned
};
