#pragma once
#include <string>

#include "scene/Entity3D.h"

// A scene object that spawns particles as its emitter file describes. For
// now it carries only what the scene reads of it: it is updated and drawn
// like any 3D entity, and its switches place it in the passes.
class ParticleEmitter : public Entity3D {
public:
    explicit ParticleEmitter(const std::string& definitionName = "");
    ~ParticleEmitter() override;

    void Update(float dt) override;

    std::string definitionName;
    float emissionRate = 1.0f;
    bool drawFirst = true;  // drawn before the 3D roots
    bool stream = false;
    bool emitting = false;
    bool billboard = false;  // billboard emitters stay out of cube-map probes
};
