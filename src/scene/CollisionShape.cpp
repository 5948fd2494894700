/*
 * Flattens each shape of a model to a loop of ground points, then tests circles against the edges
 * between them. Collide reads only what the last BuildFromModel stored, finds the point of each
 * edge nearest to the centre and folds the contacts into one depth and one direction. It changes
 * no state, so tests can be repeated freely between builds.
 */
#include "scene/CollisionShape.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/Log.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

CollisionShape::CollisionShape(const std::string& modelName) {
    if (!modelName.empty()) BuildFromModel(modelName);
}

CollisionShape::~CollisionShape() = default;

void CollisionShape::BuildFromModel(const std::string& modelName) {
    ModelData* model = ResourceManager::GetInstance()->GetModel(modelName);
    // Cleared before the null check, so a failed rebuild does not leave the previous model's
    // outlines colliding.
    outlines.clear();
    if (!model) {
        Log::Write("Collision model \"" + LogValue(modelName) + "\" was not found; it has no outlines.");
        return;
    }
    for (const ObjShape& shape : model->shapes) {
        const std::vector<float>& positions = shape.mesh.positions;
        std::vector<glm::vec2> outline;
        outline.reserve(positions.size() / 3);
        // The bound drops an incomplete last vertex: eight floats give two points.
        for (size_t i = 0; i + 2 < positions.size(); i += 3) outline.emplace_back(positions[i], positions[i + 2]);
        outlines.push_back(std::move(outline));
    }
}

std::unique_ptr<CollisionResult> CollisionShape::Collide(float radius, float x, float z) const {
    if (!enabled || outlines.empty()) return nullptr;
    const glm::vec2 p(x, z);
    float depth = 0.0f;
    int count = 0;
    glm::vec2 sum(0.0f);
    for (const std::vector<glm::vec2>& outline : outlines) {
        const size_t n = outline.size();
        for (size_t k = 1; k <= n; ++k) {
            const glm::vec2 a = outline[k - 1];
            // The modulo closes the loop: with four points, k = 4 gives the edge from point 3 back
            // to point 0.
            const glm::vec2 e = outline[k % n] - a;
            const float lengthSquared = glm::dot(e, e);
            // Written as a negation so that a NaN length is skipped too.
            if (!(lengthSquared > 0.0f)) continue;
            // Clamping keeps the nearest point on the edge: from (0, 0) to (4, 0) with the centre
            // at (5, 1), 20 / 16 becomes 1, the end point.
            const float t = std::clamp(glm::dot(p - a, e) / lengthSquared, 0.0f, 1.0f);
            const glm::vec2 nearest = a + e * t;
            const float dist = glm::distance(nearest, p);
            if (dist * dist > radius * radius || !(dist > 0.0f)) continue;
            depth += radius - dist;
            ++count;
            sum += (p - nearest) / dist;
        }
    }
    if (count == 0) return nullptr;
    auto result = std::make_unique<CollisionResult>();
    result->depth = depth;
    // Contacts from both sides of a gap narrower than the circle cancel: no
    // direction to push, and dividing by the zero sum would make the walker
    // NaN for good.
    const float length = glm::length(sum);
    if (length > 0.0f) {
        result->normalX = sum.x / length;
        result->normalZ = sum.y / length;
    }
    return result;
}
