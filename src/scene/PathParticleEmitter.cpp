/*
 * Reads a polyline at construction, measures its segments, and looks points up on it through
 * PointAlongPath; emitted particles are flagged as riding the path.
 */
#include "scene/PathParticleEmitter.h"

#include <glm/geometric.hpp>

#include "app/Log.h"
#include "scene/PathNodes.h"
#include "scene/Particle.h"

PathParticleEmitter::PathParticleEmitter(const std::string& definitionName, const std::string& pathName)
    : ParticleEmitter(definitionName), pathName(pathName) {
    LoadPath();
}

PathParticleEmitter::~PathParticleEmitter() = default;

void PathParticleEmitter::LoadPath() {
    // Cleared first so that a repeated call does not add to the old lengths.
    segmentLengths.clear();
    totalLength = 0.0f;
    if (!ReadPathFile(pathName, nodes)) {
        Log::Write("The path name \"" + LogValue(pathName) +
                   "\" is not a plain name; its particles stay on the emitter.");
        return;
    }
    const std::string path = PathFileOf(pathName);
    if (nodes.size() < 2)
        Log::Write("Path file \"" + path + "\" has " + std::to_string(nodes.size()) +
                   " usable nodes; its particles stay on " + (nodes.empty() ? "the emitter." : "that node."));
    // Counting with i + 1 keeps an empty list from wrapping size() - 1; nodes (0,0,0), (3,0,0),
    // (3,4,0) give lengths 3 and 4, total 7.
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const float length = glm::distance(nodes[i], nodes[i + 1]);
        totalLength += length;
        segmentLengths.push_back(length);
    }
}

glm::vec3 PathParticleEmitter::GetPointOnPath(float t) const {
    return PointAlongPath(nodes, segmentLengths, totalLength, t);
}

Particle* PathParticleEmitter::EmitParticle() {
    Particle* p = ParticleEmitter::EmitParticle();
    // A null from the base is passed on.
    if (p) p->pathParticle = true;
    return p;
}
