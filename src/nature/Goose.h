#pragma once
#include "scene/Entity3D.h"

// One goose: body, neck, feet and two wings, each a coloured model of its
// own, moved together by one flapping phase. The parts are its children and
// are drawn as plain entities.
class Goose : public Entity3D {
public:
    Goose();
    ~Goose() override;

    void Update(float dt) override;

    float phase = 0.0f;  // radians, [0, 2 pi)
    Entity3D* body = nullptr;
    Entity3D* neck = nullptr;
    Entity3D* feet = nullptr;
    Entity3D* leftWing = nullptr;
    Entity3D* rightWing = nullptr;

private:
    void BuildParts();
};
