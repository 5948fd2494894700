#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scene/ParticleEmitter.h"

// An emitter whose particles ride a polyline read from
// "res/json/emitters/paths/" + path name + ".json", in the emitter's own
// frame: each particle sits at the point for the fraction of its life left,
// so it runs from the last node to the first as it lives.
class PathParticleEmitter : public ParticleEmitter {
public:
    PathParticleEmitter(const std::string& definitionName, const std::string& pathName);
    ~PathParticleEmitter() override;

    Particle* EmitParticle() override;

    // A file that cannot be read, or without nodes, leaves an empty path:
    // its particles stay at the emitter's origin.
    void LoadPath();
    // The point at fraction t of the path's length; always one of the
    // nodes' segments (the origin for an empty path).
    glm::vec3 GetPointOnPath(float t) const;

    std::string pathName;
    std::vector<glm::vec3> nodes;
    std::vector<float> segmentLengths;  // node i to node i + 1
    float totalLength = 0.0f;
};
