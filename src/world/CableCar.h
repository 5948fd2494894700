#pragma once
#include "scene/Entity3D.h"

// The cabin of the cable-car line: a bracket that grips the cable and the
// body under it. Both follow the cabin's visibility; the bracket also takes
// its shader. Owns both as children.
class CableCar : public Entity3D {
public:
    CableCar();

    void Update(float dt) override;

    Entity3D* GetBracket() const { return bracket; }
    Entity3D* GetBody() const { return body; }

private:
    Entity3D* bracket = nullptr;
    Entity3D* body = nullptr;
};
