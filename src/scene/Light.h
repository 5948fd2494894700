#pragma once
#include <string>

#include "render/Color.h"
#include "scene/Entity3D.h"

class LightIntensityFunc;

// The base of the four kinds of light. A light is an entity owned by the
// entity (or scene) it was added to; while attached, the scene keeps it in
// the list of its kind, updates it and uploads it to the objects it lights.
// Its brightness is intensity x function value x factor, the function value
// coming from its own intensity function or from a linked light.
class Light : public Entity3D {
public:
    // A negative id is replaced by a random one in 0 to 1048576.
    explicit Light(int lightId = -1);
    ~Light() override;

    void Update(float dt) override;
    // "FunctionSpeed" edits the intensity function's speed; a light without
    // a function shows nothing of it.
    void AddTweakBarVars(CTwBar* bar) override;

    // Refreshes the function value first (from the linked light's stored
    // value, else the function's factor, else 1).
    float GetCurrentIntensity();
    // Takes ownership of the function; the previous one is deleted.
    void SetIntensityFunc(LightIntensityFunc* function);

    int lightType = -1;  // 0 ambient, 1 directional, 2 point, 3 spot
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float factor = 1.0f;  // set by game objects
    float clock = 0.0f;   // seconds of updates; the function's time
    // Such a light lights nothing while it has no parent entity.
    bool parentOnly = false;
    LightIntensityFunc* intensityFunc = nullptr;  // owned
    std::string intensityFuncName;
    float functionValue = 1.0f;
    Light* linkedLight = nullptr;  // not owned
    int parentId = -1;
    Entity3D* debugCube = nullptr;  // a child, owned through the children list
    int id;
};
