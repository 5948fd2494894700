#include "scene/PathParticleEmitter.h"

#include <glm/geometric.hpp>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "scene/PathNodes.h"
#include "scene/Particle.h"

PathParticleEmitter::PathParticleEmitter(const std::string& definitionName, const std::string& pathName)
    : ParticleEmitter(definitionName), pathName(pathName) {
    LoadPath();
}

PathParticleEmitter::~PathParticleEmitter() = default;

void PathParticleEmitter::LoadPath() {
    nodes.clear();
    segmentLengths.clear();
    totalLength = 0.0f;
    // The name comes from a scene file, and becomes a path.
    if (!IsPlainName(pathName)) {
        Log::Write("The path name \"" + LogValue(pathName) +
                   "\" is not a plain name; its particles stay on the emitter.");
        return;
    }
    const std::string path = "res/json/emitters/paths/" + pathName + ".json";
    rapidjson::Document document;
    if (ParseJsonFile(path, document)) {
        nodes = LoadPathNodes(document);
        // The reader names the elements it skips; this names their file.
        if (document.IsObject()) {
            const auto listed = document.FindMember("nodes");
            if (listed != document.MemberEnd() && listed->value.IsArray() && listed->value.Size() > nodes.size())
                Log::Write("Path file \"" + path + "\": " + std::to_string(listed->value.Size() - nodes.size()) +
                           " of its nodes were skipped.");
        }
    }
    if (nodes.size() < 2)
        Log::Write("Path file \"" + path + "\" has " + std::to_string(nodes.size()) +
                   " usable nodes; its particles stay on " + (nodes.empty() ? "the emitter." : "that node."));
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const float length = glm::distance(nodes[i], nodes[i + 1]);
        totalLength += length;
        segmentLengths.push_back(length);
    }
}

glm::vec3 PathParticleEmitter::GetPointOnPath(float t) const {
    if (nodes.empty()) return glm::vec3(0.0f);
    if (t <= 0.0f) return nodes.front();
    if (t >= 1.0f) return nodes.back();
    float d = totalLength * t;
    for (size_t i = 0; i < segmentLengths.size(); ++i) {
        const float length = segmentLengths[i];
        d -= length;
        // A segment of no length is passed over: there is nothing to divide.
        if (d <= 0.0f && length > 0.0f) {
            const float f = (length + d) / length;
            return nodes[i] + (nodes[i + 1] - nodes[i]) * f;
        }
    }
    // Rounding can leave a sliver past the last segment.
    return nodes.back();
}

Particle* PathParticleEmitter::EmitParticle() {
    Particle* p = ParticleEmitter::EmitParticle();
    if (p) p->pathParticle = true;
    return p;
}
